// The report of the Debug window as rows of a text grid: the analysis of
// missing and redundant equations, the constrained variables and equations,
// the unit check of every equation and the call trace of an error. The Qt
// window (windows/ui/TDebugForm) paints the items and asks DebugClickAt what
// a click on a row means.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

enum ModeType : Integer { DebugMode = 0, ConstrainedMode = 1, ChkUnitsMode = 2, TraceBackMode = 3 };

// Colour codes: 1 black, 2 red underlined, 3 blue, 4 green, 6 black bold,
// 11 grey, 21 black underlined, 31 blue italic.
struct DebugTextItem {
  Integer Col = 1;        // character column; -1 continues the row after the item before
  Integer Row = 0;
  std::string Text;
  Integer ColorInd = 1;
  Boolean FlowLink = false;  // the "Computational Flow Window" link (ResidualRect)
  Boolean RuleAbove = false; // a line from x 5 to 500 above the row
};

// What a row of the report stands for.
struct DebugRowTarget {
  VariableRec* Var = nullptr;    // a listed variable
  BlockRec* Block = nullptr;     // its block (constrained mode), or the equation's
  Integer JumpLine = 0;          // line to jump to (from 1); 0 none
  Boolean LowerBound = false;    // constrained variable at its lower bound
  EquationRecHndl Eqn = nullptr; // a listed equation
  Integer FuncNo = 0;            // its function (unit check), 0 for a block equation
  Boolean WholeLine = false;     // jump selects the whole line (redundant equations)
};

struct TDebugState {
  ModeType Mode = DebugMode;
  BlockRec* Block = nullptr;     // the block under analysis (nil: the main program)
  // Kept across repaints: the redundant-equation search runs once per window.
  std::vector<EquationRecHndl> OverDefinedEqnList;
  Boolean DidDuplicateSearch = false;
  Integer BadBlock = 0;
  std::vector<Integer> LineStart;   // SelBeg of each listed redundant equation
  Integer VP_OnceStart = 0, VP_BlockStart = 0, VP_OnceStop = 0;
  Integer D = 0;                    // degrees of freedom of the last painting

  // ---- output of the last painting ----
  std::vector<DebugTextItem> Items;
  std::vector<DebugRowTarget> Targets;  // by row
  Integer R = 0;
};

// Text of the window's caption for a mode.
std::string DebugCaption(ModeType mode);
// Fills Items and Targets for the current mode.
void PaintDebugReport(TDebugState& state);

// The redundant-equation searches (kept in state.OverDefinedEqnList).
void FindDuplicateEquations(TDebugState& state, BlockRec& block);
void FindRedundantBlocks(TDebugState& state, BlockRec& block);
void FindBadBlock(TDebugState& state, BlockRec& block);
