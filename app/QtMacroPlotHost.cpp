/*
 * Carries out a macro's plot, axis and window commands on the program's own windows. Plot calls
 * fetch the plot window anew through PlotForm(); without one they turn to the base class, give a
 * neutral value or do nothing. Plot numbers count from 1 and run in step with the window's tabs.
 * An axis change is written into the fields of the modify-axis dialog and applied by its OK
 * handler. Show and hide requests are switched on the window kind, ending in a main window handler
 * or in the window itself, with table windows looked up in WindowTable.
 */
#include "app/QtMacroPlotHost.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>

#include "app/TZOV_D.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/TDiagramForm.h"
#include "platform/FileNames.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotSetup.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/TGForm.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TResidualForm.h"
#include "windows/ui/TSolutionForm.h"
#include "macro/MacroInterpreter.h"

namespace {

// Gives nullptr for a kind whose window type falls outside 1..MaxWindowNo, for an empty slot, and
// for a slot holding another class of window, since qobject_cast yields null in the last two
// cases.
TTableForm* TableWindowOf(Integer kind) {
  const Integer type = TableKindToWindowType(kind);
  if (type < 1 || type > MaxWindowNo) return nullptr;
  return qobject_cast<TTableForm*>(WindowTable[type]);
}

// Windows that hold no table give 0; the callers here pass only the four table windows.
Integer KindOf(MacroWindow w) {
  switch (w) {
    case MacroWindow::Parametric: return TableKindParametric;
    case MacroWindow::Lookup: return TableKindLookup;
    case MacroWindow::Arrays: return TableKindArrays;
    case MacroWindow::Integral: return TableKindIntegral;
    default: return 0;
  }
}

// Accepts null, so callers can pass a lookup's result unchecked. Without a window host the form is
// merely shown.
void Front(TGForm* form) {
  if (!form) return;
  if (TWindowHost* host = WindowHost())
    host->ShowChildOnTop(form);
  else
    form->Show();
}

}  // namespace

Boolean TQtMacroPlotHost::PlotWindowExists() { return PlotForm() != nullptr; }

std::vector<std::string> TQtMacroPlotHost::PlotCaptions() {
  TPlotForm* form = PlotForm();
  return form ? form->TabCaptions() : TMacroPlotHost::PlotCaptions();
}

MultiplePlotRec* TQtMacroPlotHost::CreatePlot() {
  TPlotForm* form = PlotForm();
  return form ? form->CreateMPRPtr() : TMacroPlotHost::CreatePlot();
}

void TQtMacroPlotHost::DisposePlot(Integer n) {
  TPlotForm* form = PlotForm();
  if (!form) return TMacroPlotHost::DisposePlot(n);
  // A number without a tab is ignored, which leaves the buttons and the document's state alone as
  // well.
  if (n < 1 || n > form->TabCount()) return;
  form->DisposePlot(n);
  RemovePlotButtons(n);
  DocumentUnchanged = false;
}

void TQtMacroPlotHost::StorePlot(Integer n) {
  TPlotForm* form = PlotForm();
  if (!form) return TMacroPlotHost::StorePlot(n);
  if (n >= 1 && n <= form->TabCount()) form->MPRFreshen(n);
}

void TQtMacroPlotHost::SelectPlot(Integer n) {
  TPlotForm* form = PlotForm();
  if (!form) return TMacroPlotHost::SelectPlot(n);
  // Tabs count from 0 and plots from 1, so plot 3 is tab 2.
  if (n >= 1 && n <= form->TabCount()) form->SelectTab(n - 1);
}

// The base class gets the full caption first, window or not; the tab takes at most its first 80
// bytes. The window's title follows only when n is the plot on show.
void TQtMacroPlotHost::SetPlotCaption(Integer n, const std::string& caption) {
  TMacroPlotHost::SetPlotCaption(n, caption);
  if (TPlotForm* form = PlotForm()) {
    form->SetTabCaption(n, caption.substr(0, 80));
    if (n == CurrentPlotNo) form->SetCaption(caption.substr(0, 80));
  }
}

MultiplePlotRec* TQtMacroPlotHost::DuplicatePlot(Integer n) {
  TPlotForm* form = PlotForm();
  if (!form) return TMacroPlotHost::DuplicatePlot(n);
  MultiplePlotRec* copy = MakeDuplicate(n, false);
  if (!copy) return nullptr;
  // The tabs follow the list, the copy shown.
  form->RebuildTabs(static_cast<Integer>(PlotList.size()));
  // Reached only when a copy was made, so a failed duplicate leaves the document's state as it
  // was.
  DocumentUnchanged = false;
  return copy;
}

void TQtMacroPlotHost::ShowPlotWindow() {
  // A plot window without tabs stays as it is rather than coming up empty.
  if (TPlotForm* form = PlotForm(); form && form->TabCount() > 0) form->ShowInFront();
}

void TQtMacroPlotHost::RepaintPlot() {
  if (TPlotForm* form = PlotForm()) form->SInvalidate();
}

Extended TQtMacroPlotHost::FudgeH() {
  const TPlotForm* form = PlotForm();
  // A factor of 1 leaves sizes unscaled when there is no plot window.
  return form ? form->FudgeH : 1;
}

Extended TQtMacroPlotHost::FudgeV() {
  const TPlotForm* form = PlotForm();
  return form ? form->FudgeV : 1;
}

Integer TQtMacroPlotHost::PixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96.1 and then 96.
  // Without a screen the answer is 96 too.
  return screen ? static_cast<Integer>(screen->logicalDotsPerInchX() + 0.5) : 96;
}

// The dialog is never shown: FormActivate runs with the axis number already set, the request then
// overwrites only the fields it names, and OKBtnClick applies the whole. False means no current
// plot or a refused value.
Boolean TQtMacroPlotHost::ModifyAxis(const MacroAxisRequest& r) {
  TPlotForm* form = PlotForm();
  if (!form || CurrentPlotNo < 1 || CurrentPlotNo > form->TabCount()) return false;
  TModAxisDlg dialog(MainForm());
  dialog.AxisNo = r.Axis;  // 1 lower X, 2 left Y, 3 right Y
  dialog.FormActivate();
  if (r.AutoScale) PlotWork.PlotWInfo.AutoAxisScaling[r.Axis] = true;
  const auto edit = [](QLineEdit* e, const std::string& text) {
    e->setText(QString::fromStdString(text));
    // QLineEdit::setText clears the modified flag, so it is set again afterwards to make the value
    // look typed.
    e->setModified(true);
  };
  if (r.HasMin) edit(dialog.MinVE, r.Min);
  if (r.HasMax) edit(dialog.MaxVE, r.Max);
  if (r.HasInterval) edit(dialog.IntervalV, r.Interval);
  // These options have three states: negative leaves the dialog's setting, 1 checks the box, and 0
  // unchecks it.
  if (r.Grid >= 0) dialog.GridBox->setChecked(r.Grid == 1);
  if (r.ShowScale >= 0) dialog.ShowScaleBox->setChecked(r.ShowScale == 1);
  // Each choice checks its own box instead of clearing the other; a value besides 0 and 1 keeps
  // the present scale.
  if (r.Linear == 1) dialog.LinearBox->setChecked(true);
  if (r.Linear == 0) dialog.LogBox->setChecked(true);
  if (r.LogTicks >= 0) dialog.LogTicks->setChecked(r.LogTicks == 1);
  if (r.HasSize) dialog.SizeV->setText(QString::number(r.Size));
  if (r.HasColor) dialog.ColorBox->setCurrentIndex(static_cast<int>(r.Color));
  // A zero character means no style was given; any other becomes a one-character text.
  if (r.Style) dialog.Stylebox->setText(QString(QChar(r.Style)));
  if (r.Digits >= 0) dialog.DigitBox->setText(QString::number(r.Digits));
  if (r.Bold >= 0) dialog.BoldBox->setChecked(r.Bold == 1);
  if (r.Italic >= 0) dialog.ItalicBox->setChecked(r.Italic == 1);
  form->SInvalidate();
  // Reads the flag rather than the request, so an axis that was already scaled automatically gets
  // the tick too.
  if (PlotWork.PlotWInfo.AutoAxisScaling[r.Axis]) dialog.AutoRescaleCB->setChecked(true);
  dialog.OKBtnClick();
  // The handler's outcome is known only from the dialog's result, as no exec() call returns one
  // here.
  if (dialog.result() != QDialog::Accepted) {
    RaiseMacroError("MODIFYAXIS: the plot did not take a value of the statement.");
    return false;
  }
  form->FormActivate();
  return true;
}

Boolean TQtMacroPlotHost::WindowAvailable(MacroWindow w) {
  TZOV_D* main = MainForm();
  switch (w) {
    case MacroWindow::Solution: return ModelSolved && main && main->SolutionForm();
    case MacroWindow::Residuals:
    case MacroWindow::Flow: return main && main->ResidualForm() != nullptr;
    case MacroWindow::Parametric:
    case MacroWindow::Lookup:
    case MacroWindow::Arrays:
    case MacroWindow::Integral: return TableWindowOf(KindOf(w)) != nullptr;
    // Kinds not listed above count as available without a look at any window, the plot and diagram
    // windows among them.
    default: return true;
  }
}

void TQtMacroPlotHost::ShowWindow(MacroWindow w, const MacroTabChoice& tab) {
  TZOV_D* main = MainForm();
  if (!main) return;
  switch (w) {
    case MacroWindow::Main:
      main->showNormal();
      break;
    case MacroWindow::Progress:
      break;
    case MacroWindow::Equations:
      main->Equations1Click();
      break;
    case MacroWindow::Formatted:
      main->FormattedEquations1Click();
      break;
    case MacroWindow::Solution: {
      main->Solution1Click();
      // Fetched after the click handler has run, so a window made by that handler is found.
      TSolutionForm* solution = main->SolutionForm();
      if (!solution || !tab.Given) break;
      // Every tab whose caption begins with the token: the last stays.
      const std::vector<std::string> captions = solution->TabCaptions();
      // Only the tab's caption is upper-cased, so the token must arrive in upper case: "MA"
      // matches "Main", "ma" does not. An empty token matches each tab.
      for (std::size_t i = 0; i < captions.size(); ++i)
        if (AsciiUpperText(captions[i]).starts_with(tab.Caption)) {
          solution->SelectTab(static_cast<Integer>(i));
          solution->Show();
        }
      break;
    }
    case MacroWindow::Residuals:
      if (TResidualForm* residuals = main->ResidualForm()) Front(static_cast<TGForm*>(residuals));
      break;
    case MacroWindow::Flow:
      main->ShowFlowWindow();
      break;
    case MacroWindow::Parametric:
    case MacroWindow::Lookup:
      if (TTableForm* table = TableWindowOf(KindOf(w))) {
        Front(table);
        table->update();
      }
      break;
    case MacroWindow::Arrays:
      main->Arrays1Click();
      break;
    case MacroWindow::Integral:
      main->IntegralTable1Click();
      break;
    case MacroWindow::Diagram:
      // No caption or "MAIN" means the main diagram, which is raised if visible and otherwise
      // opened through the menu handler. Any other caption names a hot area.
      if (tab.Caption.empty() || tab.Caption == "MAIN") {
        TDiagramForm* diagram = MainDiagramForm();
        if (diagram && diagram->IsVisible)
          Front(diagram);
        else
          main->DiagramWindow1Click();
      } else {
        for (std::size_t i = 0; i < DiagramLists.HotAreaList.size(); ++i) {
          const HotAreaRec* area = DiagramLists.HotAreaList[i].get();
          if (!area || AsciiUpperText(area->Name.str()) != tab.Caption) continue;
          // List positions count from 0 and hot areas from 1, hence the + 1. The loop goes on
          // after a match, so areas sharing a name are all brought up, the last one latest.
          if (TDiagramForm* child = DiagramChildForm(HotAreaWindowNo(static_cast<Integer>(i) + 1), true))
            Front(child);
        }
      }
      break;
    case MacroWindow::Plot:
      ShowPlotWindow();
      break;
  }
}

// The main window is hidden directly and returns early; the others are gathered in form. A kind
// without a case, or a window that does not exist, leaves form null and nothing happens.
void TQtMacroPlotHost::HideWindow(MacroWindow w) {
  TZOV_D* main = MainForm();
  if (!main) return;
  TGForm* form = nullptr;
  switch (w) {
    case MacroWindow::Main:
      main->hide();
      return;
    case MacroWindow::Equations: form = main->EquationForm(); break;
    case MacroWindow::Solution: form = static_cast<TGForm*>(main->SolutionForm()); break;
    case MacroWindow::Residuals: form = static_cast<TGForm*>(main->ResidualForm()); break;
    case MacroWindow::Flow: form = static_cast<TGForm*>(main->FlowForm()); break;
    case MacroWindow::Parametric:
    case MacroWindow::Lookup:
    case MacroWindow::Arrays:
    case MacroWindow::Integral: form = TableWindowOf(KindOf(w)); break;
    case MacroWindow::Diagram: form = MainDiagramForm(); break;
    case MacroWindow::Plot: form = PlotForm(); break;
    default: break;
  }
  if (form) form->Hide();
}
