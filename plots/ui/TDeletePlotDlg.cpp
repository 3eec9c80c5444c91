/*
 * Removes the plots picked in a multi-selection list from the plot window. ShowDeletePlotDialog
 * refreshes the current plot, lets FormActivate fill the list and then runs the dialog modally;
 * the Delete button calls DeleteClick before it accepts. Row i of the list stands for tab i and
 * plot number i + 1, so filling and deleting depend on the same order.
 */
#include "plots/ui/TDeletePlotDlg.h"

#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>

#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

TDeletePlotDlg::TDeletePlotDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("DeletePlotDlg");
  DialogActive = true;
  HelpContext = 712;
  setWindowTitle("Delete Plot Window");
  setFixedSize(300, 250);
  PlotListBox = new QListWidget(this);
  PlotListBox->setObjectName("PlotListBox");
  PlotListBox->setSelectionMode(QAbstractItemView::MultiSelection);
  PlotListBox->setGeometry(10, 10, 280, 190);
  Delete = new QPushButton("Delete", this);
  Delete->setObjectName("Delete");
  Delete->setGeometry(50, 210, 90, 28);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(160, 210, 90, 28);
  // A typed Return keeps the plots: Delete needs a click or the focus.
  CancelBtn->setDefault(true);
  connect(Delete, &QPushButton::clicked, this, [this] {
    DeleteClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TDeletePlotDlg::~TDeletePlotDlg() { DialogActive = false; }

void TDeletePlotDlg::FormActivate() {
  HelpContext = 70;
  PlotListBox->clear();
  TPlotForm* form = PlotForm();
  if (!form) return;
  const std::vector<std::string> tabs = form->TabCaptions();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // The leading space counts towards the 255 characters, so a caption of 255 loses its last one.
    PlotListBox->addItem(QStringFromCp1252((" " + tabs[i]).substr(0, 255)));
    if (static_cast<Integer>(i) + 1 == CurrentPlotNo) {
      QListWidgetItem* item = PlotListBox->item(static_cast<int>(i));
      item->setSelected(true);
      // NoUpdate moves the current row without touching the selection.
      PlotListBox->setCurrentItem(item, QItemSelectionModel::NoUpdate);
      PlotListBox->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
  }
  // When CurrentPlotNo matches no row, the first row becomes current but stays unselected, so
  // pressing Delete at once removes nothing.
  if (PlotListBox->currentRow() < 0 && PlotListBox->count() > 0)
    PlotListBox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TDeletePlotDlg::DeleteClick() {
  TPlotForm* form = PlotForm();
  if (!form) return;
  for (int i = PlotListBox->count() - 1; i >= 0; --i) {
    if (!PlotListBox->item(i)->isSelected()) continue;
    // Read afresh on each pass because DisposePlot changes the tabs; a row without a tab is
    // skipped.
    const std::vector<std::string> tabs = form->TabCaptions();
    if (i >= static_cast<int>(tabs.size())) continue;
    const Integer n = i + 1;
    // Recorded before the plot goes, and by its caption rather than its number.
    RecordMacroLine("DeletePlot " + MacroQuotedText(tabs[static_cast<std::size_t>(i)]));
    form->DisposePlot(n);
    RemovePlotButtons(n);
  }
  DocumentUnchanged = false;
  if (form->TabCount() > 0) {
    form->SelectTab(0);
  } else if (TWindowHost* host = WindowHost()) {
    // The plot window closed with its last plot.
    if (QMdiArea* area = host->MdiArea()) area->activateNextSubWindow();
  }
}

void ShowDeletePlotDialog(QWidget* parent) {
  TPlotForm* form = PlotForm();
  if (!form || form->TabCount() == 0) return;
  form->MPRFreshen(CurrentPlotNo);
  TDeletePlotDlg dlg(parent);
  dlg.FormActivate();
  ModalDialogs().Execute(dlg);
}
