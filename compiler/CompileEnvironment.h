// What the compiler needs from the rest of the program while it compiles a
// line: the warnings window and the error report, the user constants, the
// Parametric table, and a few facts of the application shell. The owning
// subsystems install an environment that forwards to them; the default one
// finds the user constants in ConstantsList (windows/UserConstants.h) and is
// otherwise headless: no table window, no document, error reports shown
// through the alert path. Warnings are no part of it: they take the one road
// of AddWarning (core/Warnings.h) to the warnings list; a test's environment
// may keep them instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

class TCompileEnvironment {
 public:
  virtual ~TCompileEnvironment() = default;

  // ---- warnings (a test seam) and error report ----
  // While this environment is installed and keeps warnings, AddWarning of
  // core/Warnings.h hands every line here instead of to the warnings list.
  // An environment of the program answers false; a test's keeps them.
  virtual Boolean KeepsWarnings() { return true; }
  // Keeps one line, whole, in Warnings, or hands it to
  // WarningSink when one is set; never shows anything and never fails.
  virtual void AddWarning(const std::string& text);
  // Shows the message of error id for the statement from start to stop
  // (1-based positions of the Equations text) on line lineNo and selects it.
  // A prepared ReportAlertPrefix goes before the message and is cleared.
  virtual void ReportError(Integer id, Integer start, Integer stop, Integer lineNo);

  // ---- user constants (names ending in "#" or "#$") ----
  // Index (0-based) of the constant whose upper-case name equals ucName; -1
  // when there is none.
  virtual Integer FindUserConstant(std::string_view ucName);
  // Value of constant k for the current unit system, with its unit text.
  virtual Extended ConstantValue(Integer k, std::string& unitText);
  // Value and unit text of the constant of that name (first 30 characters,
  // any case); without one the not-set value and SecondPassRequested := true.
  virtual Extended FindConstant(std::string_view name, std::string& unitText);

  // ---- Parametric table ----
  // True while the Parametric table exists.
  virtual Boolean ParametricTableExists();
  // The cell of varNo's column in row as a number; true when the cell is marked
  // as entered. An empty cell gives the not-set value.
  virtual Boolean ParametricCell(Integer varNo, Integer row, Extended& value);

  // ---- application shell ----
  // Path and name of the open document, "" when it has none.
  virtual std::string DocumentFileName();
  // True in a distributable program.
  virtual Boolean DistributableProgram();
  // Today's date and the current time in the system's short formats.
  virtual std::string DateText();
  virtual std::string TimeText();

  // What the default environment kept: the warnings added and the errors
  // reported (id, start, stop, line), oldest first.
  struct ReportedError {
    Integer Id = 0, Start = 0, Stop = 0, LineNo = 0;
    std::string Prefix;  // the ReportAlertPrefix it was shown with
  };
  std::vector<std::string> Warnings;
  std::vector<ReportedError> ReportedErrors;
};

// A test seam: where the base AddWarning of a keeping environment sends the
// line when set; unset, the line is kept in Warnings.
extern void (*WarningSink)(const std::string& text);

// Text the next ReportError shows before the message (a statement from the
// Diagram window: "Diagram input error: " and the statement); "" = none.
extern std::string ReportAlertPrefix;

// The installed environment (the default one until another is installed).
TCompileEnvironment& CompileEnv();
// Installs an environment; nullptr restores the default. The caller keeps
// ownership. While one is installed, the warnings detour of core/Warnings.h
// asks it whether it keeps warnings; the default one never does.
void SetCompileEnvironment(TCompileEnvironment* env);
