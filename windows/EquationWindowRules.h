// Rules of the Equations window that need no display: tab stops, the status
// bar's texts and click regions, the command links, the password entry, and
// the name under a selection.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// ---- tab stops ---------------------------------------------------------------------

// The 15 tab positions (index 1..15; 0 unused) from the five TabWidth entries
// (hundredths): entries above 0 divided by 100; a zero third, fourth or fifth
// entry continues the last step, a zero second one repeats the first; then
// 6..15 continue the step of the fifth. nullopt when TabWidth[0] is not above
// 0: no tabs are applied then (and the applied widths stay as they were).
std::optional<std::array<Integer, 16>> EquationTabPositions(const std::array<Integer, 5>& tabWidth);
// Tab stop j-1 of a pane: (7 * position / 8) * 96 / pixelsPerInch, in points
// (the unit of a paragraph tab; the pane turns them into pixels).
Integer EquationTabStopPixels(Integer position, Integer pixelsPerInch);

// ---- status bar ------------------------------------------------------------------------

// The status bar's Warnings switch is DisplayWarnings (core/Warnings.h).

inline constexpr Integer StatusPanelCount = 9;
// Panel widths at 96 pixels per inch.
inline constexpr std::array<Integer, StatusPanelCount> StatusPanelWidths96 = {16, 125, 65, 65, 85,
                                                                             130, 80, 85, 50};
// The widths of the first eight panels scaled to pixelsPerInch (rounded); the
// last stays 50.
std::array<Integer, StatusPanelCount> ScaledStatusPanelWidths(Integer pixelsPerInch);

struct StatusBarInput {
  Boolean StatusOn = true;
  Integer Line = 1, Char = 1;   // of the character under the pointer, from 1
  Boolean Overwrite = false;    // overwrite mode (else insert)
  // Caps Lock: -1 unknown (the panel keeps its text), 0 off, 1 on.
  Integer CapsLock = -1;
};
// The nine texts (" X", " Line: 3    Char: 7", " Wrap: On", " Insert", ...)
// from input and the settings (ActiveFormatInfo, DisplayWarnings, the unit
// system text, the imaginary unit). With StatusOn clear only panel 0 (two
// blanks) is given and the others are nullopt (left as they are).
std::array<std::optional<std::string>, StatusPanelCount> EquationStatusTexts(const StatusBarInput& input);

enum class StatusPanelAction {
  None, ToggleStatus, ToggleWordWrap, ToggleInsert, ToggleCapsLock, UnitSystem,
  ToggleWarnings, ToggleUnitCheck, CycleComplex
};
// The action of a click at x (client pixels) for the scaled widths.
StatusPanelAction StatusBarHit(Integer x, const std::array<Integer, StatusPanelCount>& widths);
// Complex mode off -> on with i -> on with j -> off, on ActiveFormatInfo
// (doComplex, Usingj), the imaginary letter and the main block.
void CycleComplexMode();

// ---- command links -----------------------------------------------------------------------

enum class LinkWindow { None, Parametric, Lookup, Arrays, Integral, Formatted, Solution, Report,
                        Calculator, Plot, Diagram };
enum class LinkCommand { None, SolveTable, Solve, MinMaxTable, MinMax };
struct EquationLinkAction {
  Boolean IsCommand = false;   // the link holds "\\ZOV_"
  LinkWindow Window = LinkWindow::None;
  Integer PlotNo = 0;          // after "PLOT"; 0 when unreadable
  LinkCommand Command = LinkCommand::None;
  // Not a command: the text to open ("FILE:" + the native path for a file
  // link), empty when nothing may be opened.
  std::string OpenTarget;
};
// Reads a clicked link (compared in upper case). windowExists(n) answers
// whether window n exists (the table commands need window 4); Window names
// the window a word asks for, whether it exists or not. Outside links are
// opened only for http, https and mailto addresses and existing files.
EquationLinkAction ParseEquationLink(std::string_view link, bool (*windowExists)(Integer windowNo));

// ---- password entry -------------------------------------------------------------------------

// The steps of the password dialog's OK button.
class TPasswordEntry {
 public:
  enum class Outcome { Close, StayRejected, StayConfirm };
  explicit TPasswordEntry(Boolean confirmIt) : ConfirmIt(confirmIt) {}
  // Applies OK with entry. Rejected: MessageNo is 731 (blank or "}") or 734
  // (entries differ). Caption is the dialog caption after the step.
  Outcome OK(const std::string& entry);
  Boolean ConfirmIt = false;
  Boolean FirstTime = true;
  std::string FirstPassWord;
  Integer MessageNo = 0;
  std::string Caption = "Enter Password (case-sensitive)";
};

// ---- names in a selection -----------------------------------------------------------------------

// Strips the characters of "+-*/^<>()= " from both ends while more than one
// character remains (the variable hint and Variable Info).
std::string StripNameDelimiters(std::string_view text);

// ---- colouring as the user types ---------------------------------------------------------------

// A range of the text to colour at once, before any compile: [From, To)
// offsets; Kind as the compile's colours (0 comment, 1 "!" comment, 8
// directive).
struct TypedColourRange {
  Integer From = 0;
  Integer To = 0;
  Integer Kind = 0;
};
// The closed comments ("{...}" nesting, "\"...\"") and the directive lines
// ("$" first on its line, outside comments, to the line's end or its first
// comment) of text (line breaks as CR or LF). Text between single quotes is
// a string, not a comment; a comment still open at the end is left alone
// until it is closed. With before >= 0 the reading may stop at the first
// line break at or after that offset: every range that starts before it is
// given all the same.
std::vector<TypedColourRange> TypedColourRanges(std::string_view text, Integer before = -1);
