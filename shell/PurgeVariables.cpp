#include "shell/PurgeVariables.h"

#include <algorithm>

#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"
#include "windows/SolutionState.h"

namespace {

// Calls f with a reference to every main-block variable number held outside
// the blocks. The same walk marks (reading) and renumbers (writing), so the
// two can never disagree about what counts as a reference.
template <typename F>
void ForEachMainReference(F&& f) {
  for (Integer kind : {TableKindParametric, TableKindIntegral}) {
    TTableStore* store = TableStores[kind];
    if (store == nullptr) continue;
    store->MultipleTableRefresh();
    for (MultipleTableRec* table : store->Tables) {
      if (table == nullptr) continue;
      for (TDataLink* l = table->FirstLink; l != nullptr; l = l->Next) f(l->VarNo);
      if (kind == TableKindParametric) {
        f(table->FirstRunVarNo);
        f(table->LastRunVarNo);
      }
    }
  }

  // Traced variables keep their histories.
  for (std::size_t i = 1; i < TracedVarNos.size() && i <= static_cast<std::size_t>(TracedCount); ++i)
    f(TracedVarNos[i]);

  auto objectRefs = [&f](PlotObjectRec& o) {
    for (SmallInt& n : o.VarNo) f(n);
    f(o.LineColorVarNo);
    f(o.FillColorVarNo);
    f(o.AngleVarNo);
    f(o.LineVarNo);
    f(o.TransparentVarNo);
    f(o.FillStyleVarNo);
    f(o.HideVarNo);
  };
  for (auto& o : DiagramLists.ObjectList)
    if (o) objectRefs(*o);
  for (auto& t : DiagramLists.TextList) {
    if (!t) continue;
    f(t->VarNo);
    f(t->VarNo_Left);
    f(t->VarNo_Top);
    f(t->ColorVarNo);
    f(t->HideVarNo);
  }
  for (auto& b : DiagramLists.ButtonList) {
    if (!b) continue;
    f(b->HideVarNo);
    for (SmallInt& n : b->VarNo) f(n);
  }
  for (auto& c : DiagramLists.CheckButtonList) {
    if (!c) continue;
    f(c->HideVarNo);
    for (Integer& n : c->VarNo) f(n);
  }
  for (auto& r : DiagramLists.RadioGroupList) {
    if (!r) continue;
    f(r->HideVarNo);
    f(r->FillColorVarNo);
    for (Integer& n : r->VarNo) f(n);
  }
  for (auto& h : DiagramLists.HotAreaList)
    if (h)
      for (Integer& n : h->VarNo) f(n);

  // Curves of the Parametric and Integral tables name their columns by
  // variable number; Lookup and Arrays curves by column position. A fitted
  // curve carries its source's kind below the thousands.
  auto tableKindOfCurve = [](SmallInt tableNo) -> Integer {
    if (tableNo > 0) return tableNo;
    if (tableNo <= -999) return ((tableNo % 1000) + 1000) % 1000;
    return 0;
  };
  for (auto& plot : PlotList) {
    if (!plot) continue;
    for (PlotInfoRec* c = plot->PlotWInfo.FirstPlotInfo; c != nullptr; c = c->next) {
      const Integer kind = tableKindOfCurve(c->TableNo);
      if (kind == TableKindParametric || kind == TableKindIntegral) {
        f(c->AxisVar[0]);
        f(c->AxisVar[1]);
        f(c->ContourVarNo);
        f(c->ContourColorVarNo);
      }
    }
    for (SmallInt& n : plot->PlotWInfo.MinMaxVarNo) f(n);
    for (SmallInt& n : plot->MinMaxVarNo) f(n);
    // The plot shown works on a copy of its settings, which is stored back
    // later: it must follow the same numbers.
    if (PlotWork.Lists == plot.get()) {
      for (SmallInt& n : PlotWork.PlotWInfo.MinMaxVarNo) f(n);
      for (SmallInt& n : PlotWork.UndoPlotWInfo.MinMaxVarNo) f(n);
    }
    for (auto& t : plot->PlotTextList)
      if (t) f(t->VarNo);
    for (auto& o : plot->PlotObjectList)
      if (o) objectRefs(*o);
  }
}

// Marks the variables named as limits of another and the DUPLICATE templates.
void MarkBlockReferences(const BlockRec& block, std::vector<bool>& used) {
  const Integer n = block.NVars;
  auto mark = [&](Integer k) {
    if (k >= 1 && k <= n) used[static_cast<std::size_t>(k)] = true;
  };
  for (Integer k = 1; k <= n; ++k) {
    VariableHndl v = BlockVariableAt(block, k);
    if (v == nullptr) continue;
    if (v->InUse != 0 || v->Extras().inStatus) mark(k);
    mark(v->GuessVarNo);
    mark(v->LowerVarNo);
    mark(v->UpperVarNo);
  }
}

Integer CountUnused(const std::vector<bool>& used) {
  return static_cast<Integer>(std::count(used.begin() + 1, used.end(), false));
}

// The blocks a purge looks at besides the main block.
bool IsPurgeableSubprogram(const BlockRec* b) { return b != nullptr && b != MainBlock && !b->isExternal; }

SmallInt Mapped(const std::vector<SmallInt>& map, Integer old) {
  if (old < 1 || old >= static_cast<Integer>(map.size())) return 0;
  return map[static_cast<std::size_t>(old)];
}

// Keeps the used variables of a block in their order, numbered from 1; frees
// the others; rebuilds the name hash and renumbers the block's own references.
// Returns the old-to-new map.
std::vector<SmallInt> CompactBlock(BlockRec& block, const std::vector<bool>& used) {
  const Integer n = block.NVars;
  std::vector<SmallInt> map(static_cast<std::size_t>(n) + 1, 0);
  VariableArray kept(1, nullptr);
  for (Integer k = 1; k <= n; ++k) {
    VariableHndl& slot = block.Variable[static_cast<std::size_t>(k)];
    if (slot == nullptr) continue;
    if (used[static_cast<std::size_t>(k)]) {
      kept.push_back(slot);
      map[static_cast<std::size_t>(k)] = static_cast<SmallInt>(kept.size() - 1);
    } else {
      delete slot;
    }
    slot = nullptr;
  }
  const Integer count = static_cast<Integer>(kept.size()) - 1;
  std::fill(block.VarNameHashHndl.begin(), block.VarNameHashHndl.end(), SmallInt{0});
  ResetVariableNameIndex(block);
  if (block.Variable.size() < kept.size()) block.Variable.resize(kept.size(), nullptr);
  std::fill(block.Variable.begin(), block.Variable.end(), nullptr);
  block.NVars = static_cast<SmallInt>(count);
  for (Integer k = 1; k <= count; ++k) {
    VariableHndl v = kept[static_cast<std::size_t>(k)];
    block.Variable[static_cast<std::size_t>(k)] = v;
    InsertVariableName(block, k);
    v->GuessVarNo = Mapped(map, v->GuessVarNo);
    v->LowerVarNo = Mapped(map, v->LowerVarNo);
    v->UpperVarNo = Mapped(map, v->UpperVarNo);
    v->SetExtra(&VariableExtrasRec::PVarNo, Mapped(map, v->Extras().PVarNo));
    v->DebugUse = 0;
  }
  for (SmallInt& k : block.VarNoIns) k = Mapped(map, k);
  for (SmallInt& k : block.VarNoOuts) k = Mapped(map, k);
  // The compiled lists are rebuilt by the compile that follows a purge.
  block.NAlphaVar = 0;
  block.NVarRefNo = 0;
  block.CommonVarList.clear();
  return map;
}

// The analysis tools' stored choices name variables by number: the removed
// ones drop out of the lists, the others follow.
void RenumberAnalysisChoices(const std::vector<SmallInt>& map) {
  MinMaxSettingsRec& m = MinMaxSettings;
  m.ObjectiveVar = Mapped(map, m.ObjectiveVar);
  Integer kept = 0;
  for (Integer i = 1; i <= m.IndepCount && i <= MinMaxIndependentListSize; ++i)
    if (const SmallInt n = Mapped(map, m.IndepVars[i]); n > 0) m.IndepVars[++kept] = n;
  for (Integer i = kept + 1; i <= MinMaxIndependentListSize; ++i) m.IndepVars[i] = 0;
  m.IndepCount = static_cast<SmallInt>(kept);
  for (Integer i = 0; i < 10; ++i) m.IndepVarsOld[i] = m.IndepVars[i + 1];

  UncertaintySettingsRec& u = UncertaintySettings;
  kept = 0;
  for (Integer k = 1; k <= u.NMeasured && k <= MaxUncertaintyMeasured; ++k) {
    const SmallInt n = Mapped(map, u.MeasuredVarNos[k]);
    if (n <= 0) continue;
    ++kept;
    u.MeasuredVarNos[kept] = n;
    u.UncertaintyFromVar[kept] = Mapped(map, u.UncertaintyFromVar[k]);
    u.Flags[kept] = u.Flags[k];
  }
  u.NMeasured = kept;
  kept = 0;
  for (Integer k = 1; k <= u.NCalculated && k <= MaxUncertaintyCalculated; ++k)
    if (const SmallInt n = Mapped(map, u.CalculatedVarNos[k]); n > 0) u.CalculatedVarNos[++kept] = n;
  u.NCalculated = kept;
}

}  // namespace

std::vector<bool> UsedVariables(const BlockRec& block) {
  std::vector<bool> used(static_cast<std::size_t>(std::max<Integer>(block.NVars, 0)) + 1, false);
  MarkBlockReferences(block, used);
  if (&block == MainBlock) {
    const Integer n = block.NVars;
    ForEachMainReference([&](auto& k) {
      if (k >= 1 && k <= n) used[static_cast<std::size_t>(k)] = true;
    });
  }
  return used;
}

PurgeCounts CountUnusedVariables() {
  PurgeCounts counts;
  if (MainBlock != nullptr) counts.UnusedVariables = CountUnused(UsedVariables(*MainBlock));
  for (BlockRec* b : BlockList) {
    if (!IsPurgeableSubprogram(b)) continue;
    if (b->inUse) counts.UnusedVariables += CountUnused(UsedVariables(*b));
    else ++counts.UnusedSubprograms;
  }
  return counts;
}

std::string UnusedSubprogramsText(Integer count) {
  if (count <= 0) return std::string();
  return " and " + std::to_string(count) + " unused Subprogram" + (count > 1 ? "s" : "");
}

void RenumberMainVariableReferences(const std::vector<SmallInt>& map) {
  ForEachMainReference([&](auto& k) {
    if (k >= 1) k = Mapped(map, k);
  });
  if (TTableStore* parametric = TableStores[TableKindParametric]) {
    for (MultipleTableRec* table : parametric->Tables)
      for (TDataLink* l = table ? table->FirstLink : nullptr; l != nullptr; l = l->Next) l->Mark = 0;
    // The column-to-variable map of the current table follows its columns.
    if (parametric->MultipleTableID > 0) parametric->SelectTable(parametric->MultipleTableID);
  }
  RenumberAnalysisChoices(map);
  // The Key Variables order keeps the variables that stay.
  Integer keys = 0;
  for (Integer i = 1; i <= KeyVariableList.Count && i <= MaxKeyVariables; ++i)
    if (const SmallInt n = Mapped(map, KeyVariableList.VarNo[static_cast<std::size_t>(i)]); n > 0)
      KeyVariableList.VarNo[static_cast<std::size_t>(++keys)] = n;
  for (Integer i = keys + 1; i <= MaxKeyVariables; ++i) KeyVariableList.VarNo[static_cast<std::size_t>(i)] = 0;
  KeyVariableList.Count = keys;
  // A variable's comment line moves with it.
  std::vector<std::string> comments(1);
  for (std::size_t old = 1; old < map.size(); ++old) {
    if (map[old] == 0) continue;
    if (comments.size() <= static_cast<std::size_t>(map[old])) comments.resize(static_cast<std::size_t>(map[old]) + 1);
    if (old < VariableComments.size()) comments[static_cast<std::size_t>(map[old])] = VariableComments[old];
  }
  VariableComments = std::move(comments);
}

void (*ReportPurgeHook)(const std::vector<SmallInt>& map) = nullptr;

std::vector<SmallInt> PurgeUnusedVariables() {
  if (MainBlock == nullptr) return {};
  const std::vector<SmallInt> mainMap = CompactBlock(*MainBlock, UsedVariables(*MainBlock));
  RenumberMainVariableReferences(mainMap);
  if (ReportPurgeHook != nullptr) ReportPurgeHook(mainMap);
  // Arrays tables show the arrays of the last solve by position; the next
  // solve makes them again.
  CloseTableStore(TableKindArrays);

  std::vector<BlockRec*> kept;
  kept.reserve(BlockList.size());
  for (BlockRec* b : BlockList) {
    if (b == nullptr) continue;
    if (IsPurgeableSubprogram(b)) {
      if (!b->inUse) {
        DisposeBlock(b);
        continue;
      }
      CompactBlock(*b, UsedVariables(*b));
      // Shared variables name their main-block partner.
      for (Integer k = 1; k <= b->NVars; ++k)
        if (VariableHndl v = BlockVariableAt(*b, k)) v->SetExtra(&VariableExtrasRec::CommonVarNo, Mapped(mainMap, v->Extras().CommonVarNo));
    }
    kept.push_back(b);
  }
  BlockList = std::move(kept);
  for (std::size_t i = 0; i < BlockList.size(); ++i) BlockList[i]->Tag = static_cast<SmallInt>(i);
  return mainMap;
}
