/*
 * Copies the state of the open model into the plain records the LaTeX report writer works on.
 * Small builders turn variables, parameters, blocks, modules, functions and tables into entries,
 * SolutionOf picks among them by the selected Solution tabs, and GatherLatexReportContent puts
 * everything together. The data comes from shared globals such as MainBlock, TableStores and
 * ErrorNo. Reading a table changes the store's selected table, so the gathering code selects the
 * earlier one again afterwards. Pictures are not copied but written later through callbacks.
 */
#include "reports/ui/LatexReportSources.h"

#include <QTextDocument>

#include "analysis/AnalysisResults.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "reports/latex/LatexText.h"
#include "uikit/ReportRichText.h"
#include "uikit/TPrintDlg.h"
#include "uikit/TReportEdit.h"
#include "reports/ui/TReportForm.h"
#include "tables/ArraysTables.h"
#include "tables/TableStore.h"
#include "windows/SolutionLayout.h"
#include "windows/SolutionState.h"
#include "uikit/WindowHost.h"

using namespace latex;

namespace {

constexpr Extended UnknownMarker = -9999;

// varNo is the variable's number in the main block, used to fetch the ready LaTeX uncertainty
// text; 0 leaves that text out. The plain uncertainty numbers are copied in either case.
LatexReportEntry EntryOf(const VariableRec& v, Integer varNo) {
  LatexReportEntry e;
  e.Name = v.Name.str();
  e.Value = v.Value;
  e.HoldValue = v.HoldValue;
  e.DisplayF = v.DisplayF;
  e.Units = v.Units.str();
  e.Show = v.Extras().Show;
  e.IsString = v.isStringVar;
  if (v.isStringVar) {
    std::string text = VariableValueText(v);
    // The value text comes quoted.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    e.StringValue = text;
  }
  e.UncertaintyValue = v.Extras().Uncertainty;
  e.RelativeUncertainty = v.Extras().RelativeUC;
  if (varNo > 0 && DoingUncertainty && !v.isStringVar) e.Uncertainty = UncertaintyToLaTeX(varNo);
  return e;
}

LatexReportEntry EntryOf(const ParRec& p) {
  LatexReportEntry e;
  e.Name = p.Name.str();
  e.Value = p.Value;
  e.HoldValue = p.Value;
  e.DisplayF = p.DisplayF;
  e.Units = p.Units.str();
  e.Show = p.Show;
  e.IsString = p.IsStringVar;
  // For a string parameter, Value holds a string pool number instead of a quantity, so it is cast
  // back to an integer and looked up.
  if (p.IsStringVar) e.StringValue = PooledString(static_cast<Integer>(p.Value));
  return e;
}

LatexVariablesTable BlockTable(BlockRec& b, Boolean main) {
  LatexVariablesTable t;
  if (!main) t.BlockName = b.Name.str();
  // AlphaVar is used from slot 1 and holds variable numbers in display order. The second bound
  // guards against a count larger than the vector.
  for (Integer i = 1; i <= b.NAlphaVar && i < Integer(b.AlphaVar.size()); ++i) {
    const Integer n = b.AlphaVar[std::size_t(i)];
    // Only main block numbers are passed on to EntryOf; a subprogram's own numbers would point at
    // unrelated main block variables.
    if (const VariableRec* v = BlockVariableAt(b, n)) t.Items.push_back(EntryOf(*v, main ? n : 0));
  }
  return t;
}

LatexVariablesTable KeyTable() {
  LatexVariablesTable t;
  t.Kind = LatexVariablesKind::KeyVariables;
  if (!MainBlock) return t;
  // The list is rebuilt first, so that the loop below does not read key variables from an earlier
  // state.
  RebuildKeyVariableList();
  for (Integer k = 1; k <= KeyVariableList.Count && k <= MaxKeyVariables; ++k) {
    const Integer n = KeyVariableList.VarNo[std::size_t(k)];
    const VariableRec* v = BlockVariableAt(*MainBlock, n);
    if (!v) continue;
    LatexReportEntry e = EntryOf(*v, n);
    if (n >= 0 && std::size_t(n) < VariableComments.size()) e.KeyDescription = VariableComments[std::size_t(n)];
    t.Items.push_back(e);
  }
  return t;
}

LatexVariablesTable UncertaintyTable() {
  LatexVariablesTable t;
  t.Kind = LatexVariablesKind::Uncertainty;
  if (!MainBlock) return t;
  const UncertaintyResultsRec& r = UncertaintyResults;
  // Positions count from 1 here: i is the calculated variable's row in Partial and k, further
  // down, the measured variable's column.
  for (Integer i = 1; i <= r.NCalculated && i <= MaxUncertaintyCalculated; ++i) {
    const VariableRec* y = BlockVariableAt(*MainBlock, r.CalculatedVarNos[i]);
    if (!y) continue;
    LatexUncertaintyResult result{EntryOf(*y, r.CalculatedVarNos[i])};
    // The measured variables in alphabetical order.
    for (Integer a = 1; a <= MainBlock->NAlphaVar && a < Integer(MainBlock->AlphaVar.size()); ++a) {
      const Integer n = MainBlock->AlphaVar[std::size_t(a)];
      const Integer k = UncertaintyMeasuredPos(n);
      const VariableRec* x = BlockVariableAt(*MainBlock, n);
      // Walking the alphabetical list and asking for each position gives sorted terms; variables
      // that are not measured fail the range test and drop out.
      if (k < 1 || k > MaxUncertaintyMeasured || !x) continue;
      result.Terms.push_back({EntryOf(*x, n), r.Partial[i][k]});
    }
    t.Uncertainty.push_back(std::move(result));
  }
  return t;
}

std::vector<LatexVariablesTable> ModuleTables(BlockRec& module) {
  std::vector<LatexVariablesTable> tables;
  if (!MainBlock) return tables;
  // Instances are tried upwards from 1, and the first one without variables ends the search: with
  // variables in instances 1 and 2 but none in 3, two tables result.
  for (Integer instance = 1; instance < 10000; ++instance) {
    LatexVariablesTable t;
    t.Kind = LatexVariablesKind::Module;
    t.BlockName = module.Name.str();
    t.Instance = instance;
    // The call statements are stored from index 0, so instance 1 reads element 0; an instance
    // beyond the list keeps an empty statement.
    if (std::size_t(instance) <= module.CallStatementList.size())
      t.CallStatement = module.CallStatementList[std::size_t(instance - 1)];
    bool any = false;
    for (Integer a = 1; a <= MainBlock->NAlphaVar && a < Integer(MainBlock->AlphaVar.size()); ++a) {
      const Integer n = MainBlock->AlphaVar[std::size_t(a)];
      const VariableRec* v = BlockVariableAt(*MainBlock, n);
      Integer b = 0, k = 0;
      std::string local;
      // Module variables live in the main block under composed names. ParseModuleLocal splits such
      // a name into module tag, instance and local name, and only a match on both numbers belongs
      // to this table.
      if (!v || !ParseModuleLocal(v->Name.view(), b, k, &local) || b != module.Tag || k != instance) continue;
      LatexReportEntry e = EntryOf(*v, 0);
      e.Name = local;
      t.Items.push_back(e);
      any = true;
    }
    if (!any) break;
    tables.push_back(std::move(t));
  }
  return tables;
}

LatexVariablesTable FunctionTableOf(FunctionRec& f) {
  LatexVariablesTable t;
  t.Kind = LatexVariablesKind::Function;
  t.BlockName = f.Name.str();
  t.Procedure = f.NOuts > 0;
  ParRecHndl p = f.FirstParHndl;
  // With outputs present the first parameter record is no table row, so the walk starts at the
  // second; without outputs the first one is kept.
  if (t.Procedure && p) p = p->next;
  for (; p; p = p->next) t.Items.push_back(EntryOf(*p));
  return t;
}

LatexSolution SolutionOf(TSolutionState* state) {
  LatexSolution s;
  s.ShowLocal = ActiveFormatInfo.ShowLocal;
  s.UseArrayWindow = ActiveFormatInfo.UseArrayWindow && MainBlock && MainBlock->UseArrayTable;
  // Tabs count only when there are at least two and local variables are shown. Otherwise the main
  // block alone is the solution, whatever PrintSelected says.
  const bool tabs = state && state->TabsVisible && state->Tabs.size() > 1 && s.ShowLocal;
  s.TabCount = state ? std::max<Integer>(1, Integer(state->Tabs.size())) : 1;
  if (!tabs) {
    if (MainBlock) s.Tables.push_back(BlockTable(*MainBlock, true));
    return s;
  }
  for (std::size_t i = 0; i < state->Tabs.size() && i < state->PrintSelected.size(); ++i) {
    if (!state->PrintSelected[i]) continue;
    const Integer object = state->Tabs[i].Object;
    // Object tells what a tab shows: 0 is the main block, two constants mark the key variables and
    // uncertainty tabs, other positive values index BlockList and negative ones FunctionTable. The
    // constants are tested before the signs, so that they are not taken for an index.
    if (object == 0) {
      if (MainBlock) s.Tables.push_back(BlockTable(*MainBlock, true));
    } else if (object == KeyVariablesTabObject) {
      s.Tables.push_back(KeyTable());
    } else if (object == UncertaintyTabObject) {
      s.Tables.push_back(UncertaintyTable());
    } else if (object > 0 && std::size_t(object) < BlockList.size() && BlockList[std::size_t(object)]) {
      BlockRec& b = *BlockList[std::size_t(object)];
      if (b.isSubProgram) {
        s.Tables.push_back(BlockTable(b, false));
      } else {
        // One module tab can give several tables, one for each instance, while a subprogram gives
        // exactly one.
        for (LatexVariablesTable& t : ModuleTables(b)) s.Tables.push_back(std::move(t));
      }
    } else if (object < 0 && -object <= MaxFunctions && FunctionTable[-object]) {
      FunctionRec& f = *FunctionTable[-object];
      // External functions and those not called are left out even when their tab is selected.
      if (!f.isExternal && f.Called) s.Tables.push_back(FunctionTableOf(f));
    }
  }
  return s;
}

// id counts from 1 and must name an existing table, as rec is used unchecked. The table stays
// selected on return; the caller has to select the earlier one again.
LatexTable TableOf(TTableStore& store, Integer kind, Integer id) {
  LatexTable t;
  MultipleTableRec* rec = store.Table(id);
  t.Kind = kind;
  t.Name = rec->Name.str();
  if (rec->PrintDescription) t.Description = rec->Description.str();
  t.FirstRowNumber = kind == TableKindArrays ? rec->MinArrayNumber : 1;
  store.SelectTable(id);
  const Integer rows = TableRows[kind];
  t.Rows = std::max<Integer>(rows, 0);
  t.SumRow = kind == TableKindParametric && ActiveFormatInfo.ShowSum;
  // The store's extra row count is set to match the sum row while the cells are read, and put back
  // at the end so that the window's own setting survives.
  const Integer holdExtra = store.NExtraRows;
  if (kind == TableKindParametric) store.NExtraRows = t.SumRow ? 1 : 0;
  for (const TRowInfoItem& r : rec->RowInfo) t.RowColours.push_back(r.ColorNo);
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
    LatexTableColumn c;
    c.Title = l->Title.str();
    c.BackColour = l->BackColorIndex;
    if (kind == TableKindParametric && MainBlock) {
      if (const VariableRec* v = BlockVariableAt(*MainBlock, l->VarNo)) {
        // An empty title, or one starting with a carriage return, gives way to the variable's
        // name.
        if (c.Title.empty() || c.Title.front() == '\r') c.Title = v->Name.str();
        c.VarUnits = v->Units.str();
      }
    }
    if (kind == TableKindArrays) c.AutoUnits = ArraysColumnAutoUnits(rec->Name.view(), *l);
    // The sum row follows the last data row: with 10 rows and ShowSum on, r runs to 11 and row 11
    // holds the sums.
    for (Integer r = 1; r <= t.Rows + (t.SumRow ? 1 : 0); ++r) {
      String255 text;
      Boolean entered = false;
      // Reading a cell may set ErrorNo; the value from before is put back so that one bad cell
      // does not count as an error of the report.
      const Integer holdError = ErrorNo;
      store.GetMyCell(0, r, l->Column, text, 255, entered, 2);
      ErrorNo = holdError;
      std::string cell = text.str();
      // The value alone: its uncertainty is written below as LaTeX.
      if (kind == TableKindParametric) cell = cell.substr(0, cell.find('\xB1'));
      // Empty and undefined cells become one blank, which also keeps them from getting an
      // uncertainty below.
      if (cell.empty() || cell == "not defined" || (l->isStrVar && cell == "??")) cell = " ";
      // The uncertainty of a Parametric cell, when the window shows them.
      if (kind == TableKindParametric && store.ShowUncertainty && !l->UncertData.empty() && cell != " " &&
          l->UncertaintyPos >= 0 && MainBlock) {
        // Data row r reads element r - 1, the sum row its own field. A row beyond the stored data
        // yields NotSetValue and stays a bare value.
        const Extended u = r > t.Rows ? l->SumUncertainty
                                      : std::size_t(r - 1) < l->UncertData.size() ? l->UncertData[std::size_t(r - 1)]
                                                                                  : NotSetValue;
        const VariableRec* v = BlockVariableAt(*MainBlock, l->VarNo);
        // The whole cell becomes one math expression: 12.5 with an uncertainty formatted as 0.2
        // gives ${12.5\pm 0.2}$.
        if (u != NotSetValue && v) cell = "${" + cell + "\\pm " + FormatNumber(v->DisplayF, u) + "}$";
      }
      c.Cells.push_back(cell);
      c.Entered.push_back(kind == TableKindParametric && entered);
    }
    t.Columns.push_back(std::move(c));
  }
  store.NExtraRows = holdExtra;
  return t;
}

}  // namespace

TSolutionState* LatexSolutionState() {
  TWindowHost* host = WindowHost();
  return host ? host->SolutionState() : nullptr;
}

Boolean LatexModelSolved() { return LatexSolutionState() != nullptr && ModelSolved && MainBlock != nullptr; }

Boolean LatexSolutionHasTabs() {
  TSolutionState* s = LatexSolutionState();
  return s && ActiveFormatInfo.ShowLocal && s->Tabs.size() > 1;
}

std::vector<MultipleTableRec*> LatexTablesOf(Integer kind) {
  std::vector<MultipleTableRec*> out;
  if (kind < 1 || kind > NTableKinds || !TableStores[kind]) return out;
  for (MultipleTableRec* t : TableStores[kind]->Tables)
    if (t) out.push_back(t);
  return out;
}

std::vector<MultiplePlotRec*> LatexPlots() {
  std::vector<MultiplePlotRec*> out;
  if (!WindowHost() || !WindowHost()->HasPlotWindow()) return out;
  for (const auto& p : PlotList)
    if (p) out.push_back(p.get());
  return out;
}

Boolean LatexDiagramHasItems() {
  PrintSection s;
  // The hook may be unset, in which case the diagram counts as empty; otherwise it fills s, and
  // both its result and Enabled must be true.
  return DiagramPrintSectionHook && DiagramPrintSectionHook(s) && s.Enabled;
}

Boolean* LatexDiagramPrintFlag() {
  TWindowHost* host = WindowHost();
  return host ? host->DiagramPrintFlag() : nullptr;
}

std::string LatexReportWindowText() {
  auto* report = qobject_cast<TReportForm*>(WindowTable[ReportWindowNo]);
  if (!report || !report->Editor) return {};
  // The refresh has to come before the text is taken, or old values would be reported.
  report->Editor->UpdateReportContent();
  QString text = report::VisibleText(*report->Editor->document());
  text.remove(QChar(0xFFFC));  // pictures have no text
  text.replace('\n', "\r\n");
  return Utf16ToCp1252(text.toStdU16String());
}

LatexReportContent GatherLatexReportContent(const std::string& equations) {
  LatexReportContent c;
  c.Equations = equations;
  c.HasDiagram = LatexDiagramHasItems();
  c.HasSolution = LatexModelSolved();
  if (c.HasSolution) c.Solution = SolutionOf(LatexSolutionState());
  c.PrintHiliteTable = {ActiveFormatInfo.PrintHiliteTable[0], ActiveFormatInfo.PrintHiliteTable[1]};
  c.HiliteTableColorNo = {ActiveFormatInfo.HiliteTableColorNo[0], ActiveFormatInfo.HiliteTableColorNo[1]};
  // This order of kinds is also the order in which the tables enter the report.
  for (Integer kind : {TableKindArrays, TableKindParametric, TableKindIntegral, TableKindLookup}) {
    TTableStore* store = kind <= NTableKinds ? TableStores[kind] : nullptr;
    if (!store || store->Tables.empty()) continue;
    // TableOf selects each table it reads, so the current selection is kept here and restored
    // after the loop. An id below 1 means there was none to restore.
    const Integer held = store->MultipleTableID;
    for (std::size_t i = 0; i < store->Tables.size(); ++i)
      if (store->Tables[i] && store->Tables[i]->PrintSelected)
        c.Tables.push_back(TableOf(*store, kind, Integer(i) + 1));
    if (held >= 1) store->SelectTable(held);
  }
  const std::vector<MultiplePlotRec*> plots = LatexPlots();
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (!plots[i]->PrintSelected) continue;
    LatexPlot p;
    // Numbers count unselected plots too: if only the third plot is selected, it is still number
    // 3, in its caption and for WritePlot.
    p.Number = Integer(i) + 1;
    p.Caption = PlotItemName(plots[i]->UserCaption.str(), p.Number);
    if (plots[i]->PlotWInfo.PrintDescription) p.Description = plots[i]->PlotWInfo.Description.str();
    c.Plots.push_back(p);
  }
  c.ReportText = LatexReportWindowText();
  // The window host is looked up when the picture is written, not now, so a host that has gone by
  // then gives false instead of a stale pointer.
  c.WritePlot = [](Integer n, const std::string& native, Integer quality, Boolean colour) {
    TWindowHost* host = WindowHost();
    return host != nullptr && host->WritePlotPicture(n, native, quality, colour);
  };
  c.WriteDiagram = [](const std::string& native, Integer quality, Boolean colour) {
    TWindowHost* host = WindowHost();
    return host != nullptr && host->WriteDiagramPicture(native, quality, colour);
  };
  return c;
}
