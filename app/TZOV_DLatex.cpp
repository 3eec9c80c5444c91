// File > Create LaTeX/PDF Report.
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "frontend/CompileDriver.h"
#include "reports/ui/TMakeLatexDlg.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

// Compiles the equations if they changed and, when that leaves no error, writes the automatic copy
// and runs the LaTeX report dialog on the equation text.
void TZOV_D::CreateLaTEXreport1Click() {
  if (RefuseWhenBusy()) return;
  const Boolean solved = ModelSolved;
  AbortFlag = false;
  ClearErrorState();
  CompileIfChanged(false);
  TEquationForm* equations = EquationForm();
  if (ErrorNo == 0) {
    WriteAutomaticCopy();
    // Puts back the value saved before the compile.
    ModelSolved = solved;
    std::string text;
    if (equations && equations->Editor) {
      // The report's equations come with CR LF line ends.
      for (char c : equations->Editor->PlainText()) {
        // Both "a\rb" and "a\r\nb" become "a\r\nb", because a line feed in the text is dropped.
        if (c == '\r') text += "\r\n";
        else if (c != '\n') text += c;
      }
    }
    TMakeLatexDlg dialog(FileName, text, this);
    ModalDialogs().Execute(dialog);
  }
  if (equations) equations->RestartUndo();
}
