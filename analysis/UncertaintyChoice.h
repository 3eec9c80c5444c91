// The choice of an uncertainty study as its dialogs build and store it: the
// candidate lists of the model, the limits of the stored lists, the typed
// uncertainties of the measured variables and the macro line that repeats a
// study. Engine code: the dialogs in analysis/ui only show and collect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

struct UncertaintyCandidate {
  std::string Name;
  Integer VarNo = 0;     // main-block variable
  Boolean Selected = false;
  Boolean Red = false;   // a calculated variable that may be moved to the measured list
};

// Compiles the model, without solving it, for the uncertainty dialog: the
// marks of every main-block variable cleared first, and the study on while
// the compile's single-equation pass runs, so a variable that one equation
// computes from given values stays a calculated candidate (also after a
// solve of the same model). True when the model is ready for a study:
// compiled without error and no variable left free (a model with free
// variables has nothing to propagate through; the compile's summary, given
// to summary when asked for, says how many). Variables a macro or an
// automation client set are given.
Boolean CompileForUncertaintyChoice(std::string* summary = nullptr);
// Every main-block variable forgets the marks its candidate lists were built
// with (red, from a table, held as measured).
void ClearUncertaintyMarks();

// Model mode, after CompileForUncertaintyChoice: the calculated and the measured candidates of
// the main block, each in alphabetical order, selected from the stored study.
// The calculated list first runs the pre-solve pass that marks the variables
// set by one equation (red) and those read from a lookup table.
std::vector<UncertaintyCandidate> CalculatedCandidates();
std::vector<UncertaintyCandidate> MeasuredCandidates();
// A red calculated candidate moved into the measured list, in its place by
// name (nothing when it is there already).
void MoveToMeasuredCandidates(std::vector<UncertaintyCandidate>& measured, const UncertaintyCandidate& red);

// Table mode, from the current Parametric table: the columns computed in run
// firstRun, and the columns entered in it followed by the variables the model
// gives; selected from the stored study.
std::vector<UncertaintyCandidate> TableCalculatedCandidates(Integer firstRun);
std::vector<UncertaintyCandidate> TableMeasuredCandidates(Integer firstRun);

// Every main-block variable forgets its place in the measured list; in table
// mode the current Parametric table's uncertainty columns go too.
void ClearUncertaintyPos(Boolean tableMode = false);

// Stores the calculated variables; false with error 711 ("50",
// "calculated") when there are more than the study takes.
Boolean StoreCalculatedChoice(const std::vector<Integer>& varNos);
// Stores the measured variables with their list positions (0-based, counting
// every item); false with 711 ("200", "measured") above the limit. A red
// variable moved to the measured list is marked as measured.
struct MeasuredChoice {
  Integer VarNo = 0;
  Integer ListIndex = 0;
};
Boolean StoreMeasuredChoice(const std::vector<MeasuredChoice>& chosen);
// The first stored measured variable whose uncertainty is not given; 0 when
// every one is.
Integer FirstUnspecifiedMeasured();

// A choice made in the uncertainty dialog, or named by the UNCERTAINTY macro
// command: the calculated variables, the measured ones with their list
// positions, and in table mode the runs of the current Parametric table.
struct UncertaintyChoiceRec {
  std::vector<Integer> Calculated;
  std::vector<MeasuredChoice> Measured;
  Boolean TableMode = false;
  Integer FirstRun = 1, LastRun = 1;
  // Each measured variable's own Uncertainty is the one used: a variable
  // named for that list position by an earlier study is forgotten.
  Boolean OwnUncertainties = false;
};
enum class UncertaintyOkResult {
  Ran,           // the study ran, or the table was prepared; its errors are pending and shown
  Refused,       // a list is above its limit: error 711 pending, nothing run
  SpecifyFirst,  // the question was answered Yes: the lists are stored, nothing run
};
// What the caller does at two steps of OK. SpecifyNow is asked (message
// 712) when a measured variable has no uncertainty yet: true when the
// uncertainties are to be given now, before the study; unset answers No.
// BeforeStudy runs once the choice is stored, just before the study.
struct UncertaintyOkHooks {
  std::function<Boolean()> SpecifyNow;
  std::function<void()> BeforeStudy;
};
// Stores the choice and runs the study on it: the model-mode study, or the
// preparation of the current Parametric table for its runs. An unspecified
// uncertainty that is not given now is refused by the study itself (712).
UncertaintyOkResult StoreChoiceAndRunStudy(const UncertaintyChoiceRec& choice, const UncertaintyOkHooks& hooks = {});

// The line that repeats the stored study in a macro: "UNCERTAINTY " and the
// calculated names, then name=A|R<uncertainty> of every measured variable.
std::string UncertaintyMacroLine();

// ---- the measured-uncertainty grid: row k is measured position k ----------------------------

inline constexpr Integer UncertaintyAbsoluteColumn = 3;
inline constexpr Integer UncertaintyRelativeColumn = 4;

// Text of a cell (columns 0..4: name, value, units, absolute, relative).
std::string MeasuredCellText(Integer k, Integer column);
// The entry typed for row k: a number, or the name of the variable whose
// value is the uncertainty. Blanks are dropped; an empty text changes nothing.
void TypeMeasuredUncertainty(Integer k, const std::string& text);
// Checks a typed entry of row k: 0, or 580 (not above zero), 594 (no such
// variable) or 597 (a variable without a value) with ErrorArgs set. For a
// table (firstRun above 0) a variable must be a column of the current
// Parametric table entered in that run, else 598.
Integer CheckMeasuredEntry(Integer k, const std::string& text, Integer firstRun = 0);
// Switches row k between an absolute and a relative uncertainty, converting
// a given uncertainty through the variable's value.
void SetMeasuredRelative(Integer k, Boolean relative);

// The columns of the current Parametric table that show a ± get room for it.
void WidenUncertaintyColumns();
