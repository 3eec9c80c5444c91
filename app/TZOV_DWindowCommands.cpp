// What one window asks of another's, answered by the main window so that no
// window reaches into another's subsystem.
#include <QImage>
#include <algorithm>

#include "app/TZOV_D.h"
#include "core/Globals.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "platform/FileNames.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/ui/TVarInfoDlg.h"

// Lets one window read or drive another through the main window: table tabs and captions, plots,
// diagram pictures, the solution state and the equation text. Apart from the bounds dialog, the
// methods look up the target form at call time and, when it is missing, do nothing or return a
// neutral value such as 0, false, an empty result, a null pointer or -1. AddPlot hands back a plot
// number counted from 1, which is what ShowPlotInFront takes.
void TZOV_D::EditBoundsForMinMax(QWidget* parent) {
  TVarInfoDlg dialog(parent);
  dialog.SetCalledFromMinMax();
  ModalDialogs().Execute(dialog);
}

Integer TZOV_D::FrontTableKind() const {
  const auto* front = qobject_cast<TTableForm*>(ActiveChildWindow);
  return front ? front->Kind : 0;
}

Boolean TZOV_D::HasTableWindow(Integer kind) const { return ExistingTableForm(kind) != nullptr; }

std::string TZOV_D::TableWindowCaption(Integer kind) const {
  const TTableForm* form = ExistingTableForm(kind);
  return form ? Cp1252FromQString(form->windowTitle()) : std::string();
}

std::vector<std::string> TZOV_D::TableTabCaptions(Integer kind) const {
  const TTableForm* form = ExistingTableForm(kind);
  return form ? form->TabCaptions() : std::vector<std::string>{};
}

// With make false only a window that already exists is used; with make true the form comes from
// TableFormOf. The tab number is passed on unchecked, so true means a form was found, not that the
// tab exists.
Boolean TZOV_D::SelectTableTab(Integer kind, Integer tab, Boolean make) {
  TTableForm* form = make ? TableFormOf(this, kind) : ExistingTableForm(kind);
  if (!form) return false;
  form->SelectTab(tab);
  return true;
}

void TZOV_D::LocateParametricColumn(Integer col) {
  TTableForm* table = col > 0 ? TableFormOf(this, TableKindParametric) : nullptr;
  if (!table) return;
  const Integer rows = table->Model() ? table->Model()->rowCount() : 0;
  // The selection counts from 1 and runs down the whole column: column 3 of ten rows gives {3, 1,
  // 3, 10}. The max keeps the last row at 1 or more when the table has no rows.
  table->SetSelection({col, 1, col, std::max<Integer>(rows, 1)});
  // The grid's model counts from 0, so column 3 is index 2.
  if (table->Grid() && table->Grid()->model()) table->Grid()->scrollTo(table->Grid()->model()->index(0, col - 1));
  ShowChildOnTop(table);
}

MultiplePlotRec* TZOV_D::AddPlot(Integer replacePlotNo, Boolean square, Integer& plotNo) {
  plotNo = 0;
  TPlotForm* form = PlotForm();
  if (!form) return nullptr;
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= form->TabCount()) form->MPRFreshen(CurrentPlotNo);
  // Only the last plot can be replaced, since the new one takes the last number. With four tabs, 4
  // disposes of the fourth first, while 2 removes nothing and the new plot becomes the fifth.
  if (replacePlotNo > 0 && form->TabCount() == replacePlotNo) form->DisposePlot(replacePlotNo);
  const Boolean held = form->MakePolarPlot;
  // The flag belongs to the form, so it is set just for this creation and put back, leaving later
  // plots unaffected.
  form->MakePolarPlot = square;
  MultiplePlotRec* plot = form->CreateMPRPtr();
  form->MakePolarPlot = held;
  plotNo = form->TabCount();
  return plot;
}

void TZOV_D::ShowPlotInFront(Integer plotNo) {
  TPlotForm* form = PlotForm();
  if (!form || plotNo < 1 || plotNo > form->TabCount()) return;
  // The number and the tab are set before the window is shown and redrawn, so the refresh works on
  // the requested plot.
  CurrentPlotNo = plotNo;
  form->SelectTab(plotNo - 1);
  form->PlotTabControlChange();
  form->ShowInFront();
  form->MPRFreshen(plotNo);
  form->SInvalidate();
}

Boolean TZOV_D::HasPlotWindow() const { return PlotForm() != nullptr; }

std::vector<std::string> TZOV_D::PlotCaptions() const {
  TPlotForm* form = PlotForm();
  return form ? form->TabCaptions() : std::vector<std::string>{};
}

QImage TZOV_D::PlotPicture(Integer tab) {
  TPlotForm* form = PlotForm();
  if (!form) return QImage();
  // The tab argument counts from 0, unlike the plot numbers elsewhere here, so plot 3 is held as
  // tab 2. With no current plot the max gives tab 0.
  const Integer held = std::max<Integer>(CurrentPlotNo - 1, 0);
  form->SelectTab(tab);
  QImage image = form->Picture(2);
  form->SelectTab(held);
  return image;
}

Boolean TZOV_D::WritePlotPicture(Integer plotNo, const std::string& native, Integer quality, Boolean colour) {
  TPlotForm* form = PlotForm();
  if (!form || plotNo < 1 || plotNo > form->TabCount()) return false;
  // Taken before the tab switch, so that the earlier plot can be selected again after the export.
  const Integer held = CurrentPlotNo;
  form->SelectTab(plotNo - 1);
  form->CheckHotWire();
  PlotExportOptions options = CurrentPlotExportOptions();
  // These settings go into a local options record and apply to this export only.
  options.PlotCopyRes = 3;
  options.CopyPlotInColor = colour;
  const Boolean done = CopyPlotPicture(2, NameFromNative(native), quality, options).Done;
  // If no valid plot was current before, the exported plot's tab stays selected.
  if (held >= 1 && held <= form->TabCount()) form->SelectTab(held - 1);
  return done;
}

Boolean TZOV_D::WriteDiagramPicture(const std::string& native, Integer quality, Boolean colour) {
  TDiagramForm* d = MainDiagramForm();
  if (!d) return false;
  return MakeJPG(NameFromNative(native), quality, DiagramLists, d->PaintContext(), colour, false).Done;
}

// The pointer leads into the form itself, so a caller can change the flag, but must not keep it
// beyond the form's life.
Boolean* TZOV_D::DiagramPrintFlag() {
  TDiagramForm* d = MainDiagramForm();
  return d ? &d->doPrint : nullptr;
}

// Points at the form's own state, so changes through it take effect there; it is null without a
// Solution window.
TSolutionState* TZOV_D::SolutionState() {
  TSolutionForm* solution = SolutionForm();
  return solution ? &solution->State() : nullptr;
}

void TZOV_D::MarkModelEdited() {
  if (TEquationForm* equations = EquationForm(); equations && equations->Editor)
    equations->Editor->document()->setModified(true);
}

void TZOV_D::JumpToEquationText(Integer selBeg, Integer selEnd) {
  TEquationForm* equations = EquationForm();
  if (!equations || !equations->Editor) return;
  ShowChildOnTop(equations);
  equations->Editor->myScrollTo(selBeg, selEnd, 0);
}

Integer TZOV_D::EquationCaret() const {
  TEquationForm* equations = EquationForm();
  // The -1 sets a missing editor apart from a caret at position 0.
  return equations && equations->Editor ? equations->theEditor()->SelStart() : -1;
}
