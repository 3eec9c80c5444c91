// Options > Purge Unused Variables.
#include <string>

#include "app/TZOV_D.h"
#include "core/DestructiveQuestions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "shell/PurgeVariables.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "windows/ui/TSolutionForm.h"

void TZOV_D::PurgeUnusedClick() {
  if (RefuseWhenBusy() || MainBlock == nullptr) return;
  // The compile marks the DUPLICATE templates afresh.
  for (Integer k = 1; k <= MainBlock->NVars; ++k)
    if (VariableHndl v = BlockVariableAt(*MainBlock, k)) v->SetExtra(&VariableExtrasRec::inStatus, false);
  ClearErrorState();
  CheckFormat1Click();
  if (ErrorNo > 0) return;

  const PurgeCounts counts = CountUnusedVariables();
  if (!PurgeHasWork(counts)) {
    ShowAlert(GetMessageText(406), 1, false);
    return;
  }
  const std::string text = MessageTextWith(
      642, {std::to_string(counts.UnusedVariables), UnusedSubprogramsText(counts.UnusedSubprograms)});
  ErrorHelpContext = 628;
  if (AskBeforeDestroying(text, 5, false) != mrYes) return;

  PurgeUnusedVariables();
  // A format change can no longer be undone: it names variables by number.
  if (TSolutionForm* solution = SolutionForm()) solution->State().BackupList.clear();
  // The table windows show the renumbered columns; the Arrays window goes.
  for (Integer kind : {TableKindParametric, TableKindArrays, TableKindIntegral}) SyncTableWindows(kind, false);
  MarkChanged();
  ClearErrorState();
  CheckFormat1Click();
}
