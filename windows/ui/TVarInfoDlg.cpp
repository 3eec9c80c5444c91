/*
 * Shows and edits the variables of a model's blocks and functions in a grid, one row to a
 * variable, with columns for guess or value, limits, display format, units, key and comment. The
 * dialog holds Model, which keeps the entries and judges them; TVarInfoTable reads cells from it
 * for the view and hands typed text back through SetEditText. Mouse and key events pass through
 * eventFilter first, which deals with menus, fill drags and the error cell and leaves the rest to
 * the grid. Code that changes Model then calls Repaint so the view reads it again. OK and Apply
 * share RunOK, which stops at a refused entry, while Cancel and Escape go through Model.Cancel.
 */
#include "windows/ui/TVarInfoDlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "documents/VarInfoFile.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/PrintEngine.h"
#include "uikit/HeaderWidth.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

// Indexed by column number, so the order must match the vc constants, and headerData's bound of 10
// must match the length. The caption of vcGuess is chosen in headerData before this table is read.
const char* const Headers[] = {"Variable", "  Guess", "Lower", "Upper", "", "", "", "Units", "Key", "Comment"};

// The state of the two check boxes and the size kept between openings.
struct KeptState {
  // These defaults hold until RunOK first succeeds. A cancelled dialog leaves the kept state as it
  // was.
  bool arrays = true, strings = false;
  QSize size;
};
KeptState Kept;
// Message 714 is shown once a program run.
bool ExternalBlockNoticeShown = false;

// The delegate paints the fill handle in these columns and eventFilter starts a drag from it in
// the same ones, so both ask here.
bool IsEditedColumn(int col) { return col == vcGuess || col == vcLower || col == vcUpper || col == vcUnits; }

// The fill handle of a cell rectangle.
QRect FillHandle(const QRect& r) { return QRect(r.right() - 5, r.bottom() - 6, 6, 7); }

// "Display" stands over the style, digits and hilite columns together.
class TVarInfoHeader : public QHeaderView {
 public:
  TVarInfoHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  // The base class paints the separate sections first, then one box is laid over three of them.
  // With too few columns for vcHilite there is nothing to span and the plain header stays.
  void paintEvent(QPaintEvent* event) override {
    QHeaderView::paintEvent(event);
    if (count() <= vcHilite) return;
    // Viewport positions already take the horizontal scroll into account, so the box moves with
    // its columns.
    const int left = sectionViewportPosition(vcStyle);
    const int right = sectionViewportPosition(vcHilite) + sectionSize(vcHilite);
    QPainter p(viewport());
    const QRect r(left, 0, right - left, height());
    p.fillRect(r.adjusted(1, 1, -1, -1), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, "Display");
  }
};

}  // namespace

// ---- table ---------------------------------------------------------------------------

TVarInfoTable::TVarInfoTable(TVarInfoDlg* dlg) : QAbstractTableModel(dlg), dlg_(dlg) {}

// A flat table: a valid parent is a cell, and cells have no children.
int TVarInfoTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : dlg_->Model.RowCount();
}

int TVarInfoTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : dlg_->Model.ColumnCount();
}

// Every role is answered from one VarInfoCell. Model is told whether the cell is the current one,
// so its answer may depend on focus. Grid is tested first because the table is created before the
// grid.
QVariant TVarInfoTable::data(const QModelIndex& index, int role) const {
  const TVarInfoModel& m = dlg_->Model;
  const bool focused = dlg_->Grid && dlg_->Grid->currentIndex() == index;
  const VarInfoCell cell = m.Cell(index.row(), index.column(), focused);
  switch (role) {
    case Qt::DisplayRole: return QStringFromCp1252(cell.Text);
    case Qt::EditRole: return QStringFromCp1252(m.EditText(index.row(), index.column()));
    case Qt::ForegroundRole:
      // The first flag that is set wins: purple before silver, silver before grey, black when none
      // is set.
      if (cell.Purple) return QColor(128, 0, 128);
      if (cell.Silver) return QColor(192, 192, 192);
      if (cell.Grey) return QColor(128, 128, 128);
      return QColor(Qt::black);
    case Qt::FontRole: {
      QFont f = dlg_->Grid ? dlg_->Grid->font() : QFont();
      // In the hilite column the cell shows its own setting: 3 is drawn bold and 2 underlined, the
      // same numbers the Show menu uses as tags.
      if (cell.Bold || (index.column() == vcHilite && cell.Hilite == 3)) f.setBold(true);
      if (index.column() == vcHilite && cell.Hilite == 2) f.setUnderline(true);
      return f;
    }
    case Qt::TextAlignmentRole:
      if (cell.Centred) return int(Qt::AlignCenter);
      if (cell.RightAligned) return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TVarInfoTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return {};
  if (section == vcGuess) return dlg_->Model.ShowValue ? "  Value" : "  Guess";
  return section >= 0 && section < 10 ? QString(Headers[section]) : QString();
}

Qt::ItemFlags TVarInfoTable::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  // A cell Model does not let be selected stays enabled but can be neither selected nor edited.
  if (dlg_->Model.CanSelect(index.row(), index.column())) f |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
  return f;
}

bool TVarInfoTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  // The shape is taken before the entry is stored, because storing it can change the number of
  // rows or columns.
  const int rows = rowCount(), columns = columnCount();
  dlg_->Model.SetEditText(index.row(), index.column(), Cp1252FromQString(value.toString()));
  // The view is still taking the entry from its editor: a reset now would
  // drop that editor under it. The cells change in place; a table of another
  // shape is laid out anew once the edit is over.
  if (rowCount() == rows && columnCount() == columns) {
    // The whole table is announced, not just the edited cell, so other cells that depend on the
    // entry are redrawn too. The size tests keep index(rows - 1, columns - 1) from being asked for
    // in an empty table.
    if (rows > 0 && columns > 0) emit dataChanged(this->index(0, 0), this->index(rows - 1, columns - 1));
    if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    dlg_->Grid->viewport()->update();
  } else {
    // Queued, so it runs from the event loop after the editor has finished. The QPointer is null
    // if the dialog has been destroyed by then.
    QMetaObject::invokeMethod(dlg_, [dlg = QPointer<TVarInfoDlg>(dlg_)] {
      if (dlg) dlg->Repaint();
    }, Qt::QueuedConnection);
  }
  return true;
}

void TVarInfoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const bool focused = option.state & QStyle::State_HasFocus;
  if (!focused || !IsEditedColumn(index.column())) return;
  painter->save();
  painter->setPen(Qt::black);
  // One pixel less in width and height, since drawRect with a thin pen reaches one pixel beyond
  // the rectangle's size.
  painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  // The same rectangle eventFilter tests for a press. For a cell with left 100, width 90, top 0
  // and height 18, right() is 189 and bottom() is 17, so the handle covers x 184 to 189 and y 11
  // to 17.
  painter->fillRect(FillHandle(option.rect), Qt::black);
  painter->restore();
}

// ---- dialog ------------------------------------------------------------------------------

TVarInfoDlg::~TVarInfoDlg() = default;

// The order matters: the widgets are made, Model is opened, the boxes are filled from it, and the
// signals are connected after that. Filling the boxes therefore runs no handler, and
// BlocksBoxChange is called once by hand.
TVarInfoDlg::TVarInfoDlg(QWidget* parent, Integer caretPos, const std::string& selectedName) : QDialog(parent) {
  setObjectName("VarInfoDlg");
  setProperty("HelpContext", 35);
  setWindowTitle("Variable Information");
  setMinimumSize(584, 200);
  // Kept.size is invalid until an OK or Apply has succeeded, so the first opening gets the default
  // size.
  resize(Kept.size.isValid() ? Kept.size : QSize(790, 354));

  auto* top = new QWidget(this);
  auto* topRow = new QHBoxLayout(top);
  ShowArrayElmtsCB = new QCheckBox("Show array variables", top);
  ShowArrayElmtsCB->setObjectName("ShowArrayElmtsCB");
  ShowStringVarsCB = new QCheckBox("Show string variables", top);
  ShowStringVarsCB->setObjectName("ShowStringVarsCB");
  auto* checks = new QVBoxLayout;
  checks->addWidget(ShowArrayElmtsCB);
  checks->addWidget(ShowStringVarsCB);
  topRow->addLayout(checks);
  BlocksBox = new QComboBox(top);
  BlocksBox->setObjectName("BlocksBox");
  BlocksBox->setMinimumWidth(287);
  topRow->addWidget(BlocksBox);
  GuessVBox = new QComboBox(top);
  GuessVBox->setObjectName("GuessVBox");
  GuessVBox->addItems({"  Guess", "  Value"});
  topRow->addWidget(GuessVBox);
  topRow->addStretch();
  OpenVarInfoFile = new QToolButton(top);
  OpenVarInfoFile->setObjectName("OpenVarInfoFile");
  OpenVarInfoFile->setText("Open");
  OpenVarInfoFile->setToolTip("Open Variable Info file");
  SaveVarInfoFile = new QToolButton(top);
  SaveVarInfoFile->setObjectName("SaveVarInfoFile");
  SaveVarInfoFile->setText("Save");
  SaveVarInfoFile->setToolTip("Save Variable Info file");
  topRow->addWidget(OpenVarInfoFile);
  topRow->addWidget(SaveVarInfoFile);

  Table = new TVarInfoTable(this);
  Grid = new QTableView(this);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeader(new TVarInfoHeader(Grid));
  Grid->setModel(Table);
  Grid->setItemDelegate(new TVarInfoDelegate(Grid));
  Grid->setFont(QFont("Arial", 10));
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(18);
  Grid->horizontalHeader()->setDefaultSectionSize(90);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  // Two filters are needed: mouse events arrive at the viewport, key presses at the grid itself.
  Grid->viewport()->installEventFilter(this);
  Grid->installEventFilter(this);
  // Without tracking, move events come just while a button is down, and the cursor could not
  // change when hovering over the fill handle.
  Grid->viewport()->setMouseTracking(true);

  auto* bottom = new QHBoxLayout;
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  ApplyBtn = new QPushButton("Apply", this);
  ApplyBtn->setObjectName("ApplyBtn");
  PrintBtn = new QPushButton("Print", this);
  PrintBtn->setObjectName("PrintBtn");
  UpdateBtn = new QPushButton("Update", this);
  UpdateBtn->setObjectName("UpdateBtn");
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  for (QPushButton* b : {OKBtn, ApplyBtn, PrintBtn, UpdateBtn, CancelBtn}) {
    bottom->addStretch();
    bottom->addWidget(b);
  }
  bottom->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(top);
  layout->addWidget(Grid, 1);
  layout->addLayout(bottom);
  BuildMenus();

  // The entries and their backups; the rows of the selected one.
  Model.ShowArrayElmts = VarInfoUnitsMode ? true : Kept.arrays;
  Model.ShowStringVars = Kept.strings;
  // In units mode the caret position is not used; -1 is passed in its place.
  Model.Open(VarInfoUnitsMode ? -1 : caretPos);
  // Added in the order of Model.Entries, because BlocksBoxChange hands the box index straight to
  // SelectEntry.
  for (const VarInfoEntry& e : Model.Entries) BlocksBox->addItem(QStringFromCp1252(e.Caption));
  BlocksBox->setVisible(Model.Entries.size() > 1);
  BlocksBox->setCurrentIndex(Model.Selected);
  ShowArrayElmtsCB->setChecked(Model.ShowArrayElmts);
  ShowStringVarsCB->setChecked(Model.ShowStringVars);
  BlocksBoxChange();

  // Connected after setModel, which gives the grid a new selection model. ErrCol below 0 means
  // there is no error cell; moves onto the error cell, or between two other cells, are let
  // through.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (Model.ErrCol < 0 || current.isValid() == false) return;
            if (current.row() == Model.ErrRow && current.column() == Model.ErrCol) return;
            if (previous.row() != Model.ErrRow || previous.column() != Model.ErrCol) return;
            // Leaving the error cell: an expression is accepted now, anything
            // else sends the selection back once.
            const int row = Model.ErrRow, col = Model.ErrCol;
            // Asked before ErrRow and ErrCol are cleared. Clearing them ends the error state, so
            // the second attempt to leave the cell is not stopped, and the current cell set again
            // by Repaint does not run this check twice.
            const bool accepted = Model.isEqn();
            Model.ErrRow = 0;
            Model.ErrCol = -1;
            if (!accepted) {
              PlaySoundNo(ActiveFormatInfo.Sounds[0]);
              // Posted rather than done here, because the view is still in the middle of changing
              // its current cell.
              QTimer::singleShot(0, this, [this, row, col] { Grid->setCurrentIndex(Table->index(row, col)); });
            }
            Repaint();
          });
  connect(BlocksBox, &QComboBox::currentIndexChanged, this, [this](int) { BlocksBoxChange(); });
  connect(ShowArrayElmtsCB, &QCheckBox::toggled, this, [this](bool on) {
    Model.ShowArrayElmts = on;
    // SetSize follows the changed flag and precedes Repaint, which compares the current row with
    // the new row count.
    Model.SetSize();
    Model.FixArrayUnits(on ? Model.ShownBlock() : nullptr);
    Repaint();
  });
  connect(ShowStringVarsCB, &QCheckBox::toggled, this, [this](bool on) {
    Model.ShowStringVars = on;
    Model.SetSize();
    Repaint();
  });
  connect(GuessVBox, &QComboBox::currentIndexChanged, this, [this](int k) {
    // Index 1 is the "Value" item; headerData changes the column caption from the same flag.
    Model.ShowValue = k == 1;
    Repaint();
  });
  connect(OKBtn, &QPushButton::clicked, this, &TVarInfoDlg::OKBtnClick);
  connect(ApplyBtn, &QPushButton::clicked, this, &TVarInfoDlg::ApplyBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TVarInfoDlg::CancelBtnClick);
  connect(UpdateBtn, &QPushButton::clicked, this, &TVarInfoDlg::UpdateBtnClick);
  connect(PrintBtn, &QPushButton::clicked, this, &TVarInfoDlg::PrintBtnClick);
  connect(OpenVarInfoFile, &QToolButton::clicked, this, &TVarInfoDlg::OpenVarInfoFileClick);
  connect(SaveVarInfoFile, &QToolButton::clicked, this, &TVarInfoDlg::SaveVarInfoFileClick);

  if (VarInfoUnitsMode) {
    Grid->setCurrentIndex(Table->index(0, vcUnits));
  } else if (VarInfoFromEquations && !selectedName.empty()) {
    // A negative row means the name is not in the table, and the cell chosen by BlocksBoxChange
    // stays current.
    const Integer row = Model.FindRow(selectedName);
    if (row >= 0) {
      Grid->setCurrentIndex(Table->index(row, vcGuess));
      Grid->scrollTo(Table->index(row, vcGuess), QAbstractItemView::PositionAtTop);
    }
  }
}

void TVarInfoDlg::SetCalledFromMinMax() {
  CalledFromMinMax = true;
  // If the box was off, this runs the toggled handler, which updates Model and repaints. If it was
  // already on, no signal is sent and nothing changes.
  ShowArrayElmtsCB->setChecked(true);
}

// The menus are built once and serve all rows. Their actions read menuRow_ when triggered, so
// CellPressed must set it before a menu opens, while the tag or digit is captured by value.
void TVarInfoDlg::BuildMenus() {
  StyleMenu = new QMenu(this);
  StyleMenu->setObjectName("StyleMenu");
  const char* styles[] = {"&Auto", "&Fixed decimal", "&Exponential", "En&gineering", "&Time"};
  for (int tag = 1; tag <= 5; ++tag) {
    QAction* a = StyleMenu->addAction(styles[tag - 1]);
    a->setCheckable(true);
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] {
      Model.SetStyle(menuRow_, tag);
      Repaint();
    });
  }
  StyleMenu->addSeparator();
  connect(StyleMenu->addAction("Copy to rows below"), &QAction::triggered, this, [this] {
    Model.CopyToRowsBelow(menuRow_, TVarInfoModel::CopyPart::Style);
    Repaint();
  });
  DigitMenu = new QMenu(this);
  DigitMenu->setObjectName("DigitMenu");
  for (int d = 0; d <= 9; ++d) {
    QAction* a = DigitMenu->addAction(QString::number(d));
    a->setCheckable(true);
    a->setData(d);
    connect(a, &QAction::triggered, this, [this, d] {
      Model.SetDigits(menuRow_, d);
      Repaint();
    });
  }
  DigitMenu->addSeparator();
  connect(DigitMenu->addAction("Copy to rows below"), &QAction::triggered, this, [this] {
    Model.CopyToRowsBelow(menuRow_, TVarInfoModel::CopyPart::Digits);
    Repaint();
  });
  TimePopup = new QMenu(this);
  TimePopup->setObjectName("TimePopup");
  const char* times[] = {"Hr:Min", "Hr:Min:Sec"};
  // A time format keeps its layout in the digits field, 1 or 2, so this menu uses SetDigits and
  // copies the Digits part just as DigitMenu does.
  for (int d = 1; d <= 2; ++d)
    connect(TimePopup->addAction(times[d - 1]), &QAction::triggered, this, [this, d] {
      Model.SetDigits(menuRow_, d);
      Repaint();
    });
  TimePopup->addSeparator();
  connect(TimePopup->addAction("Copy to rows below"), &QAction::triggered, this, [this] {
    Model.CopyToRowsBelow(menuRow_, TVarInfoModel::CopyPart::Digits);
    Repaint();
  });
  ShowMenu = new QMenu(this);
  ShowMenu->setObjectName("ShowMenu");
  // The numbers are the hilite values passed to SetHilite and compared with the cell's value to
  // set the check mark. The order is that of the menu, with 0 set apart by a separator.
  const std::pair<const char*, int> hilites[] = {{"Normal", 1}, {"Underline", 2}, {"Bold", 3}, {"Boxed", 4}, {"Hidden", 0}};
  for (const auto& [text, tag] : hilites) {
    if (tag == 0) ShowMenu->addSeparator();
    QAction* a = ShowMenu->addAction(text);
    a->setCheckable(true);
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] {
      Model.SetHilite(menuRow_, tag);
      Repaint();
    });
  }
  ShowMenu->addSeparator();
  connect(ShowMenu->addAction("Copy to rows below"), &QAction::triggered, this, [this] {
    Model.CopyToRowsBelow(menuRow_, TVarInfoModel::CopyPart::Show);
    Repaint();
  });
}

// The current row and column are noted before the reset and looked up afresh after it, since an
// index from before a reset must not be used again. If the row no longer exists, no cell is put
// back.
void TVarInfoDlg::Repaint() {
  const QModelIndex current = Grid->currentIndex();
  Table->Reset();
  if (current.isValid() && current.row() < Table->rowCount()) Grid->setCurrentIndex(Table->index(current.row(), current.column()));
  Grid->viewport()->update();
}

void TVarInfoDlg::BlocksBoxChange() {
  // An empty box has index -1, which is taken as entry 0.
  Model.SelectEntry(BlocksBox->currentIndex() < 0 ? 0 : BlocksBox->currentIndex());
  BlockRec* block = Model.ShownBlock();
  GuessVBox->setEnabled(block != nullptr);
  // Without a block there are no values to show. Going back to index 0 also clears Model.ShowValue
  // through the connected handler.
  if (!block) GuessVBox->setCurrentIndex(0);
  // Needs a solved model and a block with variables. A block with a nonzero Tag must also be at
  // CallNo 1 or be a subprogram: Tag 5 with CallNo 2 disables the button for a module, but not for
  // a subprogram.
  UpdateBtn->setEnabled(block != nullptr && ModelSolved && block->NVars > 0 &&
                        !(block->Tag != 0 && block->CallNo != 1 && !block->isSubProgram));
  ShowArrayElmtsCB->setEnabled(Model.ArraysPresent);
  ShowStringVarsCB->setEnabled(Model.StringsPresent);
  if (block && block->isExternal && !ExternalBlockNoticeShown) {
    // Set before the alert is shown, so a further change of entry cannot bring up the message
    // again.
    ExternalBlockNoticeShown = true;
    // The error state is filled just to build the message text, then cleared so that the notice is
    // not left behind as an error.
    SetError(714, {(block->isSubProgram ? "Subprogram " : "Module ") + block->Name.str()});
    ShowAlert(GetMessageText(714), 1, true);
    ClearErrorState();
  }
  QPalette p = Grid->palette();
  // The normal colour comes from the dialog's palette, because the grid's own may still hold the
  // yellow of an external block shown before.
  p.setColor(QPalette::Base, block && block->isExternal ? QColor(255, 255, 206) : palette().color(QPalette::Base));
  Grid->setPalette(p);
  Repaint();
  for (int c = 0; c < Model.ColumnCount(); ++c) {
    int w = 90;
    // The tests rely on the column order and the first match counts: vcLower gets 94, vcDigits 22,
    // and a column none of them names keeps 90. HeaderFitWidth has the last word on the width.
    if (c == vcName) w = 150;
    else if (c <= vcUpper) w = 94;
    else if (c <= vcHilite) w = 22;
    else if (c == vcKey) w = 32;
    else if (c == vcUnits) w = 140;
    Grid->setColumnWidth(c, HeaderFitWidth(*Grid, c, w));
  }
  Grid->setCurrentIndex(Table->index(0, block ? vcGuess : vcName));
}

void TVarInfoDlg::CellPressed(int row, int col, Qt::MouseButton button) {
  if (row < 0 || row >= Model.RowCount()) return;
  const QRect cell = Grid->visualRect(Table->index(row, col));
  const QPoint at = Grid->viewport()->mapToGlobal(cell.topLeft());
  // Remembered for the menu actions, which run after this method has returned.
  menuRow_ = row;
  VariableHndl v = Model.RowVariable(row);
  ParRecHndl par = Model.RowPar(row);
  // A row stands for a variable or for a function's parameter; with neither, a default format is
  // used.
  const DecForm form = v ? v->DisplayF : par ? par->DisplayF : DecForm{};
  if (button == Qt::RightButton && col == vcUnits && Model.ShownBlock()) {
    TSelUnitsDlg units(this);
    // Accepting the dialog with no units chosen leaves the cell as it is.
    if (ModalDialogs().Execute(units) == QDialog::Accepted && !units.Units.empty()) {
      Model.SetEditText(row, vcUnits, units.Units);
      Repaint();
    }
    return;
  }
  if (button != Qt::LeftButton) return;
  // Marks the one entry whose data equals the value and clears the others, so -1 clears them all.
  // The copy entries are not checkable and are passed over.
  auto check = [](QMenu* menu, int value) {
    for (QAction* a : menu->actions())
      if (a->isCheckable()) a->setChecked(a->data().isValid() && a->data().toInt() == value);
  };
  switch (col) {
    case vcStyle:
      if (form.Style == 4) return;
      // Turns the stored style into the menu's tag: 0 gives 3 (Exponential), 1 gives 2 (Fixed
      // decimal) and 3 gives 1 (Auto). Any other style opens the menu with no mark.
      check(StyleMenu, form.Style == 0 ? 3 : form.Style == 1 ? 2 : form.Style == 3 ? 1 : -1);
      StyleMenu->popup(at);
      break;
    case vcDigits:
      // Style 3, automatic, has no digit count to choose, and style 4 opens no menu here either.
      // Style 6 offers the time layouts instead of digits.
      if (form.Style == 3 || form.Style == 4) return;
      if (form.Style == 6) {
        TimePopup->popup(at);
      } else {
        check(DigitMenu, form.Digits);
        DigitMenu->popup(at);
      }
      break;
    case vcHilite: {
      const VarInfoCell c = Model.Cell(row, vcHilite);
      check(ShowMenu, c.Hilite);
      ShowMenu->popup(at);
      break;
    }
    case vcKey:
      Model.ToggleKey(row);
      Repaint();
      break;
    default: break;
  }
}

// Ends a fill drag. The target row is held inside the table: with 12 rows, 20 becomes 11 and -3
// becomes 0. Setting fillStart_ to -1 makes a second call do nothing until a new drag begins.
void TVarInfoDlg::FillTo(int r1) {
  if (fillStart_ < 0) return;
  Model.Fill(fillCol_, fillStart_, std::min(std::max(r1, 0), Model.RowCount() - 1));
  fillStart_ = -1;
  Repaint();
}

// Returning true keeps the event from the grid. That is how a press can open a menu or start a
// fill without moving the current cell or opening an editor.
bool TVarInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) return GridKeyDown(*static_cast<QKeyEvent*>(event));
  if (watched != Grid->viewport()) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = Grid->indexAt(me->position().toPoint());
    if (Model.ErrCol >= 0) {
      // An error cell takes the selection back until it is mended.
      Grid->setCurrentIndex(Table->index(Model.ErrRow, Model.ErrCol));
      return true;
    }
    // A press beside the cells gives a sound and is swallowed, so the current cell stays.
    if (!index.isValid()) {
      PlaySoundNo(ActiveFormatInfo.Sounds[4]);
      return true;
    }
    // The handle is painted on the current cell alone, so a press at the same spot in another cell
    // is an ordinary selection.
    if (index == Grid->currentIndex() && IsEditedColumn(index.column()) &&
        FillHandle(Grid->visualRect(index)).contains(me->position().toPoint())) {
      filling_ = true;
      fillStart_ = index.row();
      fillCol_ = index.column();
      return true;
    }
    const int col = index.column();
    if (col == vcStyle || col == vcDigits || col == vcHilite || col == vcKey ||
        (col == vcUnits && me->button() == Qt::RightButton)) {
      CellPressed(index.row(), col, me->button());
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease && filling_) {
    filling_ = false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = Grid->indexAt(me->position().toPoint());
    // Letting go outside the cells fills down to the last row.
    FillTo(index.isValid() ? index.row() : Model.RowCount() - 1);
    return true;
  } else if (event->type() == QEvent::MouseMove) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex current = Grid->currentIndex();
    const bool onHandle = current.isValid() && current.column() > 0 &&
                          FillHandle(Grid->visualRect(current)).contains(me->position().toPoint());
    // The sizing cursor stays for the whole drag, even when the pointer has left the handle.
    Grid->viewport()->setCursor(onHandle || filling_ ? Qt::SizeVerCursor : Qt::ArrowCursor);
  }
  return QDialog::eventFilter(watched, event);
}

// Returns true when the key has been used up. Right or Tab jumps from Upper over the display and
// key columns to Units, and on to Comment if the main block is shown; Left takes the same way
// back.
bool TVarInfoDlg::GridKeyDown(QKeyEvent& key) {
  const QModelIndex current = Grid->currentIndex();
  if (!current.isValid()) return false;
  const int row = current.row(), col = current.column();
  const bool right = key.key() == Qt::Key_Right || key.key() == Qt::Key_Tab;
  const bool left = key.key() == Qt::Key_Left;
  auto go = [&](int r, int c) {
    Grid->setCurrentIndex(Table->index(r, c));
    return true;
  };
  if (right && col == vcUpper) return go(row, vcUnits);
  if (right && col == vcUnits && Model.ShowsMainBlock()) return go(row, vcComment);
  if (left && col == vcUnits) return go(row, vcUpper);
  if (left && col == vcComment) return go(row, vcUnits);
  if (key.modifiers() & Qt::ControlModifier) {
    if (key.key() == Qt::Key_C) {
      // Copies the text an editor would open with, which can differ from the text displayed.
      Ui().CopyTextToClipboard(Model.EditText(row, col));
      return true;
    }
    if (key.key() == Qt::Key_V) {
      // Pasted text takes the same path into Model as a typed entry.
      Model.SetEditText(row, col, Cp1252FromQString(QGuiApplication::clipboard()->text()));
      Repaint();
      return true;
    }
  }
  // Enter moves down one row. On the last row the key is left to the grid.
  if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && row + 1 < Model.RowCount())
    return go(row + 1, col);
  return false;
}

void TVarInfoDlg::RunOK(Boolean apply) {
  // Taking the focus makes an open cell editor commit its text, so Model.OK judges the latest
  // entry. Without it, a value still being typed would be missed.
  Grid->setFocus();
  const Boolean accepted = Model.OK(Ui().CtrlKeyDown());
  if (!accepted) {
    // The dialog stays open with the refused cell current. Nothing is kept and the document is not
    // marked as changed.
    if (Model.ErrCol >= 0) Grid->setCurrentIndex(Table->index(Model.ErrRow, Model.ErrCol));
    return;
  }
  Model.FixArrayUnits(nullptr);
  Kept = {Model.ShowArrayElmts, Model.ShowStringVars, size()};
  DocumentUnchanged = false;
  Repaint();
  if (!apply) accept();
}

void TVarInfoDlg::OKBtnClick() { RunOK(false); }
void TVarInfoDlg::ApplyBtnClick() { RunOK(true); }

void TVarInfoDlg::CancelBtnClick() {
  Model.Cancel();
  // Calls the base class directly: this class's reject() leads back here and would recurse without
  // end.
  QDialog::reject();
}

// Escape and the window's close button arrive here, so they undo the edits just as the Cancel
// button does.
void TVarInfoDlg::reject() { CancelBtnClick(); }

void TVarInfoDlg::UpdateBtnClick() {
  Model.Update();
  Repaint();
}

void TVarInfoDlg::PrintBtnClick() {
  {
    // The inner braces end this scope object before the print job starts, so it covers the storing
    // of the entries but not the printing.
    CurrentBlockScope shown;
    RunOK(true);
  }
  PrintWindowJob(this, [this](TQtPrintTarget&) { Model.PrintRows(); });
  accept();
}

// A cancelled file dialog returns an empty name and nothing is written. The write at the end needs
// the leading :: because the Save button member has the same name as the function.
void TVarInfoDlg::SaveVarInfoFileClick() {
  const QString file = ModalDialogs().SaveFileName(
      this, "Save Variable Information", QString(), "*.VAR",
      "Variable Info files (*.VAR)|*.VAR|Text files (*.TXT)|*.TXT|All files (.*)|*.*", "VAR");
  if (file.isEmpty()) return;
  const std::string name = NameFromQString(file);
  AddLibraryFolder(ExtractFileDir(name));
  std::vector<VarInfoFileEntry> entries;
  // From the main block the whole list of entries is saved in one file; from any other entry, just
  // the one shown.
  if (Model.ShowsMainBlock() && Model.Entries.size() > 1) {
    for (const VarInfoEntry& e : Model.Entries) entries.push_back({e.Block, e.FuncNo});
  } else {
    entries.push_back({Model.ShownBlock(), Model.ShownFunction()});
  }
  ::SaveVarInfoFile(name, entries);
}

void TVarInfoDlg::OpenVarInfoFileClick() {
  const QString file = ModalDialogs().OpenFileName(
      this, QString(), QString(), "Variable Info Files (*.VAR)|*.VAR|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*",
      "VAR");
  if (file.isEmpty()) return;
  const std::string name = NameFromQString(file);
  // A name that cannot be found ends the action with Model and the table untouched.
  if (!FileExistsWithSearch(name)) return;
  AddLibraryFolder(ExtractFileDir(name));
  ReadVarInfoFile(name, false, false);
  // The file may have changed what the rows show, so the size is worked out again before the view
  // is reset.
  Model.SetSize();
  Repaint();
}
