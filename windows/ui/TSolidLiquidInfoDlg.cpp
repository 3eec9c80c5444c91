/*
 * Shows one substance's property table as a read-only four-column grid and fixes the window's
 * height to fit it. Each show runs FormActivate, which loads the table named by PropertyName into
 * Info, so PropertyName must be set beforehand. ReferenceBtnClick later reads the same Info to
 * build the sheet of sources, and falls back on the help topic when it holds no reference data.
 */
#include "windows/ui/TSolidLiquidInfoDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TAddHelpDlg.h"

namespace {

constexpr int HelpTopic = 397;
// Pixel heights at 96 dots per inch. FormActivate scales them by the logical resolution, so at 144
// the header becomes 60 and a row 36.
constexpr int HeaderRowHeight = 40;
constexpr int DefaultRowHeight = 24;

}  // namespace

TSolidLiquidInfoDlg::TSolidLiquidInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SolidLiquidInfoDlg");
  setWindowTitle("Property Information for XXX");
  myGrid = new QTableWidget(5, 4, this);
  myGrid->verticalHeader()->hide();
  myGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < 4; ++c) myGrid->setColumnWidth(c, 160);
  DoneBtn = new QPushButton("Done", this);
  ReferenceBtn = new QPushButton("References", this);
  HelpBtn = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {DoneBtn, ReferenceBtn, HelpBtn}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(myGrid);
  layout->addLayout(buttons);
  // The grid spans the window, wide enough for its four columns.
  layout->setContentsMargins(0, layout->contentsMargins().top(), 0, layout->contentsMargins().bottom());
  resize(4 * 160 + 40, 260);
  connect(DoneBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ReferenceBtn, &QPushButton::clicked, this, &TSolidLiquidInfoDlg::ReferenceBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHtmlHelp(this, ProgramHelpFile(), 15, HelpTopic); });
}

void TSolidLiquidInfoDlg::showEvent(QShowEvent* event) {
  FormActivate();
  QDialog::showEvent(event);
}

void TSolidLiquidInfoDlg::FormActivate() {
  Info = funcinfo::LoadSolidLiquidInfo(PropertyName);
  // Without a table the window keeps its designed look.
  if (!Info.Found) return;
  setWindowTitle(QStringFromCp1252("Property Information for " + PropertyName));
  const QString unit = QStringFromCp1252("[" + funcinfo::TemperatureUnitLetter() + "]");
  myGrid->setHorizontalHeaderLabels({"Property", "Function\nName", "Lower Limit\n" + unit, "Upper Limit\n" + unit});
  myGrid->setRowCount(static_cast<int>(Info.Rows.size()));
  for (int r = 0; r < myGrid->rowCount(); ++r) {
    const funcinfo::SolidInfoRow& row = Info.Rows[static_cast<std::size_t>(r)];
    int c = 0;
    for (const std::string* text : {&row.Property, &row.Function, &row.Lower, &row.Upper}) {
      auto* item = new QTableWidgetItem(QStringFromCp1252(*text));
      item->setTextAlignment(Qt::AlignCenter);
      myGrid->setItem(r, c++, item);
    }
  }
  // The grid shows every property row; the window closes around it and
  // the buttons below.
  const double scale = logicalDpiY() / 96.0;
  const int header = static_cast<int>(std::lround(HeaderRowHeight * scale));
  const int row = static_cast<int>(std::lround(DefaultRowHeight * scale));
  myGrid->horizontalHeader()->setFixedHeight(header);
  // The minimum is lowered first, as the header view would otherwise raise a smaller row height to
  // its own minimum.
  myGrid->verticalHeader()->setMinimumSectionSize(1);
  myGrid->verticalHeader()->setDefaultSectionSize(row + 1);
  for (int r = 0; r < myGrid->rowCount(); ++r) myGrid->setRowHeight(r, row + 1);
  // GridHeight counts the header as a row, hence rowCount() + 1: a header of 40, rows of 24 and 5
  // properties give 40 + 5 * 25 + 1 = 166. The frame comes on top, above and below.
  myGrid->setFixedHeight(GridHeight(header, row, myGrid->rowCount() + 1) + 2 * myGrid->frameWidth());
  myGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The first column takes what the other three leave: at a width of 680 with columns of 160 that
  // is 680 - 480 - 8 = 192.
  myGrid->setColumnWidth(0, std::max(myGrid->columnWidth(1), width() - 3 * myGrid->columnWidth(1) - 8));
  layout()->setSpacing(10);
  layout()->setContentsMargins(layout()->contentsMargins().left(), 0, layout()->contentsMargins().right(), 10);
  // Comes after the grid height, spacing and margins are set, since the size hint is made up of
  // them.
  setFixedHeight(layout()->sizeHint().height());
}

int TSolidLiquidInfoDlg::GridHeight(int headerHeight, int rowHeight, int rows) {
  return headerHeight + (rows - 1) * (rowHeight + 1) + 1;
}

void TSolidLiquidInfoDlg::ReferenceBtnClick() {
  if (!Info.HasReferenceData) {
    ShowHtmlHelp(this, ProgramHelpFile(), 15, HelpTopic);
    return;
  }
  TAddHelpDlg help(this);
  help.FileName = "SLREFERENCE";
  help.FuncName = PropertyName;
  const std::vector<funcinfo::SheetLine> sheet = funcinfo::SolidReferenceSheet(Info);
  QStringList lines;
  for (const funcinfo::SheetLine& line : sheet) lines.append(QStringFromCp1252(line.Text));
  // The sheet is laid out once and then built afresh in the window as laid out.
  for (int pass = 0; pass < 2; ++pass) {
    help.HelpMemo->clear();
    help.HelpMemo->setPlainText(lines.join(QChar('\n')));
    // Entry i of the sheet is line i of the joined text as long as no entry holds a line break, so
    // the index can stand for the line.
    for (std::size_t i = 0; i < sheet.size(); ++i)
      if (sheet[i].Bold) help.HelpMemo->SetBold(static_cast<Integer>(i));
    help.SetupWindow();
  }
  help.LibFile = false;
  help.doWrap = true;
  help.SetupWindow();
  if (!help.isWindowsHLP) ModalDialogs().Execute(help);
}
