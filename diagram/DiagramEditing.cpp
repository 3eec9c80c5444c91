/*
 * Finds what lies under a point or inside a band in one diagram window, and moves, resizes, zooms,
 * flips or reshapes it. The lists hold items of several windows, so the code filters by window
 * number; the view carries the current window, the first selected item and the drawing's extent in
 * MinMax. DiagramOnObject must run before a drag: it yields the grab and leaves SelectedObjectPtr
 * and a polyline's SelectedPt, which DragSelection and SizeObject then read. DragSelection acts
 * only on items whose Selected flag is set. Coordinates are mostly computed wide and clamped
 * before storing, and operations on whole windows clear DocumentUnchanged once something changed.
 */
#include "diagram/DiagramEditing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramQueries.h"

namespace {

// Left and top inside, right and bottom outside.
Boolean InRect(TPoint p, Integer l, Integer t, Integer r, Integer b) {
  return p.X >= l && p.X < r && p.Y >= t && p.Y < b;
}

// The grab square x-3..x+2, y-3..y+2.
Boolean InGrip(TPoint p, Integer x, Integer y) { return InRect(p, x - 3, y - 3, x + 3, y + 3); }

// Groups and text separators sit in the same object list but can't be hit themselves; a group is
// reached through one of its members.
Boolean Selectable(PlotObjecttype t) {
  return t == PLine || t == PBox || t == PCircle || t == PMeta || t == PRTF || t == PPolyLine;
}

// Pts may be longer than the number of points in use, because AddPointAtSelected pads it. NPts is
// the real count, and clamping it to the vector's size keeps loops over the points in bounds even
// when the two disagree.
Integer PointCount(const PlotObjectRec& o) {
  return std::clamp<Integer>(o.NPts, 0, static_cast<Integer>(o.Pts.size()));
}

// A polyline's rectangle from its points; none: 32766 .. -32766.
void PolyBounds(PlotObjectRec& o) {
  const Integer n = PointCount(o);
  if (n == 0) {
    // An inverted rectangle contains no point, so the hit test drops a polyline without points
    // without a special case.
    o.theRect = {32766, 32766, -32766, -32766};
    return;
  }
  int64_t l = o.Pts[0].X, r = l, t = o.Pts[0].Y, b = t;
  for (Integer i = 1; i < n; ++i) {
    l = std::min<int64_t>(l, o.Pts[i].X);
    r = std::max<int64_t>(r, o.Pts[i].X);
    t = std::min<int64_t>(t, o.Pts[i].Y);
    b = std::max<int64_t>(b, o.Pts[i].Y);
  }
  o.theRect = {ClampSmall(l), ClampSmall(t), ClampSmall(r), ClampSmall(b)};
}

// A segment's box for a near-line test: at least 6 wide, never flat.
struct SegBox {
  Integer L, T, R, B;
};
// A box under 6 wide grows by 3 on both sides, and one of no height by 3 up and down. A horizontal
// segment from (10,20) to (50,20) gives 10..50 by 17..23; without this the half-open InRect could
// never match it.
SegBox WidenedBox(TPoint a, TPoint b) {
  SegBox s{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  if (s.R - s.L < 6) {
    s.L -= 3;
    s.R += 3;
  }
  if (s.T == s.B) {
    s.T -= 3;
    s.B += 3;
  }
  return s;
}

// Tests the pixel's centre, hence the 0.5, against the ellipse filling the rectangle. A rectangle
// with no width or height holds nothing, which also keeps the divisions below away from zero.
Boolean InEllipse(TPoint p, Integer l, Integer t, Integer r, Integer b) {
  const double a = (r - l) / 2.0, c = (b - t) / 2.0;
  if (a <= 0 || c <= 0) return false;
  const double x = (p.X + 0.5 - (l + r) / 2.0) / a, y = (p.Y + 0.5 - (t + b) / 2.0) / c;
  return x * x + y * y <= 1.0;
}

// Inside a rectangle with corner ellipses curvature wide and high.
Boolean InRoundRect(TPoint p, Integer l, Integer t, Integer r, Integer b, Integer curvature) {
  if (!InRect(p, l, t, r, b)) return false;
  // The corner ellipse can't be larger than the shorter side, or opposite corners would overlap.
  const Integer c = std::clamp<Integer>(curvature, 0, std::min(r - l, b - t));
  if (c < 2) return true;
  // Picks the left or top edge of the corner ellipse's box, or -1 when the point is between the
  // corners on that axis. With l 0, r 100 and c 20, x 5 gives 0, x 95 gives 80 and x 50 gives -1.
  // The mark works because the caller passes l and t not below 0, so a real edge is never -1.
  const Integer cx = p.X < l + c / 2 ? l : (p.X >= r - c / 2 ? r - c : -1);
  const Integer cy = p.Y < t + c / 2 ? t : (p.Y >= b - c / 2 ? b - c : -1);
  if (cx < 0 && cy < 0) return true;
  if (cx == -1 || cy == -1) return true;
  return InEllipse(p, cx, cy, cx + c, cy + c);
}

// Compares addresses, not contents. The result counts from 0, and -1 means the object is not in
// the top-level list.
Integer IndexOf(const TDiagramLists& lists, const PlotObjectRec* o) {
  for (std::size_t i = 0; i < lists.ObjectList.size(); ++i)
    if (lists.ObjectList[i].get() == o) return static_cast<Integer>(i);
  return -1;
}

// Corners are sorted first because a line keeps its ends in the order they were drawn, so Left may
// exceed Right. Left and top are held at 0 or more.
void GrowMinMax(TRect& minMax, const SmallRect& r) {
  SetMinMaxRect(minMax, std::max<Integer>(0, std::min(r.Left, r.Right)), std::max<Integer>(0, std::min(r.Top, r.Bottom)),
                std::max(r.Top, r.Bottom), std::max(r.Left, r.Right), false);
}

// The lowest value is written as a subtraction because 2147483648 alone doesn't fit a 32-bit int.
Integer Clamp32(int64_t v) { return static_cast<Integer>(std::clamp<int64_t>(v, -2147483647 - 1, 2147483647)); }

// Controls kept at non-negative places unless grouped.
template <typename C>
void MoveControl(C& c, Integer dx, Integer dy) {
  // The sum is formed in 64 bits so that a large offset is clamped instead of overflowing.
  c.HoldLeft = Clamp32(int64_t(c.HoldLeft) + dx);
  c.HoldTop = Clamp32(int64_t(c.HoldTop) + dy);
  if (c.inGroup == nullptr) {
    c.HoldLeft = std::max(0, c.HoldLeft);
    c.HoldTop = std::max(0, c.HoldTop);
  }
}

// A button keeps its place twice, and Left and Top must follow HoldLeft and HoldTop after a move.
void MoveButton(TPlotButton& b, Integer dx, Integer dy) {
  MoveControl(b, dx, dy);
  b.Left = b.HoldLeft;
  b.Top = b.HoldTop;
}

// A right or bottom of 9999 or more means the text has not been measured; that value stays put,
// and only the left or top moves. Ungrouped texts stop at 0 and keep their size: 10..50 moved by
// -30 becomes 0..40, not 0..20. Grouped ones may go negative, so that they keep their place
// relative to the group.
void MoveTextBy(DiagramTextRec& t, Integer dx, Integer dy) {
  SmallRect& r = t.theRect;
  auto move = [](SmallInt& lo, SmallInt& hi, Integer d, Boolean keepPositive) {
    const Boolean measured = hi < 9999;
    const Integer size = measured ? hi - lo : 0;
    Integer nlo = std::clamp<Integer>(lo + d, -32768, 32767);
    if (keepPositive && nlo < 0) nlo = 0;
    lo = static_cast<SmallInt>(nlo);
    if (measured) hi = ClampSmall(int64_t(nlo) + size);
  };
  move(r.Left, r.Right, dx, t.inGroup == nullptr);
  move(r.Top, r.Bottom, dy, t.inGroup == nullptr);
}

}  // namespace

// ---- hit tests -------------------------------------------------------------------

TObjectHit DiagramOnObject(TDiagramLists& lists, TDiagramView& view, TPoint pt, Boolean doClear, Boolean shift,
                           Boolean runMode, Boolean quiet) {
  TObjectHit hit;
  auto& list = lists.ObjectList;
  // A press on the body of an object that is already selected keeps the whole selection, so
  // several items can be dragged together; shift keeps it too.
  auto clearOnBody = [&](PlotObjectRec& o) {
    if (doClear && !o.Selected && !shift) UnselectAll(lists, view);
  };
  // A handle concerns one object only, so the rest of the selection is dropped even with shift
  // held.
  auto clearOnHandle = [&] {
    if (doClear) UnselectAll(lists, view);
  };
  // Runs from the end of the list, so of overlapping objects the later one wins. The loop stops as
  // soon as take has set hit.Index.
  for (Integer i = static_cast<Integer>(list.size()) - 1; i >= 0 && hit.Index < 0; --i) {
    PlotObjectRec* o = list[static_cast<std::size_t>(i)].get();
    if (o == nullptr || o->WindowNo != view.WindowNo || !Selectable(o->ObjectType)) continue;
    const SmallRect& s = o->theRect;
    auto take = [&](TDiagramGrab g) {
      hit.Index = i;
      hit.Object = o;
      hit.Grab = g;
    };
    switch (o->ObjectType) {
      case PLine: {
        if (InGrip(pt, s.Left, s.Top) || InGrip(pt, s.Right, s.Bottom)) {
          // On a very short line both grips can contain the point; the first end then wins.
          const Boolean first = InGrip(pt, s.Left, s.Top);
          clearOnHandle();
          take(first ? TDiagramGrab::Corner1 : TDiagramGrab::Corner2);
          break;
        }
        const SegBox b = WidenedBox({s.Left, s.Top}, {s.Right, s.Bottom});
        if (!InRect(pt, b.L, b.T, b.R, b.B)) break;
        Boolean on = false;
        if (std::abs(Integer(s.Right) - s.Left) > 3) {
          // Height of the line at the pointer's x, with a tolerance of 6. For a line from (0,0) to
          // (100,50) and a point at (40,25), y is 20 and the distance 5, so it hits. Ends at most
          // 3 apart in x skip this division and are judged by x alone.
          const int64_t y = s.Top + (int64_t(s.Bottom) - s.Top) * (int64_t(pt.X) - s.Left) / (int64_t(s.Right) - s.Left);
          on = std::llabs(y - pt.Y) <= 6;
        } else if (std::abs(pt.X - s.Left) <= 3) {
          on = true;
        } else {
          if (!quiet) PlaySoundNo(ActiveFormatInfo.Sounds[1]);
          // The point is in the widened box of a steep line but too far from it sideways. This is
          // no hit, so the search goes on with objects further down, and Warn stays set even if
          // one of them is taken.
          hit.Warn = true;
        }
        if (on) {
          clearOnBody(*o);
          take(TDiagramGrab::Line);
        }
        break;
      }
      case PBox:
      case PCircle:
      case PMeta:
      case PRTF: {
        const Integer l = std::max<Integer>(0, std::min(s.Left, s.Right)), t = std::max<Integer>(0, std::min(s.Top, s.Bottom));
        const Integer r = std::max(s.Left, s.Right), b = std::max(s.Top, s.Bottom);
        // A rotated shape offers no handles: a press inside its four turned corners grabs the body
        // only, so it can be moved but not resized from here. Angles that are multiples of 360
        // take the ordinary path.
        if (o->Angle % 360 != 0) {
          TPoint c[5];
          RotatedCorners(SmallRect{SmallInt(l), SmallInt(t), SmallInt(r), SmallInt(b)}, o->Angle, c);
          Integer minX = c[0].X, maxX = c[0].X, minY = c[0].Y, maxY = c[0].Y;
          for (const TPoint& q : c) {
            minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
            minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
          }
          const SmallRect box{ClampSmall(minX), ClampSmall(minY), ClampSmall(maxX), ClampSmall(maxY)};
          if (PointInPolygon(pt, box, 4, c)) {
            clearOnBody(*o);
            take(TDiagramGrab::Box);
          }
          break;
        }
        const Integer mx = (s.Left + s.Right) / 2, my = (s.Top + s.Bottom) / 2;
        // Clockwise from the top left. The order must match Box1 to Box8, because the handle's
        // index is added to Box1 below and SizeObject decides from that value which edges follow
        // the pointer.
        const TPoint handles[8] = {{s.Left, s.Top},  {mx, s.Top},      {s.Right, s.Top}, {s.Right, my},
                                   {s.Right, s.Bottom}, {mx, s.Bottom}, {s.Left, s.Bottom}, {s.Left, my}};
        Integer h = 0;
        while (h < 8 && !InGrip(pt, handles[h].X, handles[h].Y)) ++h;
        if (h < 8) {
          clearOnHandle();
          take(static_cast<TDiagramGrab>(static_cast<Integer>(TDiagramGrab::Box1) + h));
          break;
        }
        Boolean in = false;
        TDiagramGrab g = TDiagramGrab::Box;
        if (o->ObjectType == PBox) in = InRoundRect(pt, l, t, r, b, o->Curvature);
        else if (o->ObjectType == PCircle) in = InEllipse(pt, l, t, r, b), g = TDiagramGrab::Circle;
        else in = InRect(pt, std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), r, b),
             g = o->ObjectType == PMeta ? TDiagramGrab::Meta : TDiagramGrab::RTF;
        if (in) {
          clearOnBody(*o);
          take(g);
        }
        break;
      }
      case PPolyLine: {
        // The bounds are refreshed from the points before they are used for the quick rejection.
        // This happens in a quiet test too.
        PolyBounds(*o);
        const SmallInt heldPt = o->SelectedPt;
        const Boolean heldSelected = o->Selected;
        // Puts SelectedPt and Selected back when the case is left, whichever break is taken, if
        // the test is quiet. The test below writes to both fields while it searches.
        struct Keep {
          PlotObjectRec* o;
          SmallInt pt;
          Boolean selected, on;
          ~Keep() {
            if (on) o->SelectedPt = pt, o->Selected = selected;
          }
        } keep{o, heldPt, heldSelected, quiet};
        // SelectedPt counts from 1; 0 stands for the polyline as a whole and -1 for no hit.
        // SizeObject moves a single point only for values above 0.
        o->SelectedPt = -1;
        const Integer n = PointCount(*o);
        const SmallRect& r = o->theRect;
        if (!InRect(pt, r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2)) break;
        for (Integer k = 0; k < n; ++k)
          if (InGrip(pt, o->Pts[k].X, o->Pts[k].Y)) {
            // The clearing has to come before Selected is set, or it could take away the selection
            // just made.
            clearOnHandle();
            o->SelectedPt = static_cast<SmallInt>(k + 1);
            o->Selected = true;
            take(TDiagramGrab::PolyLinePt);
            break;
          }
        if (hit.Index >= 0) break;
        Boolean body = false;
        // With SingleArrow the polyline is an open path and is hit near its segments; otherwise it
        // is a closed area and is hit anywhere inside.
        if (o->SingleArrow) {
          for (Integer k = 0; k + 1 < n && !body; ++k) {
            const TPoint a = o->Pts[k], c = o->Pts[k + 1];
            const SegBox b = WidenedBox(a, c);
            if (!InRect(pt, b.L, b.T, b.R, b.B)) continue;
            // Measuring from the upper end's x lets one formula serve rising and falling segments.
            // From (0,50) to (100,0) the upper end is at x 100; at x 60 the line lies 40 * 50 /
            // 100 = 20 below the top.
            const Integer x0 = a.Y <= c.Y ? a.X : c.X;
            const int64_t y = b.T + int64_t(std::abs(pt.X - x0)) * (int64_t(b.B) - b.T) / std::max<Integer>(1, b.R - b.L);
            body = std::llabs(y - pt.Y) <= 6;
          }
          if (body) clearOnBody(*o);
        } else {
          // The closing edge is implied; nothing is written into the points.
          body = n > 2 && PointInPolygon(pt, r, n, o->Pts.data());
        }
        if (body) {
          o->SelectedPt = 0;
          o->Selected = true;
          take(TDiagramGrab::PolyLinePt);
        }
        // A point of a grouped polyline can't be dragged alone, so the hit counts as one on the
        // whole shape.
        if (hit.Index >= 0 && o->InGroup != nullptr) o->SelectedPt = 0;
        break;
      }
      default:
        break;
    }
  }
  if (hit.Index < 0) {
    if (!quiet) view.SelectedObjectPtr = nullptr;
    return hit;
  }
  // Member keeps the object really under the pointer, while Object and Index are raised to the
  // outermost group when editing. In run mode, or if that group is not in the top-level list, they
  // stay with the member itself.
  hit.Member = hit.Object;
  if (!runMode && hit.Object->InGroup != nullptr) {
    PlotObjectRec* g = OutermostGroup(hit.Object->InGroup);
    const Integer gi = IndexOf(lists, g);
    if (g != nullptr && gi >= 0) {
      hit.Object = g;
      hit.Index = gi;
    }
  }
  if (!quiet) view.SelectedObjectPtr = hit.Object;
  return hit;
}

// Returns the number of the first matching area counted from 1, or -1. Disabled areas are found
// only with ctrlShift. HotAreaRect supplies the rectangle to test, and its corners are sorted
// before use.
Integer InHotArea(const TDiagramLists& lists, Integer windowNo, TPoint pt, Boolean ctrlShift) {
  for (std::size_t i = 0; i < lists.HotAreaList.size(); ++i) {
    const HotAreaRec* h = lists.HotAreaList[i].get();
    if (h == nullptr || h->inWindowNo != windowNo || (!h->Enabled && !ctrlShift)) continue;
    const TRect r = HotAreaRect(h, TRect{h->theRect.Left, h->theRect.Top, h->theRect.Right, h->theRect.Bottom});
    if (InRect(pt, std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)))
      return static_cast<Integer>(i) + 1;
  }
  return -1;
}

// Marks the group and its members, going down into nested groups. The check against the group
// itself stops endless recursion if it is listed among its own members.
void SelectGroup(PlotObjectRec* group) {
  if (group == nullptr || !group->HasGroupList) return;
  group->Selected = true;
  const TGroupMembers m = GroupMembersOf(*group);
  for (PlotObjectRec* o : m.Objects)
    if (o != nullptr && o != group) {
      o->Selected = true;
      if (o->ObjectType == PGroup) SelectGroup(o);
    }
  for (DiagramTextRec* t : m.Texts) t->Selected = true;
  for (TPlotButton* b : m.Buttons) b->Selected = true;
  for (TmyCheckBox* c : m.CheckBoxes) c->Selected = true;
  for (TmyRadioGroup* g : m.RadioGroups) g->Selected = true;
}

// ---- dragging --------------------------------------------------------------------

void SizeObject(PlotObjectRec& o, TDiagramGrab grab, TPoint p, Integer dx, Integer dy, Boolean keepAspect) {
  // AspectRatio is height over width. Zero, negative or huge values count as no ratio, which also
  // protects the division by it below.
  const Boolean aspect = keepAspect && double(o.AspectRatio) < 1e99 && o.AspectRatio > 0;
  const double ar = o.AspectRatio;
  int64_t L = o.theRect.Left, T = o.theRect.Top, R = o.theRect.Right, B = o.theRect.Bottom;
  const int64_t px = p.X, py = p.Y;
  auto store = [&] { o.theRect = {ClampSmall(L), ClampSmall(T), ClampSmall(R), ClampSmall(B)}; };
  switch (grab) {
    case TDiagramGrab::Corner1: {
      if (!keepAspect) {
        L = px, T = py;
      } else {
        // With the aspect kept, a line snaps to horizontal, vertical or 45 degrees, whichever the
        // pointer is nearest by a factor of two. With the other end at (100,100) and the pointer
        // at (20,10), h is 80 and v 90, so the diagonal is taken: the sign is -1 and the end lands
        // on (20,20).
        const int64_t h = std::llabs(px - R), v = std::llabs(B - py);
        if (2 * v < h) L = px, T = B;
        else if (2 * h < v) L = R, T = py;
        else {
          const int64_t s = (px - R) * (B - py) < 0 ? -1 : 1;
          L = px;
          T = B + (R - L) * s;
        }
      }
      store();
      return;
    }
    case TDiagramGrab::Corner2: {
      if (!keepAspect) {
        R = px, B = py;
      } else {
        // The same snapping for the second end. From (0,0), a pointer at (100,30) gives a flat
        // line because 60 < 100, and one at (100,80) gives (100,100).
        const int64_t h = std::llabs(px - L), v = std::llabs(py - T);
        if (2 * v < h) R = px, B = T;
        else if (2 * h < v) R = L, B = py;
        else {
          const int64_t prod = (py - T) * (px - L);
          const int64_t s = prod > 0 ? 1 : (prod < 0 ? -1 : 0);
          R = px;
          B = T + (R - L) * s;
        }
      }
      store();
      return;
    }
    case TDiagramGrab::Box1: case TDiagramGrab::Box2: case TDiagramGrab::Box3: case TDiagramGrab::Box4:
    case TDiagramGrab::Box5: case TDiagramGrab::Box6: case TDiagramGrab::Box7: case TDiagramGrab::Box8: {
      if (grab != TDiagramGrab::Box8) o.myCopyRect = o.theRect;
      const Boolean left = grab == TDiagramGrab::Box1 || grab == TDiagramGrab::Box7 || grab == TDiagramGrab::Box8;
      const Boolean top = grab == TDiagramGrab::Box1 || grab == TDiagramGrab::Box2 || grab == TDiagramGrab::Box3;
      const Boolean right = grab == TDiagramGrab::Box3 || grab == TDiagramGrab::Box4 || grab == TDiagramGrab::Box5;
      const Boolean bottom = grab == TDiagramGrab::Box5 || grab == TDiagramGrab::Box6 || grab == TDiagramGrab::Box7;
      // A dragged edge stops 1 short of the opposite one, so the box can't turn inside out.
      if (left) L = std::min(px, R - 1);
      if (top) T = std::min(py, B - 1);
      if (right) R = std::max(px, L + 1);
      if (bottom) B = std::max(py, T + 1);
      if (aspect) {
        // The side that was not dragged is derived from the other. The upper corners move the top
        // and keep the bottom, the top and bottom handles set the width, and the rest move the
        // bottom. At a ratio of 0.5, a box 200 wide becomes 100 high.
        if (grab == TDiagramGrab::Box1 || grab == TDiagramGrab::Box3) T = B - std::llround((R - L) * ar);
        else if (grab == TDiagramGrab::Box2 || grab == TDiagramGrab::Box6) R = L + std::llround((B - T) / ar);
        else B = T + std::llround((R - L) * ar);
      }
      store();
      return;
    }
    default:
      break;
  }
  if (o.ObjectType == PPolyLine && grab == TDiagramGrab::PolyLinePt && o.SelectedPt > 0 &&
      o.SelectedPt <= PointCount(o)) {
    TPoint& q = o.Pts[static_cast<std::size_t>(o.SelectedPt - 1)];
    q.X = Clamp32(int64_t(q.X) + dx);
    q.Y = Clamp32(int64_t(q.Y) + dy);
    // Points are kept in the 16-bit range so that the rectangle PolyBounds derives from them
    // really encloses them.
    q.X = std::clamp(q.X, -32768, 32767);
    q.Y = std::clamp(q.Y, -32768, 32767);
    PolyBounds(o);
    return;
  }
  // Any other grab moves the object as a whole. A polyline's rectangle is then taken from its
  // moved points again; one without points keeps the rectangle it has.
  MoveObjectBy(o, dx, dy);
  if (o.ObjectType == PPolyLine && PointCount(o) > 0) PolyBounds(o);
  // A picture with components carries them along.
  if (o.ObjectType == PMeta && o.HasGroupList) {
    // Component objects stand before the first TextSeparator, and the texts hang on the
    // separators, so the two kinds need separate passes.
    for (auto& m : o.NestedObjects) {
      if (!m || m->ObjectType == TextSeparator) break;
      MoveObjectBy(*m, dx, dy);
    }
    for (auto& m : o.NestedObjects)
      if (m && m->ObjectType == TextSeparator)
        for (auto& t : m->SeparatorTexts)
          if (t) MoveTextBy(*t, dx, dy);
  }
}

// Several objects, or objects selected along with a text that came first, are moved; a lone object
// goes to SizeObject and may change shape. Texts and controls only ever move. Locked items stay
// where they are, and if nothing moved the result is false and the document stays unchanged.
Boolean DragSelection(TDiagramLists& lists, TDiagramView& view, TDiagramGrab grab, TPoint p, Integer dx, Integer dy,
                      Boolean shift) {
  const Integer w = view.WindowNo;
  Boolean moved = false;
  Integer nObjects = 0;
  // Groups are not counted, since their members carry their own Selected flags. Locked objects do
  // count, so one locked and one free object still make a move and not a resize.
  for (const auto& o : lists.ObjectList)
    if (o && o->WindowNo == w && o->Selected && o->ObjectType != PGroup) ++nObjects;
  if (nObjects > 1 || (nObjects > 0 && view.FirstSelectedType == PText)) {
    for (auto& o : lists.ObjectList) {
      if (!o || o->WindowNo != w || !o->Selected || o->Locked || o->ObjectType == PGroup) continue;
      MoveObjectBy(*o, dx, dy);
      if (o->ObjectType == PPolyLine && PointCount(*o) > 0) PolyBounds(*o);
      GrowMinMax(view.MinMax, o->theRect);
      moved = true;
    }
  } else if (nObjects == 1 && view.FirstSelectedType == PObject) {
    PlotObjectRec* o = view.SelectedObjectPtr;
    // SelectedObjectPtr may be null or name a group or an object of another window. The count
    // above proved that exactly one object qualifies, so the search finds that one. The pointer is
    // read here, so it must never outlive its object.
    if (o == nullptr || !o->Selected || o->WindowNo != w || o->ObjectType == PGroup)
      for (auto& q : lists.ObjectList)
        if (q && q->WindowNo == w && q->Selected && q->ObjectType != PGroup) o = q.get();
    if (o != nullptr && !o->Locked) {
      const Boolean keep = shift || (o->DiagPlotWindowNo > 0 && o->SingleArrow);
      SizeObject(*o, grab, p, dx, dy, keep);
      GrowMinMax(view.MinMax, o->theRect);
      moved = true;
    }
  }
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == w && t->Selected && !t->Locked) {
      MoveTextBy(*t, dx, dy);
      // Only the left and top corner extends MinMax, because right and bottom may hold the 9999
      // mark of an unmeasured text.
      SetMinMax(view.MinMax, std::max<Integer>(0, t->theRect.Left), std::max<Integer>(0, t->theRect.Top), false);
      moved = true;
    }
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == w && b->Selected && !b->Locked) MoveButton(*b, dx, dy), moved = true;
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == w && c->Selected && !c->Locked) MoveControl(*c, dx, dy), moved = true;
  for (auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == w && g->Selected && !g->Locked) MoveControl(*g, dx, dy), moved = true;
  if (moved) DocumentUnchanged = false;
  return moved;
}

// Selects items lying entirely within the band, which may have been drawn in any direction.
// Earlier selections are kept. The count covers items inside the band, not group members selected
// along with them.
Integer SelectInBand(TDiagramLists& lists, TDiagramView& view, const TRect& band,
                     const std::function<TRect(const DiagramTextRec&)>& textBounds) {
  const Integer w = view.WindowNo;
  const Integer bl = std::min(band.Left, band.Right), br = std::max(band.Left, band.Right);
  const Integer bt = std::min(band.Top, band.Bottom), bb = std::max(band.Top, band.Bottom);
  auto inside = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    return std::min(l, r) >= bl && std::max(l, r) <= br && std::min(t, b) >= bt && std::max(t, b) <= bb;
  };
  Integer n = 0;
  // Only the first item found is recorded, and only if nothing was before. Texts are searched
  // first, then objects, then controls, so a band holding a text and one object leaves PText here,
  // and DragSelection then moves the object instead of resizing it.
  auto first = [&](Integer index, PSelectType type) {
    if (view.FirstSelected < 0) {
      view.FirstSelected = index;
      view.FirstSelectedType = type;
    }
    ++n;
  };
  // One member inside the band is enough to select its whole outermost group, even where other
  // members lie outside.
  auto withGroup = [](PlotObjectRec* g) {
    if (g != nullptr) SelectGroup(OutermostGroup(g));
  };
  for (std::size_t i = 0; i < lists.TextList.size(); ++i) {
    DiagramTextRec* t = lists.TextList[i].get();
    if (!t || t->WindowNo != w) continue;
    TRect r{t->theRect.Left, t->theRect.Top, t->theRect.Right, t->theRect.Bottom};
    if (textBounds) r = textBounds(*t);
    // An unmeasured text is treated as having no width or height, so only its corner has to lie in
    // the band.
    if (r.Right >= 9999) r.Right = r.Left;
    if (r.Bottom >= 9999) r.Bottom = r.Top;
    if (!inside(r.Left, r.Top, r.Right, r.Bottom)) continue;
    t->Selected = true;
    withGroup(t->inGroup);
    first(static_cast<Integer>(i), PText);
  }
  for (std::size_t i = 0; i < lists.ObjectList.size(); ++i) {
    PlotObjectRec* o = lists.ObjectList[i].get();
    if (!o || o->WindowNo != w || o->ObjectType == PGroup || o->ObjectType == TextSeparator) continue;
    const SmallRect& r = o->theRect;
    if (!inside(r.Left, r.Top, r.Right, r.Bottom)) continue;
    o->Selected = true;
    withGroup(o->InGroup);
    first(static_cast<Integer>(i), PObject);
  }
  auto controls = [&](auto& list, PSelectType type) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto* c = list[i].get();
      if (!c || c->WindowNo != w) continue;
      // The far edges are added in 64 bits to avoid overflow at large places.
      if (!inside(c->HoldLeft, c->HoldTop, int64_t(c->HoldLeft) + c->Width, int64_t(c->HoldTop) + c->Height)) continue;
      c->Selected = true;
      withGroup(c->inGroup);
      first(static_cast<Integer>(i), type);
    }
  };
  controls(lists.ButtonList, PButton);
  controls(lists.CheckButtonList, PCB);
  controls(lists.RadioGroupList, PRG);
  return n;
}

// ---- hot areas ----------------------------------------------------------------------

Boolean HotAreaBigEnough(const TRect& d) {
  const int64_t w = std::llabs(int64_t(d.Right) - d.Left), h = std::llabs(int64_t(d.Bottom) - d.Top);
  return w * h >= 50;
}

// Returns the numbers, from 1, of the areas in this window that overlap the rectangle, disabled
// ones included. Touching edges don't count: 0..10 and 10..20 are apart.
std::vector<Integer> OverlappedHotAreas(const TDiagramLists& lists, Integer windowNo, const TRect& rect) {
  std::vector<Integer> out;
  const Integer l = std::min(rect.Left, rect.Right), r = std::max(rect.Left, rect.Right);
  const Integer t = std::min(rect.Top, rect.Bottom), b = std::max(rect.Top, rect.Bottom);
  for (std::size_t i = 0; i < lists.HotAreaList.size(); ++i) {
    const HotAreaRec* h = lists.HotAreaList[i].get();
    if (h == nullptr || h->inWindowNo != windowNo) continue;
    const TRect q = HotAreaRect(h, TRect{h->theRect.Left, h->theRect.Top, h->theRect.Right, h->theRect.Bottom});
    const Integer ql = std::min(q.Left, q.Right), qr = std::max(q.Left, q.Right);
    const Integer qt = std::min(q.Top, q.Bottom), qb = std::max(q.Top, q.Bottom);
    if (l < qr && ql < r && t < qb && qt < b) out.push_back(static_cast<Integer>(i) + 1);
  }
  return out;
}

// Returns null for a name that is empty or all spaces. Otherwise the list owns the new area, and
// the returned pointer stays valid while the list grows, since the list stores pointers and not
// the records.
HotAreaRec* AddHotArea(TDiagramLists& lists, Integer windowNo, const std::string& name, const TRect& drawn) {
  std::string n = name;
  n.erase(0, n.find_first_not_of(' ') == std::string::npos ? n.size() : n.find_first_not_of(' '));
  if (n.empty()) return nullptr;
  if (n.size() > 255) n.resize(255);
  auto h = std::make_unique<HotAreaRec>();
  h->Name = n;
  h->theRect = {ClampSmall(std::min(drawn.Left, drawn.Right)), ClampSmall(std::min(drawn.Top, drawn.Bottom)),
                ClampSmall(std::max(drawn.Left, drawn.Right)), ClampSmall(std::max(drawn.Top, drawn.Bottom))};
  h->Enabled = true;
  h->inWindowNo = windowNo;
  // Areas with the same name, ignoring case and surrounding spaces, share one WindowNo. A new name
  // gets the list size plus one, so with three areas in the list it becomes 4. The search must run
  // before the new area is added.
  const std::string key = AsciiUpperText(TrimText(n));
  Integer shared = 0;
  for (const auto& e : lists.HotAreaList)
    if (e && e->WindowNo > 0 && AsciiUpperText(TrimText(e->Name.str())) == key) {
      shared = e->WindowNo;
      break;
    }
  h->WindowNo = shared > 0 ? shared : static_cast<Integer>(lists.HotAreaList.size()) + 1;
  lists.HotAreaList.push_back(std::move(h));
  DocumentUnchanged = false;
  return lists.HotAreaList.back().get();
}

// ---- background picture ---------------------------------------------------------------

void MoveBackground(TDiagramLists& lists, TDiagramView& view, Integer dx, Integer dy, Boolean ctrl) {
  if (dx == 0 && dy == 0) return;
  const Integer w = view.WindowNo;
  if (DiagramWindowSettings* s = DiagramWindowSettingsOf(lists, w)) {
    s->DiagramOffset = {ClampSmall(int64_t(s->DiagramOffset.X) + dx), ClampSmall(int64_t(s->DiagramOffset.Y) + dy)};
    view.DiagramOffset = s->DiagramOffset;
  }
  view.MinMax = {Clamp32(int64_t(view.MinMax.Left) + dx), Clamp32(int64_t(view.MinMax.Top) + dy),
                 Clamp32(int64_t(view.MinMax.Right) + dx), Clamp32(int64_t(view.MinMax.Bottom) + dy)};
  DocumentUnchanged = false;
  if (ctrl) return;
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == w) MoveTextBy(*t, dx, dy);
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == w && o->ObjectType != PGroup) MoveObjectBy(*o, dx, dy);
  for (auto& h : lists.HotAreaList)
    if (h && h->inWindowNo == w) MoveHotAreaBy(*h, dx, dy);
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == w) MoveButton(*b, dx, dy);
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == w) MoveControl(*c, dx, dy);
  for (auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == w) MoveControl(*g, dx, dy);
}

// ---- zoom -----------------------------------------------------------------------

Extended FitZoomFactor(const TRect& m, Integer clientWidth, Integer clientHeight) {
  const Extended w = Extended(m.Right) - m.Left, h = Extended(m.Bottom) - m.Top;
  if (w <= 0 || h <= 0) return 0;
  const Extended f = std::min((clientWidth - 15) / w, (clientHeight - 15) / h);
  return f > 0 ? f : 0;
}

Boolean ZoomWindowItems(TDiagramLists& lists, TDiagramView& view, Extended factor, Boolean ctrl) {
  // A factor past 100 or below 1/100 would throw every item out of the
  // 16-bit range or onto one point.
  if (!(factor >= 0.01L && factor <= 100)) return false;
  const Integer w = view.WindowNo;
  // The scaled origin is fixed before MinMax changes and is subtracted from positions, so the
  // drawing's top left corner lands on 0. With Left 100 and factor 2, sl is 200 and an x of 150
  // goes to 100.
  const int64_t sl = std::llround(double(view.MinMax.Left * factor)), st = std::llround(double(view.MinMax.Top * factor));
  auto sx = [&](int64_t v) { return ClampSmall(std::llround(double(v * factor)) - sl); };
  auto sy = [&](int64_t v) { return ClampSmall(std::llround(double(v * factor)) - st); };
  // For sizes, which scale without the shift of the origin.
  auto mul = [&](int64_t v) { return std::llround(double(v * factor)); };
  if (DiagramWindowSettings* s = DiagramWindowSettingsOf(lists, w)) {
    if (s->Picture) {
      s->Picture->xExt = Clamp32(mul(s->Picture->xExt));
      s->Picture->yExt = Clamp32(mul(s->Picture->yExt));
    }
    s->DiagramOffset = {sx(s->DiagramOffset.X), sy(s->DiagramOffset.Y)};
    view.DiagramOffset = s->DiagramOffset;
  }
  view.MinMax = {0, 0, Clamp32(mul(view.MinMax.Right) - sl), Clamp32(mul(view.MinMax.Bottom) - st)};
  DocumentUnchanged = false;
  // With ctrl only the picture, its offset and the extent are scaled; the items keep their places.
  if (ctrl) return true;
  for (auto& t : lists.TextList) {
    if (!t || t->WindowNo != w) continue;
    t->theRect.Left = sx(t->theRect.Left);
    t->theRect.Top = sy(t->theRect.Top);
    // The old extent no longer fits the new font size, so the text is marked as unmeasured. The
    // font never drops below 6, even when zooming far out.
    t->theRect.Right = t->theRect.Bottom = 9999;
    t->SizeNo = ClampSmall(std::max<int64_t>(6, mul(t->SizeNo)));
  }
  for (auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != w) continue;
    // Unlike a move, scaling includes group records, so a group's own rectangle follows its
    // members. For a polyline, rectangle and points go through the same rounding and still match.
    o->theRect = {sx(o->theRect.Left), sy(o->theRect.Top), sx(o->theRect.Right), sy(o->theRect.Bottom)};
    if (o->ObjectType == PLine) o->Curvature = static_cast<SmallInt>(std::clamp<int64_t>(mul(o->Curvature), 1, 10));
    if (o->ObjectType == PPolyLine)
      for (Integer k = 0; k < PointCount(*o); ++k) o->Pts[k] = {sx(o->Pts[k].X), sy(o->Pts[k].Y)};
  }
  for (auto& h : lists.HotAreaList) {
    if (!h) continue;
    if (h->inWindowNo == w)
      h->theRect = {sx(h->theRect.Left), sy(h->theRect.Top), sx(h->theRect.Right), sy(h->theRect.Bottom)};
    // These two rectangles are scaled with the window that WindowNo names, not with the one the
    // area lies in. Width and height are scaled on their own and added to the new corner, so
    // rounding depends only on the size and not on the position. Rectangles with no width are left
    // alone.
    if (h->WindowNo == w && w > 0) {
      for (SmallRect* r : {&h->GotoDRect, &h->UpaLevelRect})
        if (r->Right != r->Left)
          *r = {sx(r->Left), sy(r->Top), ClampSmall(int64_t(sx(r->Left)) + mul(int64_t(r->Right) - r->Left)),
                ClampSmall(int64_t(sy(r->Top)) + mul(int64_t(r->Bottom) - r->Top))};
    }
  }
  // Sizes stay within 0..32767 and places at 0 or more, for grouped controls too.
  auto control = [&](auto& c) {
    c.Width = Clamp32(std::clamp<int64_t>(mul(c.Width), 0, 32767));
    c.Height = Clamp32(std::clamp<int64_t>(mul(c.Height), 0, 32767));
    c.HoldLeft = std::max<Integer>(0, sx(c.HoldLeft));
    c.HoldTop = std::max<Integer>(0, sy(c.HoldTop));
  };
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == w) {
      control(*b);
      // The second copy of the place is renewed only after control has set HoldLeft and HoldTop.
      b->Left = b->HoldLeft;
      b->Top = b->HoldTop;
    }
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == w) {
      control(*c);
      c->FontSize = Clamp32(std::clamp<int64_t>(mul(c->FontSize), 6, 32767));
    }
  for (auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == w) {
      control(*g);
      g->FontSize = Clamp32(std::clamp<int64_t>(mul(g->FontSize), 6, 32767));
    }
  return true;
}

// ---- polyline points, flips --------------------------------------------------------------

TPointEdit AddPointAtSelected(PlotObjectRec& o) {
  const Integer n = PointCount(o);
  if (o.ObjectType != PPolyLine || o.SelectedPt < 1 || o.SelectedPt > n || n < 2) return TPointEdit::NotApplicable;
  if (n >= PolyLinePointCount) {
    ShowAlert(GetMessageText(PolyLinePointLimitWarning), WarningAlert, true);
    return TPointEdit::Full;
  }
  const Integer sel = o.SelectedPt;
  // The first point: after it, between 1 and 2; else before it.
  const Integer at = sel == 1 ? 1 : sel - 1;
  const TPoint a = o.Pts[static_cast<std::size_t>(at - 1)], b = o.Pts[static_cast<std::size_t>(at)];
  // The new point is set 10 right and 10 down of the middle, so it stands apart from a straight
  // segment and can be seen and grabbed. Between (0,0) and (100,40) it lands on (60,30).
  const TPoint mid{Clamp32((int64_t(a.X) + b.X) / 2 + 10), Clamp32((int64_t(a.Y) + b.Y) / 2 + 10)};
  std::vector<TPoint> pts(o.Pts.begin(), o.Pts.begin() + n);
  pts.insert(pts.begin() + at, mid);
  // Spare slots are added back after the insertion. The count was checked above, so the n + 1
  // points in use always fit and none is cut off.
  pts.resize(std::max<std::size_t>(o.Pts.size(), PolyLinePointCount));
  o.Pts = std::move(pts);
  o.NPts = static_cast<SmallInt>(n + 1);
  PolyBounds(o);
  DocumentUnchanged = false;
  return TPointEdit::Done;
}

// At least two points must remain, so a polyline with two refuses.
TPointEdit DeleteSelectedPoint(PlotObjectRec& o) {
  const Integer n = PointCount(o);
  if (o.ObjectType != PPolyLine || o.SelectedPt < 1 || o.SelectedPt > n || n <= 2) return TPointEdit::NotApplicable;
  o.Pts.erase(o.Pts.begin() + (o.SelectedPt - 1));
  // An empty slot at the end replaces the erased one, so the vector keeps its length while NPts
  // drops by one.
  o.Pts.push_back(TPoint{});
  o.NPts = static_cast<SmallInt>(n - 1);
  // The selection stays on a point that exists.
  o.SelectedPt = static_cast<SmallInt>(std::min<Integer>(o.SelectedPt, o.NPts));
  PolyBounds(o);
  DocumentUnchanged = false;
  return TPointEdit::Done;
}

// Toggles flags on selected pictures that have picture data; rectangle and data are untouched, so
// flipping twice restores the former state. Locked pictures are flipped too.
Boolean FlipSelected(TDiagramLists& lists, Integer windowNo, Boolean horizontal) {
  Boolean changed = false;
  for (auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != windowNo || !o->Selected || o->ObjectType != PMeta || o->Picture.empty()) continue;
    if (horizontal) o->FlipHoriz = !o->FlipHoriz;
    else o->FlipVert = !o->FlipVert;
    changed = true;
  }
  if (changed) DocumentUnchanged = false;
  return changed;
}

// ---- picture files ----------------------------------------------------------------

TPictureFileKind PictureFileKindOf(const std::string& fileName) {
  const auto dot = fileName.find_last_of('.');
  const auto slash = fileName.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return TPictureFileKind::None;
  const std::string ext = AsciiUpperText(fileName.substr(dot));
  if (ext == ".JPG") return TPictureFileKind::Jpeg;
  if (ext == ".BMP") return TPictureFileKind::Bitmap;
  if (ext == ".SVG") return TPictureFileKind::Svg;
  return TPictureFileKind::None;
}
