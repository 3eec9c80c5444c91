// The main window's commands that show result windows, and the windows a
// model names for showing or hiding when a calculation ends.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextEdit>

#include "app/ShellFrontEndHost.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "app/HeldValues.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "platform/FileIO.h"
#include "plots/ui/PlotPrintQt.h"
#include "plots/ui/TPlotForm.h"
#include "uikit/PrintEngine.h"
#include "reports/ui/TReportForm.h"
#include "uikit/TReportEdit.h"
#include "uikit/TPrintDlg.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "tables/TablePrinting.h"
#include "tables/TableStore.h"
#include "core/ServiceState.h"
#include "shell/ShellState.h"
#include "shell/ShowWindowRules.h"
#include "tables/ui/TTableForm.h"
#include "uikit/FocusReturn.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/VarInfoModel.h"
#include "windows/ui/TCalculator.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TInsertArrayDlg.h"
#include "windows/ui/TResidualForm.h"
#include "reports/ui/TFormattedForm.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

// HIDEWINDOW closes windows 1..12 after a calculation; the Computational
// Flow window is hidden by the directive itself while compiling.
constexpr Integer LastClosableWindowNo = 12;

}  // namespace

TSolutionForm* TZOV_D::SolutionForm() const { return qobject_cast<TSolutionForm*>(WindowTable[SolutionWindowNo]); }

void TZOV_D::ShowChildOnTop(TGForm* form) {
  if (form == nullptr) return;
  form->Show();
  if (!form->Floating() && form->SubWindow() != nullptr) {
    mdiArea_->setActiveSubWindow(form->SubWindow());
    form->SubWindow()->raise();
  } else {
    form->raise();
    form->activateWindow();
  }
  ActiveChildWindow = form;
}

void TZOV_D::Solution1Click() {
  TSolutionForm* solution = SolutionForm();
  if (solution == nullptr) return;
  doWindowControl(SolutionWindowNo);
  ShowChildOnTop(solution);
  RecordMacroLine("ShowWindow Solution");
}

TResidualForm* TZOV_D::ResidualForm() const { return qobject_cast<TResidualForm*>(WindowTable[ResidualsWindowNo]); }

TCompFlowForm* TZOV_D::FlowForm() const { return qobject_cast<TCompFlowForm*>(WindowTable[FlowWindowNo]); }

void TZOV_D::ShowFlowWindow() {
  TCompFlowForm* flow = FlowForm();
  if (flow == nullptr) return;
  doWindowControl(FlowWindowNo);
  ShowChildOnTop(flow);
}

void TZOV_D::FormattedEquations1Click() {
  TFormattedForm* formatted = FormattedForm();
  if (formatted == nullptr) return;
  ClearErrorState();
  AbortFlag = false;
  // A compile made only to show the equations keeps the last solution.
  const Boolean solved = ModelSolved;
  const HeldValues held;
  CompileIfChanged(false);
  held.Restore();
  const Boolean compiled = ErrorNo <= 0;
  if (compiled) {
    ModelSolved = solved;
    formatted->UndoUnitCheckEqns();
    formatted->JumptoEqn = true;
    doWindowControl(5);
    ShowChildOnTop(formatted);
  }
  if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
  // Recorded as asked for, like Solve: replayed, the line compiles the model
  // of its own time and shows the window or stops on its error.
  RecordMacroLine("ShowWindow Formatted");
}

void TZOV_D::ReportWindow1Click() {
  if (TGForm* report = WindowTable[ReportWindowNo]) ShowChildOnTop(report);
}

void TZOV_D::Calculator1Click() {
  if (calculator_ == nullptr) {
    calculator_ = new TCalculator(this);
    calculator_->OnSolve = [this] { Solve1Click(); };
    // Over the lower part of the main window, wholly on its screen; left to
    // itself the window manager may put it partly off the screen.
    QRect frame(QPoint(0, 0), calculator_->size() + QSize(16, 40));
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    frame.moveCenter(QPoint(client.center().x(), client.bottom() - frame.height() / 2 - 40));
    if (QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      if (frame.right() > area.right()) frame.moveRight(area.right());
      if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
      if (frame.left() < area.left()) frame.moveLeft(area.left());
      if (frame.top() < area.top()) frame.moveTop(area.top());
    }
    calculator_->move(frame.topLeft());
  }
  calculator_->show();
  calculator_->raise();
  calculator_->activateWindow();
  calculator_->FormActivate();
  calculator_->Editor->setFocus();
}

void TZOV_D::InsertModifyArray1Click() {
  TEquationForm* equations = EquationForm();
  if (equations == nullptr) return;
  ClearErrorState();
  CompileIfChanged(false);
  equations->RestartUndo();
  CurrentBlockScope scope(MainBlock);
  if (ErrorNo <= 0) {
    TInsertArrayDlg dialog(equations->Editor, this);
    ModalDialogs().Execute(dialog);
  }
}

namespace {

// The sections the Print dialog offers: the windows that exist, with their
// items' print flags set from the last choices.
std::vector<PrintSection> PrintSectionsOf(TZOV_D& main) {
  std::vector<PrintSection> out;
  auto choose = [](Integer tag, Boolean shown) {
    return PrintChoice[tag] == 0 ? false : PrintChoice[tag] == 1 ? true : shown;
  };
  if (TEquationForm* equations = main.EquationForm()) {
    PrintSection s;
    s.Tag = 1;
    s.Enabled = true;
    s.Checked = choose(1, equations->IsVisible);
    s.Print = [equations](Integer) { equations->Print(PrintWithLineNumbers); };
    out.push_back(std::move(s));
  }
  if (TSolutionForm* solution = main.SolutionForm(); solution && (ModelSolved || solution->IsVisible)) {
    TSolutionState& st = solution->State();
    PrintSection s;
    s.Tag = 2;
    s.Enabled = true;
    st.PrintSelected[0] = true;
    const Integer tabs = std::min<Integer>(Integer(st.Tabs.size()), MaxSolutionTabs);
    if (st.TabsVisible && tabs > 1) {
      for (Integer i = 0; i < tabs; ++i) {
        if (st.Tabs[std::size_t(i)].Text == KeyVariablesTabText) st.PrintSelected[std::size_t(i)] = true;
        s.Items.push_back({st.Tabs[std::size_t(i)].Text, &st.PrintSelected[std::size_t(i)]});
      }
    } else {
      for (std::size_t i = 1; i < st.PrintSelected.size(); ++i) st.PrintSelected[i] = false;
      s.Items.push_back({"Main", &st.PrintSelected[0]});
    }
    s.Print = [solution](Integer tab) { solution->Print(tab); };
    out.push_back(std::move(s));
  }
  if (TResidualForm* residuals = main.ResidualForm(); residuals && (ModelSolved || residuals->IsVisible)) {
    PrintSection s;
    s.Tag = 3;
    s.Enabled = true;
    s.Checked = choose(3, residuals->IsVisible);
    s.Print = [residuals](Integer) { residuals->Print(); };
    out.push_back(std::move(s));
  }
  if (TFormattedForm* formatted = FormattedForm(); formatted && MainBlock && MainBlock->FirstEqnHndl) {
    PrintSection s;
    s.Tag = 5;
    s.Enabled = true;
    s.Checked = choose(5, formatted->IsVisible);
    s.Print = [formatted](Integer) { formatted->Print(); };
    out.push_back(std::move(s));
  }
  const std::pair<Integer, Integer> kinds[] = {
      {TableKindParametric, 4}, {TableKindLookup, 6}, {TableKindArrays, 8}, {TableKindIntegral, 10}};
  for (const auto& [kind, tag] : kinds) {
    TTableForm* form = TableFormOf(&main, kind);
    TTableStore* store = TableStores[kind];
    if (!form || !store || store->Tables.empty()) continue;
    PrintSection s;
    s.Tag = tag;
    s.Enabled = true;
    for (MultipleTableRec* table : store->Tables) {
      if (!table) continue;
      if (PrintChoice[tag] == -1 && form->IsVisible && table->ID == store->MultipleTableID) table->PrintSelected = true;
      s.Items.push_back({table->Name.str(), &table->PrintSelected});
    }
    const Integer k = kind;
    s.Print = [k](Integer j) { PrintTable(k, j + 1, nullptr); };
    out.push_back(std::move(s));
  }
  if (TPlotForm* plots = PlotForm(); plots && plots->TabCount() > 0 && !PlotList.empty()) {
    PrintSection s;
    s.Tag = 9;
    s.Enabled = true;
    for (std::size_t j = 0; j < PlotList.size(); ++j) {
      MultiplePlotRec* plot = PlotList[j].get();
      if (!plot) continue;
      if (PrintChoice[9] == -1) plot->PrintSelected = true;
      s.Items.push_back({PlotItemName(plot->UserCaption.str(), Integer(j) + 1), &plot->PrintSelected});
    }
    s.Print = [plots](Integer j) {
      plots->SelectTab(j);
      plots->CheckHotWire();
      if (auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget())) PrintCurrentPlot(*target);
    };
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

void TZOV_D::Print1Click() {
  if (RefuseWhenBusy() || IsPrinting) return;
  TSolutionForm* solution = SolutionForm();
  TResidualForm* residuals = ResidualForm();
  if (!(solution && solution->IsVisible) && !(residuals && residuals->IsVisible)) {
    const Boolean solved = ModelSolved;
    ClearErrorState();
    CompileIfChanged(false);
    ClearErrorState();
    ModelSolved = solved;
  }
  if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
  TPlotForm* plots = PlotForm();
  const Integer heldPlot = CurrentPlotNo;
  QWidget* active = ActiveChildWindow;
  {
    // The print dialogs gone, the keyboard is back where the person was.
    const FocusReturn focus;
    {
      TPrintDlg dialog(PrintSectionsOf(*this), this);
      ModalDialogs().Execute(dialog);
    }
    if (plots && PlotForm() == plots && heldPlot >= 1 && heldPlot <= plots->TabCount()) plots->SelectTab(heldPlot - 1);
    if (active) {
      active->raise();
      active->setFocus();
    }
  }
  for (TGForm* form : WindowTable)
    if (form && form->IsVisible) form->update();
}

void TZOV_D::Residuals1Click() {
  if (!Ui().CtrlKeyDown()) {
    ShowFlowWindow();
    RecordMacroLine("ShowWindow CompFlow");
    return;
  }
  ResidualsWindow1Click();
}

void TZOV_D::ResidualsWindow1Click() {
  TResidualForm* residuals = ResidualForm();
  if (residuals == nullptr) return;
  doWindowControl(ResidualsWindowNo);
  ShowChildOnTop(residuals);
  RecordMacroLine("ShowWindow Residuals");
}

void EditVariablesInUnitsMode(BlockRec* block, const std::vector<Integer>& varNos) {
  if (block == nullptr || varNos.empty()) return;
  for (Integer n : varNos) {
    VariableHndl v = BlockVariableAt(*block, n);
    if (v != nullptr && v->Name.view().substr(0, 1) == "@") {
      ShowAlert(GetMessageText(467), 4, false);
      return;
    }
  }
  // The dialog lists the block's display list: it shows just these variables,
  // and the block gets its own list back afterwards.
  const VarRefNoArray heldList = block->AlphaVar;
  const SmallInt heldCount = block->NAlphaVar;
  Boolean accepted = false;
  {
    CurrentBlockScope scope(block);
    block->AlphaVar.assign(1, 0);
    for (Integer n : varNos) block->AlphaVar.push_back(static_cast<SmallInt>(n));
    block->NAlphaVar = static_cast<SmallInt>(varNos.size());
    VarInfoUnitsMode = true;
    VarInfoFromEquations = false;
    {
      TVarInfoDlg dialog(MainForm());
      accepted = ModalDialogs().Execute(dialog) == QDialog::Accepted;
    }
    VarInfoUnitsMode = false;
    block->AlphaVar = heldList;
    block->NAlphaVar = heldCount;
  }
  if (!accepted) return;
  // Units changed: every equation's unit check is due again.
  for (BlockRec* b : BlockList)
    if (b != nullptr)
      for (EquationRecHndl e = b->FirstEqnHndl; e != nullptr; e = e->NextEqn) e->UnitsOK = -9;
  if (MainForm() != nullptr) MainForm()->MarkChanged();
}

TDebugForm* TZOV_D::DebugForm() const { return qobject_cast<TDebugForm*>(WindowTable[DebugWindowNo]); }

void TZOV_D::ShowDebugWindow() {
  if (TDebugForm* debug = DebugForm()) ShowChildOnTop(debug);
}

void TZOV_D::OpenDebugWindow(BlockRec* block, Integer mode) {
  TDebugForm* debug = DebugForm();
  if (debug == nullptr) {
    debug = new TDebugForm(this);
    debug->AttachTo(mdiArea_);
    if (QMdiSubWindow* sub = debug->SubWindow()) sub->move(DebugPlacement.Left, DebugPlacement.Top);
    debug->OnShowFlow = [this] { ShowFlowWindow(); };
    debug->OnEditVariables = &EditVariablesInUnitsMode;
    debug->OnVariableInfo = [](VariableRec* v, BlockRec* b, Boolean) {
      for (Integer n = 1; b != nullptr && n <= b->NVars; ++n)
        if (b->Variable[static_cast<std::size_t>(n)] == v) EditVariablesInUnitsMode(b, {n});
    };
    WindowTable[DebugWindowNo] = debug;
  }
  debug->SetMode(static_cast<ModeType>(mode), block);
  ShowChildOnTop(debug);
}

namespace {

// Takes the Debug window out of the window table and frees it.
void DropDebugForm(TDebugForm* debug) {
  WindowTable[DebugWindowNo] = nullptr;
  if (ActiveChildWindow == debug) ActiveChildWindow = nullptr;
  debug->hide();
  // Its frame goes too: a modal loop entered before the deferred delete runs
  // would keep an empty frame on view.
  if (QMdiSubWindow* sub = debug->SubWindow()) {
    sub->hide();
    sub->deleteLater();
  } else {
    debug->deleteLater();
  }
}

}  // namespace

void TZOV_D::ReleaseDebugWindow() {
  TDebugForm* debug = DebugForm();
  if (debug == nullptr) return;
  const bool discard = debug->State().Mode != ChkUnitsMode;
  DropDebugForm(debug);
  if (discard) ClearCompiledModel(1);
}

// A discarded compiled model takes the equations the Residuals and Debug
// reports point at with it.
void ForgetReportsOnClear(Integer) {
  TZOV_D* main = MainForm();
  if (main == nullptr) return;
  if (TResidualForm* residuals = main->ResidualForm()) residuals->ClearDisplay();
  if (TCompFlowForm* flow = main->FlowForm()) flow->FreeTree();
  if (TDebugForm* debug = main->DebugForm()) DropDebugForm(debug);
}

void ForgetResultWindows() {
  TZOV_D* main = MainForm();
  if (main == nullptr) return;
  if (TSolutionForm* solution = main->SolutionForm()) solution->ForgetDocument();
  if (TResidualForm* residuals = main->ResidualForm()) {
    residuals->ClearDisplay();
    residuals->FormHide();
  }
  if (TCompFlowForm* flow = main->FlowForm()) {
    flow->FreeTree();
    flow->FormHide();
  }
  if (TDebugForm* debug = main->DebugForm()) DropDebugForm(debug);
}

void TZOV_D::Warnings1Click() {
  if (!WarningsPending) return;
  FrontEndHost().ShowWarningsModal();
}

void TZOV_D::CheckHideWindow() {
  // Every calculating command ends here: what shows values follows it.
  ShowValuesOfLastCalculation();
  for (Integer j = 1; j <= LastClosableWindowNo; ++j) {
    if (!HideWindowFlags[j - 1] || WindowTable[j] == nullptr) continue;
    // The Diagram window's name is one of its child windows; the main
    // diagram goes only when no child window bears it.
    if (j == DiagramWindowNo && !HideWindowNames[j - 1].empty()) {
      if (DiagramChildNamed(HideWindowNames[j - 1])) {
        if (TDiagramForm* child = DiagramFormNamed(HideWindowNames[j - 1], false)) child->Hide();
        continue;
      }
    }
    WindowTable[j]->Hide();
  }
}

void TZOV_D::ShowValuesOfLastCalculation() {
  // A table run ends by giving the Diagram's inputs back their values: the
  // sliders and the texts drawn during its runs would show the last run's.
  for (TDiagramForm* diagram : DiagramForms()) diagram->Controls()->Sync();
  TDiagramForm::InvalidateAllWindows();
  if (TReportForm* report = ReportForm(); report != nullptr && report->IsVisible)
    report->Editor->UpdateReportContent();
}

void TZOV_D::CheckShowWindow(TGForm* holdFrontWindow) {
  (void)holdFrontWindow;
  for (Integer j = 1; j <= MaxWindowNo; ++j) {
    if (!ShowWindowFlags[j - 1] || WindowTable[j] == nullptr) continue;
    TGForm* form = WindowTable[j];
    ShowChildOnTop(form);
    if (ShowWindowNames[j - 1].empty()) continue;
    // Unmatched quote marks stay in the error state unreported; the name
    // without them is matched.
    const std::string name = ResolveShowWindowName(j);
    Integer index = -1;
    switch (j) {
      case SolutionWindowNo:
      case ParametricWindowNo:
      case LookupWindowNo:
      case ArraysWindowNo:
        index = MatchTabByPrefix(form->TabCaptions(), name);
        break;
      case PlotWindowNo:
        index = MatchPlotTab(form->TabCaptions(), name);
        break;
      case DiagramWindowNo:
        // The Diagram window lists its child windows as its "tabs"; without a
        // match the Diagram window itself stays in front.
        index = MatchChildCaption(form->TabCaptions(), name);
        break;
      default:
        break;
    }
    if (index < 0) continue;
    form->SelectTab(index);
    ShowChildOnTop(form);
  }
}

void TZOV_D::ShowFormattedEquation(EquationRec* eqn, Integer funcNo, BlockRec* block, const QRect& debugFrame) {
  ShowFormattedEquationFromDebug(eqn, funcNo, block, debugFrame);
}

void TZOV_D::SelectPlot(Integer plotNo) {
  if (TPlotForm* plots = PlotForm(); plots && plotNo >= 1 && plotNo <= plots->TabCount()) plots->SelectTab(plotNo - 1);
}

void TZOV_D::FindInDiagram(const std::string& name) { DiagramFind(name); }

void TZOV_D::LocateDiagramInput(Integer varNo) { LocateDiagramVariable(varNo); }
