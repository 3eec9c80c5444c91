// The small sections around the model: min/max settings, the placement of
// the twelve main child windows, the uncertainty settings with each
// variable's uncertainty, the custom colours, and the legacy string table.
// The records they fill are plain engine state (core/AnalysisSettings.h,
// CustomColors of core/DisplayNames.h, DocumentWindows below); the windows
// apply DocumentWindows after a read (TDocumentHost::ShowDocumentWindows).
//
// Readers never read past their data: a count or size beyond the bytes that
// remain, or a short record, is damage (error 801, or the section's own
// message) and the reader returns false.
#pragma once

#include <functional>

#include <cstddef>
#include <vector>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t MinMaxSectionSize = 43;
inline constexpr std::size_t DocumentWindowRecSize = 19;
inline constexpr Integer DocumentWindowCount = 12;
inline constexpr std::size_t VariableUncertaintyRecSize = 20;

// One main child window as a document stores it (19 bytes).
struct DocumentWindowRec {
  SmallInt Left = 20, Top = 20, Right = 40, Bottom = 40;  // relative to the main window
  Boolean Shown = false;
  Integer Extra1 = 0;     // offset 9: one int32, or two int16 (low word first)
  SmallInt Order = 0;     // 1 = front; 0 not shown
  SmallInt Extra2 = 0;    // offset 15
  SmallInt Extra3 = 0;    // offset 17
};

// The windows section as read, for ShowDocumentWindows and for saving again
// when no window exists.
struct DocumentWindowState {
  Boolean Read = false;                              // a windows section was read
  DocumentWindowRec Records[DocumentWindowCount + 1];  // 1..12, as read
  Integer OrderValue[DocumentWindowCount + 1] = {};  // 0 = not to be shown
  Integer Active = 1;                                // as read, before its fix-ups
  Boolean Maximize = false;                          // the front window is maximised
  // Where each window goes (left, top, width, height), from its record and
  // the document's age; set for the windows read.
  struct Placement {
    Integer Left = 20, Top = 20, Width = 350, Height = 250;
  } Placements[DocumentWindowCount + 1];
  // What the records carry for the Parametric, Plot and Diagram windows.
  Integer FirstRun = 1, LastRun = 0;                 // Parametric run range
  Integer SolveTableOptions = 0;                     // 1 update guesses, 2 stop on error, 4 Diagram input
  Boolean SolveTableOptionsRead = false;             // only while a Parametric table exists
  Integer CurrentPlot = 1;                           // 1-based plot tab
  SmallInt DiagramOffsetX = 0, DiagramOffsetY = 0;
  DocumentWindowState();
};
extern DocumentWindowState DocumentWindows;
// The Solve Table options of the session (1 update guesses, 2 stop on error,
// 4 Diagram input) that the Parametric window's record carries; the table
// solve installs it.
std::function<Integer()>& SessionSolveTableOptions();
// Gives the session the options a document's Parametric record carries, so
// that its next save writes them again; the table solve installs it.
std::function<void(Integer)>& TakeSolveTableOptions();

// ---- min/max (section 9) -----------------------------------------------------------------

// IndepVarsOld := the first ten of IndepVars; GeneticCode from the
// individuals and generations; 43 bytes.
void WriteMinMaxSection(BinaryWriter& w);
// With the version fix-ups (MutationSlider before 7.091, StopIfError before
// 6.742, sizes before 6.78).
Boolean ReadMinMaxSection(BinaryReader& r);

// ---- windows (section 10) ----------------------------------------------------------------

// int16 12, the twelve records (from TDocumentHost::GetWindowRecord; a
// missing window as (20, 20, 40, 40) and zeros), the Active value.
void WriteWindowsSection(BinaryWriter& w);
// Fills DocumentWindows and applies the engine's part (ConditionNumberMaxExp,
// the Parametric run range, the current plot, DiagramOffset); count by
// version (18 before 3.2, 9 before 3.9). plotCount: the plots read.
Boolean ReadWindowsSection(BinaryReader& r, Integer plotCount);
// The window with the largest positive order value (lowest number among
// equals), whose value is then cleared; 0 when none is left. Every recorded
// window comes back, the twelfth too.
Integer NextWindowToShow();
// The window a reopen puts in front, from the Active value read: the Report
// window saved active, the window saved maximised, else the Equations window.
Integer ReopenedFrontWindowNo();

// ---- uncertainty (section 15) ------------------------------------------------------------

// N = 30, or 200 with more than 30 measured variables (then message 812 goes
// to the warnings); the settings with the integration settings in their
// slots; K and the records of the main variables whose Uncertainty is set; 0.
void WriteUncertaintySection(BinaryWriter& w);
// A variable number outside the main block is error 636 (message shown).
Boolean ReadUncertaintySection(BinaryReader& r);

// ---- custom colours (section 16) ---------------------------------------------------------

void WriteCustomColorsSection(BinaryWriter& w);
// Count 0 keeps the list; two or more "FFFFFF" lines restore the defaults.
Boolean ReadCustomColorsSection(BinaryReader& r);

// ---- string table (section 12) -----------------------------------------------------------

// Always an empty list: int32 1 and one 0 byte.
void WriteStringTableSection(BinaryWriter& w);
// Merges the lines into the string pool and remaps the string cells of the
// Parametric and Lookup stores (documents before 4.815). The pool indexes of
// the lines read stay in StringTableIndexes (entry j - 1 for line j) for the
// old drop-down lists of the diagram.
Boolean ReadStringTableSection(BinaryReader& r);
extern std::vector<Integer> StringTableIndexes;
