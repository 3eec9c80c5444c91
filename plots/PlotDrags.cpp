/*
 * Turns pointer positions into changes of a plot's working copy: item rectangles, polyline points,
 * the clip rectangle and the curves' axis limits. Pixels are mostly worked out as Integer or
 * Extended and narrowed through Small or a clamp. Edge drags and zooms convert between pixels and
 * values with the mirror H0, HMax, V0 and VMax, so SetPlotMirror or ResizePlotRect has to follow a
 * change of the clip rectangle first. A drag is incremental: DragSelection adds one step to the
 * places it finds, and a PlotItemsBackup made before the first step holds the places to return to.
 */
#include "plots/PlotDrags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/DisplayNames.h"
#include "diagram/records/PlotObjects.h"
#include "plots/AxisChanges.h"
#include "plots/PlotHitTests.h"
#include "plots/drawing/PlotCoordinates.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast to 16 bits would give
// -25536.
SmallInt Small(Integer v) { return static_cast<SmallInt>(std::clamp<Integer>(v, -32768, 32767)); }

// Infinity becomes 32767; minus infinity and NaN both become -32768, because NaN > 0 is false.
// Finite values are clamped before the cast, since converting an out-of-range floating value to an
// integer is undefined.
Integer RoundInt(Extended v) {
  if (!std::isfinite(static_cast<double>(v))) return v > 0 ? 32767 : -32768;
  return static_cast<Integer>(std::clamp<Extended>(std::round(v), -2147483647.0L, 2147483647.0L));
}

// NPts may claim more points than Pts holds, or be negative; loops and index checks use this count
// so that they stay within the vector.
Integer PointCount(const PlotObjectRec& o) {
  return std::clamp<Integer>(o.NPts, 0, static_cast<Integer>(o.Pts.size()));
}

Boolean HasPoints(const PlotObjectRec& o) { return o.ObjectType == PPolyLine || o.ObjectType == PPolyBox; }

void MoveObjectBy(PlotObjectRec& o, Integer dx, Integer dy) {
  OffsetSmallRect(o.theRect, dx, dy);
  if (!HasPoints(o)) return;
  for (Integer i = 0; i < PointCount(o); ++i) {
    o.Pts[static_cast<std::size_t>(i)].X += dx;
    o.Pts[static_cast<std::size_t>(i)].Y += dy;
  }
  UpdatePolyLineRect(o);
}

// Moves r back by its own size so that its left and top are not negative.
void KeepRectInside(SmallRect& r, Integer& dx, Integer& dy) {
  // Only Left and Top are tested: Left = -7 gives dx = 7 and the rectangle starts at 0. The shift
  // is handed back so that the caller can apply it to whatever else belongs to the item.
  dx = r.Left < 0 ? -r.Left : 0;
  dy = r.Top < 0 ? -r.Top : 0;
  if (dx || dy) OffsetSmallRect(r, dx, dy);
}

// For a text tied to a point, the offset grows by the move that really took place. A text at Left
// 5 dragged by -12 lands on -7 and is pushed back by 7, so its offset changes by -5, as its
// rectangle did.
void MoveTextBy(PlotTextRec& t, Integer dx, Integer dy) {
  OffsetSmallRect(t.theRect, dx, dy);
  Integer bx = 0, by = 0;
  KeepRectInside(t.theRect, bx, by);
  if (t.PointNo > 0) {
    t.PointOffsetX = Small(t.PointOffsetX + dx + bx);
    t.PointOffsetY = Small(t.PointOffsetY + dy + by);
  }
}

// Puts the edges held by the grip at the pointer. The grips run clockwise from the top left
// corner: odd numbers are corners and move two edges, even numbers are sides and move one.
void ReshapeBox(PlotObjectRec& o, TObjectID id, TPoint p, Boolean shift) {
  SmallRect& r = o.theRect;
  o.myCopyRect = r;
  // A copy is needed because r refers to the rectangle that the switch changes, while the
  // proportions below come from the size before this step.
  const SmallRect old = r;
  const Integer oldW = old.Right - old.Left, oldH = old.Bottom - old.Top;
  switch (id) {
    case TObjectID::Box1: r.Left = Small(p.X); r.Top = Small(p.Y); break;
    case TObjectID::Box2: r.Top = Small(p.Y); break;
    case TObjectID::Box3: r.Right = Small(p.X); r.Top = Small(p.Y); break;
    case TObjectID::Box4: r.Right = Small(p.X); break;
    case TObjectID::Box5: r.Right = Small(p.X); r.Bottom = Small(p.Y); break;
    case TObjectID::Box6: r.Bottom = Small(p.Y); break;
    case TObjectID::Box7: r.Left = Small(p.X); r.Bottom = Small(p.Y); break;
    case TObjectID::Box8: r.Left = Small(p.X); break;
    default: return;
  }
  if (!shift) return;
  // With Shift the other dimension follows in the old proportion. A 100 by 50 box pulled by Box5
  // to a width of 160 gets the height 160 * 50 / 100 = 80. An old size of 0 has no proportion, and
  // the edge then stays where the switch left it.
  const Extended newW = r.Right - r.Left, newH = r.Bottom - r.Top;
  switch (id) {
    case TObjectID::Box1:
    case TObjectID::Box3:
      // The top grips hold the bottom edge fixed, so the new height is laid off upwards from
      // Bottom.
      if (oldW != 0) r.Top = Small(r.Bottom - RoundInt(newW * oldH / oldW));
      break;
    case TObjectID::Box4:
    case TObjectID::Box5:
    case TObjectID::Box7:
    case TObjectID::Box8:
      if (oldW != 0) r.Bottom = Small(r.Top + RoundInt(newW * oldH / oldW));
      break;
    case TObjectID::Box2:
    case TObjectID::Box6:
      // Here the height leads and the width follows, with Left fixed. The quotient keeps its
      // fraction because newH is Extended.
      if (oldH != 0) r.Right = Small(r.Left + RoundInt(newH / oldH * oldW));
      break;
    default: break;
  }
}

// Corner and box grips take the pointer position itself, while moves of the whole object or of one
// point add the step (dx, dy).
void ReshapeOne(PlotObjectRec& o, Integer dx, Integer dy, TPoint p, Boolean shift) {
  SmallRect& r = o.theRect;
  switch (PlotHit.ObjectID) {
    case TObjectID::Corner1: {
      // The opposite corner is the fixed end, so Shift constrains the line as seen from there.
      const TPoint q = shift ? ConstrainLineEnd({r.Right, r.Bottom}, p) : p;
      r.Left = Small(q.X);
      r.Top = Small(q.Y);
      break;
    }
    case TObjectID::Corner2: {
      const TPoint q = shift ? ConstrainLineEnd({r.Left, r.Top}, p) : p;
      r.Right = Small(q.X);
      r.Bottom = Small(q.Y);
      break;
    }
    case TObjectID::Line:
    case TObjectID::Box:
    case TObjectID::Circle:
    case TObjectID::Meta:
      OffsetSmallRect(r, dx, dy);
      break;
    case TObjectID::PolyLinePt:
      // SelectedPt counts from 1. With 0, or a number beyond the points held, no single point is
      // grabbed and the whole polyline moves.
      if (o.SelectedPt > 0 && o.SelectedPt <= PointCount(o)) {
        TPoint& v = o.Pts[static_cast<std::size_t>(o.SelectedPt - 1)];
        v.X += dx;
        v.Y += dy;
        UpdatePolyLineRect(o);
      } else {
        MoveObjectBy(o, dx, dy);
      }
      break;
    case TObjectID::RTF:
      break;
    default:
      ReshapeBox(o, PlotHit.ObjectID, p, shift);
      break;
  }
}

// Stretches the distance from origin by the ratio of the new length to the old. With origin 100,
// oldEnd 300 and newEnd 400, the coordinate 200 becomes 100 * 300 / 200 + 100 = 250. An old length
// of 0 would divide by zero, so c is returned as it is.
Integer MapCoord(Integer c, Integer origin, Integer newEnd, Integer oldEnd) {
  if (oldEnd == origin) return c;
  return RoundInt(static_cast<Extended>(c - origin) * (newEnd - origin) / (oldEnd - origin) + origin);
}

Boolean IsLog(const PlotInfoRec& c, Integer k) { return c.PlotType != PolarPlot && c.LogLinear[k] == 1; }

}  // namespace

void SetPlotMirror(PlotWorkingCopy& work) {
  const SmallRect& c = work.PlotWInfo.PlotClipRect;
  const PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  work.H0 = c.Left;
  work.VMax = c.Top;
  work.HMax = c.Right;
  // The bottom of a polar plot is its top plus its width: Left 100, Right 500 and Top 50 give V0 =
  // 450, whatever the clip rectangle's Bottom says.
  work.V0 = first && first->PlotType == PolarPlot ? Small(c.Right + c.Top - c.Left) : c.Bottom;
}

// ---- rubber band ----

PlotRect BandRect(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Only the horizontal distance sets the size; p.Y merely chooses up or down, with down for no
// vertical movement. In a plot 400 wide and 200 high, a band 60 wide becomes 30 high.
TPoint ShapedBandPoint(const PlotWorkingCopy& work, TPoint start, TPoint p) {
  const SmallRect& c = work.PlotWInfo.PlotClipRect;
  const Integer w = c.Right - c.Left;
  if (w == 0) return p;
  const Extended ratio = static_cast<Extended>(c.Bottom - c.Top) / w;
  const Integer dx = p.X - start.X;
  const Integer dy = p.Y - start.Y;
  const Integer h = RoundInt(std::abs(dx) * ratio);
  return {p.X, start.Y + (dy < 0 ? -h : h)};
}

Boolean BandLargeEnough(const PlotRect& band) {
  // The product is taken in 64 bits because two Integer sides could overflow. A band of 20 by 20
  // is just enough, one of 19 by 21 (399) is not.
  const long long area = static_cast<long long>(band.Right - band.Left) * (band.Bottom - band.Top);
  return std::llabs(area) >= RubberBandMinArea;
}

// Adds to the existing selection, since no Selected flag is cleared here. True means the band was
// large enough, even if nothing lay inside it.
Boolean SelectInBand(PlotWorkingCopy& work, const PlotRect& band) {
  if (!BandLargeEnough(band) || !work.Lists) return false;
  const auto inside = [&band](const SmallRect& r) {
    const PlotRect o = OrderedRect(r);
    return o.Left >= band.Left && o.Right <= band.Right && o.Top >= band.Top && o.Bottom <= band.Bottom;
  };
  auto& texts = work.Lists->PlotTextList;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i] || !inside(texts[i]->theRect)) continue;
    texts[i]->Selected = true;
    // An item that was first selected before the band stays first. FirstSelected is an index into
    // the text or the object list, so FirstSelectedType has to be set along with it.
    if (work.FirstSelected < 0) {
      work.FirstSelected = static_cast<Integer>(i);
      work.FirstSelectedType = PText;
      PlotHit.SelectionKind = 1;
    }
  }
  auto& objects = work.Lists->PlotObjectList;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i] || !inside(objects[i]->theRect)) continue;
    objects[i]->Selected = true;
    if (work.FirstSelected < 0) {
      work.FirstSelected = static_cast<Integer>(i);
      work.FirstSelectedType = PObject;
      PlotHit.SelectionKind = SelectionKindOf(*objects[i]);
    }
  }
  if (NTextItemsSelected() > 0) SetFirstSelectedText();
  return true;
}

// ---- dragging the selection ----

PlotItemsBackup::PlotItemsBackup(const PlotWorkingCopy& work) {
  // The backup refers to the items by plain pointers, so they must stay in the lists until Restore
  // has run. The polyline points are copied in full.
  if (!work.Lists) return;
  for (const auto& t : work.Lists->PlotTextList)
    if (t) texts_.push_back({t.get(), t->theRect, t->PointOffsetX, t->PointOffsetY});
  for (const auto& o : work.Lists->PlotObjectList)
    if (o) objects_.push_back({o.get(), o->theRect, o->myCopyRect, o->SelectedPt, o->Pts});
}

// Puts back places only: selection flags, font sizes and curvature are not in the backup. The
// saved values are copied out, so it can be called repeatedly.
void PlotItemsBackup::Restore(PlotWorkingCopy&) const {
  for (const TextPlace& p : texts_) {
    p.Text->theRect = p.Rect;
    p.Text->PointOffsetX = p.OffsetX;
    p.Text->PointOffsetY = p.OffsetY;
  }
  for (const ObjectPlace& p : objects_) {
    p.Object->theRect = p.Rect;
    p.Object->myCopyRect = p.CopyRect;
    p.Object->SelectedPt = p.SelectedPt;
    p.Object->Pts = p.Pts;
  }
}

// The pointer's X is kept and Y is adjusted, except for the vertical case. From (0, 0), the
// pointer (100, 30) gives Y = 0 because 100 > 3 * 30; (100, 45) gives 50, (100, 80) gives 100 and
// (100, 220) gives 200.
TPoint ConstrainLineEnd(TPoint fixed, TPoint p) {
  const Integer dx = p.X - fixed.X, dy = p.Y - fixed.Y;
  const Integer ax = std::abs(dx), ay = std::abs(dy);
  if (ax > 3 * ay) return {p.X, fixed.Y};
  if (ay > 3 * ax) return {fixed.X, p.Y};
  const Integer sign = dy < 0 ? -1 : 1;
  Integer rise = ax;
  if (ay <= ax / 2)
    rise = ax / 2;
  else if (ay >= 2 * ax)
    rise = 2 * ax;
  return {p.X, fixed.Y + sign * rise};
}

void DragSelection(PlotWorkingCopy& work, Integer dx, Integer dy, TPoint p, Boolean shift) {
  if (!work.Lists) return;
  auto& objects = work.Lists->PlotObjectList;
  const Integer nObjects = NObjectItemsSelected();
  // Grips count only for a lone object whose selection does not start with a text; otherwise the
  // selected objects move as wholes.
  if (nObjects > 1 || work.FirstSelectedType == PText) {
    for (auto& o : objects) {
      if (!o || !o->Selected) continue;
      // Lets go of a single grabbed point, so that a later drag of this polyline alone moves it
      // whole until a point is picked again.
      if (HasPoints(*o)) o->SelectedPt = 0;
      MoveObjectBy(*o, dx, dy);
      Integer bx = 0, by = 0;
      // The push back from the left and top is worked out on a copy and then made by MoveObjectBy,
      // because the points of a polyline have to move with its rectangle.
      SmallRect r = o->theRect;
      KeepRectInside(r, bx, by);
      if (bx || by) MoveObjectBy(*o, bx, by);
    }
  } else if (nObjects == 1) {
    for (auto& o : objects)
      if (o && o->Selected) ReshapeOne(*o, dx, dy, p, shift);
  }
  // Texts move whichever branch ran above. Each is pushed back from the edge by itself, so
  // distances between selected items can shrink there.
  for (auto& t : work.Lists->PlotTextList)
    if (t && t->Selected) MoveTextBy(*t, dx, dy);
}

// ---- resizing the plot ----

void MapPlotTextToRect(PlotWorkingCopy& work, const SmallRect& oldRect, Boolean keepFonts) {
  if (!work.Lists) return;
  PlotWInfoRec& info = work.PlotWInfo;
  const SmallRect& c = info.PlotClipRect;
  const Integer L = c.Left, T = c.Top, R = c.Right, B = c.Bottom;
  const Extended newArea = static_cast<Extended>(R - L) * (B - T);
  // Font scaling measures the old area to work.oldRight and work.oldBottom, while positions are
  // mapped from oldRect, so the two may have different starting sizes.
  const Extended oldArea = static_cast<Extended>(work.oldRight - L) * (work.oldBottom - T);
  // The square root turns an area ratio into a length ratio: twice the width and twice the height
  // give four times the area and f = 2, so size 12 becomes 24. Without two positive areas the
  // sizes stay.
  const Extended f = newArea > 0 && oldArea > 0 ? std::sqrt(newArea / oldArea) : 1;
  const auto scaled = [f](SmallInt size) { return Small(RoundInt(size * f)); };
  for (auto& t : work.Lists->PlotTextList) {
    if (!t) continue;
    SmallRect& r = t->theRect;
    const Integer x = MapCoord(r.Left, L, R, oldRect.Right);
    const Integer y = MapCoord(r.Top, T, B, oldRect.Bottom);
    OffsetSmallRect(r, x - r.Left, y - r.Top);
    if (!keepFonts) {
      t->SizeNo = scaled(t->SizeNo);
      t->HF = 0;
    }
    // From here only Left and Top are meaningful; code that needs the text's true extent has to
    // wait until it has been measured again.
    r.Right = 999;
    r.Bottom = 999;
  }
  if (!keepFonts)
    for (SmallInt& size : info.AxisSizeNo) size = scaled(size);
}

void MapPlotObjectsToRect(PlotWorkingCopy& work, const SmallRect& oldRect) {
  if (!work.Lists) return;
  const SmallRect& c = work.PlotWInfo.PlotClipRect;
  const Integer L = c.Left, T = c.Top, R = c.Right, B = c.Bottom;
  const auto mx = [&](Integer v) { return MapCoord(v, L, R, oldRect.Right); };
  const auto my = [&](Integer v) { return MapCoord(v, T, B, oldRect.Bottom); };
  // Absolute lengths are used, so a rectangle with swapped edges still has a positive area for the
  // square root below.
  const Extended oldArea = std::abs(static_cast<Extended>(oldRect.Right - oldRect.Left)) *
                           std::abs(static_cast<Extended>(oldRect.Bottom - oldRect.Top));
  const Extended newArea = std::abs(static_cast<Extended>(R - L)) * std::abs(static_cast<Extended>(B - T));
  for (auto& o : work.Lists->PlotObjectList) {
    if (!o || o->Locked) continue;
    SmallRect& r = o->theRect;
    r = {Small(mx(r.Left)), Small(my(r.Top)), Small(mx(r.Right)), Small(my(r.Bottom))};
    if (o->ObjectType == PLine && oldArea > 0)
      o->Curvature = Small(std::clamp<Integer>(RoundInt(o->Curvature * std::sqrt(newArea / oldArea)), 1, 10));
    if (HasPoints(*o)) {
      for (Integer i = 0; i < PointCount(*o); ++i) {
        TPoint& v = o->Pts[static_cast<std::size_t>(i)];
        v = {mx(v.X), my(v.Y)};
      }
    }
  }
}

// The new corner goes into the clip rectangle first, because the mapping functions read the new
// size from there. For the same reason oldRect must be a separate copy: a reference to
// PlotClipRect itself would change along with it, and nothing would be mapped.
void ResizePlotRect(PlotWorkingCopy& work, const SmallRect& oldRect, Integer right, Integer bottom, Boolean keepFonts) {
  SmallRect& c = work.PlotWInfo.PlotClipRect;
  c.Right = Small(right);
  c.Bottom = Small(bottom);
  work.H0 = c.Left;
  work.VMax = c.Top;
  work.HMax = c.Right;
  work.V0 = c.Bottom;
  MapPlotTextToRect(work, oldRect, keepFonts);
  MapPlotObjectsToRect(work, oldRect);
  const Extended oldW = oldRect.Right - oldRect.Left, oldH = oldRect.Bottom - oldRect.Top;
  if (oldW == 0 || oldH == 0) return;
  const Extended ratio = (static_cast<Extended>(c.Right - c.Left) / oldW) * ((c.Bottom - c.Top) / oldH);
  // The ratio is negative when just one dimension changed its sign; its square root would be NaN,
  // so the symbols keep their size.
  if (ratio < 0) return;
  const Extended f = std::sqrt(ratio);
  // Shrinking 400 by 200 to 200 by 100 gives f = 0.5: symbol size 10 becomes 5, while 6 would
  // become 3 and is held at 4.
  for (PlotInfoRec* curve = work.PlotWInfo.FirstPlotInfo; curve; curve = curve->next)
    curve->SymbolSize = Small(std::clamp<Integer>(RoundInt(curve->SymbolSize * f), 4, 18));
}

// Right is compared as well, so a text whose rectangle runs from right to left counts with its
// true left end.
Integer PlotMinLeft(const PlotWorkingCopy& work) {
  Integer left = work.PlotWInfo.PlotClipRect.Left;
  if (work.Lists)
    for (const auto& t : work.Lists->PlotTextList)
      if (t) left = std::min<Integer>({left, t->theRect.Left, t->theRect.Right});
  return left;
}

// ---- moving the plot ----

PlotRect MovedPlotOutline(const PlotRect& outline, Integer dx, Integer dy, Integer tabHeight) {
  PlotRect r{outline.Left + dx, outline.Top + dy, outline.Right + dx, outline.Bottom + dy};
  // The push back is added to both opposite sides, so the outline keeps its size: a Left of 30
  // moves both Left and Right by 20.
  const Integer bx = std::max(0, 50 - r.Left), by = std::max(0, tabHeight + 15 - r.Top);
  return {r.Left + bx, r.Top + by, r.Right + bx, r.Bottom + by};
}

Boolean PlotMoveOffsets(const PlotRect& outline, const SmallRect& plot, Integer& dx, Integer& dy) {
  // Both offsets are set even when the result is false.
  dx = outline.Left - plot.Left;
  dy = outline.Top - plot.Top;
  return !(dx == 0 && std::abs(dy) <= 1);
}

// ---- axis limits from pixels ----

Extended AxisValueAtPixel(Extended p, Extended o, Extended e, Extended m, Extended M, Boolean log) {
  if (e == 0) return m;
  // Interpolates between the exponents: halfway along an axis from 1 to 10000 lies 10 to the power
  // 2, which is 100.
  if (log) return PlotPower(10, PlotLog10(m) + (PlotLog10(M) - PlotLog10(m)) * (p - o) / e);
  // The extent e is negative on a vertical axis, whose pixels decrease upwards. With o = 450, e =
  // -400 and limits 0..8, pixel 350 gives -100 * 8 / -400 = 2.
  return m + (p - o) * (M - m) / e;
}

// The inverse of AxisValueAtPixel, rounded to whole pixels: value 2 on an axis with o = 450, e =
// -400 and limits 0..8 gives 350 again.
Integer AxisPixelOfValue(Extended v, Extended o, Extended e, Extended m, Extended M, Boolean log) {
  Extended frac;
  if (log) {
    if (v <= 0 || m <= 0 || M <= 0) return 32600;
    frac = (std::log10(v) - std::log10(m)) / (std::log10(M) - std::log10(m));
  } else {
    frac = (v - m) / (M - m);
  }
  const Extended px = o + std::round(frac * e);
  // Equal limits divide by zero above; the infinity or NaN that results is caught here, before the
  // cast. The clamp below keeps results within what a SmallInt holds.
  if (!std::isfinite(static_cast<double>(px))) return 32600;
  return static_cast<Integer>(std::clamp<Extended>(px, -32600, 32600));
}

// Only one coordinate is compared for each edge, so a point in line with an edge but beyond its
// ends counts too. The distance must be 0 or 1 pixel.
Integer EdgeAt(const SmallRect& plot, TPoint p) {
  if (std::abs(p.X - plot.Left) < 2) return LeftEdge;
  if (std::abs(p.X - plot.Right) < 2) return RightEdge;
  if (std::abs(p.Y - plot.Bottom) < 2) return BottomEdge;
  if (std::abs(p.Y - plot.Top) < 2) return TopEdge;
  return NoEdge;
}

Boolean ApplyEdgeDrag(PlotWorkingCopy& work, Integer edge, Integer at) {
  PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  if (!first || first->PlotType == PolarPlot || edge < LeftEdge || edge > TopEdge) return false;
  // The first curve's limits before the drag, with x in slots 0 and 1 and y in slots 2 and 3. They
  // are saved before the loop overwrites them, since the texts and objects are mapped from old to
  // new limits.
  Extended holdMin[4], holdMax[4];
  for (int a = 0; a < 4; ++a) {
    holdMin[a] = first->MinV[a < 2 ? 0 : 1];
    holdMax[a] = first->MaxV[a < 2 ? 0 : 1];
  }
  const Boolean x = edge <= RightEdge;
  const Integer k = x ? 0 : 1;
  const Extended o = x ? work.H0 : work.V0;
  const Extended e = x ? work.HMax - work.H0 : work.VMax - work.V0;
  for (PlotInfoRec* c = first; c; c = c->next) {
    // Each curve uses its own limits and scale. With H0 = 100, HMax = 500 and limits 0..10, a
    // right edge released at 300 makes the new maximum 200 * 10 / 400 = 5.
    const Extended v = AxisValueAtPixel(at, o, e, c->MinV[k], c->MaxV[k], IsLog(*c, k));
    if (edge == LeftEdge || edge == BottomEdge)
      c->MinV[k] = v;
    else
      c->MaxV[k] = v;
  }
  MapPlotText(work, x ? 1 : 2, holdMin, holdMax);
  MapPlotObjects(work, x ? 1 : 2, holdMin, holdMax);
  return true;
}

// ---- zoom ----

void ZoomToBand(PlotWorkingCopy& work, const PlotRect& band) {
  PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  if (!first) return;
  const Extended ox = work.H0, ex = work.HMax - work.H0, oy = work.V0, ey = work.VMax - work.V0;
  const Extended oldMin[2] = {first->MinV[0], first->MinV[1]}, oldMax[2] = {first->MaxV[0], first->MaxV[1]};
  for (PlotInfoRec* c = first; c; c = c->next) {
    // All four values are computed before one is stored, because the second of each pair still
    // needs the old limits. The band's bottom gives the lower y limit, as pixels grow downwards.
    const Extended x0 = AxisValueAtPixel(band.Left, ox, ex, c->MinV[0], c->MaxV[0], IsLog(*c, 0));
    const Extended x1 = AxisValueAtPixel(band.Right, ox, ex, c->MinV[0], c->MaxV[0], IsLog(*c, 0));
    const Extended y0 = AxisValueAtPixel(band.Bottom, oy, ey, c->MinV[1], c->MaxV[1], IsLog(*c, 1));
    const Extended y1 = AxisValueAtPixel(band.Top, oy, ey, c->MinV[1], c->MaxV[1], IsLog(*c, 1));
    c->MinV[0] = x0;
    c->MaxV[0] = x1;
    c->MinV[1] = y0;
    c->MaxV[1] = y1;
    for (int k = 0; k < 2; ++k) {
      // With a range of 10, an interval of 5 is halved once to 2.5, where 4 * 2.5 no longer
      // exceeds the range.
      const Extended range = c->MaxV[k] - c->MinV[k];
      // A reversed or empty range, or no interval, cannot loop.
      while (c->Interval[k] > 0 && range > 0 && 4 * c->Interval[k] > range) c->Interval[k] /= 2;
    }
  }
  if (first->PlotType == PolarPlot || !work.Lists) return;
  const Boolean logX = IsLog(*first, 0), logY = IsLog(*first, 1);
  // Goes from a pixel through its value on the first curve's old axis to the pixel of that value
  // on the new one. With H0 = 100, HMax = 500 and limits 0..10 zoomed to 2.5..5, pixel 250 stands
  // for 3.75 and moves to 300.
  const auto px = [&](Integer pixel) {
    const Extended v = AxisValueAtPixel(pixel, ox, ex, oldMin[0], oldMax[0], logX);
    return AxisPixelOfValue(v, ox, ex, first->MinV[0], first->MaxV[0], logX);
  };
  const auto py = [&](Integer pixel) {
    const Extended v = AxisValueAtPixel(pixel, oy, ey, oldMin[1], oldMax[1], logY);
    return AxisPixelOfValue(v, oy, ey, first->MinV[1], first->MaxV[1], logY);
  };
  for (auto& o : work.Lists->PlotObjectList) {
    if (!o) continue;
    o->IsZoomPlotObj = true;
    if (o->ObjectType == PLine || o->ObjectType == PBox || o->ObjectType == PCircle || o->ObjectType == PMeta) {
      SmallRect& r = o->theRect;
      r = {Small(px(r.Left)), Small(py(r.Top)), Small(px(r.Right)), Small(py(r.Bottom))};
    } else if (HasPoints(*o)) {
      // A polyline marks values as the other objects do: its points follow
      // them into the zoomed axes (left behind, it pointed at other values).
      for (Integer i = 0; i < PointCount(*o); ++i) {
        TPoint& v = o->Pts[static_cast<std::size_t>(i)];
        v = {px(v.X), py(v.Y)};
      }
      UpdatePolyLineRect(*o);
    }
  }
  const SmallRect& plot = work.PlotWInfo.PlotClipRect;
  const auto inPlot = [&plot](Integer x, Integer y) {
    return x >= plot.Left && x <= plot.Right && y >= plot.Top && y <= plot.Bottom;
  };
  auto& texts = work.Lists->PlotTextList;
  for (auto it = texts.begin(); it != texts.end();) {
    PlotTextRec& t = **it;
    SmallRect& r = t.theRect;
    // A text that starts outside the plot rectangle keeps its place; only texts that start inside
    // are mapped, and removed if that takes them out.
    if (!inPlot(r.Left, r.Top)) {
      ++it;
      continue;
    }
    const Integer left = px(r.Left);
    // A zoom does not change the text's height, so its bottom edge is mapped and the old height
    // laid off upwards from it.
    const Integer top = py(r.Bottom) - (r.Bottom - r.Top);
    if (!inPlot(left, top)) {
      // Erasing ends the list's hold on the text, so pointers to it are cleared first. erase
      // returns the next position, which is why the iterator is not advanced here.
      if (work.SelectedText == &t) work.SelectedText = nullptr;
      if (work.FirstSelectedText == &t) work.FirstSelectedText = nullptr;
      it = texts.erase(it);
      continue;
    }
    r = {Small(left), Small(top), 999, 999};
    ++it;
  }
}

// ---- keyboard ----

Integer ArrowKeyStep(Cardinal now, Cardinal lastKeyDown, Boolean ctrl) {
  // A lastKeyDown of 0 counts as no earlier press, so the first press moves by 1 pixel.
  return !ctrl && lastKeyDown != 0 && now - lastKeyDown < 3000 ? 5 : 1;
}

// Unlike DragSelection, this does not push items back from the left and top edges, and a lone
// object moves whole whatever grip PlotHit holds.
Boolean NudgeSelection(PlotWorkingCopy& work, Integer dx, Integer dy) {
  if (!work.Lists) return false;
  Boolean any = false;
  for (auto& t : work.Lists->PlotTextList) {
    if (!t || !t->Selected) continue;
    any = true;
    OffsetSmallRect(t->theRect, dx, dy);
    if (t->PointNo < 1) t->PointOffsetX = t->PointOffsetY = 0;
  }
  for (auto& o : work.Lists->PlotObjectList) {
    if (!o || !o->Selected) continue;
    any = true;
    MoveObjectBy(*o, dx, dy);
  }
  return any;
}
