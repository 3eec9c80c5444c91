/*
 * Creates the objects a user draws by dragging and adds them to a plot. Start prepares a pending
 * object and waits, Press fixes the first corner, Move updates the second, and Release hands the
 * finished object to the caller; Cancel drops it. Nothing enters the plot's list until
 * AppendPlotObject is called with the result. A Press, Move or Release that does not fit the
 * current phase changes nothing and returns false or null.
 */
#include "plots/PlotAddObjects.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "plots/PlotUndo.h"

namespace {

constexpr TColor White = 16777215;

// Limits to the 16-bit range of rectangle sides, so 40000 becomes 32767 instead of wrapping.
SmallInt Clamp16(Integer v) {
  return static_cast<SmallInt>(std::clamp<Integer>(v, std::numeric_limits<SmallInt>::min(),
                                                   std::numeric_limits<SmallInt>::max()));
}

}  // namespace

std::unique_ptr<PlotObjectRec> MakeNewPlotObject(const PlotObjectList& list, PlotObjecttype type) {
  const auto latest = std::find_if(list.rbegin(), list.rend(), [type](const auto& o) {
    return o && o->ObjectType == type;
  });
  if (latest != list.rend()) {
    std::unique_ptr<PlotObjectRec> obj = CopyPlotObject(**latest);
    obj->IsZoomPlotObj = false;
    // The look is taken over, not the selection.
    obj->Selected = false;
    return obj;
  }
  auto obj = std::make_unique<PlotObjectRec>();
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
    // Below a slope of 1:2 the line snaps flat: dx 10 and dy 4 give 8 < 10. With dy -8 neither
    // test holds, s is -1 and the end lands at first.Y - 10.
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
  // Must run before phase_ becomes Idle, since Move refuses points outside Dragging; it takes in
  // the final pointer position and Shift state.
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
  // The list holds pointers, so the returned address survives later growth of the vector, until
  // the object itself is removed.
  plot.PlotObjectList.push_back(std::move(obj));
  return plot.PlotObjectList.back().get();
}
