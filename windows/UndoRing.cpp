/*
 * Keeps whole-text snapshots in a circular array and steps through them for undo and redo. Head is
 * the slot written next. UndoDepth counts back from Head to the slot last undone to, and RedoCount
 * counts the steps redone since, so during an undo sequence the text shown is UndoDepth -
 * RedoCount slots behind Head. A new snapshot zeroes both, which drops what could be redone. The
 * ring must be created before snapshots can be taken or put back.
 */
#include "windows/UndoRing.h"

#include <algorithm>
#include <new>

UndoRingState UndoRing;

namespace {

bool RingReady() {
  return UndoRing.Capacity > 0 && UndoRing.Streams.size() == static_cast<std::size_t>(UndoRing.Capacity) &&
         UndoRing.SnapshotCount >= 0;
}

// Puts the slot's text, scroll position and selection back into the pane.
Boolean LoadSlot(TUndoPane& pane, Integer slot) {
  UndoRingState& r = UndoRing;
  pane.SuspendUpdates(true);
  if (!pane.LoadRichText(r.Streams[slot])) {
    pane.SuspendUpdates(false);
    return false;
  }
  pane.ScrollLines(r.FirstLines[slot] - pane.FirstVisibleLine());
  pane.SetSelection(r.SelStarts[slot], r.SelLengths[slot]);
  pane.SuspendUpdates(false);
  r.Current = slot;
  r.SnapshotCount = slot;
  ++r.Changes;
  return true;
}

}  // namespace

Boolean CreateUndoRing(Integer capacity) {
  UndoRingState& r = UndoRing;
  if (capacity <= 0) return false;
  try {
    r.Streams.assign(static_cast<std::size_t>(capacity), std::string());
    r.FirstLines.assign(static_cast<std::size_t>(capacity), 0);
    r.SelStarts.assign(static_cast<std::size_t>(capacity), 0);
    r.SelLengths.assign(static_cast<std::size_t>(capacity), 0);
  } catch (const std::bad_alloc&) {
    r.Streams.clear();
    r.SnapshotCount = -1;
    return false;
  }
  r.Capacity = capacity;
  r.SnapshotCount = 0;
  r.Head = 0;
  r.Current = 0;
  r.UndoDepth = 0;
  r.RedoCount = 0;
  r.Stored = 0;
  ++r.Changes;
  return true;
}

Boolean FreeUndoRing() {
  UndoRingState& r = UndoRing;
  // Swapping with an empty vector releases the memory, which clear() need not do. Capacity keeps
  // its value, but the size no longer matches it, so RingReady refuses further use.
  std::vector<std::string>().swap(r.Streams);
  r.SnapshotCount = -1;
  r.Head = 0;
  r.Current = 0;
  r.UndoDepth = 0;
  r.RedoCount = 0;
  r.Stored = 0;
  ++r.Changes;
  return true;
}

Boolean SaveUndoSnapshot(TUndoPane& pane) {
  UndoRingState& r = UndoRing;
  if (!RingReady()) return false;
  std::string data;
  // Taken whole before anything changes, so a failure leaves the ring as it was.
  if (!pane.SaveRichText(data)) return false;
  ++r.SnapshotCount;
  r.Streams[r.Head] = std::move(data);
  r.FirstLines[r.Head] = pane.FirstVisibleLine();
  r.SelStarts[r.Head] = pane.SelStart();
  r.SelLengths[r.Head] = pane.SelLength();
  r.Head = r.Head >= r.Capacity - 1 ? 0 : r.Head + 1;
  r.UndoDepth = 0;
  r.RedoCount = 0;
  r.Current = r.Head;
  r.Stored = std::min(r.Stored + 1, r.Capacity);
  ++r.Changes;
  return true;
}

Boolean RestoreUndoSnapshot(TUndoPane& pane, Integer direction) {
  UndoRingState& r = UndoRing;
  if (!RingReady()) return false;
  if (direction == 1) {
    // Steps redone since the last undo move the position forward again: fold
    // them in so that this undo goes one step back from where the text is.
    if (r.RedoCount > 0) {
      r.UndoDepth -= r.RedoCount;
      r.RedoCount = 0;
    }
    if (r.UndoDepth == 0) {
      if (!SaveUndoSnapshot(pane)) return false;
      r.UndoDepth = 1;
    }
    // At the oldest snapshot nothing is loaded, yet the result is true: false is kept for
    // failures.
    if (r.UndoDepth >= std::min(r.Capacity, r.Stored)) return true;
    Integer heldDepth = r.UndoDepth;
    ++r.UndoDepth;
    // With three snapshots in a new ring of 16, the first undo stores the current text in slot 3,
    // Head becomes 4, the depth goes from 1 to 2 and slot 2 is loaded; the next undo loads slot 1.
    // A negative slot wraps: Head 1 at depth 3 gives -2, hence slot 14.
    Integer slot = r.Head - r.UndoDepth;
    if (slot < 0) slot += r.Capacity;
    if (!LoadSlot(pane, slot)) {
      r.UndoDepth = heldDepth;
      return false;
    }
    return true;
  }
  // Redo: only after an undo.
  if (r.UndoDepth <= 0) return true;
  if (r.UndoDepth - 1 == r.RedoCount) {
    // Depth 1 records that the newest slot already holds the text shown, so the next undo does not
    // store it again.
    r.UndoDepth = 1;
    r.RedoCount = 0;
    return true;
  }
  ++r.RedoCount;
  Integer slot = r.Current >= r.Capacity - 1 ? 0 : r.Current + 1;
  if (!LoadSlot(pane, slot)) {
    --r.RedoCount;
    return false;
  }
  return true;
}

Boolean CanMUndo() { return UndoRing.SnapshotCount > 0; }

Boolean CanMRedo() {
  UndoRingState& r = UndoRing;
  Boolean result = r.UndoDepth != r.Head && r.Head != 0 && r.UndoDepth != 0 && r.UndoDepth - 1 != r.RedoCount;
  if (r.UndoDepth - 1 == r.RedoCount) {
    r.UndoDepth = 1;
    r.RedoCount = 0;
  }
  return result;
}

Boolean TypingRun::StartsStep(TypedEdit edit, Integer caret, Integer selLength) const {
  if (!open_ || selLength != 0 || caret != caret_ || changes_ != UndoRing.Changes) return true;
  switch (edit) {
    case TypedEdit::Insert:
      return last_ != TypedEdit::Insert;
    case TypedEdit::LineBreak:
      return last_ != TypedEdit::Insert && last_ != TypedEdit::LineBreak;
    default:
      return last_ != edit;
  }
}

void TypingRun::Made(TypedEdit edit, Integer caret) {
  open_ = true;
  last_ = edit;
  caret_ = caret;
  // Noted after the edit, hence after any snapshot taken for it; noted earlier, that snapshot
  // would itself end the run.
  changes_ = UndoRing.Changes;
}
