/*
 * Shows the variables of one equation with their units in a two-column grid, takes the user's
 * edits and hands them back to be stored. The caller fills FuncNo and ParHndlList, then calls
 * FormActivate, which builds the rows from the sorted list. A press or double click in the units
 * column runs PickUnits, which can replace the cell's text from a second dialog. OK passes the
 * units column to StoreFuncProcUnits before the dialog is accepted, while Cancel stores nothing.
 */
#include "units/ui/TFuncProcUnits.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TSelUnitsDlg.h"

TFuncProcUnits::TFuncProcUnits(QWidget* parent) : QDialog(parent) {
  setObjectName("FuncProcUnits");
  setWindowTitle("Enter units for the following variables");
  Grid = new QTableWidget(this);
  Grid->setObjectName("Grid");
  Grid->setColumnCount(2);
  Grid->setHorizontalHeaderLabels({"VARIABLE", "UNITS"});
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(24);
  Grid->horizontalHeader()->setDefaultSectionSize(160);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // A click in the units column picks from the list; typing still edits.
  connect(Grid, &QTableWidget::cellPressed, this, [this](int, int column) {
    if (column == 1) PickUnits();
  });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column == 1) PickUnits();
  });
}

bool TFuncProcUnits::FormActivate() {
  // Sorts the member list itself, not a copy, so that row r of the grid and ParHndlList[r] stay
  // the same variable when OKBtnClick stores the cells.
  std::stable_sort(ParHndlList.begin(), ParHndlList.end(),
                   [](const FuncProcUnitsItem& a, const FuncProcUnitsItem& b) { return a.Name < b.Name; });
  if (ParHndlList.empty()) return false;
  Grid->setRowCount(static_cast<int>(ParHndlList.size()));
  Grid->setColumnWidth(0, 128);
  Grid->setColumnWidth(1, 206);
  for (int r = 0; r < Grid->rowCount(); ++r) {
    auto* name = new QTableWidgetItem(QStringFromCp1252(FuncProcUnitsName(ParHndlList[r])));
    name->setFlags(Qt::ItemIsEnabled);  // only the units can be edited
    name->setTextAlignment(Qt::AlignCenter);
    Grid->setItem(r, 0, name);
    auto* units = new QTableWidgetItem(QStringFromCp1252(FuncProcUnitsUnits(ParHndlList[r])));
    units->setTextAlignment(Qt::AlignCenter);
    Grid->setItem(r, 1, units);
  }
  // A short list needs no scroll bar.
  const int rows = std::min(Grid->rowCount(), 4);
  Grid->setVerticalScrollBarPolicy(Grid->rowCount() < 5 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Five or more rows show as four plus one row's height: three rows take the header plus 3 * 24 +
  // 4 = 76 pixels, seven take the header plus (4 + 1) * 24 + 4 = 124.
  Grid->setFixedSize(128 + 206 + 4, Grid->horizontalHeader()->height() + (rows + (Grid->rowCount() < 5 ? 0 : 1)) * 24 + 4);
  Grid->setCurrentCell(0, 1);
  adjustSize();
  return true;
}

void TFuncProcUnits::OKBtnClick() {
  std::vector<std::string> cells;
  // A row without an item gives empty text instead of being skipped, which keeps cells[r] in step
  // with ParHndlList[r].
  for (int r = 0; r < Grid->rowCount(); ++r)
    cells.push_back(Cp1252FromQString(Grid->item(r, 1) ? Grid->item(r, 1)->text() : QString()));
  StoreFuncProcUnits(FuncNo, ParHndlList, cells);
}

void TFuncProcUnits::PickUnits() {
  const int row = Grid->currentRow();
  if (row < 0) return;
  TSelUnitsDlg picker(this);
  QPoint at = mapToGlobal(QPoint(width(), -36));
  // A picker that would pass the screen's right edge goes to the left of the dialog instead.
  const QScreen* s = screen();
  if (s && at.x() + picker.width() > s->availableGeometry().right())
    at.setX(mapToGlobal(QPoint(0, 0)).x() - picker.width() - 160 - 10);
  picker.move(at);
  picker.FormActivate();
  // A canceled picker or an empty choice leaves the cell as it was.
  if (ModalDialogs().Execute(picker) == QDialog::Accepted && !picker.Units.empty())
    Grid->item(row, 1)->setText(QStringFromCp1252(picker.Units));
}
