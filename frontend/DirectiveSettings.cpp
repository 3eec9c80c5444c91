// Directives that change settings the rest of the model depends on: the unit
// system, the tab stops of the Equations window, the windows shown or hidden
// after a calculation, and the integrator's step control and Integral table.
#include <algorithm>
#include <array>
#include <cmath>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "frontend/CompilePass.h"
#include "frontend/Directives.h"

namespace {

// A text without a blank comes back whole. A bare TABSTOPS therefore reaches the token loop as a
// word that is neither a number nor a unit, and raises the syntax alert.
std::string AfterFirstBlankOrAll(const std::string& text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? text : text.substr(blank + 1);
}

void TabStopsSyntaxError() {
  ErrorArgs[1] = "TABSTOPS";
  ShowAlert(GetMessageText(607), 4, true);
  // The alert told the user; the compile stops without a second message.
  SetError(58);
}

// Reads one word of $TABSTOPS off text: a number or a unit word.
std::string NextTabStopToken(std::string& text) {
  text = TrimLeftText(text);
  // The word ends at a blank or a list separator, and that one character is cut with it, so each
  // call on a text that is not blank makes it shorter and the caller's loop ends.
  const std::size_t end = text.find_first_of(std::string(" ") + ListSeparator);
  std::string word = text.substr(0, end);
  text = end == std::string::npos ? std::string() : text.substr(end + 1);
  return word;
}

// WindowTable is indexed by the window number itself, while the show and hide flags and names use
// the number minus one.
bool WindowExists(Integer windowNo) { return WindowTable[windowNo] != nullptr; }

// The $SHOWWINDOW / $HIDEWINDOW text without "WINDOW" and leading blanks.
std::string WindowWords(const std::string& text) {
  std::string words = AsciiUpperText(text);
  if (words.starts_with("WINDOW")) words.erase(0, 6);
  return TrimLeftText(words);
}

void SetShowFlag(Integer windowNo) { ShowWindowFlags[windowNo - 1] = true; }

void HideAtOnce(Integer windowNo) {
  HideWindowFlags[windowNo - 1] = true;
  Ui().HideWindow(windowNo);
}

}  // namespace

// ---- $UNITSYSTEM -----------------------------------------------------------------------------

void UnitSystemDirective(const std::string& text, Boolean& handled) {
  // Units cannot be switched inside a function or procedure: the statement is reported as not
  // handled and error 815 is set, before anything is changed.
  if (CurrentFunctionNo > 0) {
    handled = false;
    SetError(815);
    return;
  }
  ResetSteamCache();
  handled = true;
  UnitInfoRec& u = ActiveUnitInfo;
  // Kept to find out at the end whether the words really changed something; naming the units
  // already in force must not cost a second pass.
  const UnitInfoRec before = u;
  const std::size_t blank = text.find(' ');
  std::string words = blank == std::string::npos ? std::string() : TrimText(text.substr(blank + 1));
  std::replace(words.begin(), words.end(), ',', ' ');
  for (const std::string& w : SplitAtBlanks(words)) {
    // Read anew for each word, because an earlier word may have switched the system. Coming from
    // Eng, "SI PA" selects Pa, but in "PA SI" the PA is passed over since SI is not yet set.
    const bool si = u.Units == UnitType::SI;
    if (w == "SI") {
      u.Units = UnitType::SI;
    } else if (w.starts_with("ENG")) {
      u.Units = UnitType::Eng;
    } else if (w == "MASS") {
      u.Specific = SpecificType::Mass;
    } else if (w.starts_with("MOL")) {
      u.Specific = SpecificType::Molar;
    } else if (w.starts_with("DEG")) {
      u.Trig = TrigType::Degrees;
      // RDConv goes with Trig and has to be set together with it; the radians branch sets it to 1.
      u.RDConv = DegreesRDConv;
    } else if (w.starts_with("RAD")) {
      u.Trig = TrigType::Radians;
      u.RDConv = 1;
    } else if (w == "KPA" || w == "PSIA" || w == "PSI") {
      // The SI word and the Eng word share one enumerator, so the setting has a meaning only
      // together with Units. The same holds for C with F and for K with R.
      u.PUnits = PUnitType::kP;
    } else if (w == "BAR" || w == "ATM") {
      u.PUnits = PUnitType::baratm;
    } else if (w == "PA" && si) {
      u.PUnits = PUnitType::Pa;
    } else if (w == "MPA" && si) {
      u.PUnits = PUnitType::MPa;
    } else if (w == "C" || w == "F") {
      u.TUnits = TUnitType::CF;
    } else if (w == "K" || w == "R") {
      u.TUnits = TUnitType::KR;
    } else if (w == "J" && si) {
      u.EUnits = EnergyType::Joule;
    } else if (w == "KJ" && si) {
      u.EUnits = EnergyType::kJoule;
    }
  }
  // RDConv is left out of the comparison because the loop changes it only along with Trig.
  const bool changed = u.Units != before.Units || u.Specific != before.Specific ||
                       u.TUnits != before.TUnits || u.PUnits != before.PUnits ||
                       u.Trig != before.Trig || u.EUnits != before.EUnits;
  // In a later pass the new units still apply, but the function table stays and no further pass is
  // asked for here.
  if (changed && CompilePassNo == 1) {
    // Functions compiled before the directive are compiled again under the new units.
    SecondPassRequested = true;
    DisposeFunctionTable();
  }
}

// ---- $TABSTOPS ---------------------------------------------------------------------------------

void TabStopsDirective(const std::string& text) {
  std::string rest = AfterFirstBlankOrAll(text);
  std::array<Integer, 5>& widths = ActiveFormatInfo.TabWidth;
  const std::array<Integer, 5> before = widths;
  widths.fill(0);
  std::array<Extended, 5> positions{};
  std::size_t count = 0;
  Extended factor = ActiveUnitInfo.Units == UnitType::SI ? 1 : 1 / 2.54L;
  // A syntax error sets ErrorNo, which ends this loop also in the branch below that has no break.
  while (!TrimText(rest).empty() && ErrorNo == 0) {
    const std::string word = NextTabStopToken(rest);
    // The word is empty when a separator follows a blank, as in "1 ,2"; it must not use up a
    // position.
    if (word.empty()) continue;
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '.') {
      Extended value = 0;
      // A sixth number is refused in the same way as an unreadable one, which also keeps the index
      // below inside positions.
      if (!TryParseMarkedNumber(word, value) || count == positions.size()) {
        TabStopsSyntaxError();
        break;
      }
      positions[count++] = value;
    } else if (word == "CM") {
      // A unit word holds for the whole directive, also for numbers before it, because the factor
      // is multiplied in after the loop. With two unit words the later one counts.
      factor = 1 / 2.54L;
    } else if (word == "IN") {
      factor = 1;
    } else {
      TabStopsSyntaxError();
    }
  }
  // Widths are kept in hundredths of a pixel, and positions not given become 0. With CM and 96
  // pixels per inch, 1.27 becomes 1.27 / 2.54 * 96 * 100 = 4800.
  for (std::size_t i = 0; i < widths.size(); ++i)
    widths[i] = static_cast<Integer>(std::llround(positions[i] * factor * PixelsPerInch * 100));
  // The window is told only when a width differs, so a repeated compile with the same tab stops
  // does not touch it.
  if (widths != before) Ui().SetEquationFontInfo();
}

// ---- $SHOWWINDOW and $HIDEWINDOW -----------------------------------------------------------------

void ShowWindowDirective(const std::string& text) {
  struct Row {
    const char* Word;
    Integer WindowNo;
    bool AtStart;   // the word must begin the text
    bool Named;     // the text after the word names the tab to select
  };
  static const Row rows[] = {
      {"SOLUTION", 2, true, true},   {"PARAMETRIC", 4, false, true}, {"ARRAYS", 8, false, true},
      {"INTEGRAL", 10, false, false}, {"DIAGRAM", 7, false, true},   {"PLOT", 9, false, true},
      {"LOOKUP", 6, false, true},    {"EQUATION", 1, false, false},  {"FORMAT", 5, false, false},
      {"COMP", 14, false, false},    {"RESIDUALS", 3, false, false}, {"REPORT", 12, false, false},
      {"CALCULATOR", 13, false, false}};
  // The names of tabs come out in upper case too, because the whole text is converted before the
  // search.
  const std::string words = WindowWords(text);
  // The order of the rows decides, not the order of the words: "PLOT ARRAYS" shows window 8,
  // because the ARRAYS row comes first.
  for (const Row& row : rows) {
    const std::size_t at = words.find(row.Word);
    // SOLUTION has to begin the text, so that "PLOT SOLUTION" is read as the plot tab of that name
    // and not as the Solution window.
    if (at == std::string::npos || (row.AtStart && at != 0)) continue;
    SetShowFlag(row.WindowNo);
    if (row.Named) {
      std::string name = TrimText(words.substr(at + std::string_view(row.Word).size()));
      if (name.size() > 255) name.resize(255);
      // Without a name after the word, a name stored earlier stays.
      if (!name.empty()) ShowWindowNames[row.WindowNo - 1] = name;
    }
    // One directive shows one window, and NONE is looked for only when no row matched.
    return;
  }
  if (words.find("NONE") != std::string::npos) std::fill(ShowWindowFlags, ShowWindowFlags + MaxWindowNo, false);
}

void HideWindowDirective(const std::string& text) {
  const std::string words = WindowWords(text);
  auto has = [&words](const char* word) { return words.find(word) != std::string::npos; };
  // The first branch that holds wins. Where the existence test is part of the condition, a missing
  // window lets the search go on: "ARRAYS PLOT" hides the plot window when there is no Arrays
  // window.
  if (words.starts_with("SOLUTION")) {
    HideAtOnce(2);
  } else if (has("PARAMETRIC")) {
    HideAtOnce(4);
  } else if (has("ARRAYS") && WindowExists(8)) {
    HideAtOnce(8);
  } else if (has("INTEGRAL") && WindowExists(10)) {
    HideAtOnce(10);
  } else if (has("DIAGRAM")) {
    // A name after DIAGRAM is a child window's: closed after the calculation.
    std::string name = TrimText(words.substr(words.find("DIAGRAM") + 7));
    if (name.size() > 255) name.resize(255);
    if (name.empty()) {
      HideAtOnce(7);
    } else {
      // Index 6 belongs to window 7. The flag is set directly and not through HideAtOnce, which
      // would hide the Diagram window itself now.
      HideWindowFlags[6] = true;
      HideWindowNames[6] = name;
    }
  } else if (has("PLOT") && WindowExists(9)) {
    HideAtOnce(9);
  } else if (has("LOOKUP")) {
    // Here the existence test stands inside the branch, so LOOKUP ends the search even when there
    // is no Lookup window.
    if (WindowExists(6)) HideAtOnce(6);
  } else if (has("EQUATION")) {
    HideAtOnce(1);
  } else if (has("FORMAT") && WindowExists(5)) {
    HideAtOnce(5);
  } else if (has("COMP") && WindowExists(14)) {
    HideAtOnce(14);
  } else if (has("RESIDUALS") && WindowExists(3)) {
    HideAtOnce(3);
  } else if (has("REPORT") && WindowExists(12)) {
    HideAtOnce(12);
  }
}

// ---- $INTEGRALAUTOSTEP and $INTEGRALTABLE -----------------------------------------------------------

void IntegralAutoStepDirective(const std::string& text) {
  std::string t = TrimText(text);
  // Commas go first, then the blanks around "=", so that "VARY = 5, MIN=50" splits into the two
  // words "VARY=5" and "MIN=50".
  std::replace(t.begin(), t.end(), ',', ' ');
  t = JoinAssignments(t);
  const char* const directive = "$INTEGRALAUTOSTEP";
  // Word by word, the compile going on: a value that cannot be read is said
  // and its field takes its fallback; a word without "=" changes nothing.
  IntegralStepInfoRec& s = IntegralStepInfo;
  for (const std::string& word : SplitAtBlanks(t)) {
    const std::size_t eq = word.find('=');
    if (word.starts_with("RICHARDSON")) {
      // Every value other than ON switches the extrapolation off.
      if (eq != std::string::npos) s.RichardsonExtrap = word.substr(eq + 1) == "ON";
      continue;
    }
    const bool fixed = word.starts_with("FIXED"), vary = word.starts_with("VARY"),
               min = word.starts_with("MIN"), max = word.starts_with("MAX"),
               reduce = word.starts_with("REDUCE"), increase = word.starts_with("INCREASE");
    // An unknown word is passed over silently, while a known one without "=" raises the alert
    // below.
    if (!fixed && !vary && !min && !max && !reduce && !increase) continue;
    if (eq == std::string::npos) {
      ShowDirectiveSyntaxAlert(directive);
      continue;
    }
    const std::string value = word.substr(eq + 1);
    if (reduce || increase) {
      Extended x = 0;
      // The finite test refuses an infinity or a NaN that the number reader might accept.
      const bool ok = TryParseNumber(value, x) && std::isfinite(x);
      if (!ok) ShowDirectiveSyntaxAlert(directive);
      if (reduce) s.IntegralHalve = ok ? x : 0.001L;
      if (increase) s.IntegralDouble = ok ? x : 0.00001L;
      continue;
    }
    Integer n = 0;
    // Zero is refused because the count is used as a divisor below.
    const bool ok = TryShortStrToInt(value, n) && n != 0;
    if (!ok) ShowDirectiveSyntaxAlert(directive);
    // An unreadable FIXED= or MAX= keeps its field.
    if (fixed && ok) s.IntegralFixedStep = std::fabs(1.0L / n);
    if (vary) {
      s.IntegralCutEveryNSteps = ok ? n : 1;
      s.IntegralFixedStep = -std::fabs(s.IntegralFixedStep);
    }
    // The words count steps while the fields hold step sizes, so the smallest count gives the
    // largest step: MIN=50 sets IntegralMaxStep to 0.02, and MAX=2000 sets IntegralMinStep to
    // 0.0005.
    if (min) s.IntegralMaxStep = ok ? 1.0L / n : 0.02L;
    if (max && ok) s.IntegralMinStep = 1.0L / n;
  }
}

void IntegralTableDirective(const std::string& text) {
  // The number is checked against the table's range before it is used as an index, and the entry
  // itself may be null. The text of error 705 says Function when the record has no outputs in
  // NOuts, otherwise Procedure.
  if (CurrentFunctionNo > 0 && CurrentFunctionNo <= MaxFunctions && FunctionTable[CurrentFunctionNo]) {
    const FunctionRec& f = *FunctionTable[CurrentFunctionNo];
    SetError(705, {(f.NOuts == 0 ? "Function " : "Procedure ") + f.Name.str()});
    return;
  }
  if (!CurrentBlock) return;
  // The main program and subprograms may have an Integral table; any other block is reported as a
  // module.
  if (CurrentBlock != MainBlock && !CurrentBlock->isSubProgram) {
    SetError(705, {"Module " + CurrentBlock->Name.str()});
    return;
  }
  // For an external subprogram this is only a warning: the directive is dropped and the compile
  // goes on.
  if (CurrentBlock->isSubProgram && CurrentBlock->isExternal) {
    ErrorArgs[1] = CurrentBlock->Name.view();
    AddWarning(GetMessageText(706));
    return;
  }
  // A block holds one table text, so a later directive replaces an earlier one.
  CurrentBlock->IntegralTableS = TrimLeftText(text);
}
