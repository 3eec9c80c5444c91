/*
 * Shows the per-letter defaults in a grid whose contents come from Model. A typed text or a menu
 * choice goes into Model first and ShowRows then refills the whole grid, so the cells never hold
 * state of their own. Style and digits are not typed but chosen from two pop-up menus shared by
 * all rows, with menuRow_ telling which row a choice belongs to. OK and Store must pass
 * Model.Apply before anything else happens; a refused entry is kept as an error cell in Model, and
 * the grid steers the user back to it.
 */
#include "windows/ui/TDVarInfoDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"
#include "uikit/ValueGridDelegate.h"
#include "uikit/HeaderWidth.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

TDVarInfoDlg::TDVarInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("DVarInfoDlg");
  setProperty("HelpContext", 39);
  setWindowTitle("Default Variable Information");
  auto* layout = new QVBoxLayout(this);
  Grid = new QTableWidget(DefaultVarInfoCount, 7, this);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeaderLabels({"First Letter", "Guess", "Lower", "Upper", "Display", "", "Units"});
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(RowFitHeight(*Grid, 19));
  const int designed[] = {64, 85, 85, 85, 22, 22};
  // Widths are set for columns 0 to 5; Units, the last column, stretches over what is left.
  for (int c = 0; c <= 5; ++c) Grid->setColumnWidth(c, HeaderFitWidth(*Grid, c, designed[c]));
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Enter goes down the column being typed, as in the table windows.
  Grid->setItemDelegate(new TValueGridDelegate(Grid));
  // An item view receives its mouse presses on the viewport, so a filter on the grid itself would
  // not see them.
  Grid->viewport()->installEventFilter(this);
  layout->addWidget(Grid, 1);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  Store = new QPushButton("Store", this);
  Store->setObjectName("Store");
  LoadBTN = new QPushButton("Load", this);
  LoadBTN->setObjectName("LoadBTN");
  for (QPushButton* b : {OKBtn, CancelBtn, Store, LoadBTN}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(520, 560);

  StyleMenu = new QMenu(this);
  // The number is the DisplayF.Style code, which does not follow the menu order. It is kept as the
  // action's data so that CellPressed can find the entry to tick.
  const std::pair<const char*, Byte> styles[] = {{"&Auto", 3}, {"&Fixed decimal", 1}, {"&Exponential", 0}, {"&Hidden", 2}};
  for (const auto& [text, style] : styles) {
    QAction* a = StyleMenu->addAction(text);
    a->setCheckable(true);
    a->setData(style);
    // The style is captured by value, but menuRow_ is read when the entry is chosen, so
    // CellPressed must have set it before the menu opens.
    connect(a, &QAction::triggered, this, [this, style] {
      Model.SetStyle(menuRow_, style);
      ShowRows();
    });
  }
  DigitMenu = new QMenu(this);
  for (int d = 0; d <= 9; ++d) {
    QAction* a = DigitMenu->addAction(QString::number(d));
    a->setCheckable(true);
    a->setData(d);
    connect(a, &QAction::triggered, this, [this, d] {
      Model.SetDigits(menuRow_, static_cast<SmallInt>(d));
      ShowRows();
    });
  }

  // setItem raises this signal too. Without the filling_ test, ShowRows would feed its own texts
  // back as typed input and call itself again.
  connect(Grid, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (filling_) return;
    Model.SetEditText(row, col, Cp1252FromQString(Grid->item(row, col)->text()));
    ShowRows();
  });
  // Sends the user back to a refused cell: with the error at row 4, column 2, a move to row 5
  // sounds and returns to row 4. The position is copied first, so the jump does not depend on what
  // ErrorShown leaves in Model.
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    if (Model.ErrCol < 0 || (row == Model.ErrRow && col == Model.ErrCol)) return;
    // The error cell is shown once; then the next OK is accepted.
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    const int r = Model.ErrRow, c = Model.ErrCol;
    Model.ErrorShown();
    Grid->setCurrentCell(r, c);
  });
  connect(OKBtn, &QPushButton::clicked, this, &TDVarInfoDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TDVarInfoDlg::CancelBtnClick);
  connect(Store, &QPushButton::clicked, this, &TDVarInfoDlg::StoreClick);
  connect(LoadBTN, &QPushButton::clicked, this, &TDVarInfoDlg::LoadBTNClick);
  Model.Activate();
  ShowRows();
  // Column 1, Guess, is the first one that can be typed in.
  Grid->setCurrentCell(0, 1);
}

// Replaces every item with a new one made from the model's text; the table deletes the old ones,
// so no item pointer outlives a call.
void TDVarInfoDlg::ShowRows() {
  filling_ = true;
  for (int r = 0; r < DefaultVarInfoCount; ++r)
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QStringFromCp1252(Model.CellText(r, c)));
      Qt::ItemFlags f = Qt::ItemIsEnabled;
      // Guess, Lower, Upper and Units take typing. Columns 4 and 5 are changed through the menus,
      // and the letter is fixed.
      if (c == 1 || c == 2 || c == 3 || c == 6) f |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      item->setFlags(f);
      if (c >= 1 && c <= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == 0) item->setTextAlignment(Qt::AlignCenter);
      // Style 3 is Auto, for which CellPressed opens no digits menu, so the digits are shown in
      // grey.
      if (c == 5 && ActiveDefaultVarInfo[static_cast<std::size_t>(r)].DisplayF.Style == 3)
        item->setForeground(QColor(128, 128, 128));
      Grid->setItem(r, c, item);
    }
  filling_ = false;
}

// Picks the menu for the cell and ticks the current choice. With style 1 and 3 digits, column 4
// opens the style menu with "Fixed decimal" ticked and column 5 the digits menu with "3" ticked;
// with style 3, column 5 opens nothing. popup returns at once and the choice arrives later, which
// is why the row is kept in a member.
void TDVarInfoDlg::CellPressed(int row, int col) {
  if (row < 0 || row >= DefaultVarInfoCount) return;
  menuRow_ = row;
  const DecForm form = ActiveDefaultVarInfo[static_cast<std::size_t>(row)].DisplayF;
  const QPoint at = Grid->viewport()->mapToGlobal(Grid->visualItemRect(Grid->item(row, col)).topLeft());
  QMenu* menu = nullptr;
  int checked = -1;
  if (col == 4) {
    menu = StyleMenu;
    checked = form.Style;
  } else if (col == 5 && form.Style != 3) {
    menu = DigitMenu;
    checked = form.Digits;
  }
  if (!menu) return;
  for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() == checked);
  menu->popup(at);
}

// A pending error comes first: the press is swallowed and the current cell set to the error cell.
// A press on style or digits opens its menu and is swallowed too, so the grid does not move its
// current cell. Other presses go on to the grid.
bool TDVarInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = Grid->indexAt(me->position().toPoint());
    if (Model.ErrCol >= 1) {
      Grid->setCurrentCell(Model.ErrRow, Model.ErrCol);
      return true;
    }
    if (index.isValid() && (index.column() == 4 || index.column() == 5)) {
      CellPressed(index.row(), index.column());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// A failed Apply keeps the dialog open, on the error cell if there is one. The document is marked
// as changed only after success.
void TDVarInfoDlg::OKBtnClick() {
  if (!Model.Apply()) {
    if (Model.ErrCol >= 1) Grid->setCurrentCell(Model.ErrRow, Model.ErrCol);
    return;
  }
  DocumentUnchanged = false;
  accept();
}

// Lets the model undo first, then calls the base class by name, because the override of reject
// leads back here and would recurse.
void TDVarInfoDlg::CancelBtnClick() {
  Model.Cancel();
  QDialog::reject();
}

// Makes Esc and the close box undo the edits as the Cancel button does.
void TDVarInfoDlg::reject() { CancelBtnClick(); }

// Applies the entries before asking for a file, so what is written matches the grid. Cancelling
// the file dialog keeps this one open.
void TDVarInfoDlg::StoreClick() {
  if (!Model.Apply()) {
    if (Model.ErrCol >= 1) Grid->setCurrentCell(Model.ErrRow, Model.ErrCol);
    return;
  }
  const QString file =
      ModalDialogs().SaveFileName(this, QString(), QString(), QStringFromCp1252(DefaultVarInfoFileName),
                                  "Default Var Info (*.dvi)|*.dvi|ZOV Preference Files (*.prf)|*.prf", "*.DVI");
  if (file.isEmpty()) return;
  const std::string name = NameFromQString(file);
  // The extension decides the format. A preferences file is written and the dialog stays open,
  // without becoming the current defaults file.
  if (HasFileExt(name, ".PRF")) {
    WritePreferences(name);
    return;
  }
  DefaultVarInfoFileName = name;
  AddLibraryFolder(ExtractFileDir(name));
  if (!StoreDefaultVarInfoFile(name)) return;
  DocumentUnchanged = false;
  accept();
}

// Replaces the defaults from a file and leaves the dialog open, so OK or Cancel still follows. The
// grid is not told about the load and has to be refilled.
void TDVarInfoDlg::LoadBTNClick() {
  const QString file = ModalDialogs().OpenFileName(this, "Load Default Variable Information",
                                                   QStringFromCp1252(ExtractFileDir(DefaultVarInfoFileName)),
                                                   "Default Var Info (*.dvi)|*.dvi", "dvi");
  if (file.isEmpty()) return;
  const std::string name = NameFromQString(file);
  DefaultVarInfoFileName = name;
  AddLibraryFolder(ExtractFileDir(name));
  LoadDefaultVarInfoFile(name);
  ShowRows();
}
