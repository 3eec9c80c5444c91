/*
 * Builds the modal Find and Replace dialogs and turns their controls into searches. Showing a
 * dialog runs FormActivate, which loads the stored text and options into the controls; a button
 * click reads them back, places the caret of the equation pane and then calls the equation window,
 * or FindInWindow for the other windows. The first-find flag ties the clicks together: while it is
 * set, the start choice counts, and afterwards searches go on from the caret. The two dialogs hold
 * pointers to each other so that the search text typed in one is ready in the other.
 */
#include "windows/ui/FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// Window numbers of the windows the find dialog serves.
constexpr Integer EquationsWindowTag = 1;
constexpr Integer ResidualsWindowTag = 3;
constexpr Integer FlowWindowTag = 14;
constexpr Integer MacroWindowTag = 99;

void UseDialogFont(QWidget* dialog) {
  QFont f = dialog->font();
  f.setBold(true);
  dialog->setFont(f);
}

// Both buttons are children of the group, so Qt makes them exclude each other and deletes them
// with it. The pointers come back through the reference arguments. The check set here lasts only
// until FormActivate applies StartatCursor.
QGroupBox* MakeStartAtGroup(QWidget* parent, QRadioButton*& cursorPos, QRadioButton*& top) {
  auto* group = new QGroupBox("Start at", parent);
  group->setObjectName("GroupBox1");
  cursorPos = new QRadioButton("Cursor position", group);
  cursorPos->setObjectName("CursorPosRB");
  top = new QRadioButton("Top of file", group);
  top->setObjectName("TopRB");
  auto* box = new QVBoxLayout(group);
  box->addWidget(cursorPos);
  box->addWidget(top);
  cursorPos->setChecked(true);
  return group;
}

// Packs the boxes into one bit set, which FormActivate takes apart again with the same masks. With
// only the case box checked the result is stMatchCase alone.
SearchOptions OptionsOf(const QCheckBox* wholeWord, const QCheckBox* matchCase) {
  return (wholeWord->isChecked() ? stWholeWord : 0u) | (matchCase->isChecked() ? stMatchCase : 0u);
}

// Before a search from the caret: one character past the selection's start,
// so that the match shown now is not found again.
void StepPastSelectionStart(TOwnerDrawMemo* pane) {
  // A match selected at 10 with length 4 leaves the caret at 11, so an overlapping match that
  // begins at 11 can still be found. Without a selection the caret stays where it is.
  if (pane && pane->SelLength() > 0) pane->SetSelection(pane->SelStart() + 1, 0);
}

// The length test comes first, so text is copied only when a match is possible. One byte stands
// for one character in code page 1252, which lets SelLength be compared with the byte count. Case
// is ignored here whatever the match case box says.
bool SelectionIsText(TOwnerDrawMemo* pane, const std::string& what) {
  if (!pane || what.empty() || pane->SelLength() != static_cast<Integer>(what.size())) return false;
  std::string text = pane->PlainText();
  std::string selected = text.substr(static_cast<std::size_t>(pane->SelStart()), what.size());
  return Cp1252UpperCase(selected) == Cp1252UpperCase(what);
}

// The two dialogs of the run find each other whatever order they are made in.
QPointer<TFindDialog> MadeFindDialog;
// A QPointer turns null when its dialog is destroyed, so a dialog made later does not pair with a
// dead one.
QPointer<TReplaceDialog> MadeReplaceDialog;

// Each destroyed signal clears the pointer held by the survivor. The survivor is also the context
// object of the connection, so Qt drops the connection if that one goes first and the lambda does
// not run on a deleted dialog.
void Pair(TFindDialog* find, TReplaceDialog* replace) {
  find->ReplaceDialog = replace;
  replace->FindDialog = find;
  QObject::connect(find, &QObject::destroyed, replace, [replace] { replace->FindDialog = nullptr; });
  QObject::connect(replace, &QObject::destroyed, find, [find] { find->ReplaceDialog = nullptr; });
}

}  // namespace

// ---- find dialog -------------------------------------------------------------------------

TFindDialog::TFindDialog(TEquationForm* equations, QWidget* parent) : QDialog(parent), equations_(equations) {
  setObjectName("FindDialog");
  setWindowTitle("Find");
  setModal(true);
  UseDialogFont(this);

  FindWhatLabel = new QLabel("Fi&nd what:", this);
  FindWhatLabel->setObjectName("FindWhatLabel");
  FindWhat = new QLineEdit(this);
  FindWhat->setObjectName("FindWhat");
  FindWhatLabel->setBuddy(FindWhat);
  WholeWord = new QCheckBox("Match &whole word only", this);
  WholeWord->setObjectName("WholeWord");
  MatchCase = new QCheckBox("Match &case", this);
  MatchCase->setObjectName("MatchCase");
  GroupBox1 = MakeStartAtGroup(this, CursorPosRB, TopRB);
  FindNext = new QPushButton("&Find Next", this);
  FindNext->setObjectName("FindNext");
  FindNext->setDefault(true);
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("Cancel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(FindWhatLabel, 0, 0);
  grid->addWidget(FindWhat, 0, 1, 1, 2);
  grid->addWidget(FindNext, 0, 3);
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(WholeWord);
  boxes->addWidget(MatchCase);
  boxes->addStretch();
  grid->addLayout(boxes, 1, 0, 1, 2);
  grid->addWidget(GroupBox1, 1, 2);
  grid->addWidget(Cancel, 1, 3, Qt::AlignTop);
  resize(388, 89);

  connect(FindNext, &QPushButton::clicked, this, [this] { FindNextClick(); });
  connect(TopRB, &QRadioButton::clicked, this, [this] { TopRBClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  // Registering comes before the test, and only the dialog made second finds the other one, so a
  // pair is linked once in either order.
  MadeFindDialog = this;
  if (MadeReplaceDialog) Pair(this, MadeReplaceDialog);
}

// Runs at every showing. Labels and visibility are reset before the switch because an earlier
// showing for another window may have hidden controls or changed the label.
void TFindDialog::FormActivate() {
  FindWhatLabel->setText("Fi&nd what:");
  Cancel->setText("Cancel");
  IsFirstFind = true;
  FindWhat->setText(QStringFromCp1252(FindText));
  FindWhat->selectAll();
  FindWhat->setFocus();
  CursorPosRB->setChecked(StartatCursor);
  TopRB->setChecked(!StartatCursor);
  WholeWord->setChecked((RTOptions & stWholeWord) != 0);
  MatchCase->setChecked((RTOptions & stMatchCase) != 0);
  WholeWord->setVisible(true);
  MatchCase->setVisible(true);
  GroupBox1->setVisible(true);
  switch (WindowTag) {
    case ResidualsWindowTag:
      // Overrides the stored option; the next search reads the box and so puts whole word into
      // RTOptions.
      WholeWord->setChecked(true);
      break;
    case MacroWindowTag:
      // Hiding a box does not uncheck it: FindNextClick still reads its state into RTOptions.
      WholeWord->setVisible(false);
      GroupBox1->setVisible(false);
      break;
    case FlowWindowTag:
      WholeWord->setVisible(false);
      MatchCase->setVisible(false);
      GroupBox1->setVisible(false);
      FindWhatLabel->setText("Variable:");
      break;
    default:
      break;
  }
}

void TFindDialog::FindNextClick() {
  RTOptions = OptionsOf(WholeWord, MatchCase);
  // True for every search after the first. The first one in the residuals window gives false
  // whichever button is checked; elsewhere the button decides.
  bool atCursor = !IsFirstFind || (WindowTag != ResidualsWindowTag && CursorPosRB->isChecked());
  // Only the first search stores the choice, since later ones continue from the caret regardless
  // of the button.
  if (IsFirstFind) StartatCursor = CursorPosRB->isChecked();
  // Only the equations window has its caret moved here; for the other windows pane stays null and
  // the start is passed to FindInWindow instead.
  TOwnerDrawMemo* pane = WindowTag == EquationsWindowTag ? EquationSearchPane(equations_) : nullptr;
  if (pane) {
    if (atCursor)
      StepPastSelectionStart(pane);
    else
      pane->SetSelection(0, 0);
  }
  FindText = Cp1252FromQString(FindWhat->text());
  // Hands the text over at once, so that the replace dialog shows it when it next opens.
  if (ReplaceDialog) ReplaceDialog->FindText = FindText;
  switch (WindowTag) {
    case EquationsWindowTag:
      if (equations_) equations_->Find(FindText, RTOptions);
      break;
    case ResidualsWindowTag:
    case FlowWindowTag:
      if (FindInWindow) FindInWindow(WindowTag, FindText, RTOptions, !atCursor);
      break;
    case MacroWindowTag:
      if (FindInWindow) FindInWindow(WindowTag, FindText, RTOptions, false);
      break;
    default:
      break;
  }
  IsFirstFind = false;
  Cancel->setText("Done");
}

// Sets the flag again so that the next search honours the top button even after earlier finds. It
// hangs on clicked, which setChecked does not emit, so FormActivate does not trigger it.
void TFindDialog::TopRBClick() { IsFirstFind = true; }

void TFindDialog::CancelClick() {
  if (equations_ && equations_->Editor) equations_->Editor->viewport()->update();
  reject();
}

void TFindDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TFindDialog::keyPressEvent(QKeyEvent* event) {
  // Return in the text field or on a check box searches and keeps the dialog open. With the focus
  // on Cancel the key is left to QDialog.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Cancel->hasFocus()) {
    FindNextClick();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- replace dialog ----------------------------------------------------------------------

TReplaceDialog::TReplaceDialog(TEquationForm* equations, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      equations_(equations) {
  setObjectName("ReplaceDialog");
  setWindowTitle("Replace");
  setModal(true);
  UseDialogFont(this);

  Label1 = new QLabel("Fi&nd what:", this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel("Re&place with:", this);
  Label2->setObjectName("Label2");
  FindWhat = new QLineEdit(this);
  FindWhat->setObjectName("FindWhat");
  ReplaceWith = new QLineEdit(this);
  ReplaceWith->setObjectName("ReplaceWith");
  Label1->setBuddy(FindWhat);
  Label2->setBuddy(ReplaceWith);
  WholeWord = new QCheckBox("Match &whole word only", this);
  WholeWord->setObjectName("WholeWord");
  MatchCase = new QCheckBox("Match &case", this);
  MatchCase->setObjectName("MatchCase");
  GroupBox1 = MakeStartAtGroup(this, CursorPosRB, TopRB);
  FindNext = new QPushButton("Find Next", this);
  FindNext->setObjectName("FindNext");
  FindNext->setDefault(true);
  ReplaceBtn = new QPushButton("&Replace", this);
  ReplaceBtn->setObjectName("Replace");
  ReplaceAll = new QPushButton("Replace &All", this);
  ReplaceAll->setObjectName("ReplaceAll");
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("Cancel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(FindWhat, 0, 1, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(ReplaceWith, 1, 1, 1, 2);
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(WholeWord);
  boxes->addWidget(MatchCase);
  boxes->addStretch();
  grid->addLayout(boxes, 2, 0, 1, 2);
  grid->addWidget(GroupBox1, 2, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNext);
  buttons->addWidget(ReplaceBtn);
  buttons->addWidget(ReplaceAll);
  buttons->addWidget(Cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 3, 3, 1);
  resize(388, 122);

  connect(FindNext, &QPushButton::clicked, this, [this] { FindNextClick(); });
  connect(ReplaceBtn, &QPushButton::clicked, this, [this] { ReplaceClick(); });
  connect(ReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAllClick(); });
  connect(TopRB, &QRadioButton::clicked, this, [this] { TopRBClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  MadeReplaceDialog = this;
  // The find dialog goes first in the call because Pair takes its arguments by role, not by age.
  if (MadeFindDialog) Pair(MadeFindDialog, this);
}

// Has no switch on the window, unlike the find dialog: the replace commands work on the equation
// window alone.
void TReplaceDialog::FormActivate() {
  Cancel->setText("Cancel");
  isFirstFind = true;
  FindWhat->setText(QStringFromCp1252(FindText));
  ReplaceWith->setText(QStringFromCp1252(ReplaceText));
  if (FindDialog) FindDialog->FindText = FindText;
  FindWhat->selectAll();
  FindWhat->setFocus();
  CursorPosRB->setChecked(StartatCursor);
  TopRB->setChecked(!StartatCursor);
  WholeWord->setChecked((RTOptions & stWholeWord) != 0);
  MatchCase->setChecked((RTOptions & stMatchCase) != 0);
}

// Every command calls this first, as it refreshes FindText and ReplaceText and may move the caret.
// On a first find with the top button checked, StartatCursor becomes false and the selection
// collapses to 0; after that it is true whatever the button shows.
void TReplaceDialog::ReadControls() {
  RTOptions = OptionsOf(WholeWord, MatchCase);
  StartatCursor = isFirstFind ? CursorPosRB->isChecked() : true;
  if (!StartatCursor) {
    if (TOwnerDrawMemo* pane = EquationSearchPane(equations_)) pane->SetSelection(0, 0);
  }
  FindText = Cp1252FromQString(FindWhat->text());
  ReplaceText = Cp1252FromQString(ReplaceWith->text());
  if (FindDialog) FindDialog->FindText = FindText;
}

void TReplaceDialog::FindNextClick() {
  ReadControls();
  // On a first find the caret stays where ReadControls left it; later ones must step off the match
  // shown.
  if (!isFirstFind) StepPastSelectionStart(EquationSearchPane(equations_));
  if (equations_) equations_->Find(FindText, RTOptions);
  isFirstFind = false;
  Cancel->setText("Done");
}

// Replaces the match shown and moves to the next. The selection is compared before Replace runs,
// because replacing changes it. With "T1" sought and "t1" selected, replacing is true and the
// caret is not stepped; with other text selected, it moves one past the selection's start before
// Find.
void TReplaceDialog::ReplaceClick() {
  ReadControls();
  doAll = false;
  TOwnerDrawMemo* pane = EquationSearchPane(equations_);
  // After a replacement the caret already stands after the new text: the
  // next match may begin right there.
  const bool replacing = SelectionIsText(pane, FindText);
  if (equations_) equations_->Replace(false);
  if (!replacing) StepPastSelectionStart(pane);
  if (equations_) equations_->Find(FindText, RTOptions);
  // Later clicks go on from the match shown (a start at the top each time
  // would drop the selection before it could be replaced).
  isFirstFind = false;
  Cancel->setText("Done");
}

// Unlike ReplaceClick it runs no Find afterwards and leaves isFirstFind alone, so a top start
// still applies to the next click. The viewport update schedules a repaint of the editor.
void TReplaceDialog::ReplaceAllClick() {
  ReadControls();
  doAll = true;
  if (equations_) {
    equations_->Replace(true);
    if (equations_->Editor) equations_->Editor->viewport()->update();
  }
  Cancel->setText("Done");
}

// ReadControls looks at the top button only while this flag is set, so choosing it again restarts
// from the top.
void TReplaceDialog::TopRBClick() { isFirstFind = true; }

void TReplaceDialog::CancelClick() {
  // Schedules a repaint of the editor before the dialog closes; both pointers are tested since the
  // dialog can exist without an equation window.
  if (equations_ && equations_->Editor) equations_->Editor->viewport()->update();
  reject();
}

void TReplaceDialog::showEvent(QShowEvent* event) {
  // The base class handles the event first, then the controls are refilled, so edits left from an
  // earlier showing do not persist unless a command stored them.
  QDialog::showEvent(event);
  FormActivate();
}
