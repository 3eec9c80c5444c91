/*
 * Rearranges the selected items of one diagram window in place (aligning, spacing, reordering,
 * grouping, moving) and adds new drawing objects. The public calls gather raw pointers or indices
 * from TDiagramLists, which keeps ownership, and change rectangles through a few shared helpers.
 * Rectangles hold 16-bit coordinates, so shifts are worked out in 64 bits and cut back by
 * ClampShift, which stops an item at the edge of the range instead of letting it wrap around.
 * GroupSelection saves each member's hidden and locked state, and ReleaseGroupMembers puts it
 * back. The calls that report success clear DocumentUnchanged when they do.
 */
#include "diagram/DiagramArrange.h"

#include <algorithm>
#include <limits>

#include "core/ModelLifecycle.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramUndo.h"

namespace {

constexpr TColor Black = 0x000000, White = 0xFFFFFF, Green = 65280;

// The shift that keeps lo..hi inside the 16-bit range.
int64_t ClampShift(int64_t d, int64_t lo, int64_t hi) {
  // lo must not exceed hi, and both must already lie in the range, or the two limits would cross.
  // For lo 100, hi 32700 and d 200 the upper limit is 67, so the shift becomes 67.
  return std::clamp<int64_t>(d, -32768 - lo, 32767 - hi);
}

// A text item's Right or Bottom of 9999 is "not measured yet" and stays so.
void MoveText(DiagramTextRec& t, int64_t dx, int64_t dy) {
  auto move = [](SmallInt& lo, SmallInt& hi, int64_t d) {
    const Boolean measured = hi < 9999;
    // An unmeasured far edge says nothing about the size, so only the near edge limits the shift.
    d = ClampShift(d, lo, measured ? std::max<int64_t>(lo, hi) : lo);
    lo = SmallInt(lo + d);
    // The clamp matters when hi lies below lo: the shift was limited by lo, so hi could still fall
    // under -32768.
    if (measured) hi = SmallInt(std::clamp<int64_t>(hi + d, -32768, 32767));
  };
  move(t.theRect.Left, t.theRect.Right, dx);
  move(t.theRect.Top, t.theRect.Bottom, dy);
}

// Saturates instead of wrapping when a 64-bit sum is brought back to Integer.
Integer ClampInt(int64_t v) {
  return Integer(std::clamp<int64_t>(v, std::numeric_limits<Integer>::min(),
                                     std::numeric_limits<Integer>::max()));
}

// Borrowed pointers to items the diagram lists own. They stay good when a list grows, since only
// the owning pointers move, but not once an item is removed.
struct Selection {
  std::vector<DiagramTextRec*> Texts;
  std::vector<PlotObjectRec*> Objects;
};

Selection SelectedTextsAndObjects(TDiagramLists& lists, Integer windowNo) {
  Selection s;
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == windowNo && t->Selected) s.Texts.push_back(t.get());
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == windowNo && o->Selected) s.Objects.push_back(o.get());
  return s;
}

// Near and far edge along the chosen axis, which lets one routine serve both directions. For
// reversed rectangles Lo is the larger value, so AlignSelection normalizes objects first.
SmallInt Lo(const SmallRect& r, Boolean vertical) { return vertical ? r.Top : r.Left; }
SmallInt Hi(const SmallRect& r, Boolean vertical) { return vertical ? r.Bottom : r.Right; }

void MoveAlong(DiagramTextRec& t, int64_t d, Boolean vertical) {
  vertical ? MoveText(t, 0, d) : MoveText(t, d, 0);
}
void MoveAlong(PlotObjectRec& o, int64_t d, Boolean vertical) {
  vertical ? MoveObjectBy(o, 0, ClampInt(d)) : MoveObjectBy(o, ClampInt(d), 0);
}

// One direction of an alignment on the reference rectangle.
void AlignAlong(const Selection& s, const SmallRect& ref, Integer code, Boolean vertical) {
  // Equal spacing is the work of Distribute, and any code outside AlignLeftTop to AlignCentres
  // leaves this axis alone.
  if (code == AlignSpaceEqually || code < AlignLeftTop || code > AlignCentres) return;
  auto target = [&](const SmallRect& r) -> int64_t {
    switch (code) {
      case AlignLeftTop: return int64_t(Lo(ref, vertical)) - Lo(r, vertical);
      case AlignRightBottom: return int64_t(Hi(ref, vertical)) - Hi(r, vertical);
      default:
        // Each centre is halved on its own. A reference of 10..50 has centre 30 and an item of
        // 0..20 has centre 10, so the item moves by 20 to 20..40.
        return (int64_t(Lo(ref, vertical)) + Hi(ref, vertical)) / 2 -
               (int64_t(Lo(r, vertical)) + Hi(r, vertical)) / 2;
    }
  };
  for (DiagramTextRec* t : s.Texts) MoveAlong(*t, target(t->theRect), vertical);
  // Locked objects stay where they are, though one of them may have supplied the reference.
  for (PlotObjectRec* o : s.Objects)
    if (!o->Locked) MoveAlong(*o, target(o->theRect), vertical);
}

// Spaces the near edges evenly, not the gaps between items. The first position is the smallest
// near edge, and the last is the near edge of the item that reaches farthest. Near edges 0, 30 and
// 100 of equally sized items give a step of 50 and end at 0, 50 and 100. The step is a whole
// number, so four items over 0..100 use 33 and the last lands on 99.
void Distribute(TDiagramLists& lists, Integer windowNo, Boolean vertical) {
  Selection s = SelectedTextsAndObjects(lists, windowNo);
  // A locked object keeps its place and takes no part.
  s.Objects.erase(std::remove_if(s.Objects.begin(), s.Objects.end(),
                                 [](PlotObjectRec* o) { return o->Locked; }),
                  s.Objects.end());
  const std::size_t n = s.Texts.size() + s.Objects.size();
  if (n < 2) return;
  int64_t start = std::numeric_limits<int64_t>::max(), end = 0, farthest = 0;
  Boolean first = true;
  auto consider = [&](const SmallRect& r) {
    start = std::min<int64_t>(start, Lo(r, vertical));
    // The first item is taken regardless of its value, because farthest starts at 0 and all far
    // edges may be negative.
    if (first || Hi(r, vertical) > farthest) {
      farthest = Hi(r, vertical);
      end = Lo(r, vertical);
      first = false;
    }
  };
  for (DiagramTextRec* t : s.Texts) {
    // AlignID serves as a mark during this call: 0 is waiting, 1 is placed. Without the reset,
    // marks from an earlier call would keep items from being picked.
    t->AlignID = 0;
    consider(t->theRect);
  }
  for (PlotObjectRec* o : s.Objects) {
    o->AlignID = 0;
    consider(o->theRect);
  }
  const int64_t step = (end - start) / int64_t(n - 1);
  int64_t pos = start;
  // Each round places the waiting item with the smallest near edge, so the items keep their order
  // along the axis. On a tie the strict comparison favours texts over objects and earlier list
  // entries over later ones.
  for (std::size_t k = 0; k < n; ++k) {
    DiagramTextRec* bestText = nullptr;
    PlotObjectRec* bestObject = nullptr;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (DiagramTextRec* t : s.Texts)
      if (t->AlignID == 0 && Lo(t->theRect, vertical) < best) {
        best = Lo(t->theRect, vertical);
        bestText = t;
      }
    for (PlotObjectRec* o : s.Objects)
      if (o->AlignID == 0 && Lo(o->theRect, vertical) < best) {
        best = Lo(o->theRect, vertical);
        bestObject = o;
        // Only one candidate may remain, and this object lies before the best text.
        bestText = nullptr;
      }
    if (bestObject) {
      // best is still the near edge from before the move, so pos - best brings the item exactly to
      // pos unless the range limit cuts it short.
      MoveAlong(*bestObject, pos - best, vertical);
      bestObject->AlignID = 1;
    } else if (bestText) {
      MoveAlong(*bestText, pos - best, vertical);
      bestText->AlignID = 1;
    }
    pos += step;
  }
}

// Drawing objects spell these fields InGroup and Hide, the other item kinds inGroup and Hidden, so
// objects need this overload beside the template. An item that has since joined a different group
// is left alone, since its held state now belongs to that group.
void ReleaseMember(PlotObjectRec* group, PlotObjectRec& o) {
  if (o.InGroup != group) return;
  o.Hide = o.HoldHidden;
  o.Locked = o.HoldLocked;
  o.InGroup = nullptr;
}
template <class T>
void ReleaseMember(PlotObjectRec* group, T& item) {
  if (item.inGroup != group) return;
  item.Hidden = item.HoldHidden;
  item.Locked = item.HoldLocked;
  item.inGroup = nullptr;
}

// Joins an item to the new group: its own state is held for the ungroup, and
// it leaves the member list of a group it was taken from.
template <class T>
void TakeOver(TDiagramLists&, PlotObjectRec* group, T& item, PlotObjectRec*& slot,
              T* GroupMemberEntry::*field) {
  // slot is the item's own group pointer, and field picks the member of GroupMemberEntry that
  // matches the item's type. Comparing addresses removes only this item's entry, so the old group
  // no longer lists something it does not hold.
  if (slot != nullptr && slot != group) {
    auto& m = slot->GroupMembers;
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](const GroupMemberEntry& e) {
                             return e.EntryKind == GroupMemberEntry::Member && e.*field == &item;
                           }),
            m.end());
  }
  slot = group;
}

PlotObjectRec* Append(TDiagramLists& lists, std::unique_ptr<PlotObjectRec> o) {
  lists.ObjectList.push_back(std::move(o));
  return lists.ObjectList.back().get();
}

// Uses an existing object as the pattern for a new one. Links to variables, the rotation, group
// membership, nested content and the selection are cleared, so the new object does not follow the
// pattern's variables or count as a member of its group. Fields not reset here keep what the copy
// brought along.
std::unique_ptr<PlotObjectRec> FromLast(const PlotObjectRec& last) {
  auto c = CopyDiagramObject(last);
  c->LineColorVarNo = 0;
  c->FillColorVarNo = 0;
  c->Angle = 0;
  c->AngleVarNo = 0;
  for (SmallInt& v : c->VarNo) v = 0;
  c->InGroup = nullptr;
  c->HasGroupList = false;
  c->GroupMembers.clear();
  c->NestedObjects.clear();
  c->GroupListImage = 0;
  c->Selected = false;
  c->RichEdit.reset();
  return c;
}

}  // namespace

// Works in four steps: normalize the objects' rectangles, settle on a reference item, align or
// space each axis, then turn lines back. Fewer than two selected texts and objects give false
// before anything is touched; locked objects count toward the two.
Boolean AlignSelection(TDiagramLists& lists, TDiagramView& view, Integer horizontal,
                       Integer vertical) {
  const Integer w = view.WindowNo;
  Selection s = SelectedTextsAndObjects(lists, w);
  if (s.Texts.size() + s.Objects.size() < 2) return false;
  // Lines keep their direction: their ends are put back afterwards.
  for (PlotObjectRec* o : s.Objects) {
    o->myCopyRect = o->theRect;
    o->NormalizeH = o->NormalizeV = false;
    // The edge arithmetic needs Left <= Right and Top <= Bottom. Only lines get a flag, so only
    // their ends are swapped back at the end; other object types stay normalized.
    if (o->theRect.Right < o->theRect.Left) {
      std::swap(o->theRect.Left, o->theRect.Right);
      if (o->ObjectType == PLine) o->NormalizeH = true;
    }
    if (o->theRect.Bottom < o->theRect.Top) {
      std::swap(o->theRect.Top, o->theRect.Bottom);
      if (o->ObjectType == PLine) o->NormalizeV = true;
    }
  }
  auto firstIndex = [&](auto& list) -> Integer {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] && list[i]->WindowNo == w && list[i]->Selected) return Integer(i);
    return -1;
  };
  // FirstSelected is an index into the list that FirstSelectedType names. When nothing of that
  // type is selected, the reference passes to the first selected item of the other type.
  if (s.Objects.empty() && view.FirstSelectedType == PObject) {
    view.FirstSelectedType = PText;
    view.FirstSelected = firstIndex(lists.TextList);
  }
  if (s.Texts.empty() && view.FirstSelectedType == PText) {
    view.FirstSelectedType = PObject;
    view.FirstSelected = firstIndex(lists.ObjectList);
  }
  if (view.FirstSelected < 0 || view.FirstSelectedType == pNone) {
    // No reference named: the reference text item, else the first object.
    SetFirstSelectedText(lists, view);
    // Still negative means there was no text to serve as reference.
    if (view.FirstSelected < 0) {
      view.FirstSelectedType = PObject;
      view.FirstSelected = firstIndex(lists.ObjectList);
    }
  }
  const SmallRect* ref = nullptr;
  // The index comes from the view and may not fit the list any more, so it is checked against size
  // and null before use. If neither test passes, ref stays null and nothing is moved.
  if (view.FirstSelectedType == PText && view.FirstSelected >= 0 &&
      std::size_t(view.FirstSelected) < lists.TextList.size() && lists.TextList[view.FirstSelected])
    ref = &lists.TextList[view.FirstSelected]->theRect;
  if (view.FirstSelectedType == PObject && view.FirstSelected >= 0 &&
      std::size_t(view.FirstSelected) < lists.ObjectList.size() &&
      lists.ObjectList[view.FirstSelected])
    ref = &lists.ObjectList[view.FirstSelected]->theRect;
  Boolean done = false;
  if (ref != nullptr) {
    const SmallRect reference = *ref;  // the reference may move with the others
    // Spacing gathers the selection anew and has no use for the reference. The two axes are
    // independent, so a selection can be aligned in one direction and spaced in the other.
    if (horizontal == AlignSpaceEqually) Distribute(lists, w, false);
    else AlignAlong(s, reference, horizontal, false);
    if (vertical == AlignSpaceEqually) Distribute(lists, w, true);
    else AlignAlong(s, reference, vertical, true);
    done = true;
  }
  // Also runs when no reference was found, since the lines were normalized before that was known.
  // A shift moves both ends alike, so swapping them back restores the direction.
  for (PlotObjectRec* o : s.Objects) {
    if (o->NormalizeH) std::swap(o->theRect.Left, o->theRect.Right);
    if (o->NormalizeV) std::swap(o->theRect.Top, o->theRect.Bottom);
    o->NormalizeH = o->NormalizeV = false;
  }
  if (done) DocumentUnchanged = false;
  return done;
}

// Spaces the items along one axis on their rectangles as they stand, without the normalizing, the
// reference item and the document flag of AlignSelection.
void DistributeSelection(TDiagramLists& lists, Integer windowNo, Boolean vertical) {
  Distribute(lists, windowNo, vertical);
}

// List order is drawing order, and a higher index lies nearer the front. It needs exactly one
// selected object or, failing that, exactly one selected text; one object beside three texts moves
// the object. True means such an item was found, even if it already stood at the end it was sent
// to.
Boolean MoveInDrawingOrder(TDiagramLists& lists, Integer windowNo, ZOrderMove move) {
  auto reorder = [&](auto& list, std::size_t i) {
    const std::size_t last = list.size() - 1;
    switch (move) {
      case ZOrderMove::Forward:
        if (i < last) std::swap(list[i], list[i + 1]);
        break;
      case ZOrderMove::ToFront:
        // Rotating keeps the order of the others: index 1 of a, b, c, d gives a, c, d, b.
        std::rotate(list.begin() + i, list.begin() + i + 1, list.end());
        break;
      case ZOrderMove::Backward:
        if (i > 0) std::swap(list[i], list[i - 1]);
        break;
      case ZOrderMove::ToBack:
        // The same toward the start: index 2 of a, b, c, d gives c, a, b, d.
        std::rotate(list.begin(), list.begin() + i, list.begin() + i + 1);
        break;
    }
  };
  auto single = [&](auto& list, std::size_t& at) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] && list[i]->WindowNo == windowNo && list[i]->Selected) {
        ++n;
        at = i;
      }
    return n == 1;
  };
  std::size_t at = 0;
  if (single(lists.ObjectList, at)) {
    reorder(lists.ObjectList, at);
  } else if (single(lists.TextList, at)) {
    reorder(lists.TextList, at);
  } else {
    return false;
  }
  DocumentUnchanged = false;
  return true;
}

// Collects the selected items, takes each out of any former group, holds its state, and wraps
// everything in a new group object whose rectangle is built up from theirs. Returns nullptr when
// nothing is selected; otherwise the result points into ObjectList, which owns it.
PlotObjectRec* GroupSelection(TDiagramLists& lists, TDiagramView& view) {
  const Integer w = view.WindowNo;
  auto selected = [&](const auto& item) { return item && item->WindowNo == w && item->Selected; };
  // Items whose group comes along as a member stay in that group.
  std::vector<PlotObjectRec*> selectedGroups;
  for (auto& o : lists.ObjectList)
    if (selected(o) && o->ObjectType == PGroup) selectedGroups.push_back(o.get());
  // With a group, its two members and a loose text all selected, the new group receives the old
  // group and the text, while the two members stay inside the old one.
  auto travels = [&](PlotObjectRec* g) {
    return g != nullptr &&
           std::find(selectedGroups.begin(), selectedGroups.end(), g) != selectedGroups.end();
  };
  TGroupMembers m;
  for (auto& o : lists.ObjectList)
    if (selected(o) && !travels(o->InGroup)) m.Objects.push_back(o.get());
  for (auto& t : lists.TextList)
    if (selected(t) && !travels(t->inGroup)) m.Texts.push_back(t.get());
  for (auto& b : lists.ButtonList)
    if (selected(b) && !travels(b->inGroup)) m.Buttons.push_back(b.get());
  for (auto& c : lists.CheckButtonList)
    if (selected(c) && !travels(c->inGroup)) m.CheckBoxes.push_back(c.get());
  for (auto& r : lists.RadioGroupList)
    if (selected(r) && !travels(r->inGroup)) m.RadioGroups.push_back(r.get());
  if (m.Objects.empty() && m.Texts.empty() && m.Buttons.empty() && m.CheckBoxes.empty() &&
      m.RadioGroups.empty())
    return nullptr;

  auto g = std::make_unique<PlotObjectRec>();
  g->ObjectType = PGroup;
  g->AspectRatio = 1.0f;
  g->WindowNo = SmallInt(w);
  g->HasGroupList = true;
  PlotObjectRec* group = g.get();
  TRect box{32766, 32766, 0, 0};
  for (PlotObjectRec* o : m.Objects) {
    TakeOver(lists, group, *o, o->InGroup, &GroupMemberEntry::Object);
    // ReleaseMember restores these on ungrouping. For an item taken from another group they
    // replace the state held for that group.
    o->HoldHidden = o->Hide;
    o->HoldLocked = o->Locked;
    // Mind the argument order: bottom comes before right here, while SetSmallRect below takes
    // right before bottom.
    SetMinMaxRect(box, o->theRect.Left, o->theRect.Top, o->theRect.Bottom, o->theRect.Right, false);
  }
  for (DiagramTextRec* t : m.Texts) {
    TakeOver(lists, group, *t, t->inGroup, &GroupMemberEntry::Text);
    t->HoldHidden = t->Hidden;
    t->HoldLocked = t->Locked;
    SetMinMaxRect(box, t->theRect.Left, t->theRect.Top, t->theRect.Bottom, t->theRect.Right, false);
  }
  for (TPlotButton* b : m.Buttons) {
    TakeOver(lists, group, *b, b->inGroup, &GroupMemberEntry::Button);
    b->HoldHidden = b->Hidden;
    b->HoldLocked = b->Locked;
    // Controls store a size instead of far edges, so those are summed in 64 bits and saturated.
    // Buttons are measured from Left and Top, check boxes and radio groups from HoldLeft and
    // HoldTop.
    SetMinMaxRect(box, b->Left, b->Top, ClampInt(int64_t(b->Top) + b->Height),
                  ClampInt(int64_t(b->Left) + b->Width), false);
  }
  for (TmyCheckBox* c : m.CheckBoxes) {
    TakeOver(lists, group, *c, c->inGroup, &GroupMemberEntry::CheckBox);
    c->HoldHidden = c->Hidden;
    c->HoldLocked = c->Locked;
    SetMinMaxRect(box, c->HoldLeft, c->HoldTop, ClampInt(int64_t(c->HoldTop) + c->Height),
                  ClampInt(int64_t(c->HoldLeft) + c->Width), false);
  }
  for (TmyRadioGroup* r : m.RadioGroups) {
    TakeOver(lists, group, *r, r->inGroup, &GroupMemberEntry::RadioGroup);
    r->HoldHidden = r->Hidden;
    r->HoldLocked = r->Locked;
    SetMinMaxRect(box, r->HoldLeft, r->HoldTop, ClampInt(int64_t(r->HoldTop) + r->Height),
                  ClampInt(int64_t(r->HoldLeft) + r->Width), false);
  }
  g->GroupMembers = MakeGroupList(m);
  SetSmallRect(g->theRect, box.Left, box.Top, box.Right, box.Bottom);
  // The group is selected in addition to its members, whose own flags are left as they were.
  g->Selected = true;
  // g is empty after the move, which is why group was taken beforehand. Added at the end, the
  // group is last in drawing order.
  lists.ObjectList.push_back(std::move(g));
  DocumentUnchanged = false;
  return group;
}

// Gives the members back their held state and detaches them. The group object itself and its
// member list are not changed, so removing it is up to the caller.
void ReleaseGroupMembers(PlotObjectRec& group) {
  const TGroupMembers m = GroupMembersOf(group);
  for (PlotObjectRec* o : m.Objects) ReleaseMember(&group, *o);
  for (DiagramTextRec* t : m.Texts) ReleaseMember(&group, *t);
  for (TPlotButton* b : m.Buttons) ReleaseMember(&group, *b);
  for (TmyCheckBox* c : m.CheckBoxes) ReleaseMember(&group, *c);
  for (TmyRadioGroup* r : m.RadioGroups) ReleaseMember(&group, *r);
}

// Handles one item per call, the first in list order that is either a group with a member list or
// a PMeta object with nested objects. Group members already live in the diagram lists and are
// merely released, while nested objects have to be copied out.
Boolean UngroupSelection(TDiagramLists& lists, TDiagramView& view) {
  const Integer w = view.WindowNo;
  PlotObjectRec* target = nullptr;
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == w && o->Selected &&
        ((o->ObjectType == PGroup && o->HasGroupList) ||
         (o->ObjectType == PMeta && !o->NestedObjects.empty()))) {
      target = o.get();
      break;
    }
  if (target == nullptr) return false;
  if (target->ObjectType == PGroup) {
    ReleaseGroupMembers(*target);
  } else {
    for (const auto& n : target->NestedObjects) {
      if (!n) continue;
      // A separator entry only carries texts, so these go to TextList and the entry itself is not
      // copied.
      if (n->ObjectType == TextSeparator) {
        for (const auto& t : n->SeparatorTexts) {
          if (!t) continue;
          auto c = CopyDiagramText(*t);
          c->WindowNo = SmallInt(w);
          c->inGroup = nullptr;
          lists.TextList.push_back(std::move(c));
        }
        continue;
      }
      auto c = CopyDiagramObject(*n);
      c->WindowNo = SmallInt(w);
      c->InGroup = nullptr;
      // Component groups would name items of another diagram.
      if (c->ObjectType == PGroup) {
        c->GroupMembers.clear();
        c->HasGroupList = false;
      }
      lists.ObjectList.push_back(std::move(c));
    }
  }
  // Has to come last, because the code above reads the members and nested objects through target.
  RemoveObject(lists, target, &view);
  DocumentUnchanged = false;
  return true;
}

// Counts the selection by kind to decide which buttons apply. Align needs at least two texts or
// objects and some selected item outside a group. Group needs several items and no group among
// them. Ungroup needs exactly one group with all else selected belonging to a group, so a group
// with its two member texts allows it, but a group with a loose text allows neither.
TToolbarEnables ToolbarButtonStates(const TDiagramLists& lists, Integer windowNo) {
  TToolbarEnables e;
  Integer t = 0, o = 0, c = 0, groups = 0;
  Boolean someNotInGroup = false, someFree = false;
  const PlotObjectRec* oneObject = nullptr;
  for (const auto& x : lists.TextList)
    if (x && x->WindowNo == windowNo && x->Selected) {
      ++t;
      if (!x->inGroup) someNotInGroup = someFree = true;
    }
  for (const auto& x : lists.ObjectList)
    if (x && x->WindowNo == windowNo && x->Selected) {
      ++o;
      oneObject = x.get();
      if (x->ObjectType == PGroup) {
        ++groups;
      } else if (!x->InGroup) {
        someNotInGroup = someFree = true;
      }
    }
  auto controls = [&](const auto& list) {
    for (const auto& x : list)
      if (x && x->WindowNo == windowNo && x->Selected) {
        ++c;
        if (!x->inGroup) someNotInGroup = someFree = true;
      }
  };
  controls(lists.ButtonList);
  controls(lists.CheckButtonList);
  controls(lists.RadioGroupList);
  e.Align = t + o > 1 && someFree;
  if (t + o + c <= 1) {
    // A single item can only be taken apart when it is a PMeta object with nested content.
    e.Ungroup = o == 1 && oneObject != nullptr && oneObject->ObjectType == PMeta &&
                !oneObject->NestedObjects.empty();
    return e;
  }
  if (groups == 0) {
    e.Group = true;
  } else if (!someNotInGroup && groups < 2) {
    e.Ungroup = true;
  }
  return e;
}

// Moves the rectangle and, for a polyline, its points by one common shift, cut back so that both
// stay in range. Asked for 50 with Right at 32760 and a point at X 32765, the rectangle allows 7
// and the point 2, so everything moves by 2.
void MoveObjectBy(PlotObjectRec& o, Integer dx, Integer dy) {
  int64_t ddx = dx, ddy = dy;
  // Lines may run right to left or bottom to top, so the smaller and larger edges are sorted out
  // first.
  ddx = ClampShift(ddx, std::min(o.theRect.Left, o.theRect.Right),
                   std::max(o.theRect.Left, o.theRect.Right));
  ddy = ClampShift(ddy, std::min(o.theRect.Top, o.theRect.Bottom),
                   std::max(o.theRect.Top, o.theRect.Bottom));
  // NPts may be negative or exceed the stored points; only points that exist are touched.
  const Integer n = std::min<Integer>(std::max<Integer>(o.NPts, 0), Integer(o.Pts.size()));
  if (o.ObjectType == PPolyLine && n > 0) {
    int64_t lx = 0, hx = 0, ly = 0, hy = 0;
    for (Integer i = 0; i < n; ++i) {
      const TPoint p = o.Pts[i];
      if (i == 0 || p.X < lx) lx = p.X;
      if (i == 0 || p.X > hx) hx = p.X;
      if (i == 0 || p.Y < ly) ly = p.Y;
      if (i == 0 || p.Y > hy) hy = p.Y;
    }
    ddx = ClampShift(ddx, lx, hx);
    ddy = ClampShift(ddy, ly, hy);
    for (Integer i = 0; i < n; ++i) {
      o.Pts[i].X = Integer(o.Pts[i].X + ddx);
      o.Pts[i].Y = Integer(o.Pts[i].Y + ddy);
    }
  }
  OffsetSmallRect(o.theRect, Integer(ddx), Integer(ddy));
}

void MoveSelectionBy(TDiagramLists& lists, Integer windowNo, Integer dx, Integer dy,
                     Boolean skipObjects) {
  Boolean moved = false;
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo && b->Selected) {
      // Limited by the held position alone and then applied to both positions, so Left and Top
      // keep their distance from HoldLeft and HoldTop.
      const int64_t sx = ClampShift(dx, b->HoldLeft, b->HoldLeft),
                    sy = ClampShift(dy, b->HoldTop, b->HoldTop);
      b->HoldLeft = ClampInt(b->HoldLeft + sx);
      b->HoldTop = ClampInt(b->HoldTop + sy);
      b->Left = ClampInt(b->Left + sx);
      b->Top = ClampInt(b->Top + sy);
      moved = true;
    }
  // Radio groups and check boxes are moved through their held position only.
  auto moveControls = [&](auto& list) {
    for (auto& c : list)
      if (c && c->WindowNo == windowNo && c->Selected) {
        c->HoldLeft = ClampInt(c->HoldLeft + ClampShift(dx, c->HoldLeft, c->HoldLeft));
        c->HoldTop = ClampInt(c->HoldTop + ClampShift(dy, c->HoldTop, c->HoldTop));
        moved = true;
      }
  };
  moveControls(lists.RadioGroupList);
  moveControls(lists.CheckButtonList);
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == windowNo && t->Selected) {
      MoveText(*t, dx, dy);
      moved = true;
    }
  // skipObjects leaves the drawing objects to the caller. Locked objects stay put, whereas texts
  // and controls move whether locked or not.
  if (!skipObjects)
    for (auto& o : lists.ObjectList)
      if (o && o->WindowNo == windowNo && o->Selected && !o->Locked) {
        MoveObjectBy(*o, dx, dy);
        // A polyline's rectangle is refreshed from its moved points, and the count is capped so
        // that no read goes past the end of Pts.
        if (o->ObjectType == PPolyLine && o->NPts > 1)
          UpdatePolyBounds(o->theRect, std::min<Integer>(o->NPts, Integer(o->Pts.size())),
                           o->Pts.data());
        moved = true;
      }
  // Stays unchanged when nothing was selected or only locked objects were.
  if (moved) DocumentUnchanged = false;
}

// Near the limit the area stops with its size kept, even if its edges are reversed.
void MoveHotAreaBy(HotAreaRec& area, Integer dx, Integer dy) {
  SmallRect& r = area.theRect;
  const int64_t sx = ClampShift(dx, std::min(r.Left, r.Right), std::max(r.Left, r.Right));
  const int64_t sy = ClampShift(dy, std::min(r.Top, r.Bottom), std::max(r.Top, r.Bottom));
  OffsetSmallRect(r, Integer(sx), Integer(sy));
  DocumentUnchanged = false;
}

// Searching from the end finds the line latest in drawing order, in whichever window it lies, and
// it becomes the pattern for the new one. The built-in defaults apply only when the diagram has no
// line yet.
PlotObjectRec* NewLineObject(TDiagramLists& lists, Integer windowNo) {
  const PlotObjectRec* last = nullptr;
  for (auto it = lists.ObjectList.rbegin(); it != lists.ObjectList.rend(); ++it)
    if (*it && (*it)->ObjectType == PLine) {
      last = it->get();
      break;
    }
  std::unique_ptr<PlotObjectRec> o;
  if (last) {
    o = FromLast(*last);
  } else {
    o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PLine;
    o->LineNo = 1;
    o->LineColor = Black;
    o->FillColor = White;
    o->Curvature = 3;
    o->SingleArrow = true;
    o->AspectRatio = 1.0f;
  }
  // Set after copying, because the pattern may belong to another window.
  o->WindowNo = SmallInt(windowNo);
  return Append(lists, std::move(o));
}

// The pattern must be of the same kind and in the same window, unlike for lines.
PlotObjectRec* NewShapeObject(TDiagramLists& lists, Integer windowNo, PlotObjecttype kind) {
  const PlotObjectRec* last = nullptr;
  for (auto it = lists.ObjectList.rbegin(); it != lists.ObjectList.rend(); ++it)
    if (*it && (*it)->ObjectType == kind && (*it)->WindowNo == windowNo) {
      last = it->get();
      break;
    }
  std::unique_ptr<PlotObjectRec> o;
  if (last) {
    o = FromLast(*last);
    // A locked or hidden pattern must not produce a new shape that cannot be moved or seen.
    o->Locked = false;
    o->Hide = false;
  } else {
    o = std::make_unique<PlotObjectRec>();
    o->ObjectType = kind;
    o->LineNo = 1;
    o->LineColor = Black;
    o->FillColor = White;
    o->FillStyleNo = 0;
    o->SingleArrow = true;
    o->Curvature = 0;
    o->AspectRatio = 1.0f;
  }
  o->WindowNo = SmallInt(windowNo);
  return Append(lists, std::move(o));
}

// Starts from fixed defaults without a pattern. An open polyline has a white fill and SingleArrow
// set; a closed one has a green fill and no arrow.
PlotObjectRec* NewPolyObject(TDiagramLists& lists, Integer windowNo, Boolean open) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = PPolyLine;
  o->LineNo = 1;
  o->LineColor = Black;
  o->FillColor = open ? White : Green;
  o->SingleArrow = open;
  o->Curvature = 3;
  o->AspectRatio = 1.0f;
  // Room for all points is set aside at once, while NPts 0 says none is in use yet, so
  // MoveObjectBy ignores the blank entries.
  o->Pts.assign(PolyLinePointCount, TPoint{});
  o->NPts = 0;
  o->WindowNo = SmallInt(windowNo);
  return Append(lists, std::move(o));
}
