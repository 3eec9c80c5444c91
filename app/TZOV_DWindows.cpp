// The main window's commands that show result windows, and the windows a
// model names for showing or hiding when a calculation ends.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextEdit>

#include "app/ShellFrontEndHost.h"
#include "diagram/ui/TDiagramForm.h"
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
#include "reports/ui/PrintEngine.h"
#include "shell/ShowWindowRules.h"
#include "tables/ui/TTableForm.h"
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
  BlockRec* hold = CurrentBlock;
  CurrentBlock = MainBlock;
  if (ErrorNo <= 0) {
    TInsertArrayDlg dialog(equations->Editor, this);
    ModalDialogs().Execute(dialog);
  }
  CurrentBlock = hold;
}

void TZOV_D::Print1Click() {
  TEquationForm* equations = EquationForm();
  if (equations == nullptr) return;
  // The active table window prints its current table.
  if (auto* table = qobject_cast<TTableForm*>(ActiveChildWindow)) {
    const QString path =
        ModalDialogs().SaveFileName(this, "Print", QString(), "table.pdf", "PDF files (*.pdf)", "pdf");
    if (path.isEmpty()) return;
    if (!table->PrintToPdf(path.toUtf8().toStdString(), false)) ShowIOError(IoWriteError, Cp1252FromQString(path));
    return;
  }
  // The active Plot window prints its current plot.
  if (qobject_cast<TPlotForm*>(ActiveChildWindow)) {
    const QString path =
        ModalDialogs().SaveFileName(this, "Print", QString(), "plot.pdf", "PDF files (*.pdf)", "pdf");
    if (path.isEmpty()) return;
    PrintCurrentPlotToPdf(path.toUtf8().toStdString());
    return;
  }
  const QString path =
      ModalDialogs().SaveFileName(this, "Print", QString(), "equations.pdf", "PDF files (*.pdf)", "pdf");
  if (path.isEmpty()) return;
  TResidualForm* residuals = ActiveChildWindow == ResidualForm() ? ResidualForm() : nullptr;
  const std::string title = DocumentFileName.empty() ? "(Untitled)" : DocumentFileName;
  if (!PrintJobToPdf(path.toUtf8().toStdString(), title, [&](TQtPrintTarget&) {
        if (residuals) residuals->Print();
        else equations->Print(false);
      }))
    ShowIOError(IoWriteError, Cp1252FromQString(path));
}

void TZOV_D::Residuals1Click() {
  if (!Ui().CtrlKeyDown()) {
    ShowFlowWindow();
    RecordMacroLine("ShowWindow CompFlow");
    return;
  }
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
  BlockRec* heldBlock = CurrentBlock;
  block->AlphaVar.assign(1, 0);
  for (Integer n : varNos) block->AlphaVar.push_back(static_cast<SmallInt>(n));
  block->NAlphaVar = static_cast<SmallInt>(varNos.size());
  CurrentBlock = block;
  VarInfoUnitsMode = true;
  VarInfoFromEquations = false;
  Boolean accepted = false;
  {
    TVarInfoDlg dialog(MainForm());
    accepted = ModalDialogs().Execute(dialog) == QDialog::Accepted;
  }
  VarInfoUnitsMode = false;
  block->AlphaVar = heldList;
  block->NAlphaVar = heldCount;
  CurrentBlock = heldBlock;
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
