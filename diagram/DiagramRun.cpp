/*
 * Carries values between the diagram's text items and the model's variables in both directions.
 * LoadShow puts the selected item in view.ETextPtr and hands out its text; UnloadHide takes the
 * typed text back, checks it, and either stores it in item, Value and Guess or refuses and keeps
 * the item open. ShowInputs goes the other way, filling items from variables after a read.
 * SolutionValid ties these together: changes clear it, NoteDiagramSolved sets it, and
 * DiagramSolutionValid combines it with the model's own flags. The visibility test and NextInput
 * give the Tab order from the order of TextList.
 */
#include "diagram/DiagramRun.h"

#include <algorithm>

#include "core/Messages.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/DiagramValues.h"

Boolean SolutionValid = false;

namespace {

// Refusals within this time of the last shown one are not shown again: a
// refused value keeps the focus, and every focus change commits again.
constexpr Cardinal RefusalQuietMs = 1000;

// The item must have a drop-down, since the pointer is followed untested. With an index outside
// the list, such as -1, the item's stored text stands in.
std::string DropDownText(const DiagramTextRec& item) {
  const TDropDown& d = *item.DropDown;
  if (d.ItemIndex >= 0 && std::size_t(d.ItemIndex) < d.Items.size()) return d.Items[d.ItemIndex];
  return item.theText.str();
}

// ASCII case is ignored on both sides. Of duplicate entries the first wins, and -1 means no entry
// matches.
Integer IndexOfText(const std::vector<std::string>& items, const std::string& s) {
  const std::string key = AsciiUpperText(s);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (AsciiUpperText(items[i]) == key) return Integer(i);
  return -1;
}

// The quiet time runs from the last alert shown, not from the last refusal: refusals at 0, 600 and
// 1100 ms give an alert, silence, then an alert. Result and Refocus are set either way, so a
// silent refusal still stops the caller.
void Refuse(TDiagramView& view, TUnloadResult& r, Integer messageNo, std::string text) {
  r.Result = false;
  r.MessageNo = messageNo;
  r.Message = std::move(text);
  r.Refocus = true;
  const Cardinal now = GetTickCount();
  if (!view.ErrorTimeSet || TicksApart(now, view.LastErrorTime) > RefusalQuietMs) {
    view.LastErrorTime = now;
    view.ErrorTimeSet = true;
    view.HasError = true;
    r.MessageShown = true;
    ShowAlert(r.Message, 0, true);
  }
  // UnloadHide stores the item in LastETextPtr before it can refuse, so the item can be reopened
  // if ETextPtr was cleared while the alert was up.
  if (view.ETextPtr == nullptr) view.ETextPtr = view.LastETextPtr;
}

}  // namespace

namespace {
// A static inside the function is built on first use, so registering does not depend on the order
// in which globals are initialised.
std::function<Boolean()>& Committer() {
  static std::function<Boolean()> commit;
  return commit;
}
}  // namespace

void SetDiagramInputCommitter(std::function<Boolean()> commit) { Committer() = std::move(commit); }

Boolean CommitDiagramInput() { return Committer() ? Committer()() : true; }

Boolean DiagramSolutionValid() { return SolutionValid && ModelSolved && !SolutionShownOutOfDate(); }
// ModelSolved is not touched here; DiagramSolutionValid stays false until that is set as well.
void NoteDiagramSolved() {
  SolutionValid = true;
  SolutionOutOfDate = false;
}
void MarkDiagramChanged() {
  DocumentUnchanged = false;
  SolutionValid = false;
}
void SetDiagramVisible(Boolean visible) { DiagramVisible = visible; }
void SetDiagramInputsRequested(Boolean requested) { DiagramInputsRequested = requested; }

void SetDiagramRunMode(TDiagramLists& lists, TDiagramView& view, Boolean runMode) {
  if (RunningDistributable) runMode = true;
  if (DiagramWindowSettings* settings = DiagramWindowSettingsOf(lists, view.WindowNo))
    settings->ToolBarVisible = !runMode;
  if (runMode)
    for (auto& b : lists.ButtonList)
      if (b && b->WindowNo == view.WindowNo && b->GlyphInd == 3) b->Hidden = true;
  // DiagramBackup is kept for the program's own lists, so a run on other lists leaves it alone.
  if (&lists == &DiagramLists) DisposeBackup(DiagramBackup);
  UnselectAll(lists, view);
  // Set directly instead of through MarkDiagramChanged, which would also mark the solution stale;
  // switching modes changes no input.
  DocumentUnchanged = false;
}

TUnloadResult UnloadHide(TDiagramView& view, const std::string& editText, Boolean editVisible) {
  TUnloadResult r;
  DiagramTextRec* item = view.ETextPtr;
  if (item == nullptr) return r;
  view.LastETextPtr = item;
  // A hidden edit box has no text to commit, but a drop-down holds its choice itself and goes on.
  if (!editVisible && !item->DropDown) return r;
  if (item->TextType != inputvar) return r;
  if (item->DropDown) {
    // The variable itself is set when the inputs are collected for a compile.
    const std::string s = DropDownText(*item);
    item->theText = s;
    item->Value = InternString(s);
    r.Committed = true;
    return r;
  }
  // A value committed as it was is no edit: the outputs stay current (and a
  // print made meanwhile shows them, not their stars).
  Boolean changed = true;
  if (VarNoInRange(item->VarNo)) {
    VariableRec& var = *BlockVariableAt(*MainBlock, item->VarNo);
    const std::string heldText = item->theText.str();
    const Extended heldValue = var.Value;
    std::string text = editText.substr(0, std::min<std::size_t>(editText.size(), 255));
    Extended value = 0;
    if (var.isStringVar) {
      // A string variable's number is the index of its text in the string pool, so limits do not
      // apply to it.
      value = InternString(text);
    } else {
      bool ok = false;
      value = TextToValue(text, ok);
      if (!ok) {
        Refuse(view, r, IllegalInputMessage, MessageTextWith(IllegalInputMessage, {var.Name}));
        return r;
      }
      // NotComputedValue in a limit means there is none on that side. The limits themselves are
      // allowed: with 0 and 10, a typed 10 passes and 10.5 is refused.
      const Boolean belowLower = var.Lower != NotComputedValue && var.Lower > value;
      const Boolean aboveUpper = var.Upper != NotComputedValue && var.Upper < value;
      if (belowLower || aboveUpper) {
        Refuse(view, r, ValueBetweenMessage,
               MessageTextWith(ValueBetweenMessage, {var.Name, FormatNumber(var.DisplayF, var.Lower),
                                                     FormatNumber(var.DisplayF, var.Upper)}));
        SolutionValid = false;
        return r;
      }
    }
    view.HasError = false;
    item->Value = value;
    var.Value = value;
    // The guess is what a saved document and an inputs file keep of an input.
    var.Guess = value;
    item->theText = var.isStringVar ? PooledString(Integer(value))
                                    : FormatNumberPlain(var.DisplayF, value);
    // Measured again by the painter.
    item->theRect.Right = 9999;
    item->theRect.Bottom = 9999;
    r.Committed = true;
    // Compared after reformatting. Typing 6 over a held 5 is a change; typing 5 again is none if
    // it formats to the text already there, and the solution then stays valid.
    changed = value != heldValue || item->theText.str() != heldText;
  }
  // A commit has just cleared HasError, so it can be set here only when VarNo was out of range and
  // an earlier refusal left it standing.
  if (view.HasError) {
    r.ErrorSound = true;
  } else {
    view.LastETextPtr = view.ETextPtr;
    view.ETextPtr = nullptr;
    r.HideEdit = true;
  }
  if (changed) MarkDiagramChanged();
  return r;
}

TLoadShowResult LoadShow(TDiagramView& view, Boolean runMode) {
  TLoadShowResult r;
  // Assigned before the nil test, so an empty selection also drops the item edited before.
  view.ETextPtr = view.SelectedText;
  DiagramTextRec* item = view.ETextPtr;
  if (item == nullptr) return r;
  r.Item = item;
  r.Place = TextItemPlace(*item, runMode);
  r.Text = item->DropDown ? DropDownText(*item) : item->theText.str();
  if (item->DropDown) item->theText = r.Text;
  r.Enabled = runMode;
  if (runMode) view.SelectedText = item;
  return r;
}

namespace {
// keepValues: the variables keep their values and the outputs what they
// hold; only the inputs show the guesses that keep them.
void ShowInputs(TDiagramLists& lists, const std::function<void(DiagramTextRec&)>& onDropDownChange,
                Boolean keepValues) {
  UpdatingInputs = false;
  // Moved drop-downs are collected first and their handlers run after the loop; a handler called
  // inside it would find later inputs still holding old values.
  std::vector<std::pair<DiagramTextRec*, Integer>> noted;
  for (auto& up : lists.TextList) {
    DiagramTextRec* t = up.get();
    if (t == nullptr || (t->TextType != inputvar && t->TextType != outputvar)) continue;
    if (keepValues && t->TextType != inputvar) continue;
    if (!VarNoInRange(t->VarNo)) continue;
    VariableRec& var = *BlockVariableAt(*MainBlock, t->VarNo);
    if (var.isStringVar) {
      t->Value = var.Value;
    } else {
      // With Value 7 and Guess 3 the input shows 3 in both modes; UpdateInputs also sets Value to
      // 3, while ShowDocumentInputs leaves the solved 7.
      t->Value = var.Guess;
      if (!keepValues) var.Value = var.Guess;
    }
    if (t->TextType != inputvar) continue;
    // A string variable's display format gives its pool string.
    t->theText = FormatNumberPlain(var.DisplayF, t->Value);
    if (var.isStringVar) {
      Integer index = 0;
      t->theText = RoundToInteger(var.Value, index) ? PooledString(index) : PooledString(0);
    }
    if (t->DropDown) {
      Integer index = 0;
      std::string s = RoundToInteger(var.Value, index) ? PooledString(index) : PooledString(0);
      // Only the part after the slashes has its separators converted: in "Low//1.5" the slashes
      // are at 3, "Low//" is kept and "1.5" is converted. This must precede the search, which
      // compares whole entries.
      const std::size_t at = s.find("//");
      if (at != std::string::npos) {
        std::string tail = s.substr(at + 2);
        ConvertDecimalSeparators(tail);
        s = s.substr(0, at + 2) + tail;
      }
      t->theText = s;
      const Integer found = IndexOfText(t->DropDown->Items, s);
      if (found != t->DropDown->ItemIndex) noted.emplace_back(t, found);
    }
  }
  for (auto& [t, index] : noted) {
    t->theText = DropDownText(*t);
    t->DropDown->ItemIndex = index;
    // Every handler runs with the flag: none of them may ask for a lookup file.
    UpdatingInputs = true;
    if (onDropDownChange) onDropDownChange(*t);
    if (t->DropDown) t->theText = DropDownText(*t);
  }
  UpdatingInputs = false;
  // Applies to both callers, so NoteDiagramSolved has to come after them, not before.
  SolutionValid = false;
}
}  // namespace

void UpdateInputs(TDiagramLists& lists, const std::function<void(DiagramTextRec&)>& onDropDownChange) {
  ShowInputs(lists, onDropDownChange, false);
}

// No handler is passed, so drop-down selections move without running change code.
void ShowDocumentInputs(TDiagramLists& lists) { ShowInputs(lists, {}, true); }

Boolean HasInput(const TDiagramLists& lists) {
  if (!DiagramVisible) return false;
  for (const auto& t : lists.TextList)
    if (t && t->TextType == inputvar) return true;
  return false;
}

Boolean HasInputorOutput(const TDiagramLists& lists) {
  if (!DiagramVisible) return false;
  for (const auto& t : lists.TextList)
    if (t && (t->TextType == inputvar || t->TextType == outputvar)) return true;
  for (const auto& o : lists.ObjectList)
    if (o)
      for (SmallInt v : o->VarNo)
        if (VariableUsedByModel(v)) return true;
  return false;
}

// Counts across all windows, whereas NextTabInput stays within one.
Integer VisibleInputItemCount(const TDiagramLists& lists) {
  if (!DiagramVisible) return 0;
  Integer n = 0;
  for (const auto& t : lists.TextList)
    if (t && t->TextType == inputvar && InputVisibleForTab(*t)) ++n;
  return n;
}

// Inside a group the group alone decides, and a bound variable there overrides its Hide flag: 1
// hides, 0 shows. For an item outside a group, 1 hides, but 0 still leaves the decision to Hidden.
Boolean InputVisibleForTab(const DiagramTextRec& item) {
  Extended v = 0;
  if (item.inGroup != nullptr) {
    if (BoundValue(item.inGroup->HideVarNo, v)) return v <= 0.99L;
    return !item.inGroup->Hide;
  }
  if (BoundValue(item.HideVarNo, v) && v > 0.99L) return false;
  return !item.Hidden;
}

namespace {
// The search does not wrap: after the last input it gives nil, and passing nil starts over. With
// current at index 1 it starts at 2; a current not found in the list starts from 0.
DiagramTextRec* NextInput(const TDiagramLists& lists, Integer windowNo,
                          const DiagramTextRec* current, Boolean visibleOnly) {
  std::size_t start = 0;
  if (current != nullptr)
    for (std::size_t i = 0; i < lists.TextList.size(); ++i)
      if (lists.TextList[i].get() == current) {
        start = i + 1;
        break;
      }
  for (std::size_t i = start; i < lists.TextList.size(); ++i) {
    DiagramTextRec* t = lists.TextList[i].get();
    if (t == nullptr || t->WindowNo != windowNo || t->TextType != inputvar) continue;
    if (visibleOnly && !InputVisibleForTab(*t)) continue;
    return t;
  }
  return nullptr;
}
}  // namespace

DiagramTextRec* NextTabInput(const TDiagramLists& lists, Integer windowNo,
                             const DiagramTextRec* current) {
  return NextInput(lists, windowNo, current, true);
}

DiagramTextRec* NextAnyInput(const TDiagramLists& lists, Integer windowNo,
                             const DiagramTextRec* current) {
  return NextInput(lists, windowNo, current, false);
}
