/*
 * Lets the user edit an array's values in a table and writes them into the editor's text as a
 * block of lines. Opening the dialog lists the arrays that already have a block and loads one of
 * them. Size changes, loading and pasting then work on the table alone, and the text stays
 * untouched until OK. At that point the name and cells are checked, the table is turned into
 * lines, and any old block of that name is replaced in one edit. The last name and the window
 * geometry outlive the dialog in a global record.
 */
#include "windows/ui/TInsertArrayDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "shell/ShellState.h"
#include "uikit/ValueGridDelegate.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

// Written by OKBtnClick and read back by FormActivate. Zero sizes or positions mean nothing is
// remembered yet, so the defaults stand.
ArrayEditorMemory ArrayEditorMemo;

namespace {

constexpr Integer ArrayEditorHelpContext = 220;
constexpr int InformationKind = 1;
const char* const EnterArrayName = "-> Enter Array Name";

// Returns one entry per text block, so an index into the result is also the block number that
// OKBtnClick passes to findBlockByNumber. An empty document still gives one empty line.
std::vector<std::string> EditorLines(TOwnerDrawMemo* editor) {
  std::vector<std::string> lines;
  for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) lines.push_back(Cp1252FromQString(b.text()));
  return lines;
}

}  // namespace

TInsertArrayDlg::TInsertArrayDlg(TOwnerDrawMemo* editor, QWidget* parent)
    : QDialog(parent, DialogTitleBarFlags), editor_(editor) {
  setObjectName("InsertArrayDlg");
  setWindowTitle("Array Editor");
  setProperty("HelpContext", ArrayEditorHelpContext);
  DialogActive = true;
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Array", this));
  ArrayNameList = new QComboBox(this);
  ArrayNameList->setObjectName("ArrayNameList");
  ArrayNameList->setEditable(true);
  QFont bold = ArrayNameList->font();
  bold.setBold(true);
  ArrayNameList->setFont(bold);
  // Wide enough for its names in its own (bold) font.
  ArrayNameList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ArrayNameList->setMinimumWidth(std::max(160, QFontMetrics(bold).averageCharWidth() * 16));
  top->addWidget(ArrayNameList);
  auto* group = new QGroupBox(this);
  auto* sizes = new QHBoxLayout(group);
  sizes->addWidget(new QLabel("Rows", group));
  RowEdit = new QSpinBox(group);
  RowEdit->setObjectName("RowEdit");
  RowEdit->setRange(1, MaxArrayEditorSize);
  sizes->addWidget(RowEdit);
  sizes->addWidget(new QLabel("Columns", group));
  ColEdit = new QSpinBox(group);
  ColEdit->setObjectName("ColEdit");
  ColEdit->setRange(1, MaxArrayEditorSize);
  sizes->addWidget(ColEdit);
  top->addWidget(group);
  CopyButton = new QPushButton("Copy", this);
  CopyButton->setToolTip("Copy");
  PasteButton = new QPushButton("Paste", this);
  PasteButton->setToolTip("Paste");
  top->addWidget(CopyButton);
  top->addWidget(PasteButton);
  UseArrayNotation = new QCheckBox("Use Array Range Notation", this);
  UseArrayNotation->setObjectName("UseArrayNotation");
  UseArrayNotation->setChecked(true);
  top->addWidget(UseArrayNotation);
  layout->addLayout(top);
  Grid = new QTableWidget(10, 1, this);
  Grid->setObjectName("Grid");
  Grid->horizontalHeader()->setDefaultSectionSize(96);
  Grid->verticalHeader()->setDefaultSectionSize(20);
  // Enter goes down the column being typed, not to the OK button.
  Grid->setItemDelegate(new TValueGridDelegate(Grid));
  // The filter sees the table's key presses before the table does, which lets Ctrl+C and Ctrl+V
  // act on ranges of cells.
  Grid->installEventFilter(this);
  layout->addWidget(Grid, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("Cancel");
  bottom->addWidget(OKBtn);
  bottom->addWidget(Cancel);
  layout->addLayout(bottom);
  resize(560, 360);

  // The dialog closes only when OKBtnClick returns true; after a message it stays open with the
  // cells intact.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyCells(); });
  connect(PasteButton, &QPushButton::clicked, this, [this] { PasteCells(); });
  // SetSize sets both spin boxes itself, so the handlers ignore changes made while loading_ is
  // true.
  connect(RowEdit, &QSpinBox::valueChanged, this, [this](int v) {
    if (!loading_) SetSize(v, ColEdit->value());
  });
  connect(ColEdit, &QSpinBox::valueChanged, this, [this](int v) {
    if (!loading_) SetSize(RowEdit->value(), v);
  });
  // The activated signal comes from the user's choice, not from setCurrentIndex, which is why
  // FormActivate calls LoadArray itself.
  connect(ArrayNameList, &QComboBox::activated, this, [this](int index) {
    LoadArray(Cp1252FromQString(ArrayNameList->itemText(index)));
  });
  // Editing the name relabels the headings and leaves the cells alone, so loaded values can be
  // written under another name.
  connect(ArrayNameList, &QComboBox::editTextChanged, this, [this] { RefreshHeadings(); });
  // Must come last: it uses the widgets built above, down to the table and the size boxes.
  FormActivate();
}

TInsertArrayDlg::~TInsertArrayDlg() { DialogActive = false; }

void TInsertArrayDlg::FormActivate() {
  ArrayNameList->clear();
  const std::vector<std::string> names = ArraysWithBlocks(EditorLines(editor_));
  // The prompt always takes index 0, so real array names start at index 1 and "selected > 0" means
  // there is an array to load.
  ArrayNameList->addItem(EnterArrayName);
  int selected = -1;
  for (const std::string& name : names) {
    ArrayNameList->addItem(QStringFromCp1252(name));
    // Case is ignored in the match, so a remembered "x" selects "X".
    if (AsciiUpperText(name) == AsciiUpperText(ArrayEditorMemo.LastName)) selected = ArrayNameList->count() - 1;
  }
  SetSize(10, 1);
  // With no arrays the prompt is selected. With arrays but no match for the remembered name, the
  // first array is taken.
  if (names.empty()) selected = 0;
  else if (selected <= 0) selected = 1;
  ArrayNameList->setCurrentIndex(selected);
  if (selected > 0) LoadArray(Cp1252FromQString(ArrayNameList->itemText(selected)));
  if (ArrayEditorMemo.Width > 0 && ArrayEditorMemo.Height > 0) resize(ArrayEditorMemo.Width, ArrayEditorMemo.Height);
  if (ArrayEditorMemo.Left > 0 && ArrayEditorMemo.Top > 0) move(ArrayEditorMemo.Left, ArrayEditorMemo.Top);
  PasteButton->setEnabled(!QApplication::clipboard()->text().isEmpty());
  RefreshHeadings();
  ArrayNameList->setFocus();
}

// Reducing the size discards the cells outside it.
void TInsertArrayDlg::SetSize(Integer rows, Integer cols) {
  rows = std::clamp<Integer>(rows, 1, MaxArrayEditorSize);
  cols = std::clamp<Integer>(cols, 1, MaxArrayEditorSize);
  // Without the flag, going from 10 by 1 to 5 by 3 would fail midway: setting RowEdit to 5 would
  // call SetSize(5, 1) with the old column count and cut the table back to one column.
  loading_ = true;
  Grid->setRowCount(rows);
  Grid->setColumnCount(cols);
  RowEdit->setValue(rows);
  ColEdit->setValue(cols);
  loading_ = false;
  RefreshHeadings();
}

void TInsertArrayDlg::RefreshHeadings() {
  QString name = ArrayNameList->currentText();
  if (name == EnterArrayName) name = "?";
  const int cols = Grid->columnCount();
  QStringList h;
  // One column gives "X[i]"; with three columns the second is headed "X[i,2]".
  for (int c = 1; c <= cols; ++c) h << (cols == 1 ? name + "[i]" : name + "[i," + QString::number(c) + "]");
  Grid->setHorizontalHeaderLabels(h);
  QStringList v;
  for (int r = 1; r <= Grid->rowCount(); ++r) v << "  Row " + QString::number(r);
  Grid->setVerticalHeaderLabels(v);
}

void TInsertArrayDlg::LoadArray(const std::string& name) {
  const ArrayGrid grid = LoadArrayGrid(name);
  const bool found = std::any_of(grid.Cells.begin(), grid.Cells.end(), [](const auto& row) {
    return std::any_of(row.begin(), row.end(), [](const std::string& s) { return !s.empty(); });
  });
  // An all-empty 10 by 1 result counts as nothing found and leaves the table's size alone; any
  // other result sets it.
  if (found || grid.Rows != 10 || grid.Cols != 1) SetSize(grid.Rows, grid.Cols);
  for (Integer r = 1; r <= std::min<Integer>(grid.Rows, Grid->rowCount()); ++r)
    for (Integer c = 1; c <= std::min<Integer>(grid.Cols, Grid->columnCount()); ++c)
      Grid->setItem(r - 1, c - 1, new QTableWidgetItem(QStringFromCp1252(grid.Cell(r, c))));
  RefreshHeadings();
}

ArrayGrid TInsertArrayDlg::GridContents() const {
  ArrayGrid grid;
  grid.Name = Cp1252FromQString(ArrayNameList->currentText());
  grid.Resize(Grid->rowCount(), Grid->columnCount());
  // A cell that was never filled has no item, so item() returns null and the cell keeps what
  // Resize gave it.
  for (Integer r = 1; r <= grid.Rows; ++r)
    for (Integer c = 1; c <= grid.Cols; ++c)
      if (const QTableWidgetItem* item = Grid->item(r - 1, c - 1)) grid.Cell(r, c) = Cp1252FromQString(item->text());
  return grid;
}

Boolean TInsertArrayDlg::OKBtnClick() {
  std::string name = Cp1252FromQString(ArrayNameList->currentText());
  // The name is cut before it is remembered and checked, so the same 30 characters at most are
  // used throughout.
  if (name.size() > 30) name.resize(30);
  ArrayEditorMemo.LastName = name;
  ArrayEditorMemo.Left = x();
  ArrayEditorMemo.Top = y();
  ArrayEditorMemo.Width = width();
  ArrayEditorMemo.Height = height();
  // The leading '-' catches the prompt text when no name was chosen.
  if (name.empty() || name[0] == '-') {
    ShowAlert(GetMessageText(EnterNameMessage), InformationKind, true);
    return false;
  }
  // CheckVariableName reports through ErrorNo, so the caller's value is held and put back, and a
  // bad name here leaves no error number behind.
  const Integer holdError = ErrorNo;
  ClearErrorState();
  CheckVariableName(name);
  // A '[' is refused even if the name check accepts it: the field takes the bare array name,
  // without subscripts.
  const bool invalid = ErrorNo != 0 || name.find('[') != std::string::npos;
  ClearErrorState();
  ErrorNo = holdError;
  if (invalid) {
    ShowAlert(GetMessageText(ValidNameMessage), InformationKind, true);
    return false;
  }
  ArrayGrid grid = GridContents();
  grid.Name = name;
  const Integer charWidth = std::max(1, QFontMetrics(editor_->font()).averageCharWidth());
  // Estimates how many characters fit on one editor line: 600 pixels with 8-pixel characters gives
  // 600 / (8 + 2) = 60.
  const Integer lineChars = editor_->viewport()->width() / (charWidth + 2);
  Integer missingRow = 0, missingCol = 0;
  const std::vector<std::string> block =
      ArrayBlockLines(grid, UseArrayNotation->isChecked(), lineChars, missingRow, missingCol);
  // A row above zero marks an empty cell that stops the write. It is tested before the text is
  // touched, and the column is named only when there are several.
  if (missingRow > 0) {
    ErrorHelpContext = 0;
    ShowAlert(MessageTextWith(MissingDataMessage,
                                  {std::to_string(missingRow),
                                   grid.Cols > 1 ? " column " + std::to_string(missingCol) : std::string()}),
              InformationKind, true);
    return false;
  }
  const std::vector<std::string> lines = EditorLines(editor_);
  const ArrayBlockPlace place = FindArrayBlock(lines, name);
  QTextDocument* doc = editor_->document();
  QTextCursor c(doc);
  // Removal and insertion form one edit block, so a single Undo brings the old text back.
  c.beginEditBlock();
  // The new block goes where the old one began; without one, at the end.
  bool appendAtEnd = place.InsertAt >= static_cast<Integer>(lines.size());
  if (place.First >= 0) {
    const QTextBlock first = doc->findBlockByNumber(place.First);
    const QTextBlock after = doc->findBlockByNumber(place.Last).next();
    if (after.isValid()) {
      c.setPosition(first.position());
      // Selecting up to the start of the next line takes the old block's last line break too, so
      // no blank line remains and the following line moves up to place.First.
      c.setPosition(after.position(), QTextCursor::KeepAnchor);
    } else {
      // The block ends the text: the line break before it goes too.
      c.setPosition(first.previous().isValid() ? first.position() - 1 : first.position());
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      appendAtEnd = true;
    }
    c.removeSelectedText();
  }
  // With no lines to write, an old block is just removed.
  if (!block.empty()) {
    QString text;
    for (const std::string& line : block) text += QStringFromCp1252(line) + "\n";
    if (appendAtEnd) {
      c.movePosition(QTextCursor::End);
      // Starts a new line only if the last one holds text. With "a" left after the removal, the
      // block begins on the line below it.
      if (!doc->lastBlock().text().isEmpty()) c.insertText("\n");
      // Each line was given a trailing break. In mid-text the last one separates the block from
      // the next line; at the end it would add a blank line.
      text.chop(1);
    } else {
      c.setPosition(doc->findBlockByNumber(place.InsertAt).position());
    }
    c.insertText(text);
  }
  c.endEditBlock();
  return true;
}

void TInsertArrayDlg::CopyCells() {
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  if (ranges.isEmpty()) return;
  // Only the first selected range is copied. Cells 1, 2 over 3, 4 become "1", tab, "2", line end,
  // "3", tab, "4", line end.
  const QTableWidgetSelectionRange r = ranges.first();
  QString text;
  for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
    for (int col = r.leftColumn(); col <= r.rightColumn(); ++col) {
      if (col > r.leftColumn()) text += '\t';
      if (const QTableWidgetItem* item = Grid->item(row, col)) text += item->text();
    }
    text += "\r\n";
  }
  QApplication::clipboard()->setText(text);
  Grid->setCurrentCell(r.topRow(), r.leftColumn());
}

void TInsertArrayDlg::PasteCells() {
  const QString clip = QApplication::clipboard()->text();
  if (clip.isEmpty()) return;
  ArrayGrid grid = GridContents();
  // Carriage returns are dropped, leaving a bare '\n' between rows. Without a current cell
  // currentRow() is -1, so max raises the start to row 1, and likewise for the column.
  const bool ok = PasteIntoArrayGrid(grid, Cp1252FromQString(QString(clip).remove('\r')),
                                     std::max(1, Grid->currentRow() + 1), std::max(1, Grid->currentColumn() + 1));
  for (Integer r = 1; r <= grid.Rows; ++r)
    for (Integer c = 1; c <= grid.Cols; ++c)
      Grid->setItem(r - 1, c - 1, new QTableWidgetItem(QStringFromCp1252(grid.Cell(r, c))));
  // The cells are written back even when the paste reports failure; the sound is the only notice.
  if (!ok) PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

bool TInsertArrayDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      CopyCells();
      // Returning true keeps the key from the table, whose own Copy would take just the current
      // cell.
      return true;
    }
    if (key->matches(QKeySequence::Paste)) {
      PasteCells();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
