/*
 * Runs the dialog that edits number format, units, highlighting, colours and the key variable
 * comment for a variable, or for the SParHndl entry when FuncNo is not zero. The constructor
 * builds the widgets and menus without data; the first show calls FormActivate, which loads the
 * current settings into Form, FC, BC, Hilite and CS. Menu choices go through small setters that
 * change those fields and call UpdateControls to redraw the buttons. OKBtnClick packs the fields
 * and the text boxes into a FormatSolnInput for ApplySolutionFormat. Whatever selects the target
 * must therefore be set before the dialog is shown.
 */
#include "windows/ui/TFormatSolnDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "compiler/CompilerState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionActions.h"
#include "windows/SolutionState.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

// Counted in characters of the memo text, where a line break is one character.
constexpr int MaxCommentLength = 1024;

// A key variable's comment for the memo: the stored "|" line breaks as new lines.
QString CommentMemoText(Integer varNo) {
  // VariableComments may be shorter than the variable list, so a number outside it gives an empty
  // memo instead of an invalid read.
  std::string shown = varNo >= 0 && varNo < Integer(VariableComments.size()) ? VariableComments[varNo].str() : "";
  for (char& c : shown)
    if (c == '|') c = '\n';
  return QStringFromCp1252(shown);
}

// The fill starts at (1,1) and is 26 by 12 in a 28 by 14 pixmap, which leaves a one pixel white
// frame around the colour.
QIcon Swatch(TColor c) {
  QPixmap pm(28, 14);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.fillRect(QRect(1, 1, 26, 12), QColorFromBGR(c));
  return QIcon(pm);
}

// The row index is the colour number itself, 0 to 9, so FC and BC can be used directly as combo
// box indexes. Adding, removing or reordering rows would break that link.
void FillColorBox(QComboBox* box, TColor (*colour)(Integer)) {
  for (Integer i = 0; i <= 9; ++i) box->addItem(Swatch(colour(i)), QString());
  // Matches the pixmap size in Swatch, so the icons are not scaled down to the style's default.
  box->setIconSize(QSize(28, 14));
}

}  // namespace

TFormatSolnDlg::TFormatSolnDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("FormatSolnDlg");
  setWindowTitle("Format Selected Variables");
  HelpContext = 170;
  FromEqnWindow = false;

  auto* outer = new QVBoxLayout(this);
  GroupBox = new QGroupBox(this);
  auto* grid = new QGridLayout(GroupBox);

  FormatLabel = new QLabel("Format", GroupBox);
  StyleBox = new QPushButton(GroupBox);
  StyleBox->setObjectName("StyleBox");
  DigitBox = new QPushButton(GroupBox);
  DigitBox->setObjectName("DigitBox");
  ComplexBox = new QPushButton(GroupBox);
  ComplexBox->setObjectName("ComplexBox");
  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(StyleBox);
  formatRow->addWidget(DigitBox);
  formatRow->addWidget(ComplexBox);
  formatRow->addStretch();
  grid->addWidget(FormatLabel, 0, 0);
  grid->addLayout(formatRow, 0, 1);

  UnitsLabel = new QLabel("Units", GroupBox);
  UnitsEdit = new QLineEdit(GroupBox);
  UnitsEdit->setObjectName("UnitsEdit");
  // Makes Qt emit customContextMenuRequested, so UnitsMenu opens in place of the line edit's
  // built-in menu.
  UnitsEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  UnitsEdit->installEventFilter(this);
  grid->addWidget(UnitsLabel, 1, 0);
  grid->addWidget(UnitsEdit, 1, 1);

  HiliteLabel = new QLabel("Style", GroupBox);
  HiliteBox = new QPushButton(GroupBox);
  HiliteBox->setObjectName("HiliteBox");
  FGLabel = new QLabel("Foreground", GroupBox);
  FGBox = new QComboBox(GroupBox);
  FGBox->setObjectName("FGBox");
  FillColorBox(FGBox, GetFGColor);
  BGLabel = new QLabel("Background", GroupBox);
  BGBox = new QComboBox(GroupBox);
  BGBox->setObjectName("BGBox");
  FillColorBox(BGBox, GetBGColor);
  auto* hiliteRow = new QHBoxLayout;
  hiliteRow->addWidget(HiliteBox);
  hiliteRow->addWidget(FGLabel);
  hiliteRow->addWidget(FGBox);
  hiliteRow->addWidget(BGLabel);
  hiliteRow->addWidget(BGBox);
  hiliteRow->addStretch();
  grid->addWidget(HiliteLabel, 2, 0);
  grid->addLayout(hiliteRow, 2, 1);

  KeyVarBox = new QCheckBox("Key Variable", GroupBox);
  KeyVarBox->setObjectName("KeyVarBox");
  CommentMemo = new QPlainTextEdit(GroupBox);
  CommentMemo->setObjectName("CommentMemo");
  CommentMemo->setFixedHeight(60);
  grid->addWidget(KeyVarBox, 3, 0, 1, 2);
  grid->addWidget(CommentMemo, 4, 0, 1, 2);
  outer->addWidget(GroupBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  outer->addLayout(buttons);

  // ---- menus ----
  StyleMenu = new QMenu(this);
  // The numbers are the Form.Style codes, listed in menu order rather than numeric order. Style 4
  // has no entry here, and UpdateControls disables the button for it.
  const std::pair<const char*, Integer> styles[] = {
      {"Auto format", 3}, {"&Fixed decimal", 1}, {"&Exponential", 0}, {"En&gineering", 5}, {"Time", 6}};
  for (const auto& [text, style] : styles) {
    QAction* a = StyleMenu->addAction(text);
    a->setCheckable(true);
    a->setData(style);
    // The init capture copies the structured binding, which plain C++17 lambdas cannot capture by
    // name, and the value must outlive the loop.
    connect(a, &QAction::triggered, this, [this, style = style] { SetStyle(style); });
  }
  connect(StyleBox, &QPushButton::clicked, this, [this] {
    // A click toggles a checkable action by itself, so the marks are set again from Form.Style at
    // every opening; that leaves just the current style ticked.
    for (QAction* a : StyleMenu->actions()) a->setChecked(a->data().toInt() == Form.Style);
    StyleMenu->popup(StyleBox->mapToGlobal(QPoint(0, StyleBox->height())));
  });

  DigitMenu = new QMenu(this);
  connect(DigitBox, &QPushButton::clicked, this, [this] {
    // Rebuilt at each opening because the choices depend on the style selected at that moment.
    FillDigitMenu();
    DigitMenu->popup(DigitBox->mapToGlobal(QPoint(0, DigitBox->height())));
  });

  UnitsMenu = new QMenu(this);
  connect(UnitsMenu->addAction("Units List"), &QAction::triggered, this, [this] { UnitsListClick(); });
  connect(UnitsMenu->addAction("Undo"), &QAction::triggered, UnitsEdit, &QLineEdit::undo);
  connect(UnitsMenu->addAction("Cut"), &QAction::triggered, UnitsEdit, &QLineEdit::cut);
  connect(UnitsMenu->addAction("Copy"), &QAction::triggered, UnitsEdit, &QLineEdit::copy);
  connect(UnitsMenu->addAction("Paste"), &QAction::triggered, UnitsEdit, &QLineEdit::paste);
  connect(UnitsMenu->addAction("Select All"), &QAction::triggered, UnitsEdit, &QLineEdit::selectAll);
  connect(UnitsEdit, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { UnitsMenu->popup(UnitsEdit->mapToGlobal(at)); });

  HiliteMenu = new QMenu(this);
  // Codes 1 to 4 are visible styles. Hidden is code 0 and stands apart below the separator, since
  // it also disables the format buttons.
  const std::pair<const char*, Integer> hilites[] = {{"Normal", 1}, {"Underline", 2}, {"Bold", 3}, {"Box", 4}};
  for (const auto& [text, h] : hilites)
    connect(HiliteMenu->addAction(text), &QAction::triggered, this, [this, h = h] { SetHilite(h); });
  HiliteMenu->addSeparator();
  connect(HiliteMenu->addAction("Hidden"), &QAction::triggered, this, [this] { SetHilite(0); });
  connect(HiliteBox, &QPushButton::clicked, this,
          [this] { HiliteMenu->popup(HiliteBox->mapToGlobal(QPoint(0, HiliteBox->height()))); });

  ComplexMenu = new QMenu(this);
  for (Integer cs = 0; cs <= 2; ++cs)
    connect(ComplexMenu->addAction(QStringFromCp1252(std::string(ComplexStyleMenuText(cs)))), &QAction::triggered, this,
            [this, cs] { SetComplexStyle(cs); });
  connect(ComplexBox, &QPushButton::clicked, this,
          [this] { ComplexMenu->popup(ComplexBox->mapToGlobal(QPoint(0, ComplexBox->height()))); });

  // Qt reports index -1 when a combo box has no current row; that is stored as colour 0.
  connect(FGBox, &QComboBox::currentIndexChanged, this, [this](int i) { FC = i < 0 ? 0 : i; });
  connect(BGBox, &QComboBox::currentIndexChanged, this, [this](int i) { BC = i < 0 ? 0 : i; });
  connect(KeyVarBox, &QCheckBox::clicked, this, [this] { KeyVarBoxClick(); });
  connect(CommentMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = CommentMemo->toPlainText();
    // Setting the text fires textChanged again, but the cut text is exactly at the limit, so the
    // second call does nothing and the recursion ends.
    if (t.size() > MaxCommentLength) CommentMemo->setPlainText(t.left(MaxCommentLength));
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Boolean TFormatSolnDlg::BlockIsComplex() const { return CurrentBlock != nullptr && CurrentBlock->doComplex; }

// FormActivate uses this name to decide whether the key variable box is offered.
std::string TFormatSolnDlg::Origin() const {
  // A hidden tab strip shows the main listing whatever tab the list kept.
  if (FromEqnWindow || State == nullptr) return "Main";
  return State->ShownTabText();
}

void TFormatSolnDlg::FillDigitMenu() {
  // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
  // openings do not pile up handlers.
  DigitMenu->clear();
  if (Form.Style == 6) {
    for (SmallInt d = 1; d <= 2; ++d)
      connect(DigitMenu->addAction(QStringFromCp1252(std::string(TimeDigitsText(d)))), &QAction::triggered, this,
              [this, d] { SetDigits(d); });
  } else {
    for (Integer d = 0; d <= 9; ++d)
      connect(DigitMenu->addAction(QString::number(d)), &QAction::triggered, this, [this, d] { SetDigits(d); });
  }
}

void TFormatSolnDlg::showEvent(QShowEvent* event) {
  // Loading happens before the window appears, and the activated_ flag keeps a later show from
  // overwriting the user's edits with stored values.
  if (!activated_) FormActivate();
  TDlgForm::showEvent(event);
}

bool TFormatSolnDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == UnitsEdit && event->type() == QEvent::MouseButtonDblClick) {
    UnitsListClick();
    // Consuming the double click keeps the line edit from also selecting the word under the mouse.
    return true;
  }
  return TDlgForm::eventFilter(watched, event);
}

void TFormatSolnDlg::FormActivate() {
  activated_ = true;
  if (!theCaption.empty()) setWindowTitle(QStringFromCp1252(theCaption));
  const bool hideHilite = HideHilite;
  HiliteLabel->setVisible(!hideHilite);
  HiliteBox->setVisible(!hideHilite);
  FGLabel->setVisible(!hideHilite);
  FGBox->setVisible(!hideHilite);
  BGLabel->setVisible(!hideHilite);
  BGBox->setVisible(!hideHilite);

  Boolean keyShown = false, keyChecked = false;
  // A nonzero FuncNo takes priority over VarNo, and OKBtnClick applies the same rule when it sends
  // VarNo as 0.
  if (FuncNo != 0) {
    if (SParHndl != nullptr) {
      Form = SParHndl->DisplayF;
      UnitsEdit->setText(QStringFromCp1252(std::string(SParHndl->Units.view())));
      DecodeShowValue(std::abs(Integer(SParHndl->Show)), FC, BC, Hilite, CS);
    }
    // Must follow DecodeShowValue, which takes CS as an argument too; a function has no complex
    // style to choose.
    CS = 0;
    ComplexBox->hide();
  } else if (CurrentBlock != nullptr && VarNo >= 1 && VarNo <= CurrentBlock->NVars) {
    VariableRec& v = *CurrentBlock->Variable[VarNo];
    Form = v.DisplayF;
    // A negative Show is turned positive in the variable itself, for example -12 becomes 12, so
    // the decoding below gets a non-negative value.
    if (v.Extras().Show < 0) v.SetExtra(&VariableExtrasRec::Show, static_cast<SmallInt>(-v.Extras().Show));
    DecodeShowValue(v.Extras().Show, FC, BC, Hilite, CS);
    // Copied after the sign change, so the copy handed over on OK holds the positive Show.
    SelVar = v;
    UnitsEdit->setText(QStringFromCp1252(std::string(v.Units.view())));
    const std::string origin = Origin();
    keyShown = origin == "Main" || origin == KeyVariablesTabText;
    // The box can be offered yet unchecked: the tick, and with it the memo, also needs the current
    // block to be MainBlock and a KeyVarNo of at least 1.
    keyChecked = keyShown && CurrentBlock == MainBlock && v.Extras().KeyVarNo >= 1;
    if (keyChecked) CommentMemo->setPlainText(CommentMemoText(VarNo));
    if (!BlockIsComplex()) {
      CS = 0;
      ComplexBox->hide();
    }
  }
  // With style 6, Digits selects a time layout instead of a digit count, so it is normalized on
  // loading here and again in SetStyle.
  if (Form.Style == 6) Form.Digits = NormalizeTimeDigits(Form.Digits);
  KeyVarBox->setVisible(keyShown);
  KeyVarBox->setChecked(keyChecked);
  CommentMemo->setVisible(keyChecked);
  // A colour number outside 0 to 9 has no row, so the first row is shown.
  FGBox->setCurrentIndex(FC >= 0 && FC <= 9 ? FC : 0);
  BGBox->setCurrentIndex(BC >= 0 && BC <= 9 ? BC : 0);
  UpdateControls();
  UnitsEdit->setFocus();
  adjustSize();
}

// Derives button texts and enabled states from the fields alone, so any code that changes Form,
// Hilite or CS must call it afterwards.
void TFormatSolnDlg::UpdateControls() {
  StyleBox->setText(QStringFromCp1252(std::string(DecFormStyleText(Form.Style, true))));
  if (Form.Style == 6) {
    DigitBox->setText(QStringFromCp1252(std::string(TimeDigitsText(Form.Digits))));
    DigitBox->setFixedWidth(80);
  } else {
    DigitBox->setText(QString::number(Form.Digits));
    DigitBox->setFixedWidth(22);
  }
  HiliteBox->setText(QStringFromCp1252(std::string(HiliteStyleText(Hilite))));
  ComplexBox->setText(QStringFromCp1252(std::string(ComplexStyleText(CS))));

  const bool hidden = Hilite == 0;
  FormatLabel->setEnabled(!hidden);
  StyleBox->setEnabled(!hidden && Form.Style != 4);
  DigitBox->setEnabled(!hidden && DecFormStyleUsesDigits(Form.Style));
  ComplexBox->setEnabled(!hidden && FuncNo == 0 && BlockIsComplex());
}

void TFormatSolnDlg::SetStyle(Integer style) {
  Form.Style = static_cast<Byte>(style);
  if (style == 6) Form.Digits = NormalizeTimeDigits(Form.Digits);
  UpdateControls();
}

void TFormatSolnDlg::SetDigits(Integer digits) {
  Form.Digits = static_cast<SmallInt>(digits);
  UpdateControls();
}

void TFormatSolnDlg::SetHilite(Integer hilite) {
  Hilite = hilite;
  UpdateControls();
}

void TFormatSolnDlg::SetComplexStyle(Integer cs) {
  CS = cs;
  UpdateControls();
}

void TFormatSolnDlg::KeyVarBoxClick() {
  if (KeyVarBox->isChecked()) {
    // Grows the list before a comment is shown for this variable. It cannot shrink: with 3
    // entries, VarNo 5 and NVars 12 the new size is 13, and VarNo + 1 is always above the old size
    // here.
    if (MainBlock != nullptr && VarNo >= Integer(VariableComments.size()))
      VariableComments.resize(std::max<size_t>(MainBlock->NVars + 1, VarNo + 1));
    // Ticking the box reloads the stored comment, which replaces text typed before the box was
    // unticked.
    CommentMemo->setPlainText(CommentMemoText(VarNo));
    CommentMemo->show();
  } else {
    CommentMemo->hide();
  }
  adjustSize();
}

void TFormatSolnDlg::UnitsListClick() {
  TSelUnitsDlg dlg(this);
  // Places the units list 5 pixels right of the group box and 36 pixels above the top of this
  // dialog's client area.
  const QPoint corner = mapToGlobal(QPoint(GroupBox->geometry().right() + 5, -36));
  dlg.move(corner);
  // Cancelling or choosing no units leaves the typed text as it was.
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted && !dlg.Units.empty())
    UnitsEdit->setText(QStringFromCp1252(dlg.Units));
}

void TFormatSolnDlg::OKBtnClick() {
  FormatSolnInput in;
  in.VarNo = FuncNo != 0 ? 0 : VarNo;
  in.FuncNo = FuncNo;
  in.SParHndl = SParHndl;
  in.Form = Form;
  in.FC = FC;
  in.BC = BC;
  in.Hilite = Hilite;
  in.CS = CS;
  in.UnitsEdit = Cp1252FromQString(UnitsEdit->text());
  // isHidden reports whether the box itself was hidden, independent of whether the dialog is on
  // screen, which isVisible would mix in.
  in.KeyBoxShown = FuncNo == 0 && !KeyVarBox->isHidden();
  in.KeyVariable = in.KeyBoxShown && KeyVarBox->isChecked();
  {
    std::string memo = Cp1252FromQString(CommentMemo->toPlainText());
    std::string crlf;
    for (char c : memo) {
      // Line breaks become CR LF and any stray CR is dropped, so "a\nb" is passed on as "a\r\nb"
      // with no doubled CR.
      if (c == '\n') crlf += "\r\n";
      else if (c != '\r') crlf += c;
    }
    in.Comment = crlf;
  }
  in.SelVarCopy = SelVar;
  if (State != nullptr) {
    ApplySolutionFormat(*State, in);
  } else {
    // ApplySolutionFormat needs a state object, so without a solution window a temporary one is
    // used and then discarded.
    TSolutionState scratch;
    ApplySolutionFormat(scratch, in);
  }
  accept();
}
