/*
 * Builds polylines and polygons from mouse events and edits their vertices. The gesture runs from
 * Start through Press to a series of Move and Release calls, and Finish turns the collected
 * vertices into an object; calls in the wrong phase change no vertices. A finished object keeps a
 * fixed-size point buffer with NPts counting the points in use, and the editing functions restore
 * that size after each change.
 */
#include "plots/PlotPolylines.h"

#include <algorithm>
#include <cstdlib>

#include "plots/PlotHitTests.h"

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Green = 0x00FF00;  // the same in either byte order
// A release this close after the previous one ends a polyline.
constexpr Cardinal DoubleClickMs = 100;

// Widened to 64 bits so distant coordinates cannot overflow. The limit itself is excluded: d = 2
// accepts a difference of at most 1 pixel on each axis.
Boolean Near(TPoint a, TPoint b, Integer d) {
  return std::llabs(static_cast<long long>(a.X) - b.X) < d && std::llabs(static_cast<long long>(a.Y) - b.Y) < d;
}

// The number of points that can really be read: NPts, but not below zero or beyond the buffer.
Integer Used(const PlotObjectRec& o) {
  return std::min<Integer>(std::max<Integer>(o.NPts, 0), static_cast<Integer>(o.Pts.size()));
}

Boolean VertexGrabbed(const PlotObjectRec& o) {
  return o.ObjectType == PPolyLine && o.SelectedPt > 0 && o.SelectedPt <= Used(o);
}

}  // namespace

std::unique_ptr<PlotObjectRec> MakeNewPolyLine(Boolean isPolyLine, SmallInt windowNo) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PPolyLine;
  o->LineNo = 1;
  o->LineColor = 0;
  o->FillColor = isPolyLine ? White : Green;
  o->SingleArrow = isPolyLine;
  o->Curvature = 3;
  o->ArrowHead = ArrowHeadType::none;
  o->AspectRatio = 1.0f;
  o->WindowNo = windowNo;
  o->Pts.assign(PolyLinePointCount, TPoint{});
  o->NPts = 0;
  return o;
}

TPoint ConstrainPolySegment(TPoint a, TPoint p) {
  const long long dx = static_cast<long long>(p.X) - a.X;
  const long long dy = static_cast<long long>(p.Y) - a.Y;
  // The segment snaps to an axis when the other component is less than half as long, otherwise to
  // the diagonal. With dx 10, dy 4 gives horizontal as 8 < 10; dy -7 gives the diagonal, ending 10
  // above a, since p's x is kept and y follows it with the sign of dy.
  if (2 * std::llabs(dy) < std::llabs(dx)) return {p.X, a.Y};
  if (2 * std::llabs(dx) < std::llabs(dy)) return {a.X, p.Y};
  const long long s = dx * dy < 0 ? -1 : 1;
  return {p.X, static_cast<Integer>(a.Y + dx * s)};
}

void PolyLineGesture::Start(Boolean isPolyLine, SmallInt windowNo) {
  isPolyLine_ = isPolyLine;
  windowNo_ = windowNo;
  vertices_.clear();
  // Forgets the previous gesture's release, so the first one here cannot pass for a double click.
  released_ = false;
  lastRelease_ = 0;
  phase_ = Phase::WaitingForPress;
}

Boolean PolyLineGesture::Press(TPoint p) {
  if (phase_ != Phase::WaitingForPress) return false;
  start_ = anchor_ = end_ = p;
  phase_ = Phase::Drawing;
  return true;
}

void PolyLineGesture::Move(TPoint p, Boolean shift) {
  if (phase_ != Phase::Drawing) return;
  end_ = shift ? ConstrainPolySegment(anchor_, p) : p;
}

PolyLineGesture::Step PolyLineGesture::Release(TPoint p, Boolean shift, Cardinal timeMs, Boolean doubleClick) {
  if (phase_ != Phase::Drawing) return Step::Continue;
  Move(p, shift);
  // From here on p is the constrained point, so the vertex stored is the one the rubber band
  // showed.
  p = end_;
  Step step = Step::Continue;
  // A click on the last point, or the second click of a double click, adds nothing.
  if (!vertices_.empty() && Near(p, vertices_.back(), 2)) step = Step::Finished;
  if (step == Step::Continue && vertices_.size() >= static_cast<std::size_t>(PolyLinePointCount)) step = Step::Full;
  if (step == Step::Continue) vertices_.push_back(p);
  // The released point has been added by now and stays the last vertex. The unsigned difference
  // remains right when the millisecond counter wraps between the two releases.
  if (isPolyLine_ && (doubleClick || (released_ && timeMs - lastRelease_ < DoubleClickMs)) && step == Step::Continue)
    step = Step::Finished;
  // The closing click counts among the vertices, so at least two must precede it. It is replaced
  // by an exact copy of the first: a triangle is held as four vertices.
  if (!isPolyLine_ && step == Step::Continue && vertices_.size() > 2 && Near(p, vertices_.front(), 4)) {
    vertices_.back() = vertices_.front();
    step = Step::Finished;
  }
  released_ = true;
  lastRelease_ = timeMs;
  anchor_ = p;
  return step;
}

std::unique_ptr<PlotObjectRec> PolyLineGesture::Finish(TPoint scroll) {
  // Noted before the phase is reset, because the gesture goes idle whatever the outcome.
  const Boolean drawing = phase_ == Phase::Drawing;
  phase_ = Phase::Idle;
  if (!drawing || vertices_.empty()) {
    vertices_.clear();
    return nullptr;
  }
  std::unique_ptr<PlotObjectRec> o = MakeNewPolyLine(isPolyLine_, windowNo_);
  // Release holds no more than PolyLinePointCount vertices, so the index stays inside the new
  // object's buffer.
  for (std::size_t i = 0; i < vertices_.size(); ++i)
    o->Pts[i] = {vertices_[i].X + scroll.X, vertices_[i].Y + scroll.Y};
  o->NPts = static_cast<SmallInt>(vertices_.size());
  UpdatePolyLineRect(*o);
  vertices_.clear();
  return o;
}

void PolyLineGesture::Cancel() {
  phase_ = Phase::Idle;
  vertices_.clear();
}

Boolean CanAddPolyLinePoint(const PlotObjectRec& o) { return VertexGrabbed(o) && Used(o) >= 2; }
Boolean CanDeletePolyLinePoint(const PlotObjectRec& o) { return VertexGrabbed(o); }

PolyPointEdit AddPolyLinePoint(PlotObjectRec& o) {
  if (!CanAddPolyLinePoint(o)) return PolyPointEdit::NotApplicable;
  const Integer n = Used(o);
  if (n >= PolyLinePointCount) return PolyPointEdit::Full;
  const auto k = static_cast<std::size_t>(o.SelectedPt - 1);  // 0-based grabbed vertex
  // The new vertex sits between a and b, at their midpoint moved off the
  // segment so that it can be grabbed.
  const std::size_t a = k > 0 ? k - 1 : 0, b = k > 0 ? k : 1;
  const TPoint mid{static_cast<Integer>((static_cast<long long>(o.Pts[a].X) + o.Pts[b].X) / 2 + 10),
                   static_cast<Integer>((static_cast<long long>(o.Pts[a].Y) + o.Pts[b].Y) / 2 + 10)};
  std::vector<TPoint> pts(o.Pts.begin(), o.Pts.begin() + n);
  pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(b), mid);
  // Refills the tail with zero points up to the fixed buffer size.
  pts.resize(PolyLinePointCount);
  o.Pts = std::move(pts);
  o.NPts = static_cast<SmallInt>(n + 1);
  return PolyPointEdit::Done;
}

PolyPointEdit DeletePolyLinePoint(PlotObjectRec& o) {
  if (!CanDeletePolyLinePoint(o)) return PolyPointEdit::NotApplicable;
  const Integer n = Used(o);
  std::vector<TPoint> pts(o.Pts.begin(), o.Pts.begin() + n);
  // Later vertices move down by one, and the resize below restores the buffer's length.
  pts.erase(pts.begin() + (o.SelectedPt - 1));
  pts.resize(PolyLinePointCount);
  o.Pts = std::move(pts);
  o.NPts = static_cast<SmallInt>(n - 1);
  return PolyPointEdit::Done;
}
