#include "plots/PlotAddObjects.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr TColor White = 16777215;

// Every stored field of a line, rectangle or ellipse. Group members, nested
// and separator records belong to other kinds and are not taken over.
void CopyObjectLook(const PlotObjectRec& s, PlotObjectRec& d) {
  d.ObjectType = s.ObjectType;
  d.LineNo = s.LineNo;
  d.oldColorNo = s.oldColorNo;
  d.theRect = s.theRect;
  d.LineColor = s.LineColor;
  d.FillColor = s.FillColor;
  d.LineColorVarNo = s.LineColorVarNo;
  d.FillColorVarNo = s.FillColorVarNo;
  d.Angle = s.Angle;
  d.AngleVarNo = s.AngleVarNo;
  d.NPts = s.NPts;
  d.SelectedPt = s.SelectedPt;
  d.PtsImage = s.PtsImage;
  d.LineVarNo = s.LineVarNo;
  d.TransparentVarNo = s.TransparentVarNo;
  d.FlipHoriz = s.FlipHoriz;
  d.FlipVert = s.FlipVert;
  std::copy(std::begin(s.ExtraPORSI), std::end(s.ExtraPORSI), std::begin(d.ExtraPORSI));
  d.DiagPlotWindowNo = s.DiagPlotWindowNo;
  d.ArrowHead = s.ArrowHead;
  d.Selected = s.Selected;
  d.Locked = s.Locked;
  d.SingleArrow = s.SingleArrow;
  d.WindowNo = s.WindowNo;
  d.Curvature = s.Curvature;
  d.AlignID = s.AlignID;
  d.FillStyleVarNo = s.FillStyleVarNo;
  d.FillStyleNo = s.FillStyleNo;
  d.myCopyRect = s.myCopyRect;
  d.NormalizeH = s.NormalizeH;
  d.NormalizeV = s.NormalizeV;
  d.isTransparent = s.isTransparent;
  d.AutoSizeRTF = s.AutoSizeRTF;
  d.AnimateSkip = s.AnimateSkip;
  d.HideVarNo = s.HideVarNo;
  d.Hide = s.Hide;
  std::copy(std::begin(s.VarNo), std::end(s.VarNo), std::begin(d.VarNo));
  d.AnimateOrder = s.AnimateOrder;
  d.IsZoomPlotObj = s.IsZoomPlotObj;
  d.Smooth = s.Smooth;
  d.AspectRatio = s.AspectRatio;
  d.Pts = s.Pts;
}

SmallInt Clamp16(Integer v) {
  return static_cast<SmallInt>(std::clamp<Integer>(v, std::numeric_limits<SmallInt>::min(),
                                                   std::numeric_limits<SmallInt>::max()));
}

}  // namespace

std::unique_ptr<PlotObjectRec> MakeNewPlotObject(const PlotObjectList& list, PlotObjecttype type) {
  auto obj = std::make_unique<PlotObjectRec>();
  const auto latest = std::find_if(list.rbegin(), list.rend(), [type](const auto& o) {
    return o && o->ObjectType == type;
  });
  if (latest != list.rend()) {
    CopyObjectLook(**latest, *obj);
    obj->IsZoomPlotObj = false;
    // The look is taken over, not the selection.
    obj->Selected = false;
    return obj;
  }
  obj->ObjectType = type;
  obj->LineNo = 1;
  obj->LineColor = 0;
  obj->FillColor = type == PLine ? 0 : White;
  obj->Curvature = type == PLine ? 3 : 0;
  obj->SingleArrow = true;
  obj->AspectRatio = 1.0f;
  return obj;
}

TPoint ConstrainDragPoint(PlotObjecttype type, TPoint first, TPoint p) {
  // 64-bit: the doubled extents of far-off pointer positions must not wrap.
  const long long dx = static_cast<long long>(p.X) - first.X;
  const long long dy = static_cast<long long>(p.Y) - first.Y;
  if (type == PLine) {
    if (2 * std::llabs(dy) < std::llabs(dx)) return {p.X, first.Y};
    if (2 * std::llabs(dx) < std::llabs(dy)) return {first.X, p.Y};
    const long long s = dx * dy < 0 ? -1 : 1;
    return {p.X, static_cast<Integer>(first.Y + s * dx)};
  }
  if (std::llabs(dx) < std::llabs(dy)) return {p.X, static_cast<Integer>(first.Y + dx)};
  return {static_cast<Integer>(first.X + dy), p.Y};
}

void PlotAddObjectGesture::Start(PlotObjecttype type, const PlotObjectList& list) {
  type_ = type;
  pending_ = MakeNewPlotObject(list, type);
  phase_ = Phase::WaitingForPress;
}

Boolean PlotAddObjectGesture::Press(TPoint p) {
  if (phase_ != Phase::WaitingForPress) return false;
  first_ = current_ = p;
  phase_ = Phase::Dragging;
  return true;
}

Boolean PlotAddObjectGesture::Move(TPoint p, Boolean shift) {
  if (phase_ != Phase::Dragging) return false;
  current_ = shift ? ConstrainDragPoint(type_, first_, p) : p;
  return true;
}

std::unique_ptr<PlotObjectRec> PlotAddObjectGesture::Release(TPoint p, Boolean shift) {
  if (phase_ != Phase::Dragging) return nullptr;
  Move(p, shift);
  std::unique_ptr<PlotObjectRec> obj = std::move(pending_);
  phase_ = Phase::Idle;
  SmallRect& r = obj->theRect;
  r = {Clamp16(first_.X), Clamp16(first_.Y), Clamp16(current_.X), Clamp16(current_.Y)};
  // A line keeps its direction (the head is at its end); boxes are kept in
  // order, as the hit tests and dialogs expect.
  if (type_ != PLine) {
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  }
  obj->myCopyRect = r;
  return obj;
}

void PlotAddObjectGesture::Cancel() {
  pending_.reset();
  phase_ = Phase::Idle;
}

PlotObjectRec* AppendPlotObject(MultiplePlotRec& plot, std::unique_ptr<PlotObjectRec> obj) {
  if (!obj) return nullptr;
  plot.PlotObjectList.push_back(std::move(obj));
  return plot.PlotObjectList.back().get();
}
