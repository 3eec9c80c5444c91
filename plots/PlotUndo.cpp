/*
 * Keeps one undo step for the plot in PlotWork, and also duplicates plots, reorders their items
 * and drops the diagram buttons of a removed plot. MakeUndo is called before a change and copies
 * the parts named by its bits; doUndo swaps those parts with the current ones, so a second call
 * brings the change back. Text and object copies live in the record behind PlotWork.Lists, while
 * the settings and the curve chain are held in PlotWork and mirrored to the record by
 * StoreUndoState. Curve chains are raw linked lists, so each needs exactly one owner.
 */
#include "plots/PlotUndo.h"

#include <utility>

#include "core/BinaryStream.h"
#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "diagram/DiagramPlotPictures.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotWindowState.h"

namespace {

using TextList = std::vector<std::unique_ptr<PlotTextRec>>;
using ObjectList = std::vector<std::unique_ptr<PlotObjectRec>>;

// The undo state of the working copy is the record's too: the record frees
// what it points to.
void StoreUndoState() {
  MultiplePlotRec* rec = PlotWork.Lists;
  if (!rec) return;
  rec->UndoType = PlotWork.UndoType;
  rec->UndoPlotPtr = PlotWork.UndoPlotPtr;
  // doUndo exchanges the curve chains, so the record must follow to the new head or it would still
  // name the chain now kept for undo.
  rec->PlotWInfo.FirstPlotInfo = PlotWork.PlotWInfo.FirstPlotInfo;
  rec->SelectedText = PlotWork.SelectedText;
  rec->FirstSelectedText = PlotWork.FirstSelectedText;
  rec->FirstSelected = PlotWork.FirstSelected;
  rec->FirstSelectedType = PlotWork.FirstSelectedType;
  rec->SelectedTextNo = PlotWork.SelectedTextNo;
}

void FreeUndoCurves() {
  // PlotWork and the record can name the same chain, so both pointers are cleared before it is
  // freed.
  PlotInfoRec* chain = PlotWork.UndoPlotPtr;
  PlotWork.UndoPlotPtr = nullptr;
  if (PlotWork.Lists) PlotWork.Lists->UndoPlotPtr = nullptr;
  DisposePlotChain(chain);
}

// Null entries are left out, so an index into the source fits the copy only if the source has none
// before it.
TextList CopyTexts(const TextList& src) {
  TextList out;
  out.reserve(src.size());
  for (const auto& t : src)
    if (t) out.push_back(CopyPlotText(*t));
  return out;
}

ObjectList CopyObjects(const ObjectList& src) {
  ObjectList out;
  out.reserve(src.size());
  for (const auto& o : src)
    if (o) out.push_back(CopyPlotObject(*o));
  return out;
}

}  // namespace

std::unique_ptr<PlotTextRec> CopyPlotText(const PlotTextRec& src) {
  auto t = std::make_unique<PlotTextRec>(src);
  t->HF = 0;  // the copy makes its own font when drawn
  return t;
}

std::unique_ptr<PlotObjectRec> CopyPlotObject(const PlotObjectRec& src) {
  auto o = std::make_unique<PlotObjectRec>();
  // The stored head carries every field that describes the object.
  BinaryWriter w;
  // Writing the head and reading it back copies the stored fields. A field that is not part of the
  // head has to be copied by hand below, or the copy loses it.
  WritePlotObjectHead(w, src);
  BinaryReader r(w.Bytes());
  ReadPlotObjectHead(r, *o, PlotObjectRecFileSize());
  o->GroupListImage = src.GroupListImage;
  o->Pts = src.Pts;
  o->Picture = src.Picture;
  o->RichText = src.RichText;
  o->HasGroupList = src.HasGroupList;
  o->HoldLocked = src.HoldLocked;
  o->HoldHidden = src.HoldHidden;
  for (const auto& nested : src.NestedObjects)
    if (nested) o->NestedObjects.push_back(CopyPlotObject(*nested));
  // Members name records of the source's lists; the copy keeps their
  // indexes only, to be resolved against its own lists.
  for (const GroupMemberEntry& e : src.GroupMembers) {
    GroupMemberEntry copy;
    copy.EntryKind = e.EntryKind;
    copy.Index = e.Index;
    o->GroupMembers.push_back(copy);
  }
  return o;
}

PlotInfoRec* CopyPlotChain(const PlotInfoRec* first) {
  PlotInfoRec* head = nullptr;
  // tail points at the link to fill next, first head and then the last copy's next, so order is
  // kept and an empty chain gives null. The caller owns the result and frees it with
  // DisposePlotChain.
  PlotInfoRec** tail = &head;
  for (const PlotInfoRec* c = first; c; c = c->next) {
    auto* copy = new PlotInfoRec(*c);
    // The copied record still links into the source chain; without this the copy's last record
    // could lead back into it.
    copy->next = nullptr;
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

void ClearUndo() {
  if (MultiplePlotRec* rec = PlotWork.Lists) {
    rec->UndoTextList.clear();
    rec->UndoObjectList.clear();
  }
  FreeUndoCurves();
  PlotWork.UndoType = 0;
  PlotWork.UndoPlotWInfo = PlotWork.PlotWInfo;
  StoreUndoState();
}

// Bits add up over calls: saving texts and later objects leaves both to be undone together. A part
// saved again replaces its earlier copy.
void MakeUndo(Byte theType) {
  MultiplePlotRec* rec = PlotWork.Lists;
  if (!rec) return;
  if (theType & UPlotText) {
    for (const auto& t : rec->PlotTextList)
      if (t) t->MarkIt = 0;
    rec->UndoTextList = CopyTexts(rec->PlotTextList);
    PlotWork.UndoType |= UPlotText;
  }
  if (theType & UPlotObjects) {
    rec->UndoObjectList = CopyObjects(rec->PlotObjectList);
    PlotWork.UndoType |= UPlotObjects;
  }
  if (theType & UPlotPlots) {
    // Frees the previous undo chain before UndoPlotPtr is overwritten, which would otherwise leak
    // it.
    FreeUndoCurves();
    PlotWork.UndoPlotWInfo = PlotWork.PlotWInfo;
    PlotWork.UndoPlotPtr = CopyPlotChain(PlotWork.PlotWInfo.FirstPlotInfo);
    PlotWork.UndoType |= UPlotPlots;
  }
  StoreUndoState();
}

void doUndo() {
  MultiplePlotRec* rec = PlotWork.Lists;
  if (!rec) return;
  const Byte type = PlotWork.UndoType;
  if (type & UPlotText) std::swap(rec->PlotTextList, rec->UndoTextList);
  if (type & UPlotObjects) std::swap(rec->PlotObjectList, rec->UndoObjectList);
  if (type & UPlotPlots) {
    PlotInfoRec* current = PlotWork.PlotWInfo.FirstPlotInfo;
    std::swap(PlotWork.PlotWInfo, PlotWork.UndoPlotWInfo);
    // MakeUndo copied the settings with their pointer to the live chain, so the swap alone does
    // not bring back the saved curves. The head is set from UndoPlotPtr, and the chain that was
    // current becomes the undo chain.
    PlotWork.PlotWInfo.FirstPlotInfo = PlotWork.UndoPlotPtr;
    PlotWork.UndoPlotWInfo.FirstPlotInfo = current;
    PlotWork.UndoPlotPtr = current;
    rec->PlotWInfo = PlotWork.PlotWInfo;
    rec->UndoPlotWInfo = PlotWork.PlotWInfo;
  }
  // Selection indexes refer to the lists as they were before the swap. This comes before
  // StoreUndoState, which copies the selection fields to the record.
  if (type & (UPlotText | UPlotObjects | UPlotPlots)) UnselectAll();
  StoreUndoState();
}

void DropSettingsUndo() {
  if (!PlotWork.Lists) return;
  FreeUndoCurves();
  // Only the settings bit goes; saved texts and objects can still be undone.
  PlotWork.UndoType = static_cast<Byte>(PlotWork.UndoType & ~UPlotPlots);
  PlotWork.UndoPlotWInfo = PlotWork.PlotWInfo;
  StoreUndoState();
}

// srcNo counts from 1. The copy is made from the stored record, so changes held in PlotWork alone
// are not in it. PlotList owns the new record; the caller gets a plain pointer.
MultiplePlotRec* MakeDuplicate(Integer srcNo, Boolean isZoom) {
  if (srcNo < 1 || srcNo > static_cast<Integer>(PlotList.size()) || !PlotList[static_cast<std::size_t>(srcNo - 1)])
    return nullptr;
  const MultiplePlotRec& src = *PlotList[static_cast<std::size_t>(srcNo - 1)];
  auto copy = std::make_unique<MultiplePlotRec>();
  copy->PlotTextList = CopyTexts(src.PlotTextList);
  copy->PlotObjectList = CopyObjects(src.PlotObjectList);
  for (const auto& t : copy->PlotTextList) t->Selected = false;
  for (const auto& o : copy->PlotObjectList) o->Selected = false;
  copy->H0 = src.H0;
  copy->HMax = src.HMax;
  copy->V0 = src.V0;
  copy->VMax = src.VMax;
  copy->PlotWInfo = src.PlotWInfo;
  // The assignment above copied the pointer to the source's curves; the duplicate needs its own
  // chain, or two records would own one.
  copy->PlotWInfo.FirstPlotInfo = CopyPlotChain(src.PlotWInfo.FirstPlotInfo);
  copy->UndoPlotWInfo = copy->PlotWInfo;
  copy->oldRight = src.oldRight;
  copy->oldBottom = src.oldBottom;
  copy->PrintSelected = src.PrintSelected;
  copy->HoldPrintSelected = src.HoldPrintSelected;
  for (int i = 0; i < 12; ++i) copy->MinMaxVarNo[i] = src.MinMaxVarNo[i];
  const std::string caption = src.UserCaption.str();
  const std::string suffix = isZoom ? " (zoom)" : " (copy)";
  // The suffix counts toward the 80 characters, so a caption of 78 keeps just the first two
  // characters of it.
  copy->UserCaption = (caption + suffix).substr(0, 80);
  PlotList.push_back(std::move(copy));
  MultiplePlotRec* added = PlotList.back().get();
  added->PlotWindowNo = static_cast<Integer>(PlotList.size());
  if (!isZoom) RecordMacroLine("DuplicatePlot " + MacroQuotedText(caption) + " " + MacroQuotedText(caption + suffix));
  return added;
}

namespace {

// Moves the list's one selected item; -1 when not exactly one is selected,
// else the place it left (to is where it went).
template <typename List>
long MoveSoleSelected(List& list, PlotItemMove how, std::size_t& to) {
  std::size_t count = 0, at = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->Selected) {
      ++count;
      at = i;
    }
  if (count != 1) return -1;
  to = at;
  switch (how) {
    case PlotItemMove::Forward: to = at + 1 < list.size() ? at + 1 : at; break;
    case PlotItemMove::ToFront: to = list.size() - 1; break;
    case PlotItemMove::Backward: to = at > 0 ? at - 1 : at; break;
    case PlotItemMove::ToBack: to = 0; break;
  }
  auto item = std::move(list[at]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  // The list is one shorter here, so to is the final index and may equal end(). In A B C D with B
  // selected, Forward gives A C B D and ToFront gives A C D B.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
  return static_cast<long>(at);
}

}  // namespace

// Objects are tried first; a text moves only when the number of selected objects is not exactly
// one. An item already at the end still counts as moved.
Boolean MoveSelectedPlotItem(PlotItemMove how) {
  MultiplePlotRec* rec = PlotWork.Lists;
  if (!rec) return false;
  std::size_t to = 0;
  // Indexes that named the moved item follow it.
  if (const long at = MoveSoleSelected(rec->PlotObjectList, how, to); at >= 0) {
    // FirstSelected indexes either list, so its type is checked before the number is compared.
    if (PlotWork.FirstSelectedType == PObject && PlotWork.FirstSelected == at)
      PlotWork.FirstSelected = static_cast<Integer>(to);
    return true;
  }
  if (const long at = MoveSoleSelected(rec->PlotTextList, how, to); at >= 0) {
    if (PlotWork.SelectedTextNo == at) PlotWork.SelectedTextNo = static_cast<Integer>(to);
    if (PlotWork.FirstSelectedType == PText && PlotWork.FirstSelected == at)
      PlotWork.FirstSelected = static_cast<Integer>(to);
    return true;
  }
  return false;
}

void RemovePlotButtons(Integer n) {
  auto& buttons = DiagramLists.ButtonList;
  // Runs from the back, so erasing an entry does not make the loop skip one.
  for (std::size_t i = buttons.size(); i-- > 0;) {
    TPlotButton* b = buttons[i].get();
    if (!b || b->ButtonType != PlotBButton) continue;
    if (b->Tag == n) {
      // A group holding the button forgets it before it is freed.
      for (const auto& o : DiagramLists.ObjectList)
        if (o)
          for (GroupMemberEntry& e : o->GroupMembers)
            if (e.Button == b) {
              e.Button = nullptr;
              e.Index = -1;
            }
      buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (b->Tag > n) {
      // Plots behind the removed one move up a number: with n = 2, tags 3 and 4 become 2 and 3.
      --b->Tag;
    }
  }
  ForgetPlotInPictures(DiagramLists, n);
}
