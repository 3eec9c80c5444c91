// The Equations window's undo ring: 16 snapshots of the whole text with its
// colours and highlights, the first visible line and the selection. One ring
// serves both panes. Snapshots are taken before a change; the first undo of a
// sequence stores the current text so that redo can come back to it.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// What the ring needs from an editor pane. The rich text is opaque to the
// ring (the Qt pane gives its document as HTML).
class TUndoPane {
 public:
  virtual ~TUndoPane() = default;
  // The whole text with its formats; false when it cannot be taken.
  virtual Boolean SaveRichText(std::string& out) = 0;
  // Replaces the whole text; false when the data cannot be loaded.
  virtual Boolean LoadRichText(const std::string& data) = 0;
  virtual Integer FirstVisibleLine() const = 0;
  virtual void ScrollLines(Integer lines) = 0;
  virtual Integer SelStart() const = 0;
  virtual Integer SelLength() const = 0;
  virtual void SetSelection(Integer start, Integer length) = 0;
  // Suspends and resumes repainting around a load.
  virtual void SuspendUpdates(Boolean on) = 0;
};

struct UndoRingState {
  std::vector<std::string> Streams;
  std::vector<Integer> FirstLines, SelStarts, SelLengths;
  Integer Capacity = 0;
  Integer Head = 0;
  Integer Current = 0;
  Integer UndoDepth = 0;
  Integer RedoCount = 0;
  Integer SnapshotCount = -1;  // -1 while the ring is freed
  // Slots that hold a snapshot since the ring was made (at most Capacity):
  // undo never steps into a slot that was never written.
  Integer Stored = 0;
  // Counts every snapshot taken or put back and every new ring: a typing
  // run goes on only while nothing else used the ring.
  Integer Changes = 0;
};
// The program's one ring.
extern UndoRingState UndoRing;

Boolean CreateUndoRing(Integer capacity);
Boolean FreeUndoRing();
Boolean SaveUndoSnapshot(TUndoPane& pane);
// direction 1 undoes one step, 0 redoes one step.
Boolean RestoreUndoSnapshot(TUndoPane& pane, Integer direction);
Boolean CanMUndo();
// Also resets UndoDepth and RedoCount when the redo chain is used up.
Boolean CanMRedo();

// Typing as undo steps, as editors do: keys of one kind of edit, each made
// where the one before left the caret, are one step, whose snapshot the
// first key takes. A moved caret, a selection typed over, another kind of
// edit or any other use of the ring starts a new step; a line break belongs
// to the run it ends, so that each typed line is undone at once.
enum class TypedEdit { Insert, LineBreak, EraseBack, EraseForward };
class TypingRun {
 public:
  // Whether an edit about to be made at caret, over a selection of
  // selLength, starts a step (takes a snapshot first).
  Boolean StartsStep(TypedEdit edit, Integer caret, Integer selLength) const;
  // The edit was made and left the caret at caret.
  void Made(TypedEdit edit, Integer caret);
  void End() { open_ = false; }

 private:
  bool open_ = false;
  TypedEdit last_ = TypedEdit::Insert;
  Integer caret_ = 0;
  Integer changes_ = 0;
};
