/*
 * Provides the hit test and the rectangle shift for diagram objects, and one mouse gesture that
 * stands for two. StartDrag or StartPoly chooses between the drag and the polyline gesture, and
 * the calls that follow go to the chosen one by the poly flag. A drag ends in ReleaseDrag, which
 * yields a rectangle. A polyline goes through repeated Press, Move and ReleasePoly calls until the
 * step is Finished or Full, and FinishPoly then hands over the object.
 */
#include "diagram/ui/TDiagramFormTools.h"

#include <algorithm>
#include <cmath>

#include "plots/PlotAddObjects.h"
#include "plots/PlotPolylines.h"

namespace {

constexpr Integer Slack = 3;

// Finds the point of the segment nearest to p and compares squared distances, which saves the
// root. For a segment from (0, 0) to (10, 0) and p at (13, 2), t is 1.3 and is held at 1, the
// squared distance is 13 and the limit 9, so p is not near. A segment of no length is treated as
// its one point.
Boolean NearSegment(TPoint a, TPoint b, TPoint p) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = a.X + t * dx - p.X, qy = a.Y + t * dy - p.Y;
  return qx * qx + qy * qy <= double(Slack * Slack);
}

}  // namespace

// Each edge is limited by itself, so a rectangle pushed against the end of the range becomes
// narrower: edges 32700 and 32760 moved by 50 become 32750 and 32767. The sum is formed in a wider
// type so it cannot overflow before it is limited.
SmallRect OffsetRect16(const SmallRect& r, Integer dx, Integer dy) {
  auto m = [](SmallInt v, Integer d) {
    return static_cast<SmallInt>(std::clamp<long long>(static_cast<long long>(v) + d, -32768, 32767));
  };
  return {m(r.Left, dx), m(r.Top, dy), m(r.Right, dx), m(r.Bottom, dy)};
}

// The search runs from the end of the list, so the later of two overlapping objects is found.
PlotObjectRec* ObjectAt(const TDiagramLists& lists, Integer windowNo, TPoint at) {
  for (auto it = lists.ObjectList.rbegin(); it != lists.ObjectList.rend(); ++it) {
    PlotObjectRec* o = it->get();
    if (o == nullptr || o->WindowNo != windowNo || o->ObjectType == PGroup || o->ObjectType == TextSeparator ||
        o->ObjectType == pNULL)
      continue;
    const SmallRect& r = o->theRect;
    if (o->ObjectType == PLine) {
      if (NearSegment({r.Left, r.Top}, {r.Right, r.Bottom}, at)) return o;
      continue;
    }
    // A box or an ellipse is hit anywhere in its bounding rectangle. The minimum and maximum allow
    // for corners stored in either order.
    const Integer l = std::min(r.Left, r.Right) - Slack, rr = std::max(r.Left, r.Right) + Slack;
    const Integer t = std::min(r.Top, r.Bottom) - Slack, b = std::max(r.Top, r.Bottom) + Slack;
    if (at.X >= l && at.X <= rr && at.Y >= t && at.Y <= b) return o;
  }
  return nullptr;
}

// ---- the gesture ------------------------------------------------------------------

struct DiagramToolGesture::Impl {
  // Chooses the gesture that receives the calls. It keeps its value after Cancel, so IsPoly still
  // names the last kind started.
  Boolean poly = false;
  PlotAddObjectGesture drag;
  PolyLineGesture line;
};

DiagramToolGesture::DiagramToolGesture() : d_(std::make_unique<Impl>()) {}
DiagramToolGesture::~DiagramToolGesture() = default;

void DiagramToolGesture::StartDrag(PlotObjecttype type) {
  // Both gestures are cancelled before the flag changes; one left running would no longer be
  // reached by the calls that go by the flag.
  Cancel();
  d_->poly = false;
  // The look of the object comes from the diagram; the gesture gives its place.
  d_->drag.Start(type, PlotObjectList{});
}

void DiagramToolGesture::StartPoly(Boolean isPolyLine, SmallInt windowNo) {
  Cancel();
  d_->poly = true;
  d_->line.Start(isPolyLine, windowNo);
}

void DiagramToolGesture::Cancel() {
  d_->drag.Cancel();
  d_->line.Cancel();
}

Boolean DiagramToolGesture::Active() const { return d_->poly ? d_->line.Active() : d_->drag.Active(); }
Boolean DiagramToolGesture::IsPoly() const { return d_->poly; }
Boolean DiagramToolGesture::Started() const { return d_->poly ? d_->line.Drawing() : d_->drag.Dragging(); }

Boolean DiagramToolGesture::Press(TPoint p) { return d_->poly ? d_->line.Press(p) : d_->drag.Press(p); }

void DiagramToolGesture::Move(TPoint p, Boolean shift) {
  if (d_->poly) d_->line.Move(p, shift);
  else d_->drag.Move(p, shift);
}

Boolean DiagramToolGesture::ReleaseDrag(TPoint p, Boolean shift, SmallRect& out) {
  if (d_->poly) return false;
  // The gesture builds a whole object, but just its rectangle is passed on. out stays untouched
  // when the result is false.
  std::unique_ptr<PlotObjectRec> shape = d_->drag.Release(p, shift);
  if (!shape) return false;
  out = shape->theRect;
  return true;
}

DiagramToolGesture::Step DiagramToolGesture::ReleasePoly(TPoint p, Boolean shift, Cardinal ms) {
  if (!d_->poly) return Step::Continue;
  switch (d_->line.Release(p, shift, ms, false)) {
    case PolyLineGesture::Step::Finished: return Step::Finished;
    case PolyLineGesture::Step::Full: return Step::Full;
    default: return Step::Continue;
  }
}

std::unique_ptr<PlotObjectRec> DiagramToolGesture::FinishPoly(TPoint scroll) {
  return d_->poly ? d_->line.Finish(scroll) : nullptr;
}

TPoint DiagramToolGesture::First() const { return d_->poly ? d_->line.Start() : d_->drag.First(); }
// This and the three methods below ask one gesture without looking at the flag: Current belongs to
// a drag, the others to a polyline. The caller has to test IsPoly first.
TPoint DiagramToolGesture::Current() const { return d_->drag.Current(); }
const std::vector<TPoint>& DiagramToolGesture::Points() const { return d_->line.Vertices(); }
TPoint DiagramToolGesture::Anchor() const { return d_->line.Anchor(); }
TPoint DiagramToolGesture::BandEnd() const { return d_->line.BandEnd(); }
