// The Computational Flow window's model: for each program block the groups of
// equations in the solver's order (Diagram window, constants, single-unknown
// equations, simultaneous blocks), the state of each equation and group, the
// source of each variable's value, sorting and find. The Qt window
// (windows/ui/TCompFlowForm) shows it as a tree and two grids.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// Value sources (VariableRec.IFBlock) besides block numbers 1, 2, ...
constexpr Integer SourceSingle = -101, SourceConst = -102, SourceDiagram = -103, SourceMinMax = -104,
                  SourceMacro = -105, SourceVarInfo = -106, SourceTable = -107, SourceInput = -108,
                  SourceCommon = -109, SourceIntegral = -110, SourceImport = -111, SourceNotAssigned = -9999;

// State pictures: 1 satisfied, 2 not satisfied, 3 not evaluated, 4 unknowns
// and equations do not match.
struct FlowEquationNode {
  std::string Text;
  EquationRecHndl Eqn = nullptr;
  Integer State = 1;
};

struct FlowGroupRec {
  BlockRec* Block = nullptr;
  Integer Id = 0;      // block number, or SourceSingle, SourceConst, SourceDiagram
  Byte Kind = 0;       // 0 simultaneous block, 1 constants, 2 single-unknown, 3 Diagram window
  std::string Text;    // the node's text
  Integer State = 1;
  std::vector<FlowEquationNode> Eqns;
  std::vector<VariableRec*> VarList;   // first-mention order
};

struct FlowBlockNode {
  BlockRec* Block = nullptr;
  std::string Text;
  std::vector<FlowGroupRec> Groups;
};

// Builds the tree of the compiled model (rewrites every variable's IFBlock,
// IFXTRA and IFVarNo); the main block comes last.
std::vector<FlowBlockNode> BuildFlowTree();

// The Parametric table column (1-based) that gives main-block variable varNo
// its value in the run being solved; 0 when none (or outside a table run).
Integer ParametricColumnOf(Integer varNo);

// The grid label of a source: a block number or a word.
std::string FlowSourceLabel(Integer source);
// The grid's display name of a variable (30 characters at most).
std::string FlowVariableName(const VariableRec& v);
// "*****", " 0.000E+00", or the residual with its sign position.
std::string FlowResidualText(Extended value);
// The state of one equation.
Integer FlowEquationState(const EquationRec& e);
// The variables of one equation in code order, each once (the grid of a
// selected equation).
std::vector<VariableRec*> FlowEquationVariables(BlockRec& block, const EquationRec& e);
// Grid sort: column 0 by upper-case display name, column 1 by source;
// mode 1 ascending, 2 descending (mode 0 leaves the list as it is).
void SortFlowVariables(std::vector<VariableRec*>& list, Integer column, Integer sortMode);
// The next sort mode after a header click on column (given the last clicked one).
Integer NextFlowSortMode(Integer sortMode, Integer column, Integer lastColumn);

// Find: the nodes (blocks, groups, equations) are numbered in tree order from
// 0. From position from (back to 1 at the last position or beyond), the first
// group whose variables hold name (whole name, letter case ignored). Result:
// the group's position (0 when none) and the row (from 0) of the variable in
// its list; the next search starts after the position.
struct FlowFindHit {
  Integer Position = 0;
  std::size_t Block = 0, Group = 0;
  Integer Row = -1;
};
FlowFindHit FindInFlowTree(const std::vector<FlowBlockNode>& tree, const std::string& name, Integer from);
