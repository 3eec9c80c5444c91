#include "windows/ErrorReport.h"

#include <cstdlib>

#include "compiler/CompileEnvironment.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "documents/ModelDocument.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

void (*showAndFocusFormHook)(Integer) = nullptr;

class TErrorReportEnvironment : public TCompileEnvironment {
 public:
  Boolean KeepsWarnings() override { return false; }
  void ReportError(Integer id, Integer start, Integer stop, Integer lineNo) override {
    ::ReportError(id, start, stop, lineNo);
  }
};

TErrorReportEnvironment reportEnvironment;

// The statement being compiled was generated from a Diagram window input.
bool FromDiagramInput() { return FromPendingQueue; }

std::string TableName() {
  const TTableStore* store = TableStores[TableKindParametric];
  return store ? store->TableName.str() : std::string();
}

// True when offset (from 0) is where a line of the editor ends: its line
// break, or the end of the text.
bool LineEndsAt(const TEquationEditorText& editor, Integer offset) {
  const Integer line = editor.LineFromChar(offset);
  const Integer start = editor.LineStart(line);
  return start >= 0 && offset == start + static_cast<Integer>(editor.GetLine(line).size());
}

}  // namespace

std::string ErrorReportText(Integer errorNo) {
  const Integer n = std::abs(errorNo);
  // The front end's Diagram prefix is replaced by the report's own wording.
  std::string prefix;
  prefix.swap(ReportAlertPrefix);
  if (FromDiagramInput()) prefix.clear();

  std::string text = (n == 100 || n == 900) ? ErrorText.str() : GetMessageText(n);
  text = prefix + text;
  if (TableRunNo > 0) {
    const std::string name = TableName();
    const std::string run = std::to_string(TableRunNo);
    text = (name.empty() ? "Run " + run : name + ", Run " + run) + ": " + text;
  }
  if (FromDiagramInput() && n != 100) {
    std::string equation = CurrentEqnHndl ? CurrentEqnHndl->PEqn : std::string();
    text = "Diagram input error: " + text + " " + equation;
  }
  return text;
}

void ReportError(Integer errorNo, Integer selBeg, Integer selEnd, Integer lineNo) {
  TEquationEditorText* editor = EquationEditor();
  if (editor) editor->SetHiddenForCompile(false);  // the selection stays visible
  const Integer n = std::abs(errorNo);

  if (n == 900) {
    if (!ActiveFormatInfo.ShowWarnings) {
      ReportAlertPrefix.clear();
      return;
    }
    if (WarningEquation) {
      selBeg = WarningEquation->SelBeg;
      selEnd = WarningEquation->SelEnd;
      lineNo = WarningEquation->LineNo;
    } else {
      lineNo = 0;
    }
  }
  if (n == 58) {
    ReportAlertPrefix.clear();
    return;
  }
  const std::string text = ErrorReportText(errorNo);

  if (n == 75) {
    // During a macro or request the run's outcome takes it; a person sees it.
    RunOutcome().Tell(OutcomeKind::Error, text, Asking::Program, {.AlertKind = 0});
    return;
  }

  const bool distributable = CompileEnv().DistributableProgram();
  if (LibraryLoading || distributable) lineNo = 0;

  const bool diagramInput = FromDiagramInput();
  // A failure of a run nobody watches names the place.
  RunOutcome().NoteErrorPlace(n, DocumentFileName, lineNo > 0 && !diagramInput ? lineNo : 0);
  TFrontEndHost& host = FrontEndHost();
  if (lineNo > 0 && !diagramInput && !DiagramCalcButtonRun) {
    if (!host.EquationsWindowActive()) host.ShowEquationsWindow();
    if (editor) {
      // The compile holds the editor's redraw; the user must see the
      // selection while the box is up, not after it.
      editor->UnlockRedraw();
      // The statement's text only: a line break selected with it would go
      // when the corrected line is typed over the selection.
      Integer stop = selEnd - 1;
      while (stop > selBeg - 1 && LineEndsAt(*editor, stop - 1)) --stop;
      editor->ShowStatement(selBeg - 1, stop, lineNo);
    }
  }

  const int kind = (n == 54 || n == 900) ? 1 : 0;
  const bool sound = n != 900;
  // A macro or request, and a run nobody attends, report their errors
  // themselves: the run's outcome holds the text until then.
  const OutcomeKind outcome = n == 900 ? OutcomeKind::Warning : n == 54 ? OutcomeKind::Information : OutcomeKind::Error;
  TShowing showing{.AlertKind = kind, .Sound = sound};
  // After the box, the person sees where it points.
  showing.After = [&host, lineNo, diagramInput, distributable] {
    if (DiagramCalcButtonRun || distributable) return;
    if (lineNo > 0 && !diagramInput)
      host.ShowAndFocusEquations();
    else if (lineNo == -4 && WindowTable[4] != nullptr && showAndFocusFormHook)
      showAndFocusFormHook(4);
    if (host.DebugWindowInTable()) host.BringDebugWindowToFront();
  };
  RunOutcome().Tell(outcome, text, Asking::Program, showing);
}

void InstallErrorReport(void (*showAndFocusForm)(Integer windowNo)) {
  showAndFocusFormHook = showAndFocusForm;
  SetCompileEnvironment(&reportEnvironment);
}

void RemoveErrorReport() {
  if (&CompileEnv() == &reportEnvironment) SetCompileEnvironment(nullptr);
  showAndFocusFormHook = nullptr;
}
