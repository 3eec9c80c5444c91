/*
 * Works out what a diagram button does, while the windows that own the actions supply them as
 * callbacks. DoCalcButtonSolve turns a tag and a table number into tabs and runs the matching
 * command over them, with global flags telling the called code that a diagram button started it.
 * PlayMacroLink lets ParseMacroLink split the link text, then refuses the link or starts the
 * macro. The control lines of an inputs file are written and read by position in the lists, so
 * both directions must count alike. The rest are text helpers for the dialogs and the status bar.
 */
#include "diagram/DiagramButtons.h"

#include <cctype>
#include <limits>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

Boolean FromDiagram = false;
Boolean SkipConfirmations = false;
Boolean DiagramInputsLoading = false;

namespace {


// An empty std::function throws when called, so a command that was left unset is passed over here.
void Call(const std::function<void()>& f) {
  if (f) f();
}

// Writes value only when the whole trimmed text is a number within Integer's range; on false the
// caller's variable is unchanged.
bool ParseWhole(std::string_view text, Integer& value) {
  const std::string t = TrimText(text);
  // Twelve characters at most keep v far inside long long, so the sum below cannot overflow and
  // the range test at the end sees the true number.
  if (t.empty() || t.size() > 12) return false;
  std::size_t k = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    k = 1;
  }
  // A sign with no digit after it is not a number.
  if (k >= t.size()) return false;
  long long v = 0;
  for (; k < t.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    v = v * 10 + (t[k] - '0');
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) return false;
  value = static_cast<Integer>(v);
  return true;
}

}  // namespace

// ---- calculate buttons ----

std::vector<Integer> CalcButtonTabs(Integer tableID, Integer tabCount) {
  // With three tabs, tableID 2 gives {2}, while 0 or 7 gives {1, 2, 3}. The list is empty only
  // when there are no tabs.
  std::vector<Integer> tabs;
  if (tabCount <= 0) return tabs;
  if (tableID >= 1 && tableID <= tabCount) {
    tabs.push_back(tableID);
    return tabs;
  }
  for (Integer n = 1; n <= tabCount; ++n) tabs.push_back(n);
  return tabs;
}

void DoCalcButtonSolve(const CalcButtonCommands& c, Integer tag, Integer tableID, Boolean skip) {
  // Cleared on every way out, an error or an exception included.
  ScopedValue<Boolean> running(DiagramCalcButtonRun, false);
  ScopedValue<Boolean> fromDiagram(FromDiagram, true);
  ScopedValue<Boolean> skipping(SkipConfirmations, false);
  // The tab loop below tests ErrorNo after each table, so an error left from earlier must not be
  // standing when it starts.
  ClearErrorState();
  const TTableStore* parametric = TableStores[TableKindParametric];
  const Integer tabCount = parametric ? static_cast<Integer>(parametric->Tables.size()) : 0;
  const std::vector<Integer> tabs = CalcButtonTabs(tableID, tabCount);
  // The runs of one table action, by button: with skipping each chosen tab
  // is solved without a dialog, else the chosen tab is made current and the
  // command's dialog takes over.
  auto tableRuns = [&](CalcTableMode mode, const std::function<void()>& command, Boolean withSkip) {
    if (withSkip) {
      SkipConfirmations = true;
      for (Integer n : tabs) {
        // The solver works on the current table, so tab n has to be selected before each call.
        if (c.SelectTable) c.SelectTable(n);
        // The table solver runs the model itself for each run; a min/max
        // table still goes through the solve road's optimisation.
        DiagramCalcButtonRun = mode != CalcTableMode::MinMax;
        const Boolean solved = c.SolveTableFromButton && c.SolveTableFromButton(mode);
        DiagramCalcButtonRun = false;
        if (!solved || ErrorNo > 0) break;
      }
      return;
    }
    // The dialog starts from one table, the last of the list: with tableID 0 and three tabs, tab 3
    // is made current.
    if (!tabs.empty() && c.SelectTable) c.SelectTable(tabs.back());
    Call(command);
  };
  const Boolean tableAction = tag == 1 || tag == 3 || tag == 5;
  // Plain table solving needs a tab in either mode. The Min/Max and uncertainty table actions are
  // refused here only when skipping; otherwise their command is still called, with no tab selected
  // first.
  if (tableAction && tabs.empty() && (tag == 1 || skip)) {
    SetError(SolveTableWithoutParametricError);
    ShowAlert(GetMessageText(SolveTableWithoutParametricError), ErrorAlert, true);
    return;
  }
  switch (tag) {
    case 0:
      SkipConfirmations = skip;
      Call(c.Solve);
      break;
    case 1: tableRuns(CalcTableMode::Plain, c.SolveTable, skip); break;
    case 2:
      SkipConfirmations = skip;
      Call(c.MinMax);
      break;
    case 3: tableRuns(CalcTableMode::MinMax, c.MinMaxTable, skip); break;
    // This action has no skipping mode: SkipConfirmations stays false whatever skip says.
    case 4: Call(c.Uncertainty); break;
    case 5: tableRuns(CalcTableMode::Uncertainty, c.UncertaintyTable, skip); break;
    // An unknown tag ran nothing, so AfterRun is left out as well.
    default: return;
  }
  // Cleared before AfterRun, so that the follow-up work does not inherit the run's silence.
  // FromDiagram stays in force until the function returns.
  SkipConfirmations = false;
  Call(c.AfterRun);
}

// ---- macro links ----

MacroLinkCall ParseMacroLink(std::string_view text) {
  MacroLinkCall call;
  const std::string upper = AsciiUpperText(text.substr(0, 4096));
  const auto ext = upper.find(".ZMF");
  if (ext == std::string::npos) {
    call.Error = MacroExtensionError;
    return call;
  }
  // The file name may contain blanks, since everything up to the first ".ZMF" belongs to it;
  // arguments start right behind the extension.
  call.FileName = TrimText(upper.substr(0, ext + 4));
  std::string rest = TrimText(upper.substr(ext + 4));
  const char separator = ListSeparator == ';' ? ';' : ',';
  // Names in the arguments are looked up in the main program, whichever block is current when the
  // button is clicked.
  CurrentBlockScope scope(MainBlock);
  std::size_t k = 0;
  while (k < rest.size() && call.Error == 0) {
    while (k < rest.size() && rest[k] == ' ') ++k;
    std::string argument;
    Integer depth = 0;
    for (; k < rest.size(); ++k) {
      const char ch = rest[k];
      if (ch == '(' || ch == ')') {
        call.Error = IllegalVariableNameError;
        call.BadChar = std::string(1, ch);
        break;
      }
      if (ch == '[') ++depth;
      else if (ch == ']') --depth;
      // With ',' as separator, "A[1,2],5" gives "A[1,2]" and "5", because the first comma stands
      // at depth 1. A blank ends the argument at any depth.
      if (ch == ' ' || (ch == separator && depth <= 0)) {
        ++k;
        break;
      }
      argument += ch;
    }
    // An empty place takes no slot: "5,,6" gives two arguments, not three.
    if (call.Error != 0 || argument.empty()) continue;
    // An argument that names no variable of the main program goes on as its upper-case text.
    if (argument[0] >= 'A' && argument[0] <= 'Z' && MainBlock != nullptr) {
      if (VariableHndl v = BlockVariableAt(MainBlock, FindVariable(argument))) {
        call.Arguments.push_back(FormatNumberPlain(v->DisplayF, v->Value));
        continue;
      }
    }
    call.Arguments.push_back(argument);
  }
  return call;
}

void PlayMacroLink(std::string_view text, const MacroLinkRunner& run) {
  ClearErrorState();
  MacroLinkCall call = ParseMacroLink(text);
  if (call.Error == MacroExtensionError) {
    SetError(MacroExtensionError);
    ShowAlert(GetMessageText(MacroExtensionError), ErrorAlert, true);
    return;
  }
  // Taken before the search for the file and put back on the exits below, because the search may
  // leave another folder current.
  const std::string folder = GetCurrentFolder();
  // Tested before the parenthesis error, so a link with both troubles reports the missing file.
  if (!FileExistsOnPath(call.FileName)) {
    SetCurrentFolder(folder);
    SetError(FileNotFoundMessage, {call.FileName});
    ShowAlert(GetMessageText(FileNotFoundMessage), ErrorAlert, true);
    return;
  }
  if (call.Error == IllegalVariableNameError) {
    // A half-read argument list would run the macro on the wrong values.
    SetCurrentFolder(folder);
    SetError(IllegalVariableNameError, {call.BadChar});
    ShowAlert(GetMessageText(IllegalVariableNameError), ErrorAlert, true);
    return;
  }
  {
    ScopedValue<Boolean> starting(MacroStart, true);
    if (run) run(call.FileName, call.Arguments);
  }
  SetCurrentFolder(folder);
}

// ---- the inputs file's control lines ----

std::vector<std::string> InputsControlLines(const TDiagramLists& lists) {
  // An empty list entry still gets its line, "-1" for a group and "0" for a box, so the numbers
  // stay equal to the list positions.
  std::vector<std::string> lines;
  Integer n = 0;
  for (const auto& g : lists.RadioGroupList)
    lines.push_back("//RG" + std::to_string(++n) + "=" + std::to_string(g ? g->ItemIndex : -1));
  n = 0;
  for (const auto& b : lists.CheckButtonList)
    lines.push_back("//CB" + std::to_string(++n) + "=" + (b && b->Checked ? "1" : "0"));
  return lines;
}

Boolean ApplyInputsControlLines(TDiagramLists& lists, const std::vector<std::string>& lines) {
  std::size_t radio = 0, check = 0;
  Boolean changed = false;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const bool isRadio = line.starts_with("//RG");
    if (!isRadio && !line.starts_with("//CB")) continue;
    // Counted before the value is checked, so a bad line uses up its place: after "//RG1=x", the
    // line "//RG2=1" still sets the second group. The number written in the line is not read.
    const std::size_t index = isRadio ? radio++ : check++;
    const auto eq = line.find('=');
    Integer value = 0;
    if (eq == std::string::npos || !ParseWhole(std::string_view(line).substr(eq + 1), value)) continue;
    if (isRadio) {
      if (index >= lists.RadioGroupList.size() || !lists.RadioGroupList[index]) continue;
      TmyRadioGroup& g = *lists.RadioGroupList[index];
      // An index the group has no button for checks none.
      const Integer item = value >= 0 && value < static_cast<Integer>(g.Items.size()) ? value : -1;
      changed = changed || g.ItemIndex != item;
      g.ItemIndex = item;
    } else {
      if (index >= lists.CheckButtonList.size() || !lists.CheckButtonList[index]) continue;
      TmyCheckBox& b = *lists.CheckButtonList[index];
      // Any value from 1 up checks the box; 0 and negative values clear it.
      const Boolean checked = value >= 1;
      changed = changed || b.Checked != checked;
      b.Checked = checked;
    }
  }
  return changed;
}

std::string ProposedInputsFileName(std::string_view documentName) {
  // The position found in the upper-case copy is used to cut the original, which keeps its
  // spelling: "Pump.zov" gives "Pump.VAR". Whatever follows the first ".ZOV" is dropped.
  const auto ext = AsciiUpperText(documentName).find(".ZOV");
  if (ext == std::string::npos) return {};
  return std::string(documentName.substr(0, ext)) + ".VAR";
}

// ---- the button dialogs ----

Boolean ReadPlaceBox(std::string_view text, Integer& value) {
  Integer v = 0;
  if (!ParseWhole(text, v) || v < -32768 || v > 32767) return false;
  value = v;
  return true;
}

Boolean SplitObjectName(std::string_view name, std::string& base, std::string& bracket) {
  if (name.find('.') != std::string_view::npos) return false;
  base = std::string(name);
  bracket.clear();
  if (!name.empty() && name.back() == ']') {
    const auto open = name.find('[');
    // "[3]" alone is refused too, since its base would be empty. By then base and bracket are
    // already overwritten, so they mean nothing after false.
    if (open == std::string_view::npos || open == 0) return false;
    base = std::string(name.substr(0, open));
    bracket = std::string(name.substr(open));
  }
  return true;
}

std::string ObjectNameOfLeftVariable(std::string_view variableName) {
  // Only the first 30 characters are examined. The search runs on the upper-case copy and the cut
  // on the original, so "Pump.Left[3]" becomes "Pump[3]"; skipping five characters drops ".Left"
  // and keeps the bracket.
  const std::string name(variableName.substr(0, 30));
  const std::string upper = AsciiUpperText(name);
  if (const auto p = upper.find(".LEFT["); p != std::string::npos) return name.substr(0, p) + name.substr(p + 5);
  if (const auto p = upper.find(".LEFT"); p != std::string::npos) return name.substr(0, p);
  return {};
}

std::string ButtonStatusText(const TPlotButton& b) {
  const std::string target = b.LinkButtonFileName.str();
  const std::string table = std::to_string(b.CalcButtonTableID);
  switch (b.ButtonType) {
    case PlotBButton: return " Show plot " + std::to_string(b.Tag);
    case LinkBButton: {
      static const char* const kinds[] = {" Run ", " Run ZOV file ", " Run distributable file ",
                                          " Open child window ", " Play macro ", " Open Lookup file "};
      // LinkButtonNo counts from 1, so 2 picks " Run ZOV file "; a number outside 1 to 6 gets the
      // general wording below.
      if (b.LinkButtonNo >= 1 && b.LinkButtonNo <= 6) return kinds[b.LinkButtonNo - 1] + target;
      return " Run " + target;
    }
    case PrintBButton: return " Print ";
    case MovieBButton: return " Audio-visual: " + target;
    case CalcBButton:
      switch (b.Tag) {
        case 1: return " Solve table " + table;
        case 2: return "Min/Max ";
        case 3: return "Min/Max table " + table;
        case 4: return "Uncertainty calculation ";
        case 5: return "Uncertainty table " + table;
        default: return " Solve ";
      }
    case HelpBButton: return " Open help file " + target;
    case SaveBButton: return " Save ";
    case LoadBButton: return " Load ";
  }
  return {};
}
