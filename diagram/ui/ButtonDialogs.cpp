/*
 * Builds the two property dialogs of diagram buttons, calculate and link, on a shared base that
 * holds the caption, icon, place, name and hide controls. Data passes through the dialog's own
 * fields: FormActivate loads the controls from them, and OKBtnClick checks the entries, writes
 * them back and accepts. A refused entry keeps the dialog open. While activating is set, the icon
 * handler stays quiet, and LastInd remembers the previous icon choice so the handler can tell what
 * was left. Cancel rejects, and Delete ends the dialog with its own result, DeleteResult.
 */
#include "diagram/ui/ButtonDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StoredText.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramInputsFile.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/ButtonIcons.h"
#include "uikit/ObjectDialogs.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

constexpr Integer CalcButtonHelpContext = 249;
constexpr Integer LinkButtonHelpContext = 320;

const char* const PictureFilter = "Bitmap files (*.bmp)|*.bmp|JPEG files (*.jpg)|*.jpg";
// Indexed by the entry of LookupFileCB, so the order here must match the items added to that box.
const char* const LookupPatterns[] = {"*.LKT", "*.TXT", "*.CSV", "*.*"};

QLineEdit* PlaceBox(QWidget* parent, const char* name, bool digitsOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(56);
  // The size boxes hold up to four digits; what a box holds is still checked at OK.
  if (digitsOnly) e->setMaxLength(4);
  return e;
}

void Underline(QWidget* w, bool on) {
  QFont f = w->font();
  f.setUnderline(on);
  w->setFont(f);
}

}  // namespace

// ---- common ----

TButtonDlg::TButtonDlg(QWidget* parent) : TDlgForm(parent) {
  // Set for the whole life of the object, not just while it is on screen; the destructor clears it
  // again.
  ItemDialogOpen = true;
  Label1 = new QLabel("Caption:", this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(255);
  Edit1->installEventFilter(this);
  GlyphIndB = new QComboBox(this);
  GlyphIndB->setObjectName("GlyphIndB");
  // The positions are the GlyphChoice values: 0 plain, 1 standard icon, 2 picture; the link dialog
  // appends entry 3. The list is filled before its signal is connected, so the automatic selection
  // of entry 0 does not reach GlyphIndBChange.
  GlyphIndB->addItems({"Plain button (no icon)", "Button with standard icon", "Button with picture"});

  auto* location = new QGroupBox("Location", this);
  auto* locationGrid = new QGridLayout(location);
  LeftL = new QLabel("Left", location);
  TopL = new QLabel("Top", location);
  LeftE = PlaceBox(location, "LeftE", false);
  TopE = PlaceBox(location, "TopE", false);
  locationGrid->addWidget(LeftL, 0, 0);
  locationGrid->addWidget(LeftE, 0, 1);
  locationGrid->addWidget(TopL, 1, 0);
  locationGrid->addWidget(TopE, 1, 1);
  auto* size = new QGroupBox("Size", this);
  auto* sizeGrid = new QGridLayout(size);
  WidthE = PlaceBox(size, "WidthE", true);
  HeightE = PlaceBox(size, "HeightE", true);
  sizeGrid->addWidget(new QLabel("Width", size), 0, 0);
  sizeGrid->addWidget(WidthE, 0, 1);
  sizeGrid->addWidget(new QLabel("Height", size), 1, 0);
  sizeGrid->addWidget(HeightE, 1, 1);
  auto* nameGB = new QGroupBox("Name", this);
  auto* nameRow = new QHBoxLayout(nameGB);
  NameEdit = new QLineEdit(nameGB);
  NameEdit->setObjectName("NameEdit");
  NameEdit->setMaxLength(20);
  nameRow->addWidget(NameEdit);
  HideB = new QCheckBox("Hide", this);
  HideB->setObjectName("HideB");

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  DeleteBtn = new QPushButton("Delete", this);
  DeleteBtn->setObjectName("DeleteBtn");

  ActionGB = new QGroupBox(this);
  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(Label1);
  captionRow->addWidget(Edit1, 1);
  auto* placeRow = new QHBoxLayout;
  placeRow->addWidget(location);
  placeRow->addWidget(size);
  placeRow->addWidget(nameGB);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HideB);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(DeleteBtn);
  auto* all = new QVBoxLayout(this);
  all->addLayout(captionRow);
  all->addWidget(GlyphIndB);
  all->addWidget(ActionGB);
  all->addLayout(placeRow);
  all->addLayout(buttons);

  connect(GlyphIndB, &QComboBox::currentIndexChanged, this, [this] { GlyphIndBChange(); });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TButtonDlg::~TButtonDlg() { ItemDialogOpen = false; }

// With a picture chosen, the caption field shows the file name instead of a caption. Otherwise
// only the label changes; clearing an old file name is left to GlyphIndBChange.
void TButtonDlg::FixCaption() {
  if (GlyphIndB->currentIndex() == 2) {
    Edit1->setText(QStringFromCp1252(GlyphFileName));
    Label1->setText("Picture:");
  } else {
    Label1->setText("Caption:");
  }
}

void TButtonDlg::GlyphIndBChange() {
  if (activating) return;
  const Integer now = GlyphIndB->currentIndex();
  FixCaption();
  // The chooser opens at once; if the user cancels it, entry 2 stays selected with the earlier
  // file name.
  if (now == 2) ChoosePicture();
  // The field held a file name, which must not become the button's caption.
  if (LastInd == 2 && now != 2) Edit1->clear();
  // Only the link dialog has a fourth entry. A transparent button counts as hidden, so choosing it
  // ticks Hide and takes the box out of view; leaving it unticks Hide again. Going from 3 to 0,
  // for instance, shows an unticked box.
  if (GlyphIndB->count() > 3) {
    HideB->setVisible(now != 3);
    if (now == 3) HideB->setChecked(true);
    else if (LastInd == 3) HideB->setChecked(false);
  }
  LastInd = now;
}

void TButtonDlg::ChoosePicture() {
  const QString native =
      ModalDialogs().OpenFileName(this, "Select the picture that will appear on the button", QString(), PictureFilter, "bmp");
  if (native.isEmpty()) return;
  // The name is cut to the same limit as Edit1 before it is measured, so the size comes from the
  // very name that is kept. The measured size replaces whatever was typed as width and height.
  GlyphFileName = NameFromNative(native.toStdString()).substr(0, 255);
  const QSize size = MeasureButtonPicture(GlyphFileName);
  WidthE->setText(QString::number(size.width()));
  HeightE->setText(QString::number(size.height()));
  Edit1->setText(QStringFromCp1252(GlyphFileName));
}

bool TButtonDlg::eventFilter(QObject* watched, QEvent* event) {
  // A click into the caption field (or tabbing into it) while a picture is
  // chosen opens the chooser; the focus coming back from the chooser does not.
  if (watched == Edit1 && !activating && GlyphIndB->currentIndex() == 2) {
    const bool click = event->type() == QEvent::MouseButtonPress;
    const bool tabbed = event->type() == QEvent::FocusIn &&
                        (static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason ||
                         static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason);
    if (click || tabbed) {
      FixCaption();
      ChoosePicture();
      // A click is swallowed here, so the field does not handle it as well; a focus event is let
      // through, so tabbing still puts the focus in the field.
      return click;
    }
  }
  return TDlgForm::eventFilter(watched, event);
}

// The underline on Left, Top and Hide shows that the button has a name; a name of blanks only
// counts as none.
void TButtonDlg::NameEditChange() {
  const bool named = !TrimText(Cp1252FromQString(NameEdit->text())).empty();
  Underline(LeftL, named);
  Underline(TopL, named);
  Underline(HideB, named);
}

void TButtonDlg::Refuse(QLineEdit* box) {
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  box->setFocus();
  box->selectAll();
}

// Stops at the first bad box, when the values of earlier boxes are already written. Callers
// therefore pass local variables and copy them to their fields only after success.
Boolean TButtonDlg::ReadPlaceBoxes(Integer& l, Integer& t, Integer& w, Integer& h) {
  QLineEdit* boxes[4] = {LeftE, TopE, WidthE, HeightE};
  Integer* values[4] = {&l, &t, &w, &h};
  for (int k = 0; k < 4; ++k)
    if (!ReadPlaceBox(Cp1252FromQString(boxes[k]->text()), *values[k])) {
      Refuse(boxes[k]);
      return false;
    }
  return true;
}

// OKBtnClick calls this last, after the place boxes have passed, so a bad number is refused before
// TakeObjectName is handed VarNo and HideVarNo.
Boolean TButtonDlg::TakeName() {
  if (TakeObjectName(Cp1252FromQString(NameEdit->text()), VarNo, HideVarNo)) return true;
  Refuse(NameEdit);
  return false;
}

void TButtonDlg::FillName() {
  if (VarNo[0] >= 1) NameEdit->setText(QStringFromCp1252(ObjectNameOf(VarNo[0])));
}

// ---- calculate buttons ----

TCalcButtonDlg::TCalcButtonDlg(QWidget* parent) : TButtonDlg(parent) {
  setObjectName("CalcButtonDlg");
  setWindowTitle("Calculate Button Characteristics");
  HelpContext = CalcButtonHelpContext;
  ActionGB->setTitle("Action");
  auto* grid = new QGridLayout(ActionGB);
  const char* captions[6] = {"Solve", "Solve Table", "Min/Max", "Min/Max Table", "Uncertainty", "Uncert.Table"};
  const char* names[6] = {"RadioButton1", "RadioButton2", "MinMaxB", "MinMaxTableB", "UncertB", "UncertTableB"};
  // k is both the grid row and the number kept in theAction; the odd ones, 1, 3 and 5, work on a
  // table.
  for (int k = 0; k < 6; ++k) {
    actionButtons[k] = new QRadioButton(captions[k], ActionGB);
    actionButtons[k]->setObjectName(names[k]);
    grid->addWidget(actionButtons[k], k, 0);
    connect(actionButtons[k], &QRadioButton::clicked, this, [this, k] { RadioButton1Click(k); });
  }
  actionButtons[0]->setChecked(true);
  TableIDBox = new QComboBox(ActionGB);
  TableIDBox->setObjectName("TableIDBox");
  TableIDBox->setMinimumWidth(180);
  grid->addWidget(TableIDBox, 1, 1);
  grid->setColumnStretch(1, 1);
  SkipConfirmsCB = new QCheckBox("Skip confirmations", ActionGB);
  SkipConfirmsCB->setObjectName("SkipConfirmsCB");
  grid->addWidget(SkipConfirmsCB, 6, 0, 1, 2);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
}

void TCalcButtonDlg::PlaceTableBox(Integer tag) {
  const bool table = tag == 1 || tag == 3 || tag == 5;
  // Adding a widget that is already in the layout moves it, so one table box serves three rows:
  // tag 3 puts it beside Min/Max Table.
  if (table) static_cast<QGridLayout*>(ActionGB->layout())->addWidget(TableIDBox, tag, 1);
  TableIDBox->setVisible(table);
}

void TCalcButtonDlg::FormActivate() {
  // Without this guard, selecting a stored picture choice below would run GlyphIndBChange and open
  // the file chooser before the user has done anything.
  activating = true;
  Edit1->setText(QStringFromCp1252(theCaption));
  LeftE->setText(QString::number(LB));
  TopE->setText(QString::number(TB));
  WidthE->setText(QString::number(WB));
  HeightE->setText(QString::number(HB));
  GlyphIndB->setCurrentIndex(GlyphChoice >= 0 && GlyphChoice <= 2 ? GlyphChoice : 0);
  FixCaption();
  LastInd = GlyphIndB->currentIndex();
  SkipConfirmsCB->setChecked(SkipConfirms);
  TableIDBox->clear();
  if (TableWindowExists && !TableNames.empty()) {
    TableIDBox->addItem("All Parametric Tables");
  } else {
    TableIDBox->addItem("No Parametric Table");
  }
  if (TableWindowExists) {
    for (const std::string& name : TableNames) TableIDBox->addItem(QStringFromCp1252(name));
    // Entry 0 stands for all tables, so the tables start at entry 1: with CurrentTab 2 and three
    // tables the list has 4 entries, and entry 3 is selected.
    if (CurrentTab + 1 < TableIDBox->count()) TableIDBox->setCurrentIndex(CurrentTab + 1);
  }
  // With a single table there are just two entries, and the choice is not offered.
  TableIDBox->setEnabled(TableIDBox->count() > 2);
  const Integer action = theAction >= 0 && theAction <= 5 ? theAction : 0;
  // In Qt setChecked does not emit clicked, so RadioButton1Click does not run and its remaining
  // steps are repeated below.
  actionButtons[action]->setChecked(true);
  if (action == 1 || action == 3 || action == 5)
    TableIDBox->setCurrentIndex(TableID >= 0 && TableID < TableIDBox->count() ? TableID : 0);
  PlaceTableBox(action);
  SkipConfirmsCB->setEnabled(action <= 3);
  if (action > 3) SkipConfirmsCB->setChecked(false);
  HideB->setChecked(isHidden);
  FillName();
  activating = false;
}

// The uncertainty actions, 4 and 5, do not take Skip confirmations; the box is cleared as well as
// disabled, so OK stores false for them.
void TCalcButtonDlg::RadioButton1Click(Integer tag) {
  actionButtons[tag]->setChecked(true);
  PlaceTableBox(tag);
  SkipConfirmsCB->setEnabled(tag <= 3);
  if (tag > 3) SkipConfirmsCB->setChecked(false);
}

void TCalcButtonDlg::OKBtnClick() {
  theCaption = TextFromQString(Edit1->text()).substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  // For the other choices the name is dropped, so a picture that was tried and then given up is
  // not kept.
  if (GlyphChoice != 2) GlyphFileName.clear();
  SkipConfirms = SkipConfirmsCB->isChecked();
  TableID = std::max(0, TableIDBox->currentIndex());
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  for (int k = 0; k < 6; ++k)
    if (actionButtons[k]->isChecked()) theAction = k;
  isHidden = HideB->isChecked();
  if (!TakeName()) return;
  accept();
}

// ---- link buttons ----

TDiagLinkButtonDlg::TDiagLinkButtonDlg(QWidget* parent) : TButtonDlg(parent) {
  setObjectName("DiagLinkButtonDlg");
  setWindowTitle("Link Button Properties");
  HelpContext = LinkButtonHelpContext;
  GlyphIndB->addItem("Transparent button");
  ImageBox = new QComboBox(this);
  ImageBox->setObjectName("ImageBox");
  ImageBox->setIconSize(QSize(16, 16));
  ImageBox->setMaxVisibleItems(10);
  // Item index and icon number are equal, which lets BitMapNo serve as the index directly.
  for (Integer n = 0; n < StandardButtonIconCount; ++n)
    ImageBox->addItem(QIcon(StandardButtonIcon(n)), QString::number(n));
  // Position 2 comes after the caption row (0) and the icon choice (1), which puts the list above
  // the Link group.
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, ImageBox);

  ActionGB->setTitle("Link");
  auto* grid = new QGridLayout(ActionGB);
  auto radio = [this](const char* caption, const char* name) {
    auto* r = new QRadioButton(caption, ActionGB);
    r->setObjectName(name);
    return r;
  };
  auto edit = [this](const char* name, const char* text) {
    auto* e = new QLineEdit(text, ActionGB);
    e->setObjectName(name);
    e->setMaxLength(255);
    e->setMinimumWidth(220);
    return e;
  };
  auto browse = [this](const char* name) {
    auto* b = new QPushButton("Browse", ActionGB);
    b->setObjectName(name);
    b->setEnabled(false);
    connect(b, &QPushButton::clicked, this, [this] { BrowseExtClick(); });
    return b;
  };
  ExternalRB = radio("Start External Program", "ExternalRB");
  OpenZOVRB = radio("Open ZOV File", "OpenZOVRB");
  DistributableRB = radio("Open Distributable File", "DistributableRB");
  ChildWindowRB = radio("Open Child Window", "ChildWindowRB");
  PlayRB = radio("Play Macro (adapted)", "PlayRB");
  OpenLookupRB = radio("Open Lookup File", "OpenLookupRB");
  ExternalEdit = edit("ExternalEdit", "");
  OpenZOVEdit = edit("OpenZOVEdit", "*.ZOV");
  MacroInfoEdit = edit("MacroInfoEdit", "*.ZMF : Par1, Par2, ....");
  DistribEdit = new QSpinBox(ActionGB);
  DistribEdit->setObjectName("DistribEdit");
  DistribEdit->setRange(1, 100);
  ChildNameList = new QComboBox(ActionGB);
  ChildNameList->setObjectName("ChildNameList");
  LookupFileCB = new QComboBox(ActionGB);
  LookupFileCB->setObjectName("LookupFileCB");
  LookupFileCB->addItems({"Prompt for *.LKT files", "Prompt for *.TXT files", "Prompt for *.CSV files",
                          "Prompt for any file (*.*)"});
  BrowseExt = browse("BrowseExt");
  BrowseZOV = browse("BrowseZOV");
  BrowseZMF = browse("BrowseZMF");
  // The three arrays run in parallel, and row k belongs to ButtonNo k + 1: row 2 is kind 3, the
  // distributable file with its spin box. ChooseKind depends on the same order of radio buttons.
  QRadioButton* radios[6] = {ExternalRB, OpenZOVRB, DistributableRB, ChildWindowRB, PlayRB, OpenLookupRB};
  QWidget* targets[6] = {ExternalEdit, OpenZOVEdit, DistribEdit, ChildNameList, MacroInfoEdit, LookupFileCB};
  QWidget* browses[6] = {BrowseExt, BrowseZOV, nullptr, nullptr, BrowseZMF, nullptr};
  for (int k = 0; k < 6; ++k) {
    grid->addWidget(radios[k], k, 0);
    grid->addWidget(targets[k], k, 1);
    if (browses[k]) grid->addWidget(browses[k], k, 2);
    connect(radios[k], &QRadioButton::clicked, this, [this, k] { ChooseKind(k + 1); });
  }
  grid->setColumnStretch(1, 1);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
  LookupFileCB->installEventFilter(this);
}

bool TDiagLinkButtonDlg::eventFilter(QObject* watched, QEvent* event) {
  // A click into the lookup list, disabled while another kind is chosen,
  // chooses its kind; an enabled list drops down as usual.
  if (watched == LookupFileCB && event->type() == QEvent::MouseButtonPress && !LookupFileCB->isEnabled()) {
    ChooseKind(6);
    return true;
  }
  return TButtonDlg::eventFilter(watched, event);
}

// Sets the kind and enables only the controls that belong to it. BrowseExtClick and OKBtnClick go
// by ButtonNo, not by the radio buttons, so a change of kind in the open dialog has to come
// through here.
void TDiagLinkButtonDlg::ChooseKind(Integer kind) {
  ButtonNo = kind;
  QRadioButton* radios[6] = {ExternalRB, OpenZOVRB, DistributableRB, ChildWindowRB, PlayRB, OpenLookupRB};
  if (kind >= 1 && kind <= 6) radios[kind - 1]->setChecked(true);
  ExternalEdit->setEnabled(kind == 1);
  BrowseExt->setEnabled(kind == 1);
  OpenZOVEdit->setEnabled(kind == 2);
  BrowseZOV->setEnabled(kind == 2);
  DistribEdit->setEnabled(kind == 3);
  ChildNameList->setEnabled(kind == 4);
  MacroInfoEdit->setEnabled(kind == 5);
  BrowseZMF->setEnabled(kind == 5);
  LookupFileCB->setEnabled(kind == 6);
}

void TDiagLinkButtonDlg::FormActivate() {
  activating = true;
  LeftE->setText(QString::number(LB));
  TopE->setText(QString::number(TB));
  WidthE->setText(QString::number(WB));
  HeightE->setText(QString::number(HB));
  LookupFileCB->setCurrentIndex(0);
  HideB->setChecked(isHidden);
  ChildNameList->clear();
  if (!DiagramLists.HotAreaList.empty()) {
    // Each entry carries its window number as data: 0 for the main window, then 1, 2 and so on for
    // the hot areas. An empty area still takes a number, so the later ones do not shift.
    ChildNameList->addItem("Main Diagram Window", 0);
    Integer n = 0;
    for (const auto& h : DiagramLists.HotAreaList)
      ChildNameList->addItem(QStringFromCp1252(h ? h->Name.str() : ""), ++n);
    ChildNameList->setCurrentIndex(0);
  } else {
    ChildWindowRB->setEnabled(false);
    ChildWindowRB->setChecked(false);
  }
  // A ButtonNo outside 0 to 10 marks a new button, which starts as kind 1 and offers no Delete.
  // Within that range, numbers that match no kind, such as 0 or 7, fall back to kind 1 in the
  // switch.
  const bool isNew = ButtonNo < 0 || ButtonNo > 10;
  if (isNew) {
    DeleteBtn->hide();
    ButtonNo = 1;
    Edit1->setText("Link");
  } else {
    BrowseZMF->setEnabled(false);
    switch (ButtonNo) {
      case 1: ExternalEdit->setText(QStringFromCp1252(FileName)); break;
      case 2: OpenZOVEdit->setText(QStringFromCp1252(FileName)); break;
      case 3: {
        Integer n = 1;
        // Text that is no number gives 1, and the spin box keeps the value within 1 to 100, so 250
        // becomes 100.
        DistribEdit->setValue(TryShortStrToInt(FileName, n) ? n : 1);
        break;
      }
      case 4: {
        Integer n = 0;
        TryShortStrToInt(FileName, n);
        // Looked up by data rather than position; if no entry has that number, the main window
        // stays selected.
        const int at = ChildNameList->findData(n);
        if (at >= 0) ChildNameList->setCurrentIndex(at);
        break;
      }
      case 5: MacroInfoEdit->setText(QStringFromCp1252(FileName)); break;
      case 6: {
        int entry = 0;
        for (int k = 0; k < 4; ++k)
          if (AsciiUpperText(FileName) == LookupPatterns[k]) entry = k;
        LookupFileCB->setCurrentIndex(entry);
        break;
      }
      default: ButtonNo = 1; break;
    }
    // Without hot areas there is no child window to open and the radio button was disabled above,
    // so the kind falls back to 1.
    if (ButtonNo == 4 && DiagramLists.HotAreaList.empty()) ButtonNo = 1;
    DeleteBtn->show();
    Edit1->setText(QStringFromCp1252(theCaption));
  }
  ChooseKind(ButtonNo);
  ImageBox->setCurrentIndex(BitMapNo >= 0 && BitMapNo < ImageBox->count() ? BitMapNo : 0);
  GlyphIndB->setCurrentIndex(GlyphChoice >= 0 && GlyphChoice <= 3 ? GlyphChoice : 0);
  // Repeats by hand what GlyphIndBChange does for entry 3, since activating mutes that handler.
  HideB->setVisible(GlyphIndB->currentIndex() != 3);
  if (GlyphIndB->currentIndex() == 3) HideB->setChecked(true);
  FillName();
  FixCaption();
  activating = false;
  LastInd = GlyphIndB->currentIndex();
}

void TDiagLinkButtonDlg::FixCaption() {
  TButtonDlg::FixCaption();
  // A picture takes the place of the standard icon, so the icon list is hidden while one is
  // chosen.
  const bool picture = GlyphIndB->currentIndex() == 2;
  ImageBox->setVisible(!picture);
  if (!picture) ImageBox->setCurrentIndex(BitMapNo >= 0 && BitMapNo < ImageBox->count() ? BitMapNo : 0);
}

// Serves all three Browse buttons: ChooseKind enables only the one of the current kind, so
// ButtonNo tells which was clicked. Past the switch only kinds 1, 2 and 5 remain, which is why the
// last branch of the target choice can be MacroInfoEdit.
void TDiagLinkButtonDlg::BrowseExtClick() {
  QString ext, filter;
  switch (ButtonNo) {
    case 1:
      ext = "EXE";
      filter = "Applications (.EXE)|*.EXE|All files (*.*)|*.*";
      break;
    case 2:
      ext = "ZOV";
      filter = "ZOV files (.ZOV)|*.ZOV";
      break;
    case 5:
      ext = "ZMF";
      filter = "ZOV Macro files (.ZMF)|*.ZMF";
      break;
    default: return;
  }
  const QString native = ModalDialogs().OpenFileName(this, "Browse", QString(), filter, ext);
  if (native.isEmpty()) return;
  const std::string name = NameFromNative(native.toStdString());
  AddLibraryFolder(ExtractFilePath(name));
  QLineEdit* target = ButtonNo == 1 ? ExternalEdit : ButtonNo == 2 ? OpenZOVEdit : MacroInfoEdit;
  target->setText(QStringFromCp1252(name));
}

void TDiagLinkButtonDlg::OKBtnClick() {
  // The document stores the target in its code page: a name it cannot hold
  // is refused here, naming the character, never stored as another file's.
  QLineEdit* const named = ButtonNo == 1 ? ExternalEdit : ButtonNo == 2 ? OpenZOVEdit : ButtonNo == 5 ? MacroInfoEdit : nullptr;
  if (UnstorableText unheld; named != nullptr && !StorableText(NameFromQString(named->text()), unheld)) {
    ShowAlert(UnstorableTextMessage("The file name", unheld), ErrorAlert, true);
    named->setFocus();
    return;
  }
  theCaption = TextFromQString(Edit1->text()).substr(0, 255);
  switch (ButtonNo) {
    case 1: FileName = NameFromQString(ExternalEdit->text()); break;
    case 2: FileName = NameFromQString(OpenZOVEdit->text()); break;
    case 3: FileName = std::to_string(DistribEdit->value()); break;
    // Stores the window number from the entry's data, the same value FormActivate searches for; an
    // empty list stores 0, the main window.
    case 4: FileName = std::to_string(ChildNameList->count() > 0 ? ChildNameList->currentData().toInt() : 0); break;
    case 5: FileName = NameFromQString(MacroInfoEdit->text()); break;
    case 6: FileName = LookupPatterns[std::clamp(LookupFileCB->currentIndex(), 0, 3)]; break;
    default: break;
  }
  FileName = FileName.substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  BitMapNo = std::max(0, ImageBox->currentIndex());
  if (GlyphChoice != 2) GlyphFileName.clear();
  // A plain button has no icon, so the entry selected in ImageBox is ignored and 0 is kept.
  if (GlyphChoice == 0) BitMapNo = 0;
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  isHidden = HideB->isChecked();
  if (!TakeName()) return;
  accept();
}
