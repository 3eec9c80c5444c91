// One level of undo for the diagram's text items, graphic objects, buttons,
// check boxes, radio groups and the background picture of the window that
// made it. Hot areas are not backed up. Undo swaps the backup with the
// current lists, so a second Undo brings the first state back.
//
// The copies are whole: each copy's group pointers and member lists point
// at the copies, so neither side ever points into the other. Resources a window hangs
// on an object (its formatted-text control) are held by shared pointer and
// live as long as either side needs them.
#pragma once

#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

struct TDiagramBackup {
  std::vector<std::unique_ptr<DiagramTextRec>> TextList;
  std::vector<std::unique_ptr<PlotObjectRec>> ObjectList;
  std::vector<std::unique_ptr<TPlotButton>> ButtonList;
  std::vector<std::unique_ptr<TmyCheckBox>> CheckButtonList;
  std::vector<std::unique_ptr<TmyRadioGroup>> RadioGroupList;
  Boolean Valid = false;
  // The background picture of window LastWindowNo and its origin.
  Boolean HasPicture = false;
  std::unique_ptr<DiagramPicture> Picture;
  SmallPoint DiagramOffset;
  Integer LastClientWidth = 0, LastClientHeight = 0;
  Integer LastWindowNo = -1;
};

// The diagram's one backup.
extern TDiagramBackup DiagramBackup;

// Whole copies: every field, the points, picture bytes and rich text; a
// drop-down gets its own list. A group's member entries and InGroup are
// copied as they are (MakeBackup points them at the copies).
std::unique_ptr<PlotObjectRec> CopyDiagramObject(const PlotObjectRec& object);
std::unique_ptr<DiagramTextRec> CopyDiagramText(const DiagramTextRec& item);

// Replaces the backup with a copy of the current diagram, taken in window
// windowNo whose client area is clientWidth x clientHeight.
void MakeBackup(TDiagramLists& lists, TDiagramBackup& backup, Integer windowNo,
                Integer clientWidth, Integer clientHeight);
// Frees the backup; nothing to undo afterwards.
void DisposeBackup(TDiagramBackup& backup);
inline Boolean HasBackup(const TDiagramBackup& backup) { return backup.Valid; }

struct TRestoreResult {
  Boolean Restored = false;
  // Undo in the window that made the backup, of another client size: the
  // window takes this size.
  Boolean Resize = false;
  Integer ClientWidth = 0, ClientHeight = 0;
};
// Swaps the current diagram with the backup (Undo in window windowNo of the
// given client size). Nothing without a backup.
TRestoreResult RestoreBackup(TDiagramLists& lists, TDiagramBackup& backup, Integer windowNo,
                             Integer clientWidth, Integer clientHeight);
