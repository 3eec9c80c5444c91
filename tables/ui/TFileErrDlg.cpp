/*
 * Shows a text file beside the options for reading it and returns the user's choices.
 * AskTableReadingOptions copies its arguments into the dialog's fields, FormActivate moves them
 * into the controls, and OKBtnClick moves them back when OK is clicked. The fields must therefore
 * be filled before FormActivate, which works only once per dialog. The arguments are replaced only
 * after the dialog is accepted.
 */
#include "tables/ui/TFileErrDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QVBoxLayout>
#include <vector>

#include "core/SystemFiles.h"
#include "platform/FileIO.h"
#include "uikit/DialogButtons.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// Enough of the file to find the problem in; a larger file is shown in part.
constexpr std::size_t MaxShownBytes = 1 << 20;
// The order matches the items of DelimBox, since its index is used to look up the character. The
// last entry, 1, means any of the others.
const char Separators[5] = {' ', '\t', ',', ';', 1};

}  // namespace

TFileErrDlg::TFileErrDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("FileErrDlg");
  setWindowTitle("Correct Problem with Lookup File ");
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel("A non-numeric character was encountered while attempting to read file: "));
  FileL = new QLabel;
  FileL->setTextFormat(Qt::PlainText);
  top->addWidget(FileL);
  top->addWidget(new QLabel("The contents of the file are shown below"));
  REdit = new QPlainTextEdit;
  REdit->setReadOnly(true);
  REdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  REdit->setFont(courier);
  REdit->setMinimumSize(480, 200);
  // Mouse events of a text edit arrive at its viewport, so the filter goes there. Tracking
  // delivers moves without a pressed button.
  REdit->viewport()->setMouseTracking(true);
  REdit->viewport()->installEventFilter(this);
  top->addWidget(REdit, 1);
  Label3 = new QLabel("Click within text to locate line and column");
  top->addWidget(Label3);
  auto* skip = new QHBoxLayout;
  SkipRowsCB = new QCheckBox("Skip the first ");
  SpinRows = new QSpinBox;
  SpinRows->setRange(0, 1000000);
  skip->addWidget(SkipRowsCB);
  skip->addWidget(SpinRows);
  skip->addWidget(new QLabel("rows"));
  skip->addStretch();
  top->addLayout(skip);
  auto* delim = new QHBoxLayout;
  delim->addWidget(new QLabel("The character that separates each column is:"));
  DelimBox = new QComboBox;
  DelimBox->addItems({"Space", "Tab", "Comma (,)", "Semicolon (;)", "Any above"});
  DelimBox->installEventFilter(this);
  delim->addWidget(DelimBox);
  delim->addStretch();
  top->addLayout(delim);
  StringCB = new QCheckBox("Convert columns with non-numeric characters to string inputs");
  ReadHeadersCB = new QCheckBox("Read column headers");
  ReadUnitsCB = new QCheckBox("Read units");
  top->addWidget(StringCB);
  top->addWidget(ReadHeadersCB);
  top->addWidget(ReadUnitsCB);
  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  // Changing the number implies that rows are to be skipped, so the box is ticked along with it.
  connect(SpinRows, &QSpinBox::valueChanged, this, [this] { SkipRowsCB->setChecked(true); });
  connect(REdit, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowCaretPosition(); });
  connect(ok, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFileErrDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  FormActivate();
}

// Runs before the dialog is shown and again from showEvent. The flag makes the second call do
// nothing, otherwise the file name would be added to the title twice and the user's choices could
// be overwritten.
void TFileErrDlg::FormActivate() {
  if (activated_) return;
  activated_ = true;
  setWindowTitle(windowTitle() + " " + QStringFromCp1252(FileName));
  // A long path is shortened in its middle so that the dialog keeps its size.
  const QString name = QStringFromCp1252(FileName);
  FileL->setText(FileL->fontMetrics().elidedText(name, Qt::ElideMiddle, 560));
  FileL->setToolTip(name);
  std::string native;
  std::vector<Byte> data;
  Integer code = 0;
  // When the file is not found data stays empty, and the text view is simply blank.
  if (FileExistsOnPath(FileName, &native) && !ReadRegularFile(native, data, code, MaxShownBytes)) {
    // Too large to show whole: its beginning.
    data.clear();
    std::vector<Byte> part;
    if (ReadRegularFile(native, part, code, 64u << 20)) data.assign(part.begin(), part.begin() + MaxShownBytes);
  }
  REdit->setPlainText(QStringFromCp1252(std::string(data.begin(), data.end())));
  QTextCursor start = REdit->textCursor();
  start.movePosition(QTextCursor::Start);
  REdit->setTextCursor(start);
  REdit->ensureCursorVisible();
  // A separator outside the first four, 1 included, selects "Any above". A comma gives index 2, a
  // semicolon 3.
  int at = 4;
  for (int i = 0; i < 4; ++i)
    if (Separators[i] == DelimChar) at = i;
  DelimBox->setCurrentIndex(at);
  // Signals are blocked so that loading the caller's number does not tick the skip box, which
  // should react to the user alone.
  SpinRows->blockSignals(true);
  SpinRows->setValue(std::max<Integer>(SkipRows, 0));
  SpinRows->blockSignals(false);
  ReadHeadersCB->setChecked(ReadHeaders);
  ReadUnitsCB->setChecked(ReadUnits);
}

void TFileErrDlg::OKBtnClick() {
  // With the box unticked SkipRows keeps the value the caller passed in; it is not set to 0.
  if (SkipRowsCB->isChecked()) SkipRows = SpinRows->value();
  DelimChar = Separators[std::clamp(DelimBox->currentIndex(), 0, 4)];
  ReadHeaders = ReadHeadersCB->isChecked();
  ReadUnits = ReadUnitsCB->isChecked();
}

void TFileErrDlg::ShowCaretPosition() {
  const QTextCursor c = REdit->textCursor();
  // Qt counts blocks and positions from 0, so a caret at the very start reads Line:1 Col:1.
  Label3->setText(QString("Line:%1   Col:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
}

// Both cases only react to the event and then hand it to the base class, so the box and the text
// view go on working as usual.
bool TFileErrDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DelimBox && event->type() == QEvent::FocusIn) StringCB->setChecked(true);
  if (watched == REdit->viewport() && event->type() == QEvent::MouseMove) ShowCaretPosition();
  return TDlgForm::eventFilter(watched, event);
}

bool AskTableReadingOptions(QWidget* parent, const std::string& fileName, int& skipRows, char& separator,
                            bool& readHeaders, bool& readUnits, bool& makeStrings) {
  TFileErrDlg dlg(parent);
  dlg.FileName = fileName;
  dlg.SkipRows = skipRows;
  dlg.DelimChar = separator;
  dlg.ReadHeaders = readHeaders;
  dlg.ReadUnits = readUnits;
  // Called here after the fields are set; the later call from showEvent then returns at once.
  dlg.FormActivate();
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return false;
  skipRows = dlg.SkipRows;
  separator = dlg.DelimChar;
  readHeaders = dlg.ReadHeaders;
  readUnits = dlg.ReadUnits;
  // makeStrings is output only: its incoming value is not shown in the dialog.
  makeStrings = dlg.StringCB->isChecked();
  return true;
}
