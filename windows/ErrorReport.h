// The one way a failed compilation or calculation reaches the user: the
// message (with the table-run or Diagram-input prefix), the alert or the macro
// log, and the caret on the offending statement of the Equations window.
#pragma once

#include <string>

#include "core/Types.h"

// Shows error errorNo (its magnitude) for the statement from selBeg to selEnd
// (1-based positions of the Equations text) on line lineNo of that text.
// lineNo 0 or -1: no place in the text; -4: the Parametric table window gets
// the focus after the message. Never changes the error state. A prepared
// ReportAlertPrefix (compiler/CompileEnvironment.h) is taken and cleared.
void ReportError(Integer errorNo, Integer selBeg, Integer selEnd, Integer lineNo);

// Each report notes its place with the run's outcome (core/RunOutcome.h:
// NoteErrorPlace), which names it with a failure of a run nobody watches.

// The text ReportError shows for errorNo (its magnitude): the message or the
// error text buffer, with the table-run and Diagram-input prefixes.
std::string ErrorReportText(Integer errorNo);

// Installs the error report as the compile environment's ReportError
// (everything else of the environment keeps its default answers).
// showAndFocusForm gives main child window windowNo the focus (may be null).
void InstallErrorReport(void (*showAndFocusForm)(Integer windowNo));
// Restores the default environment when the error report's is installed.
void RemoveErrorReport();
