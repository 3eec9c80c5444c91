/*
 * Finds the text or graphic object under a pointer position, records the outcome in PlotHit and in
 * the records' Selected flags, and draws the outlines shown during a drag. A press goes through
 * OnObject or InTextRect, which walk the lists of PlotWork and drop other selections through
 * UnselectAll; the double-click functions walk the same lists without changing them. The object
 * helpers set PlotHit.ObjectID and FrameObject later reads it to choose the shape to draw, so a
 * press has to be tested before its object is framed. Stored corners may run either way, so shapes
 * and texts pass through OrderedRect before they are tested.
 */
#include "plots/PlotHitTests.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotWindowState.h"

PlotHitState PlotHit;
std::function<void()> PlotSelectionClearedHook;

namespace {

Boolean In(const PlotRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Built on In, so the square is half open: a grip at x = 100 takes 97 to 102 and refuses 103.
Boolean OnGrip(Integer x, Integer y, TPoint p) { return In({x - 3, y - 3, x + 3, y + 3}, p); }

// The number of points that may be read: NPts is held to the size of Pts and to
// PolyLinePointCount, and a negative NPts gives 0. Loops over Pts take their limit from here, so a
// count larger than the array does not run past its end.
Integer ObjectPoints(const PlotObjectRec& o) {
  return std::clamp<Integer>(std::min<Integer>(o.NPts, static_cast<Integer>(o.Pts.size())), 0, PolyLinePointCount);
}

// The body of a segment: within its box (widened when narrow or flat), and
// within 6 pixels of the line vertically; beside a near-vertical line the
// click is refused with the error sound.
Boolean OnSegment(TPoint a, TPoint b, TPoint p, Boolean& sounded) {
  PlotRect box{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  // A steep segment would leave almost no columns to click. From x = 100 to 103 the box becomes 97
  // to 106, with 105 the last column inside.
  if (box.Right - box.Left < 6) {
    box.Left -= 3;
    box.Right += 3;
  }
  if (box.Bottom == box.Top) {
    box.Top -= 3;
    box.Bottom += 3;
  }
  if (!In(box, p)) return false;
  // Differences are taken in 64 bits so that the product in yLine cannot overflow.
  const int64_t dx = int64_t(b.X) - a.X;
  // With dx this small the horizontal distance from a.X decides, which also keeps a zero dx out of
  // the division below. For a.X = 100 and b.X = 103 a click at 103 hits, while 104 is inside the
  // box yet refused.
  if (std::llabs(dx) <= 3) {
    if (std::llabs(int64_t(p.X) - a.X) <= 3) return true;
    // The caller shares sounded between segments and objects, so one press sounds at most once;
    // passing true in silences the test.
    if (!sounded) PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    sounded = true;
    return false;
  }
  // The height of the line at the click's column: from (0, 0) to (100, 50) a click at (40, 25)
  // compares with 20, is 5 away and hits.
  const int64_t yLine = a.Y + (int64_t(p.X) - a.X) * (int64_t(b.Y) - a.Y) / dx;
  return std::llabs(yLine - p.Y) <= 6;
}

// Inside the rounded rectangle r whose corners are quarter ellipses of
// diameters d; pixel centres decide, so the right and bottom edges stay out.
Boolean InRounded(const PlotRect& r, Integer d, TPoint p) {
  if (!In(r, p)) return false;
  // A diameter larger than a side is cut to that side, so opposite corners meet but do not
  // overlap. A zero diameter leaves square corners, and In alone has decided.
  const double rx = std::min<double>(d, r.Right - r.Left) / 2.0, ry = std::min<double>(d, r.Bottom - r.Top) / 2.0;
  if (rx <= 0 || ry <= 0) return true;
  const double x = p.X + 0.5, y = p.Y + 0.5;
  // The centre is clamped to the inner rectangle, so ex and ey are both non-zero only in a corner.
  // For 100 x 60 at the origin and d = 20, pixel (1, 1) gives -0.85 twice, a sum of 1.445, and is
  // outside; pixel (1, 30) gives 0.7225 and is inside.
  const double cx = x < r.Left + rx ? r.Left + rx : x > r.Right - rx ? r.Right - rx : x;
  const double cy = y < r.Top + ry ? r.Top + ry : y > r.Bottom - ry ? r.Bottom - ry : y;
  const double ex = (x - cx) / rx, ey = (y - cy) / ry;
  return ex * ex + ey * ey <= 1.0;
}

Boolean InEllipse(const PlotRect& r, TPoint p) {
  if (!In(r, p)) return false;
  // In has already refused an empty rectangle, so a and b are at least 0.5 and the divisions hold.
  const double a = (r.Right - r.Left) / 2.0, b = (r.Bottom - r.Top) / 2.0;
  const double ex = (p.X + 0.5 - (r.Left + a)) / a, ey = (p.Y + 0.5 - (r.Top + b)) / b;
  return ex * ex + ey * ey <= 1.0;
}

// Where a text answers the pointer: a text stored upside down (a vertical
// one) lies lower by its size.
PlotRect TextHitRect(const PlotTextRec& t) {
  PlotRect r = OrderedRect(t.theRect);
  // The direction is read from the stored rectangle, because r has lost it by being ordered.
  if (t.theRect.Bottom < t.theRect.Top) {
    r.Top += t.SizeNo;
    r.Bottom += t.SizeNo;
  }
  return r;
}

// Null when the working copy has no lists; callers test for it before walking.
std::vector<std::unique_ptr<PlotObjectRec>>* Objects() { return PlotWork.Lists ? &PlotWork.Lists->PlotObjectList : nullptr; }
std::vector<std::unique_ptr<PlotTextRec>>* Texts() { return PlotWork.Lists ? &PlotWork.Lists->PlotTextList : nullptr; }

// Tests the grips before the body, with the corners as stored, so Corner1 stays the line's
// starting end whichever way it runs. If both grips cover the point, Corner1 wins. The caller sets
// Selected afterwards, since UnselectAll clears it here.
Boolean HitLine(PlotObjectRec& o, TPoint p, Boolean shift, Boolean& sounded) {
  const SmallRect& r = o.theRect;
  if (OnGrip(r.Left, r.Top, p) || OnGrip(r.Right, r.Bottom, p)) {
    const TObjectID id = OnGrip(r.Left, r.Top, p) ? TObjectID::Corner1 : TObjectID::Corner2;
    UnselectAll();
    PlotHit.ObjectID = id;
    return true;
  }
  if (!OnSegment({r.Left, r.Top}, {r.Right, r.Bottom}, p, sounded)) return false;
  if (!o.Selected && !shift) UnselectAll();
  PlotHit.ObjectID = TObjectID::Line;
  return true;
}

// Puts the stored rectangle in order even when the press misses, so that the grips below have
// fixed places. ObjectID is written before the body's result is used, so it describes this object
// only after a true result.
Boolean HitShape(PlotObjectRec& o, TPoint p, Boolean shift) {
  const PlotRect r = OrderedRect(o.theRect);
  o.theRect = {static_cast<SmallInt>(r.Left), static_cast<SmallInt>(r.Top), static_cast<SmallInt>(r.Right),
               static_cast<SmallInt>(r.Bottom)};
  const Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  // Clockwise from the top left corner, in step with Box1 to Box8: index 2, the top right, becomes
  // Box3. Changing this order or the enum's breaks the match.
  const PlotPoint grips[8] = {{r.Left, r.Top},     {mx, r.Top},       {r.Right, r.Top},   {r.Right, my},
                              {r.Right, r.Bottom}, {mx, r.Bottom},    {r.Left, r.Bottom}, {r.Left, my}};
  for (int k = 0; k < 8; ++k)
    if (OnGrip(grips[k].X, grips[k].Y, p)) {
      UnselectAll();
      PlotHit.ObjectID = static_cast<TObjectID>(static_cast<int>(TObjectID::Box1) + k);
      return true;
    }
  Boolean body = false;
  switch (o.ObjectType) {
    case PBox:
      body = InRounded(r, o.Curvature, p);
      PlotHit.ObjectID = TObjectID::Box;
      break;
    case PCircle:
      body = InEllipse(r, p);
      PlotHit.ObjectID = TObjectID::Circle;
      break;
    default:
      body = In(r, p);
      PlotHit.ObjectID = TObjectID::Meta;
      break;
  }
  if (body && !o.Selected && !shift) UnselectAll();
  return body;
}

// Leaves in SelectedPt what was pressed: -1 nothing, 0 the body, otherwise the vertex counted from
// 1. The rectangle is rebuilt from the points first, and growing it by 3 lets in the whole grip
// square of an outermost vertex.
Boolean HitPolyLine(PlotObjectRec& o, TPoint p, Boolean shift, Boolean& sounded) {
  o.SelectedPt = -1;
  UpdatePolyLineRect(o);
  if (!In(OrderedRect(o.theRect, 3), p)) return false;
  if (!o.Selected && !shift) UnselectAll();
  const Integer n = ObjectPoints(o);
  for (Integer i = 0; i < n; ++i) {
    const TPoint v = o.Pts[static_cast<std::size_t>(i)];
    if (OnGrip(v.X, v.Y, p)) {
      UnselectAll();
      PlotHit.ObjectID = TObjectID::PolyLinePt;
      o.SelectedPt = static_cast<SmallInt>(i + 1);
      o.Selected = true;
      return true;
    }
  }
  Boolean hit = false;
  // With SingleArrow set the points form an open line, tested segment by segment up to the first
  // hit; otherwise they bound an area and its inside counts too.
  if (o.SingleArrow) {
    for (Integer j = 1; j < n && !hit; ++j)
      hit = OnSegment(o.Pts[static_cast<std::size_t>(j - 1)], o.Pts[static_cast<std::size_t>(j)], p, sounded);
  } else {
    hit = n > 0 && PointInPolygon(p, o.theRect, n, o.Pts.data());
  }
  if (!hit) return false;
  PlotHit.ObjectID = TObjectID::PolyLinePt;
  o.SelectedPt = 0;
  return true;
}

}  // namespace

PlotRect OrderedRect(const SmallRect& r, Integer grow) {
  return {std::min<Integer>(r.Left, r.Right) - grow, std::min<Integer>(r.Top, r.Bottom) - grow,
          std::max<Integer>(r.Left, r.Right) + grow, std::max<Integer>(r.Top, r.Bottom) + grow};
}

// The search starts from an inverted rectangle, so the first point sets all four sides: points
// (10, 40) and (30, 20) give 10, 20, 30, 40. Right and bottom are the outermost points themselves,
// which a half-open test excludes unless the rectangle is grown.
void UpdatePolyLineRect(PlotObjectRec& o) {
  const Integer n = ObjectPoints(o);
  if (n < 1) {
    o.theRect = {32766, 32766, -32766, -32766};
    return;
  }
  Integer left = 32766, top = 32766, right = -32766, bottom = -32766;
  for (Integer i = 0; i < n; ++i) {
    const TPoint v = o.Pts[static_cast<std::size_t>(i)];
    left = std::min(left, v.X);
    top = std::min(top, v.Y);
    right = std::max(right, v.X);
    bottom = std::max(bottom, v.Y);
  }
  // The record holds 16-bit sides, so values are clamped rather than left to wrap to the other
  // sign.
  auto s = [](Integer v) { return static_cast<SmallInt>(std::clamp<Integer>(v, -32768, 32767)); };
  o.theRect = {s(left), s(top), s(right), s(bottom)};
}

Byte SelectionKindOf(const PlotObjectRec& o) {
  switch (o.ObjectType) {
    case PLine: return 2;
    case PBox: return 3;
    case PCircle: return 4;
    case PMeta: return 5;
    case PPolyLine: return 7;
    default: return 0;
  }
}

Integer OnObject(TPoint pt, Boolean shift) {
  PlotHit.SelectedObjectNo = -1;
  PlotHit.SelectedObjectPtr = nullptr;
  auto* list = Objects();
  if (!list) return -1;
  Boolean sounded = false;
  // The index is unsigned; testing before the decrement ends the loop at 0 and copes with an empty
  // list.
  for (std::size_t k = list->size(); k-- > 0;) {
    PlotObjectRec* o = (*list)[k].get();
    if (!o) continue;
    Boolean hit = false;
    switch (o->ObjectType) {
      case PLine: hit = HitLine(*o, pt, shift, sounded); break;
      case PBox:
      case PCircle:
      case PMeta: hit = HitShape(*o, pt, shift); break;
      case PPolyLine: hit = HitPolyLine(*o, pt, shift, sounded); break;
      default: break;
    }
    if (hit) {
      // Written after the helper has run, because its UnselectAll resets both the number and the
      // pointer.
      PlotHit.SelectedObjectNo = static_cast<Integer>(k);
      PlotHit.SelectedObjectPtr = o;
      o->Selected = shift ? !o->Selected : true;
      break;
    }
  }
  return PlotHit.SelectedObjectNo;
}

// The walk does not stop at the first match. On a plain press over two overlapping unselected
// texts the first is selected, then cleared when the second is reached, so the later one ends up
// alone.
Integer InTextRect(TPoint pt, Boolean shift) {
  auto* list = Texts();
  if (!list) return -1;
  Integer found = -1;
  for (std::size_t i = 0; i < list->size(); ++i) {
    PlotTextRec* t = (*list)[i].get();
    if (!t) continue;
    if (!In(TextHitRect(*t), pt)) continue;
    found = static_cast<Integer>(i);
    if (shift) {
      t->Selected = !t->Selected;
    } else {
      if (!t->Selected) UnselectAll();
      t->Selected = true;
    }
  }
  return found;
}

Integer DoubleClickText(TPoint pt) {
  auto* list = Texts();
  if (!list) return -1;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const PlotTextRec* t = (*list)[i].get();
    if (!t) continue;
    if (In(TextHitRect(*t), pt)) return static_cast<Integer>(i);
  }
  return -1;
}

// Uses the stored rectangle of a polyline without rebuilding it, so the record stays untouched.
// For a horizontal line at y = 50 this first test passes rows 48 to 51, which is tighter than the
// 47 to 52 OnSegment allows.
Integer DoubleClickObject(TPoint pt) {
  auto* list = Objects();
  if (!list) return -1;
  for (std::size_t k = list->size(); k-- > 0;) {
    const PlotObjectRec* o = (*list)[k].get();
    if (!o) continue;
    PlotRect r = OrderedRect(o->theRect);
    if (r.Bottom == r.Top) {
      r.Top -= 2;
      r.Bottom += 2;
    }
    if (r.Right == r.Left) {
      r.Left -= 2;
      r.Right += 2;
    }
    if (!In(r, pt)) continue;
    Boolean sounded = true;  // no error sound for a double click
    if (o->ObjectType == PLine && !OnSegment({o->theRect.Left, o->theRect.Top}, {o->theRect.Right, o->theRect.Bottom}, pt, sounded))
      continue;
    if (o->ObjectType == PPolyLine) {
      const Integer n = ObjectPoints(*o);
      if (n < 1 || !PointInPolygon(pt, o->theRect, n, o->Pts.data())) continue;
    }
    return static_cast<Integer>(k);
  }
  return -1;
}

// Null entries count as 0, here and in the object count below.
Integer NTextItemsSelected() {
  Integer n = 0;
  if (auto* list = Texts())
    for (const auto& t : *list) n += t && t->Selected;
  return n;
}

Integer NObjectItemsSelected() {
  Integer n = 0;
  if (auto* list = Objects())
    for (const auto& o : *list) n += o && o->Selected;
  return n;
}

// The remembered text is only compared with the list's entries, not read through its own pointer,
// so one that has left the list simply gives way to a new choice.
void SetFirstSelectedText() {
  auto* list = Texts();
  PlotTextRec* keep = PlotWork.FirstSelectedText;
  if (keep && list && NTextItemsSelected() > 1)
    for (const auto& t : *list)
      if (t.get() == keep && t->Selected) return;
  // The loop runs to the end without a break, which is why the last selected text is the one kept.
  PlotWork.FirstSelectedText = nullptr;
  if (list)
    for (const auto& t : *list)
      if (t && t->Selected) PlotWork.FirstSelectedText = t.get();
}

// PlotHit.ObjectID is left alone, so the kind of grip survives a deselection.
void UnselectAll() {
  if (auto* list = Texts())
    for (auto& t : *list)
      if (t) t->Selected = false;
  if (auto* list = Objects())
    for (auto& o : *list)
      if (o) o->Selected = false;
  PlotWork.FirstSelected = -1;
  PlotWork.FirstSelectedType = pNone;
  PlotWork.SelectedText = PlotWork.FirstSelectedText = nullptr;
  PlotWork.SelectedTextNo = -1;
  PlotHit.SelectionKind = 0;
  // Undo and deletions free objects after unselecting them: no hit may
  // keep pointing at one.
  PlotHit.SelectedObjectNo = -1;
  PlotHit.SelectedObjectPtr = nullptr;
  // Called last, so the hook sees the cleared state; an empty hook cannot be called and is
  // skipped.
  if (PlotSelectionClearedHook) PlotSelectionClearedHook();
}

void FrameObject(TPlotCanvas& canvas, const PlotObjectRec& o, PlotPoint scroll) {
  // Working on a copy of the pen keeps the caller's other settings, such as the drawing mode, and
  // changes the colour alone.
  PlotPen pen = canvas.Pen();
  pen.Color = o.LineColor;
  canvas.SetPen(pen);
  // With several items selected a single grip has no meaning, so the shared ObjectID is replaced
  // by the whole-item value, which remains in PlotHit after the call.
  if (NObjectItemsSelected() > 1 || NTextItemsSelected() > 0) {
    switch (o.ObjectType) {
      case PLine: PlotHit.ObjectID = TObjectID::Line; break;
      case PBox: PlotHit.ObjectID = TObjectID::Box; break;
      case PCircle: PlotHit.ObjectID = TObjectID::Circle; break;
      case PMeta: PlotHit.ObjectID = TObjectID::Meta; break;
      case PPolyLine: PlotHit.ObjectID = TObjectID::PolyLinePt; break;
      default: break;
    }
  }
  // The corners are not ordered here: a line has to run between its own two ends, not along the
  // other diagonal.
  const PlotRect r{o.theRect.Left - scroll.X, o.theRect.Top - scroll.Y, o.theRect.Right - scroll.X,
                   o.theRect.Bottom - scroll.Y};
  const PlotBrush keep = canvas.Brush();
  canvas.SetBrush({keep.Color, PlotBrushStyle::Clear});
  const TObjectID id = PlotHit.ObjectID;
  switch (id) {
    case TObjectID::Line:
    case TObjectID::Corner1:
    case TObjectID::Corner2:
      canvas.MoveTo(r.Left, r.Top);
      canvas.LineTo(r.Right, r.Bottom);
      break;
    case TObjectID::Box: canvas.RoundRect(r, o.Curvature, o.Curvature); break;
    case TObjectID::Circle: canvas.Ellipse(r); break;
    case TObjectID::Meta: canvas.Rectangle(r); break;
    case TObjectID::RTF: break;
    case TObjectID::PolyLinePt: {
      const Integer n = ObjectPoints(o);
      for (Integer i = 0; i < n; ++i) {
        const TPoint v = o.Pts[static_cast<std::size_t>(i)];
        if (i == 0) canvas.MoveTo(v.X - scroll.X, v.Y - scroll.Y);
        else canvas.LineTo(v.X - scroll.X, v.Y - scroll.Y);
      }
      break;
    }
    default:  // a handle of a box, ellipse or picture
      if (o.ObjectType == PBox) canvas.RoundRect(r, o.Curvature, o.Curvature);
      else if (o.ObjectType == PMeta) canvas.Rectangle(r);
      else canvas.Ellipse(r);
      break;
  }
  canvas.SetBrush(keep);
}

// Changes pen and brush and puts both back at the end. The clear brush is set beside the dotted
// pen, and the frame is drawn as a closed path of four lines.
void FrameText(TPlotCanvas& canvas, const SmallRect& textRect, PlotPoint scroll) {
  const PlotPen keep = canvas.Pen();
  const PlotBrush keepBrush = canvas.Brush();
  canvas.SetPen({static_cast<TColor>(255), 1, PlotPenStyle::Dot, keep.Mode});
  canvas.SetBrush({keepBrush.Color, PlotBrushStyle::Clear});
  PlotRect r = OrderedRect(textRect);
  if (textRect.Bottom < textRect.Top) {
    r.Top += 6;
    r.Bottom += 6;
  }
  // A very small text still gets a visible frame: 100 to 102 is 2 wide and becomes 97 to 105.
  if (r.Right - r.Left < 4) {
    r.Left -= 3;
    r.Right += 3;
  }
  if (r.Bottom - r.Top < 5) {
    r.Top -= 3;
    r.Bottom += 3;
  }
  r = {r.Left - scroll.X, r.Top - scroll.Y, r.Right - scroll.X, r.Bottom - scroll.Y};
  canvas.MoveTo(r.Left, r.Top);
  canvas.LineTo(r.Left, r.Bottom);
  canvas.LineTo(r.Right, r.Bottom);
  canvas.LineTo(r.Right, r.Top);
  canvas.LineTo(r.Left, r.Top);
  canvas.SetPen(keep);
  canvas.SetBrush(keepBrush);
}

void FramePlot(TPlotCanvas& canvas, const SmallRect& plotRect, Boolean polar, PlotPoint scroll) {
  const PlotRect r{plotRect.Left - scroll.X, plotRect.Top - scroll.Y, plotRect.Right - scroll.X,
                   plotRect.Bottom - scroll.Y};
  const PlotBrush keep = canvas.Brush();
  canvas.SetBrush({keep.Color, PlotBrushStyle::Clear});
  if (polar) {
    // The diameter is made even and comes from the width alone: a width of 301 gives a circle of
    // 300, set at the top left corner.
    const Integer d = 2 * ((r.Right - r.Left) / 2);
    canvas.Ellipse({r.Left, r.Top, r.Left + d, r.Top + d});
  } else {
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
  }
  canvas.SetBrush(keep);
}
