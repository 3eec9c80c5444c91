/*
 * Holds the decisions behind the Equations window: tab stops, status bar, command links, password
 * entry and the ranges to colour. Most functions compute a result from their arguments, partly
 * with the global format settings, and leave acting on it to the caller. The status bar has three
 * parts that must agree on the order of the panels: the widths, the texts and the hit test.
 * CycleComplexMode changes shared settings and clears the compiled model, and the password entry
 * keeps its progress between calls.
 */
#include "windows/EquationWindowRules.h"

#include <cmath>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"

// ---- tab stops ---------------------------------------------------------------------

std::optional<std::array<Integer, 16>> EquationTabPositions(const std::array<Integer, 5>& tabWidth) {
  // Entry 0 stays 0 and entries 1 to 5 come from tabWidth divided by 100. The first width of 0 or
  // less ends the reading, and later widths are ignored even if they are set.
  std::array<Integer, 16> a{};
  for (Integer k = 1; k <= 5; ++k) {
    if (tabWidth[k - 1] > 0) {
      a[k] = tabWidth[k - 1] / 100;
      continue;
    }
    if (k >= 3) {
      // Repeats the last known step: widths 1000 and 2500 give 10 and 25, then 40, 55 and 70. With
      // only the first width set, the stops are its multiples.
      for (Integer j = k; j <= 5; ++j) a[j] = 2 * a[j - 1] - a[j - 2];
    } else if (k == 2) {
      for (Integer j = 2; j <= 5; ++j) a[j] = j * a[1];
    } else {
      // Without a first width there is nothing to extend, so the caller gets no positions at all.
      return std::nullopt;
    }
    break;
  }
  // Continues with the distance between stops 4 and 5; in the example above, stop 6 is 85.
  for (Integer j = 6; j <= 15; ++j) a[j] = a[j - 1] + a[5] - a[4];
  return a;
}

Integer EquationTabStopPixels(Integer position, Integer pixelsPerInch) {
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  // Integer division cuts off twice, so the order matters: position 100 gives 87 at 96 pixels per
  // inch and 43 at 192.
  return (7 * position / 8) * 96 / pixelsPerInch;
}

// ---- status bar ------------------------------------------------------------------------

std::array<Integer, StatusPanelCount> ScaledStatusPanelWidths(Integer pixelsPerInch) {
  std::array<Integer, StatusPanelCount> widths = StatusPanelWidths96;
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  // The last panel is left out and keeps its unscaled width. At 120 pixels per inch a width of 40
  // becomes 50.
  for (Integer k = 0; k < StatusPanelCount - 1; ++k)
    widths[k] = static_cast<Integer>(std::lround(static_cast<double>(widths[k]) * pixelsPerInch / 96.0));
  return widths;
}

std::array<std::optional<std::string>, StatusPanelCount> EquationStatusTexts(const StatusBarInput& input) {
  // An entry without a value means that no text was worked out for that panel, which differs from
  // an empty text. With the status off only panel 0 is set, and a CapsLock other than 0 or 1
  // leaves panel 4 unset.
  std::array<std::optional<std::string>, StatusPanelCount> texts;
  if (!input.StatusOn) {
    texts[0] = "  ";
    return texts;
  }
  const FormatInfoRec& f = ActiveFormatInfo;
  texts[0] = " X";
  texts[1] = " Line: " + std::to_string(input.Line) + "    Char: " + std::to_string(input.Char);
  texts[2] = std::string(" Wrap: ") + (f.WordWrap ? "On" : "Off");
  texts[3] = input.Overwrite ? " Overwrite" : " Insert";
  if (input.CapsLock == 0)
    texts[4] = " Caps Lock: Off";
  else if (input.CapsLock == 1)
    texts[4] = " Caps Lock: On";
  texts[5] = " " + UnitSystemText();
  texts[6] = std::string(" Warnings: ") + (DisplayWarnings ? "On" : "Off");
  texts[7] = std::string(" Unit Chk: ") +
             (!f.AutoCheckUnits ? "Off" : (f.DoAutoSetUnits ? "Auto" : "On"));
  texts[8] = f.doComplex ? std::string(" Complex: On (") + ImaginaryUnitChar + ")"
                         : std::string(" Complex: Off");
  return texts;
}

StatusPanelAction StatusBarHit(Integer x, const std::array<Integer, StatusPanelCount>& w) {
  // Each edge is the sum of the widths so far plus a little for the borders, and the strict
  // comparisons make a click on a border hit nothing. With widths of 50, the first panel covers 2
  // to 50, word wrap 104 to 152 and insert 155 to 203. The line and character panel has no action,
  // and the last one has no right limit.
  if (x > 1 && x < w[0] + 1) return StatusPanelAction::ToggleStatus;
  const Integer b = w[0] + w[1] + w[2] + 3;
  if (x > w[0] + w[1] + 3 && x < b) return StatusPanelAction::ToggleWordWrap;
  const Integer d = w[3] + b + 1;
  if (x > b + 1 && x < d) return StatusPanelAction::ToggleInsert;
  const Integer f = w[4] + d + 1;
  if (x > d + 1 && x < f) return StatusPanelAction::ToggleCapsLock;
  const Integer h = w[5] + f + 1;
  if (x > f + 1 && x < h) return StatusPanelAction::UnitSystem;
  const Integer o = w[6] + h + 1;
  if (x > h + 1 && x < o) return StatusPanelAction::ToggleWarnings;
  const Integer u = w[7] + o + 1;
  if (x > o + 1 && x < u) return StatusPanelAction::ToggleUnitCheck;
  if (x > u + 1) return StatusPanelAction::CycleComplex;
  return StatusPanelAction::None;
}

// Steps from off to i, then to j, then off again. Switching on resets Usingj, so the cycle starts
// at i whatever was used before.
void CycleComplexMode() {
  FormatInfoRec& f = ActiveFormatInfo;
  if (!f.doComplex) {
    f.doComplex = true;
    f.Usingj = false;
  } else if (!f.Usingj) {
    f.Usingj = true;
  } else {
    f.doComplex = false;
  }
  // Switching off leaves the imaginary unit character as it was. The model is cleared at every
  // step, also when only the letter changes.
  if (f.doComplex) ImaginaryUnitChar = f.Usingj ? 'j' : 'i';
  if (MainBlock) MainBlock->doComplex = f.doComplex;
  ClearCompiledModel(1);
}

// ---- command links -----------------------------------------------------------------------

namespace {

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// The number after "PLOT": blanks around it are allowed; anything else makes
// it unreadable (0).
Integer PlotNumber(std::string_view c) {
  // The caller must have found "PLOT" in c; the position is not checked here.
  std::size_t at = c.find("PLOT");
  std::string_view rest = c.substr(at + 4);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // At most nine digits are read, which keeps n within 32 bits. "PLOT 12" gives 12, while "PLOT 1
  // X" gives 0.
  if (rest.empty() || rest.size() > 9) return 0;
  Integer n = 0;
  for (char ch : rest) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace

EquationLinkAction ParseEquationLink(std::string_view link, bool (*windowExists)(Integer windowNo)) {
  EquationLinkAction action;
  // Matching uses the upper-case copy, but targets to open are cut from link itself, so their case
  // is kept.
  const std::string upper = Cp1252UpperCase(link);
  const std::size_t marker = upper.find("\\\\ZOV_");
  if (marker == std::string::npos) {
    if (HasPrefix(upper, "FILE:")) {
      std::string native;
      std::string name(link.substr(5));
      // A file that is not found leaves OpenTarget empty.
      if (!name.empty() && FileExistsWithSearch(name, &native) && !native.empty())
        action.OpenTarget = "FILE:" + native;
    } else if (HasPrefix(upper, "HTTP://") || HasPrefix(upper, "HTTPS://") ||
               HasPrefix(upper, "MAILTO:")) {
      // Any other link text could start a program when handed to the desktop.
      action.OpenTarget = std::string(link);
    }
    return action;
  }
  action.IsCommand = true;
  // The marker is six characters long: two backslashes and "ZOV_".
  const std::string c = upper.substr(marker + 6);
  auto exists = [&](Integer n) { return windowExists && windowExists(n); };

  struct WindowWord {
    const char* Word;
    LinkWindow Window;
  };
  static const WindowWord words[] = {
      {"PARAMETRIC", LinkWindow::Parametric}, {"LOOKUP", LinkWindow::Lookup},
      {"ARRAY", LinkWindow::Arrays},          {"INTEGRAL", LinkWindow::Integral},
      {"FORMAT", LinkWindow::Formatted},      {"SOLUTION", LinkWindow::Solution},
      {"REPORT", LinkWindow::Report},         {"CALCULATOR", LinkWindow::Calculator},
      {"PLOT", LinkWindow::Plot},             {"DIAGRAM", LinkWindow::Diagram},
  };
  // The first word found in table order wins, wherever it stands in the link. Window and command
  // are worked out separately, so "SOLVE PLOT 2" yields both the plot window with number 2 and the
  // Solve command.
  for (const WindowWord& w : words) {
    if (!Contains(c, w.Word)) continue;
    action.Window = w.Window;
    if (w.Window == LinkWindow::Plot) action.PlotNo = PlotNumber(c);
    break;
  }

  // The longer words must be tested first because they contain the shorter ones. If window 4 does
  // not exist, or no windowExists was given, SOLVETABLE falls back to Solve and MINMAXTABLE to
  // MinMax.
  if (Contains(c, "SOLVETABLE") && exists(4))
    action.Command = LinkCommand::SolveTable;
  else if (Contains(c, "SOLVE"))
    action.Command = LinkCommand::Solve;
  else if (Contains(c, "MINMAXTABLE") && exists(4))
    action.Command = LinkCommand::MinMaxTable;
  else if (Contains(c, "MINMAX"))
    action.Command = LinkCommand::MinMax;
  return action;
}

// ---- password entry -------------------------------------------------------------------------

namespace {
const char* const FirstCaption = "Enter Password (case-sensitive)";
}

// Called once for each press of OK. With ConfirmIt set, the first accepted entry is stored and a
// second, equal one closes the dialog; a mismatch or a forbidden character goes back to the first
// step. Without ConfirmIt one accepted entry is enough.
TPasswordEntry::Outcome TPasswordEntry::OK(const std::string& entry) {
  MessageNo = 0;
  if (entry.find(' ') != std::string::npos || entry.find('}') != std::string::npos) {
    MessageNo = 731;
    FirstTime = true;
    Caption = FirstCaption;
    return Outcome::StayRejected;
  }
  if (!ConfirmIt) return Outcome::Close;
  if (FirstTime) {
    FirstPassWord = entry;
    FirstTime = false;
    Caption = "Re-enter Password for confirmation";
    return Outcome::StayConfirm;
  }
  if (entry != FirstPassWord) {
    MessageNo = 734;
    FirstTime = true;
    Caption = FirstCaption;
    return Outcome::StayRejected;
  }
  return Outcome::Close;
}

// ---- names in a selection -----------------------------------------------------------------------

std::string StripNameDelimiters(std::string_view text) {
  auto isDelimiter = [](char c) { return std::string_view("+-*/^<>()= ").find(c) != std::string_view::npos; };
  while (text.size() > 1 && isDelimiter(text.front())) text.remove_prefix(1);
  while (text.size() > 1 && isDelimiter(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Scans once from the start and returns half-open ranges: kind 0 for comments, 1 for those that
// open with "!", 8 for directives. A before of 0 or more ends the scan at the first line break at
// or after it that is outside a comment; a negative one scans the whole text.
std::vector<TypedColourRange> TypedColourRanges(std::string_view text, Integer before) {
  std::vector<TypedColourRange> ranges;
  const Integer n = static_cast<Integer>(text.size());
  auto isBreak = [&](Integer i) { return text[i] == '\r' || text[i] == '\n'; };
  auto kindAt = [&](Integer open) { return open + 1 < n && text[open + 1] == '!' ? 1 : 0; };
  bool lineStart = true;
  bool inString = false;
  Integer directiveFrom = -1;
  // Closes a directive that is open, if there is one, and is called at a line break, at a comment
  // and at the end. In "$TAB {x}" the directive is 0 to 5 and the comment 5 to 8.
  auto endDirective = [&](Integer at) {
    if (directiveFrom >= 0 && at > directiveFrom) ranges.push_back({directiveFrom, at, 8});
    directiveFrom = -1;
  };
  for (Integer i = 0; i < n; ++i) {
    const char c = text[i];
    if (isBreak(i)) {
      endDirective(i);
      // All that begins before the break is known.
      if (before >= 0 && i >= before) return ranges;
      // An apostrophe string ends with its line even when it is not closed, so it cannot hide
      // comments further down.
      inString = false;
      lineStart = true;
      continue;
    }
    if (inString) {
      if (c == '\'') inString = false;
      continue;
    }
    // A "$" counts only as the first character after blanks on a line. The test has to come before
    // lineStart is cleared by that same character.
    if (lineStart && c == '$') directiveFrom = i;
    if (c != ' ' && c != '\t') lineStart = false;
    if (c == '\'') {
      inString = true;
    } else if (c == '{') {
      Integer depth = 1, j = i + 1;
      for (; j < n && depth > 0; ++j) {
        if (text[j] == '{') ++depth;
        else if (text[j] == '}') --depth;
      }
      endDirective(i);
      // An unclosed comment gets no range and ends the scan, but the directive before it has
      // already been recorded.
      if (depth > 0) break;
      ranges.push_back({i, j, kindAt(i)});
      // Moves to the closing brace, and the loop steps past it. Line breaks inside the comment are
      // therefore not seen by the code above.
      i = j - 1;
    } else if (c == '"') {
      const std::size_t close = text.find('"', static_cast<std::size_t>(i) + 1);
      endDirective(i);
      if (close == std::string_view::npos) break;
      ranges.push_back({i, static_cast<Integer>(close) + 1, kindAt(i)});
      i = static_cast<Integer>(close);
    }
  }
  endDirective(n);
  return ranges;
}
