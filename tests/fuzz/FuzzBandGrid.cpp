// Band grids of X-Y-Z plots as a document may hold them, drawn with bands,
// arrows and legend. The input is numbers: the first line is the Y array
// (NY, Ymin, Ymax, Zmin, Zmax, interval, selectors), the rest the X array
// (NX, Xmin, Xmax, node values); NPts is the length of the X array.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "plots/drawing/PlotContours.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotDisplay.h"
#include "support/NullPlotCanvas.h"

namespace fuzz {

namespace {


// Counts what is drawn and notes a point off every device.
class BoundsCanvas : public NullPlotCanvas {
 public:
  void LineTo(Integer x, Integer y) override {
    Note(x, y);
    pos_ = {x, y};
    ++Drawn;
  }
  void Rectangle(const PlotRect& r) override { Note(r.Left, r.Top), Note(r.Right, r.Bottom), ++Drawn; }
  void Ellipse(const PlotRect& r) override { Note(r.Left, r.Top), Note(r.Right, r.Bottom), ++Drawn; }
  void Polygon(const std::vector<PlotPoint>& points) override {
    for (const PlotPoint& p : points) Note(p.X, p.Y);
    Drawn += 1 + static_cast<long>(points.size());
  }
  void TextOut(Integer x, Integer y, std::string_view, Boolean) override { Note(x, y), ++Drawn; }
  long Drawn = 0;
  Boolean OffDevice = false;

 private:
  void Note(Integer x, Integer y) {
    if (std::abs(x) > 2 * PixelLimit || std::abs(y) > 2 * PixelLimit) OffDevice = true;
  }
};

}  // namespace

std::vector<std::string> BandGridSeeds() {
  return {
      // 2 x 2 cells from 0 to 100, interval 10, arrows every cell over bands
      "2 0 10 0 100 10 0 0 0 0 0 1 0 60 3 1\n2 0 10\n0 20 40\n30 50 70\n60 80 100\n",
      // rainbow, arrows alone, scale and head below their minimums
      "2 0 10 0 100 25 1 0 0 0 0 1 0 1 0 0\n2 0 10\n0 0 0\n50 50 50\n100 100 100\n",
      // flat grid with arrows: circles
      "1 0 1 0 10 1 0 0 0 0 0 1 0 20 2 1\n1 0 1\n5 5\n5 5\n",
      // more cells along X than along Y; values outside the levels
      "1 -5 5 0 1 0.25 0 0 0 0 0 2 0 40 4 1\n3 -5 5\n-9 9\n0 0.5\n1 2\n0.75 -1\n",
      // too few values for the grid
      "3 0 1 0 1 0.1\n3 0 1\n0 1 2 3\n",
      // zero interval
      "1 0 1 0 1 0\n1 0 1\n0 1\n1 0\n",
  };
}

Result BandGridTarget(const std::string& bytes) {
  const std::size_t cut = bytes.find('\n');
  const std::vector<Extended> ys = NumbersIn(bytes.substr(0, cut));
  const std::vector<Extended> xs = cut == std::string::npos ? std::vector<Extended>{} : NumbersIn(bytes.substr(cut + 1));
  auto curve = std::unique_ptr<PlotInfoRec, void (*)(PlotInfoRec*)>(new PlotInfoRec, DisposePlotChain);
  curve->PlotType = BandedPlot;
  curve->PlotNo = 1;
  curve->XScale = curve->YScale = 1;
  curve->LineNo = 1;
  curve->MinV[0] = xs.size() > 1 ? xs[1] : 0;
  curve->MaxV[0] = xs.size() > 2 ? xs[2] : 1;
  curve->MinV[1] = ys.size() > 1 ? ys[1] : 0;
  curve->MaxV[1] = ys.size() > 2 ? ys[2] : 1;
  curve->Style[0] = curve->Style[1] = 2;
  curve->NPts = static_cast<SmallInt>(xs.size());
  curve->XYData[0] = xs;
  curve->XYData[1] = ys;
  curve->XYData[1].resize(xs.size());
  PlotWInfoRec wi;
  wi.PlotClipRect = {60, 40, 500, 400};
  wi.BandedLegend = true;
  wi.FirstPlotInfo = curve.get();
  BoundsCanvas canvas;
  PlotPass pass(canvas, PlotDrawContext{});
  pass.H0 = 60;
  pass.HMax = 500;
  pass.V0 = 400;
  pass.VMax = 40;
  DisplayPlot(pass, wi, nullptr, {0, 0, 640, 480});
  wi.FirstPlotInfo = nullptr;
  if (canvas.OffDevice) return NonFinite("a point off every device");
  if (canvas.Drawn > 8000000) return NonFinite("drawing ran away: " + std::to_string(canvas.Drawn) + " calls");
  BandGrid grid;
  return ReadBandGrid(*curve, grid) ? Accepted() : Refused("no band grid");
}

}  // namespace fuzz
