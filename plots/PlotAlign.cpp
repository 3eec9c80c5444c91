/*
 * Moves the selected texts and objects of a plot so that sides or centres line up or low sides are
 * evenly spaced. AlignPlotItems gathers them as Item views whose pointers write straight into the
 * plot's records, puts reversed rectangles in order, picks the reference and runs AlignOne once
 * per direction. Lines are then turned back to their original direction. Positions shift only
 * through Move, and spacing keeps its progress in flags stored on the records themselves.
 */
#include "plots/PlotAlign.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/DisplayNames.h"
#include "diagram/records/PlotObjects.h"

namespace {

// One selected item, as the alignment sees it.
struct Item {
  SmallRect* Rect = nullptr;
  PlotObjectRec* Object = nullptr;  // nullptr for a text
  PlotTextRec* Text = nullptr;
};

// The two sides of a rectangle along one direction.
struct Axis {
  Boolean Horizontal;
  Integer Low(const SmallRect& r) const { return Horizontal ? r.Left : r.Top; }
  Integer High(const SmallRect& r) const { return Horizontal ? r.Right : r.Bottom; }
};

void Move(const Item& item, const Axis& axis, Integer d) {
  if (d == 0) return;
  const Integer dx = axis.Horizontal ? d : 0, dy = axis.Horizontal ? 0 : d;
  OffsetSmallRect(*item.Rect, dx, dy);
  PlotObjectRec* o = item.Object;
  if (!o || o->ObjectType != PPolyLine) return;
  // NPts is stored apart from the points, so the count is held between 0 and the size of Pts to
  // keep the loop inside the vector.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SmallInt>(o->NPts, 0)), o->Pts.size());
  for (std::size_t i = 0; i < n; ++i) {
    o->Pts[i].X += dx;
    o->Pts[i].Y += dy;
  }
}

Integer Half(Integer a, Integer b) { return (a + b) / 2; }  // truncates toward zero, as the plot always did

void SetPlaced(const Item& item, Boolean placed) {
  if (item.Object)
    item.Object->AlignID = placed ? 1 : 0;
  else
    item.Text->AlignB = placed;
}
Boolean Placed(const Item& item) { return item.Object ? item.Object->AlignID != 0 : item.Text->AlignB; }

void SpaceEqually(const std::vector<Item>& items, const Axis& axis) {
  const std::size_t n = items.size();
  // Also keeps the divisor n - 1 below from being zero.
  if (n < 2) return;
  Integer first = axis.Low(*items.front().Rect);
  const Item* highest = &items.front();
  for (const Item& it : items) {
    // Marks left from an earlier direction or call would make the search below pass over items.
    SetPlaced(it, false);
    first = std::min(first, axis.Low(*it.Rect));
    if (axis.High(*it.Rect) > axis.High(*highest->Rect)) highest = &it;
  }
  const Integer last = axis.Low(*highest->Rect);
  // Low sides at 0, 10, 30 and 100, the last item also reaching highest, give step 33 and end at
  // 0, 33, 66 and 99, as the division drops the remainder.
  const Integer step = (last - first) / static_cast<Integer>(n - 1);
  Integer p = first;
  for (std::size_t k = 0; k < n; ++k) {
    const Item* next = nullptr;
    // Picks the unplaced item with the smallest low side; the strict comparison leaves ties to the
    // earlier one in items.
    for (const Item& it : items)
      if (!Placed(it) && (!next || axis.Low(*it.Rect) < axis.Low(*next->Rect))) next = &it;
    if (!next) break;
    Move(*next, axis, p - axis.Low(*next->Rect));
    SetPlaced(*next, true);
    p += step;
  }
}

void AlignOne(const std::vector<Item>& items, const Item* reference, Integer code, const Axis& axis,
              const SmallRect& plotArea) {
  const auto movable = [](const Item& it) { return !it.Object || !it.Object->Locked; };
  switch (code) {
    case AlignLowSides:
    case AlignHighSides:
    case AlignCenters: {
      if (!reference) return;
      const auto key = [&](const SmallRect& r) {
        return code == AlignLowSides    ? axis.Low(r)
               : code == AlignHighSides ? axis.High(r)
                                        : Half(axis.Low(r), axis.High(r));
      };
      // Read before the loop; the reference is itself among the items and moves by 0. Centring on
      // a reference from 10 to 31 gives 20, so an item from 0 to 10, centre 5, moves by 15.
      const Integer r = key(*reference->Rect);
      for (const Item& it : items)
        if (movable(it)) Move(it, axis, r - key(*it.Rect));
      return;
    }
    case AlignSpaceEqually: SpaceEqually(items, axis); return;
    case AlignOnPlotArea: {
      const Integer r = Half(axis.Low(plotArea), axis.High(plotArea));
      for (const Item& it : items)
        if (movable(it)) Move(it, axis, r - Half(axis.Low(*it.Rect), axis.High(*it.Rect)));
      return;
    }
    default: return;
  }
}

}  // namespace

PlotAlignChoices AlignChoicesFor(const MultiplePlotRec& plot) {
  PlotAlignChoices c;
  const PlotTextRec* onlyText = nullptr;
  for (const auto& t : plot.PlotTextList)
    if (t && t->Selected) {
      ++c.NSelected;
      onlyText = t.get();
    }
  for (const auto& o : plot.PlotObjectList)
    if (o && o->Selected) ++c.NSelected;
  // onlyText holds the last selected text, which means something only when the count shows that
  // nothing else is selected.
  if (c.NSelected == 1 && onlyText) {
    c.CenterX = onlyText->Orientation == Horizontal;
    c.CenterY = onlyText->Orientation == Vertical;
  }
  return c;
}

void AlignPlotItems(MultiplePlotRec& plot, Integer alignH, Integer alignV, PlotAlignReference reference,
                    const SmallRect& plotArea) {
  // Texts first, then objects, each in list order: the order in which ties
  // are broken.
  std::vector<Item> items;
  for (const auto& t : plot.PlotTextList)
    if (t && t->Selected) items.push_back({&t->theRect, nullptr, t.get()});
  for (const auto& o : plot.PlotObjectList) {
    if (!o || !o->Selected) continue;
    PlotObjectRec& ob = *o;
    // Keeps the rectangle as it was before ordering and moving.
    ob.myCopyRect = ob.theRect;
    ob.NormalizeH = ob.NormalizeV = false;
    if (ob.theRect.Right < ob.theRect.Left) {
      std::swap(ob.theRect.Left, ob.theRect.Right);
      // Only a line is flagged for swapping back. Both sides move by the same amount, so the swap
      // at the end restores its direction.
      ob.NormalizeH = ob.ObjectType == PLine;
    }
    if (ob.theRect.Bottom < ob.theRect.Top) {
      std::swap(ob.theRect.Top, ob.theRect.Bottom);
      ob.NormalizeV = ob.ObjectType == PLine;
    }
    items.push_back({&ob.theRect, &ob, nullptr});
  }
  if (items.empty()) return;

  // Points into items, which must not grow from here on.
  const Item* ref = nullptr;
  const auto idx = static_cast<std::size_t>(reference.Index);
  if (reference.Index >= 0) {
    if (reference.Type == PObject && idx < plot.PlotObjectList.size()) {
      const PlotObjectRec* o = plot.PlotObjectList[idx].get();
      for (const Item& it : items)
        if (it.Object && it.Object == o) ref = &it;
    } else if (reference.Type != PObject && idx < plot.PlotTextList.size()) {
      const PlotTextRec* t = plot.PlotTextList[idx].get();
      for (const Item& it : items)
        if (it.Text && it.Text == t) ref = &it;
    }
  }
  // The first selection no longer selected: the first selected item stands in.
  if (!ref) ref = &items.front();

  AlignOne(items, ref, alignH, Axis{true}, plotArea);
  AlignOne(items, ref, alignV, Axis{false}, plotArea);

  for (const Item& it : items) {
    if (!it.Object) continue;
    if (it.Object->NormalizeH) std::swap(it.Rect->Left, it.Rect->Right);
    if (it.Object->NormalizeV) std::swap(it.Rect->Top, it.Rect->Bottom);
  }
}
