/*
 * Creates, places and refreshes picture objects that show plots, and keeps their plot numbers in
 * step when a plot is deleted. AddPlotPicture and UpdateDiagPlots both get the bytes from the
 * caller's renderer and store them through TakePicture, which ignores an empty result and keeps
 * aMetaSize equal to the byte count.
 */
#include "diagram/DiagramPlotPictures.h"

#include <algorithm>
#include <map>

#include "diagram/DiagramGeometry.h"

namespace {

void TakePicture(PlotObjectRec& o, std::vector<Byte> bytes) {
  if (bytes.empty()) return;
  o.Picture = std::move(bytes);
  o.aMetaSize = static_cast<Integer>(o.Picture.size());
}

}  // namespace

void PlacePlotPicture(PlotObjectRec& picture, Integer left, Integer top, Integer width, Integer height) {
  // An empty size would leave no aspect ratio to hold; one pixel stays room at the 16-bit edge.
  const SmallInt l = ClampSmall(std::min<Integer>(left, 32766)), t = ClampSmall(std::min<Integer>(top, 32766));
  // The left edge stops at 32766, so a left of 40000 with width 100 still gives the edges 32766
  // and 32767, and the division below never meets a zero width.
  const SmallInt r = ClampSmall(int64_t(l) + std::max<Integer>(1, width));
  const SmallInt b = ClampSmall(int64_t(t) + std::max<Integer>(1, height));
  picture.theRect = SmallRect{l, t, r, b};
  picture.myCopyRect = picture.theRect;
  picture.AspectRatio = static_cast<Single>(Extended(b - t) / Extended(r - l));
}

PlotObjectRec& AddPlotPicture(TDiagramLists& lists, SmallInt windowNo, Integer plotNo, Integer left, Integer top,
                              Integer width, Integer height, Boolean keepAspect, const PlotPictureRenderer& render) {
  auto made = std::make_unique<PlotObjectRec>();
  made->ObjectType = PMeta;
  made->WindowNo = windowNo;
  made->DiagPlotWindowNo = ClampSmall(plotNo);
  made->SingleArrow = keepAspect;
  PlacePlotPicture(*made, left, top, width, height);
  if (render) TakePicture(*made, render(plotNo));
  lists.ObjectList.push_back(std::move(made));
  return *lists.ObjectList.back();
}

Integer UpdateDiagPlots(TDiagramLists& lists, Integer plotCount, const PlotPictureRenderer& render) {
  if (!render) return 0;
  std::map<Integer, std::vector<Byte>> rendered;
  Integer renewed = 0;
  for (const auto& o : lists.ObjectList) {
    if (!o || o->ObjectType != PMeta || o->DiagPlotWindowNo < 1 || o->DiagPlotWindowNo > plotCount) continue;
    auto at = rendered.find(o->DiagPlotWindowNo);
    // An empty rendering is stored too, so a plot that gives nothing is not rendered again for its
    // next picture.
    if (at == rendered.end()) at = rendered.emplace(o->DiagPlotWindowNo, render(o->DiagPlotWindowNo)).first;
    if (at->second.empty()) continue;
    // The bytes are copied, since other pictures of the same plot may still need the stored ones.
    TakePicture(*o, at->second);
    ++renewed;
  }
  return renewed;
}

void ForgetPlotInPictures(TDiagramLists& lists, Integer n) {
  for (const auto& o : lists.ObjectList) {
    if (!o || o->ObjectType != PMeta || o->DiagPlotWindowNo < 1) continue;
    // After plot 2 goes, its pictures get 0, those of plot 3 get 2 and those of plot 1 stay.
    if (o->DiagPlotWindowNo == n) o->DiagPlotWindowNo = 0;
    else if (o->DiagPlotWindowNo > n) --o->DiagPlotWindowNo;
  }
}
