/*
 * Turns the controls of the Diagram window into statement text for the program.
 * CollectDiagramInputs empties the shared queue, then walks buttons, check boxes, radio groups and
 * finally input fields. The first three go through QueueDiagramStatement, which filters and
 * orders; input fields go through CollectInput, which stores a string value in its variable and
 * queues a numeric one as an assignment. Input fields come last, so their duplicate check also
 * sees what the other controls queued. A field whose variable has a negative InUse ends the walk
 * with error 177 and leaves DiagramInputCount at 0.
 */
#include "frontend/DiagramInputs.h"

#include <algorithm>
#include <cmath>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/TableDirectives.h"

// A deque, because .HIDE statements enter at the front and the others at the back.
std::deque<PendingStatementRec> PendingStatements;
std::vector<Integer> TableGivenDiagramInputs;
std::vector<DiagramStringInput> DiagramStringInputs;
Integer DiagramStringInputCount = 0;

namespace {


// A value that stands for "no value": the input has nothing to give.
bool IsMarkerValue(Extended value) {
  // NaN compares unequal to everything, itself included, so it needs its own test beside the two
  // markers.
  return value == NotComputedValue || value == NotSetValue || std::isnan(value);
}

// A control is shown when its group (if any) is not hidden by its hide
// variable; outside a group its own hide variable and flag decide.
bool ControlShown(const PlotObjectRec* group, Integer hideVarNo, Boolean hidden) {
  if (group) return !IsVariableTrue(group->HideVarNo);
  return !IsVariableTrue(hideVarNo) && !hidden;
}

// While the window updates after a change only controls that run on change
// take part.
bool ControlCounts(const PlotObjectRec* group, Integer hideVarNo, Boolean hidden,
                   Boolean executeOnChange) {
  return ControlShown(group, hideVarNo, hidden) && (!DiagramUpdateRunning || executeOnChange);
}

// An input item that its group, its hide variable or its own flag hides.
bool InputSkipped(const DiagramTextRec& item) {
  if (item.inGroup) return IsVariableTrue(item.inGroup->HideVarNo);
  // Once the hide variable has a value, its magnitude alone decides: 0.4 and -1 both hide the
  // input, and item.Hidden is not consulted.
  if (VariableHasValue(item.HideVarNo))
    return std::fabs(MainBlock->Variable[item.HideVarNo]->Value) > 0.001L;
  if (item.HideVarNo > 0) {
    VariableHndl hide = BlockVariableAt(MainBlock, item.HideVarNo);
    // HoldValue stands in for a value not computed yet, but only in pass 2; in any other pass the
    // input is kept.
    return hide && CompilePassNo == 2 && hide->Value == NotComputedValue &&
           !IsMarkerValue(hide->HoldValue) && std::fabs(hide->HoldValue) > 0.001L;
  }
  return item.Hidden;
}

// Windows count from 1, so window 3 is areas[2]; 0, a number past the list or an empty entry gives
// the main window.
std::string WindowNameForWarning(Integer windowNo) {
  const auto& areas = DiagramLists.HotAreaList;
  if (windowNo < 1 || windowNo > static_cast<Integer>(areas.size()) || !areas[windowNo - 1])
    return "the Main Diagram window";
  return std::string(areas[windowNo - 1]->Name.view());
}

// Compares the whole text, so "X=5" and "X=6" count as different statements.
bool AlreadyQueued(const std::string& text) {
  for (const PendingStatementRec& item : PendingStatements)
    if (item.Text == text) return true;
  return false;
}

// The statements of a drop-down entry after its "//": queued except those
// that still ask for a value ("=?").
void QueueDropDownStatements(std::string list) {
  // Dropping these blanks one at a time brings "x = ?" to "x =?", which the "=?" test below
  // recognises.
  for (const char* pattern : {" =?", " ?"}) {
    std::size_t at;
    while ((at = list.find(pattern)) != std::string::npos) list.erase(at, 1);
  }
  const Integer heldLine = CurrentLineNo;
  CurrentLineNo = -99;
  while (!list.empty()) {
    std::string statement;
    std::size_t separator = list.find(StatementSeparator);
    // With ':' as separator a CALL takes all the remaining text, or the colon between its
    // arguments would cut it: "a=1:CALL P(x:y)" gives "a=1" and "CALL P(x:y)".
    if (separator == std::string::npos ||
        (StatementSeparator == ':' && AsciiUpperText(TrimLeftText(list)).starts_with("CALL"))) {
      statement = list;
      list.clear();
    } else {
      statement = list.substr(0, separator);
      list.erase(0, separator + 1);
    }
    statement = TrimText(statement);
    // Pushed directly, so the filter and the .HIDE ordering of QueueDiagramStatement do not apply
    // here.
    if (!statement.empty() && statement.find("=?") == std::string::npos)
      PendingStatements.push_back({statement, 0});
  }
  CurrentLineNo = heldLine;
}

// One input field. False when it ends the collection (ErrorNo set).
bool CollectInput(DiagramTextRec& item) {
  VariableHndl variable = BlockVariableAt(CurrentBlock, item.VarNo);
  if (!variable) return true;
  if (variable->InUse < 0) {
    SetError(177, {std::string_view(variable->Name.view())});
    if (CurrentBlock) CurrentBlock->LastEqnHndl = nullptr;
    return false;
  }

  if (item.DropDown) {
    const TDropDown& drop = *item.DropDown;
    // ItemIndex counts from 0; outside the list the field keeps the text it had. Otherwise the
    // whole entry, its "//" part included, becomes the text.
    if (drop.ItemIndex >= 0 && drop.ItemIndex < static_cast<Integer>(drop.Items.size())) {
      const std::string& entry = drop.Items[drop.ItemIndex];
      item.theText = entry;
      item.Value = InternString(item.theText.view());
      std::size_t slashes = entry.find("//");
      if (slashes != std::string::npos) QueueDropDownStatements(entry.substr(slashes + 2));
    }
  }
  CurrentLineNo = 0;

  const std::string text(item.theText.view());
  if (variable->isStringVar) {
    ++DiagramStringInputCount;
    item.Value = InternString(text);
    variable->Value = item.Value;
    variable->DidJCCalc = true;
    MarkVariableInUse(item.VarNo, "");
    RemoveVarRef(item.VarNo);
    // Assigned after the two calls above, so the variable ends as InUseKnown whatever they leave
    // in InUse.
    variable->InUse = InUseKnown;
    // An entry with "//" gets no line here, though it was counted above; the count can exceed the
    // list's size.
    if (text.find("//") == std::string::npos)
      DiagramStringInputs.push_back(
          {std::string("\x01") + std::string(variable->Name.view()) + "\x02" + "='" + text + "'",
           variable});
    return true;
  }

  // An input without a value yet gives nothing to the model.
  if (IsMarkerValue(variable->HoldValue)) return true;
  const std::string statement = std::string(variable->Name.view()) + "=" +
                                FormatNumberPlain(variable->DisplayF, variable->HoldValue);
  if (!AlreadyQueued(statement)) {
    PendingStatements.push_back({statement, item.HideVarNo});
    return true;
  }
  // A repeated statement is dropped either way; warning 821 is given only for a field with neither
  // a hide flag nor a hide variable.
  if (item.Hidden || item.HideVarNo > 0) return true;
  ErrorArgs[1] = std::string_view(variable->Name.view());
  ErrorArgs[2] = WindowNameForWarning(item.WindowNo);
  AddWarning(GetMessageText(821));
  return true;
}

}  // namespace

Boolean IsVariableTrue(Integer varNo) {
  VariableHndl v = BlockVariableAt(MainBlock, varNo);
  if (!v) return false;
  Extended value = v->Value;
  if (std::isnan(value) || value == NotSetValue) return false;
  if (std::round(value) == NotComputedValue) value = v->HoldValue;
  // Tested again because HoldValue may itself be a marker.
  if (std::isnan(value) || value == NotSetValue) return false;
  // Rounding sets the threshold at one half: 0.4 becomes 0 and is false, 0.5 becomes 1 and is
  // true; -3 is false.
  value = std::round(value);
  return value != NotComputedValue && value > 0;
}

void QueueDiagramStatement(const std::string& text, Integer controlVarNo) {
  if (text.empty()) return;
  const std::string upper = AsciiUpperText(text);
  const bool hides = upper.find(".HIDE") != std::string::npos;
  if (upper.find('=') == std::string::npos && !hides && upper.find(".SHOW") == std::string::npos &&
      !upper.starts_with('$') && upper.find("CALL") == std::string::npos)
    return;
  // Each .HIDE passes everything queued so far, so several end up reversed: "a=1", "x.HIDE",
  // "y.HIDE" are queued as y.HIDE, x.HIDE, a=1.
  if (hides && !PendingStatements.empty())
    PendingStatements.push_front({text, controlVarNo});
  else
    PendingStatements.push_back({text, controlVarNo});
}

void CollectDiagramInputs() {
  // Cleared before the early returns, so a pass without Diagram inputs does not see the statements
  // of the previous one.
  DiagramStringInputs.clear();
  PendingStatements.clear();
  DiagramStringInputCount = 0;
  DiagramInputCount = 0;
  if (!DiagramVisible || !DiagramInputsRequested) return;
  // Without "Use input from Diagram" the equations (and a table's columns)
  // alone give the inputs.
  if (!DiagramInputsInUse()) return;

  for (const auto& button : DiagramLists.ButtonList) {
    if (!button) continue;
    const std::string file(button->LinkButtonFileName.view());
    if (button->ButtonType == LoadBButton && button->LinkButtonNo > 0) {
      if (VariableHndl v = BlockVariableAt(MainBlock, button->LinkButtonNo))
        QueueDiagramStatement(std::string(v->Name.view()) + "='" + file + "'", -1);
    }
    if (button->LinkButtonNo == 6) {
      // Trimmed first, so outer blanks do not become underscores: " Inlet data " gives
      // Inlet_data$. With the "$" the name has at most 30 characters.
      std::string caption = TrimText(button->Caption);
      for (char& c : caption)
        if (c == ' ') c = '_';
      if (caption.size() > 29) caption.resize(29);
      QueueDiagramStatement(caption + "$='" + file + "'", -1);
    }
  }

  for (const auto& box : DiagramLists.CheckButtonList) {
    if (!box || !ControlCounts(box->inGroup, box->HideVarNo, box->Hidden, box->ExecuteonChange))
      continue;
    // An unchecked box contributes too, from its own list.
    for (const std::string& line : box->Checked ? box->DoWhenChecked : box->DowhenNotChecked)
      QueueDiagramStatement(line, -1);
  }

  for (const auto& group : DiagramLists.RadioGroupList) {
    if (!group ||
        !ControlCounts(group->inGroup, group->HideVarNo, group->Hidden, group->ExecuteonChange))
      continue;
    // Nothing selected, or no statements for the selection: this group adds nothing.
    if (group->ItemIndex < 0 ||
        group->ItemIndex >= static_cast<Integer>(group->DowhenChecked.size()))
      continue;
    for (const std::string& line : group->DowhenChecked[group->ItemIndex])
      QueueDiagramStatement(line, -1);
  }

  for (const auto& item : DiagramLists.TextList) {
    if (!item || item->TextType != inputvar || InputSkipped(*item)) continue;
    if (std::find(TableGivenDiagramInputs.begin(), TableGivenDiagramInputs.end(), Integer(item->VarNo)) !=
        TableGivenDiagramInputs.end())
      continue;
    if (!CollectInput(*item)) return;
  }

  // Three queued statements and two string inputs give 5.
  DiagramInputCount = static_cast<Integer>(PendingStatements.size()) + DiagramStringInputCount;
}
