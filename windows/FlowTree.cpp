/*
 * Turns the equations and variables of the blocks into a tree of block, group and equation nodes,
 * and supplies the labels, states, sorting and search that go with it. BuildFlowTree runs one
 * TreeBuilder per block, which writes where variables get their values into the variables' own
 * extras (IFBlock, IFVarNo) while it fills the groups. Those extras are shared state:
 * FlowVariableName and SortFlowVariables read IFBlock, so they follow the last build, and a
 * rebuild overwrites it. Nodes point at the equation and variable records instead of copying them,
 * so a tree must not outlive those records.
 */
#include "windows/FlowTree.h"

#include <algorithm>
#include <cmath>

#include "core/AnalysisSettings.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompilePass.h"
#include "tables/TableStore.h"
#include "windows/EquationTextRewrite.h"

namespace {

// Beyond the range of a 64-bit double, so Extended has to be a wider type for this limit to work.
constexpr Extended NotSetLimit = 4.995E+3998L;
constexpr SmallInt InUseSetOutside = -1;
constexpr SmallInt InUseIntegration = -3;
constexpr SmallInt InUseImported = -5;
constexpr Integer ConstantBlock = -32766;
constexpr std::size_t MaxNameLength = 30;

// Fills the node of one block. The order of the passes in Build is the precedence of the sources,
// because Mark leaves a variable alone once it has one.
class TreeBuilder {
 public:
  explicit TreeBuilder(BlockRec& block) : b_(block), isMain_(&block == MainBlock) {}

  bool Build(FlowBlockNode& node) {
    if (b_.NVars <= 0) return false;
    // Clears what an earlier build left behind; Mark only assigns variables that are still
    // SourceNotAssigned.
    for (Integer v = 1; v <= b_.NVars; ++v)
      if (VariableRec* var = BlockVariableAt(&b_, v)) var->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(SourceNotAssigned));
    node.Block = &b_;
    node.Text = b_.Name.str();

    if (isMain_) {
      FlowGroupRec diagram = NewGroup(SourceDiagram, 3, "Diagram Window");
      for (EquationRecHndl e = b_.FirstEqnHndl; e; e = e->NextEqn)
        if (e->isDiagramEqn && e->Block == ConstantBlock) {
          Mark(*e, SourceDiagram);
          List(diagram, *e, e->PEqn, false);
        }
      Finish(node, std::move(diagram));
      // SetSource overwrites, so MinMax replaces a Diagram mark and a macro replaces both. Coming
      // before the constants, these marks also survive the later passes.
      if (MinMaxMode)
        for (Integer k = 0; k < std::min<Integer>(MinMaxSettings.IndepCount, 10); ++k)
          SetSource(MinMaxSettings.IndepVarsOld[k], SourceMinMax);
      for (const MacroSetVariable& m : MacroSetVariables) SetSource(m.VarNo, SourceMacro);
    }
    // IntegralInfo is read from index 1. This too overwrites earlier marks, but only for variables
    // whose InUse still says integration.
    for (Integer g = 1; g <= std::min<Integer>(b_.NEqnIntegralVars, MaxIntegralGroups); ++g)
      if (VariableRec* v = BlockVariableAt(&b_, b_.IntegralInfo[g].VarNo); v && v->InUse == InUseIntegration)
        v->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(SourceIntegral));

    FlowGroupRec constants = NewGroup(SourceConst, 1, "Constants");
    for (EquationRecHndl e = b_.FirstEqnHndl; e; e = e->NextEqn)
      if (e->Block == ConstantBlock && !e->isDiagramEqn && !e->PEqn.empty() && e->PEqn[0] != '@') {
        Mark(*e, SourceConst);
        List(constants, *e, e->PEqn, false);
      }
    Finish(node, std::move(constants));

    FlowGroupRec single = NewGroup(SourceSingle, 2, "Single Unknown Equations");
    // Single equations carry the block numbers -1, -2, -3 and so on; the walk ends at the first
    // number that no equation has, and lists the first equation found for each number.
    for (Integer k = -1;; --k) {
      EquationRecHndl found = nullptr;
      for (EquationRecHndl e = b_.FirstEqnHndl; e && !found; e = e->NextEqn)
        if (e->Block == k) found = e;
      if (!found) break;
      Mark(*found, SourceSingle);
      List(single, *found, DisplayText(*found), true);
    }
    Finish(node, std::move(single));

    for (Integer n = 1; n <= b_.Blocks; ++n) {
      FlowGroupRec group = NewGroup(n, 0, "Block " + std::to_string(n));
      Integer maxCalls = 0;
      Integer listedOrdinary = 0;
      for (EquationRecHndl e = b_.FirstEqnHndl; e; e = e->NextEqn) {
        if (e->Block != n) continue;
        Mark(*e, n);
        // Collected here and not in List, so that the variables of equations without text count as
        // well.
        Collect(group, *e);
        maxCalls = std::max(maxCalls, e->CountUse);
        if (!e->PEqn.empty()) {
          List(group, *e, DisplayText(*e), true);
          if (!e->isVarInfoEqn) ++listedOrdinary;
        }
      }
      // A block whose equations all lack text gets no group, though its variables keep the marks
      // just made.
      if (group.Eqns.empty()) continue;
      group.Text += " (" + std::to_string(maxCalls) + ")";
      // Compares the variables this block determines with its listed equations, leaving out
      // variable-information equations. With 3 such equations but only 2 variables marked n, the
      // state becomes 4, even over a 2; a state of 3 is kept.
      Integer determined = 0;
      for (VariableRec* v : group.VarList)
        if (v->Extras().IFBlock == n) ++determined;
      if (group.State != 3 && determined != listedOrdinary) group.State = 4;
      node.Groups.push_back(std::move(group));
    }
    return true;
  }

 private:
  FlowGroupRec NewGroup(Integer id, Byte kind, std::string text) {
    FlowGroupRec g;
    g.Block = &b_;
    g.Id = id;
    g.Kind = kind;
    g.Text = std::move(text);
    return g;
  }
  void Finish(FlowBlockNode& node, FlowGroupRec&& g) {
    if (!g.Eqns.empty()) node.Groups.push_back(std::move(g));
  }

  // Unlike Mark, replaces whatever source the variable had; a number without a variable is
  // ignored.
  void SetSource(Integer varNo, Integer source) {
    if (VariableRec* v = BlockVariableAt(&b_, varNo)) {
      v->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(source));
      v->SetExtra(&VariableExtrasRec::IFVarNo, static_cast<SmallInt>(varNo));
    }
  }

  // In complex mode an operand of an imaginary-part equation stands for the variable numbered
  // PVarNo, when that is above 0; otherwise the operand's own variable is used.
  VariableRec* OperandVariable(const EquationRec& e, Integer varNo) {
    VariableRec* v = BlockVariableAt(&b_, varNo);
    if (v && b_.doComplex && e.EType == imagPart && v->Extras().PVarNo > 0) v = BlockVariableAt(&b_, v->Extras().PVarNo);
    return v;
  }

  // Gives value as the source to the equation's unassigned variables, unless a more specific
  // origin applies: a table column in the main block, an input or common variable elsewhere, then
  // an import. A table variable met first in block 2 is thus marked SourceTable, not 2, and is not
  // counted as determined there.
  void Mark(const EquationRec& e, Integer value) {
    for (Integer varNo : VariableOperands(e, false)) {
      VariableRec* v = OperandVariable(e, varNo);
      if (!v || v->Extras().IFBlock != SourceNotAssigned) continue;
      Integer source = value;
      // The table, input and common lists are searched for the operand's own number, not for
      // PVarNo.
      const Integer number = varNo;
      if (isMain_ && ParametricColumnOf(number) > 0)
        source = SourceTable;
      else if (!isMain_ && std::find(b_.VarNoIns + 1, b_.VarNoIns + 1 + std::max<Integer>(b_.NIns, 0), number) !=
                          b_.VarNoIns + 1 + std::max<Integer>(b_.NIns, 0))
        source = SourceInput;
      else if (!isMain_ && std::find(b_.CommonVarList.begin(), b_.CommonVarList.end(), number) != b_.CommonVarList.end())
        source = SourceCommon;
      else if (v->InUse == InUseImported)
        source = SourceImport;
      v->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(source));
    }
  }

  // Adds each variable once, in order of first appearance, comparing records and not names.
  void Collect(FlowGroupRec& g, const EquationRec& e) {
    for (Integer varNo : VariableOperands(e, false)) {
      VariableRec* v = OperandVariable(e, varNo);
      if (!v || std::find(g.VarList.begin(), g.VarList.end(), v) != g.VarList.end()) continue;
      g.VarList.push_back(v);
      v->SetExtra(&VariableExtrasRec::IFXTRA, 0);
      v->SetExtra(&VariableExtrasRec::IFVarNo, static_cast<SmallInt>(varNo));
      const std::string name = v->Name.str();
      // Replaces the source that Mark gave.
      if (!name.empty() && name[0] == '@' && v->InUse == InUseSetOutside) v->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(SourceInput));
    }
  }

  void List(FlowGroupRec& g, EquationRec& e, const std::string& text, bool withState) {
    const Integer state = withState ? FlowEquationState(e) : 1;
    g.Eqns.push_back(FlowEquationNode{text, &e, state});
    // Block groups (Kind 0) were collected by Build before this call.
    if (g.Kind != 0) Collect(g, e);
    // State 2 sticks once set, while 3 can still give way to it: equations with states 1, 3, 2, 3
    // leave the group at 2.
    if (g.State != 2 && state > 1) g.State = state;
  }

  // Has a side effect besides the text: the first operand of a Guess, Lower or Upper equation is
  // re-marked SourceVarInfo, which takes it out of the block's determined count. The leading "~"
  // goes first so that an "@" behind it is recognised. For example "~@2(X)=0" becomes "Lower(X)=0"
  // before FixCall sees it.
  std::string DisplayText(EquationRec& e) {
    std::string text = e.PEqn;
    if (!text.empty() && text[0] == '~') text.erase(0, 1);
    if (e.isVarInfoEqn && text.size() > 1 && text[0] == '@' && text[1] >= '1' && text[1] <= '3') {
      static const char* const kinds[] = {"Guess", "Lower", "Upper"};
      text = kinds[text[1] - '1'] + text.substr(2);
      const std::vector<Integer> ops = VariableOperands(e, false);
      if (!ops.empty())
        if (VariableRec* v = BlockVariableAt(&b_, ops.front())) v->SetExtra(&VariableExtrasRec::IFBlock, static_cast<SmallInt>(SourceVarInfo));
    } else {
      text = FixAtSigns(text);
    }
    // Drops only the "~", which sits two characters after the colon.
    if (std::size_t t = text.find(": ~"); t != std::string::npos) text.erase(t + 2, 1);
    text = FixCall(text, e);
    if (b_.doComplex) text = (e.EType == imagPart ? "(i) " : "(r) ") + text;
    return text;
  }

  BlockRec& b_;
  bool isMain_;
};

std::string UpperName(const VariableRec* v) { return AsciiUpperText(FlowVariableName(*v)); }

}  // namespace

// Index 0 of BlockList is skipped and the main block comes last. A block without variables adds no
// node.
std::vector<FlowBlockNode> BuildFlowTree() {
  std::vector<FlowBlockNode> tree;
  auto build = [&](BlockRec* b) {
    FlowBlockNode node;
    if (b && TreeBuilder(*b).Build(node)) tree.push_back(std::move(node));
  };
  for (std::size_t i = 1; i < BlockList.size(); ++i) {
    BlockRec* b = BlockList[i];
    if (b && !b->isExternal && b->inUse && !b->AppendtoMain && b->CanShowResiduals) build(b);
  }
  build(MainBlock);
  return tree;
}

// The first column linked to the variable, or 0 when none is, which Mark takes as not being in the
// table.
Integer ParametricColumnOf(Integer varNo) {
  for (const auto& [column, link] : ColumnsEnteredInRun())
    if (link->VarNo == varNo) return column;
  return 0;
}

// Block numbers have no case of their own and appear as plain digits, so source 3 gives "3".
std::string FlowSourceLabel(Integer source) {
  switch (source) {
    case SourceSingle: return "Single";
    case SourceConst: return "Const";
    case SourceDiagram: return "Diagram";
    case SourceMinMax: return "MinMax";
    case SourceMacro: return "Macro";
    case SourceVarInfo: return "VarInfo";
    case SourceTable: return "Table";
    case SourceInput: return "Input";
    case SourceCommon: return "Common";
    case SourceIntegral: return "Integral";
    case SourceImport: return "Import";
    default: return std::to_string(source);
  }
}

// The "@1" to "@3" prefixes are spelled out only while IFBlock is SourceVarInfo; "@1X" then gives
// "GuessX". Long names are cut after that expansion.
std::string FlowVariableName(const VariableRec& v) {
  std::string name = v.Name.str();
  if (!name.empty() && name[0] == '@') {
    if (v.Extras().IFBlock == SourceVarInfo && name.size() > 1 && name[1] >= '1' && name[1] <= '3') {
      static const char* const kinds[] = {"Guess", "Lower", "Upper"};
      name = kinds[name[1] - '1'] + name.substr(2);
    } else {
      name = FixAtSigns(name);
    }
  }
  if (name.size() > MaxNameLength) name.resize(MaxNameLength);
  return name;
}

// The sign is written separately from the magnitude, so positive values start with a blank and
// line up with negative ones.
std::string FlowResidualText(Extended value) {
  if (std::fabs(value) > NotSetLimit) return "*****";
  if (std::fabs(value) < 1E-999L) return " 0.000E+00";
  return (value < 0 ? "-" : " ") + FormatValue(DecForm{0, 4}, std::fabs(value));
}

// 3 for an equation with a zero CountUse, 1 when converged, 2 otherwise. Either test suffices:
// with a tolerance of 1E-6, an absolute residual of 5E-10 passes whatever the relative one is.
Integer FlowEquationState(const EquationRec& e) {
  if (e.CountUse == 0) return 3;
  const Extended tol = ActiveStopCriteria.ResidTol;
  if (std::fabs(e.RelRes) <= tol || std::fabs(e.Res) <= tol / 1000) return 1;
  return 2;
}

// Follows the same PVarNo rule as TreeBuilder, but changes no extras.
std::vector<VariableRec*> FlowEquationVariables(BlockRec& block, const EquationRec& e) {
  std::vector<VariableRec*> list;
  for (Integer varNo : VariableOperands(e, false)) {
    VariableRec* v = BlockVariableAt(&block, varNo);
    if (v && block.doComplex && e.EType == imagPart && v->Extras().PVarNo > 0) v = BlockVariableAt(&block, v->Extras().PVarNo);
    if (v && std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
  }
  return list;
}

// Mode 0 leaves the list as it stands, without restoring an earlier order; 1 sorts ascending,
// other modes descending. Column 1 orders by source number, not by label.
void SortFlowVariables(std::vector<VariableRec*>& list, Integer column, Integer sortMode) {
  if (sortMode == 0 || (column != 0 && column != 1)) return;
  const bool ascending = sortMode == 1;
  // Descending order swaps the operands instead of negating the result, which keeps the comparison
  // strict and ties in their previous order.
  std::stable_sort(list.begin(), list.end(), [&](const VariableRec* a, const VariableRec* b) {
    if (column == 0) return ascending ? UpperName(a) < UpperName(b) : UpperName(b) < UpperName(a);
    return ascending ? a->Extras().IFBlock < b->Extras().IFBlock : b->Extras().IFBlock < a->Extras().IFBlock;
  });
}

// Repeated use of one column cycles 1, 2, 0; a different column starts at 1.
Integer NextFlowSortMode(Integer sortMode, Integer column, Integer lastColumn) {
  if (column != lastColumn) return 1;
  return (sortMode + 1) % 3;
}

// Rows are numbered from 0 through blocks, groups and equations as if fully expanded. One block
// with groups of 2 and 3 equations has its groups at rows 1 and 4 and 8 rows in total: from 2
// searches only the second group, and from 7 starts over at 1. The stored name is compared, not
// the displayed one, and no match gives a default hit.
FlowFindHit FindInFlowTree(const std::vector<FlowBlockNode>& tree, const std::string& name, Integer from) {
  const std::string wanted = AsciiUpperText(name);
  Integer total = 0;
  for (const FlowBlockNode& b : tree) {
    ++total;
    for (const FlowGroupRec& g : b.Groups) total += 1 + static_cast<Integer>(g.Eqns.size());
  }
  if (from >= total - 1) from = 1;
  Integer position = -1;
  for (std::size_t bi = 0; bi < tree.size(); ++bi) {
    ++position;
    for (std::size_t gi = 0; gi < tree[bi].Groups.size(); ++gi) {
      ++position;
      const Integer groupPosition = position;
      // Advanced before the skip below, so passed-over groups still count their equation rows.
      position += static_cast<Integer>(tree[bi].Groups[gi].Eqns.size());
      if (groupPosition < from) continue;
      const auto& vars = tree[bi].Groups[gi].VarList;
      for (std::size_t r = 0; r < vars.size(); ++r)
        if (AsciiUpperText(vars[r]->Name.str()) == wanted)
          return FlowFindHit{groupPosition, bi, gi, static_cast<Integer>(r)};
    }
  }
  return {};
}
