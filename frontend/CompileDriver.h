// The compile driver: every command that needs a compiled model comes here.
// CompileModel compiles the whole model (a second pass when the first asks
// for one, then the $DOLAST recompile), CompileIfChanged compiles only when
// the compiled records no longer match the text, RecompileMainBlock
// recompiles the main program with its solved values held. A compile never
// throws: the outcome is ErrorNo and the flags ModelSolved and
// CompiledModelCurrent (core/ServiceState.h).
//
// The pass flags the compiler reads (CompilePassNo, SecondPassRequested,
// CompileOnly, ReuseOff, TableRunDependent, ArrayDimensionsUsed, ...) are in
// compiler/CompilerState.h; TracedCount and TraceHistoryLimit in
// core/VariableLookup.h; TableRunNo, LibraryLoading, CompiledModelCurrent and
// ModelSolved in core/ServiceState.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

struct DuplicateNestRec;  // an open DUPLICATE loop (defined by the DUPLICATE handler)

// ---- compile state owned or reset by the driver -----------------------------------------

// The model has a $DOLAST section; its statements are being collected.
extern Boolean DoLastPresent;
extern Boolean InDoLastSection;
// The statements of the $DOLAST section; made by $DOLAST, gone (nullopt)
// after the recompile.
extern std::optional<std::vector<std::string>> DoLastStatements;
// The main program is being recompiled for its $DOLAST statements.
extern Boolean RecompilingDoLast;
// Statements are compiled; false inside an inactive $IF/$ELSE branch.
extern Boolean ConditionalActive;
// The open $IF and $IFNOT directives, innermost last, each with its text and
// whether its branch is active.
struct ConditionalEntry {
  std::string Text;
  Boolean Active = true;
};
extern std::vector<ConditionalEntry> ConditionalStack;
// $IF directives opened inside an inactive branch.
extern Integer InactiveIfDepth;
// Main-program statements skipped in inactive branches.
extern std::vector<std::string> SkippedStatements;
// Row and column counts of the Arrays table found by ArrayDimensionCensus.
extern Integer ArrayRowCount;
extern Integer ArrayColumnCount;
// A directive deleted a lookup table: the next compile reuses no equation.
extern Boolean ReuseOffNextCompile;
// The Integral table was set up in this compile.
extern Boolean IntegralTableMade;
// The DUPLICATE loop still open (nil = none), the one being expanded, and
// the flag that an inner loop was closed.
extern DuplicateNestRec* OpenDuplicate;
extern DuplicateNestRec* CurrentDuplicate;
extern Boolean InnerLoopClosed;
// Referenced variables minus equations of the main block, set by the solve step.
extern Integer DegreesOfFreedom;
// Set while RecompileMainBlock runs its pass: the solve timer keeps running
// from the first solution.
extern Boolean RecompileTiming;

// ---- entry points ------------------------------------------------------------------------

// Compiles the whole model. CompileSummaryRequested: after a compile-only
// pass the compile summary is shown (in quiet mode returned as error 100).
// PrepareIntegralTable: the $INTEGRALTABLE directive is applied (Solve and
// Min/Max). Runs pass 2 when pass 1 asked for it and produced no solution,
// then the $DOLAST recompile when the model was solved.
void CompileModel(Boolean CompileSummaryRequested, Boolean PrepareIntegralTable);
// Compiles only when CompiledModelCurrent is clear or the model has a $DOLAST
// section; with SolveAfter then runs one single-equation pass of the main
// program while the compiled model is still marked not current. Leaves
// ErrorNo 0 when it ran that pass; its outcome is CompiledModelCurrent.
void CompileIfChanged(Boolean SolveAfter);
// Solves the unknowns of the main program that a single-equation pass left
// (integrals, equations solved together), as a solve does; nothing when the
// pass settled them all or an error is pending.
void SolveRemainingUnknowns();
// Recompiles the main program with every main-program variable held at its
// solved value (the $DOLAST section, the Parametric-table runs).
void RecompileMainBlock();
// After a compile for a Solve or a table run: true, with an explained error
// ("The model has no equations: ...") set, when the main program holds no
// equation of the model (a Diagram's inputs alone are none); a solve of
// nothing must not pass for a solution. False when an error is pending.
Boolean RefuseModelWithoutEquations();
// After pass 1 of a model that asks for NARRAYROWS/NARRAYCOLUMNS: the rows
// and columns of the Arrays table from the shown array elements of the main
// block; asks for a second pass.
void ArrayDimensionCensus();

// ---- the compile progress window ("Compiling line" n, Abort) --------------------------------

class TCompiling {
 public:
  // The compile has shown the window.
  Boolean ShowIt = false;
  // Shows the window and the line number 0.
  void Show();
  // Hides it; ShowIt cleared.
  void Hide();
  // Shows line L and polls the window: a press on Abort or any key but Shift
  // sets AbortFlag; a set AbortFlag becomes error 58 and cuts the current
  // block's equation chain (LastEqnHndl nil).
  void Update(Integer L);
  // The Abort button: sets AbortFlag.
  void OKBtnClick();
};

// The one compile window of the program.
extern TCompiling Compiling;
