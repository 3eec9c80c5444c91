/*
 * Builds and runs the property dialogs of diagram buttons, movies, the animation bar and saved
 * animation frames. Callers put an item's values into a dialog's public fields; FormActivate
 * copies them into the widgets, the user edits, and OKBtnClick checks the boxes, copies them back
 * and calls accept. A refused box returns from OKBtnClick before accept, so the dialog stays open.
 * Where there is a Delete button, it closes the dialog through done with the class's DeleteResult
 * and skips OKBtnClick. Two function statics outlive the dialogs: the movie frame size reader and
 * the last file type accepted for saved frames.
 */
#include "diagram/ui/ButtonPropertyDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramDialogRules.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/ItemDialogSupport.h"
#include "uikit/ObjectDialogs.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"

namespace {

// Shared by the four TButtonDlg dialogs here, which pass in their own LB, TB, WB and HB.
// ReadPlaceBoxes gives the values back on OK.
void FillPlaceBoxes(TButtonDlg& d, Integer l, Integer t, Integer w, Integer h) {
  d.LeftE->setText(QString::number(l));
  d.TopE->setText(QString::number(t));
  d.WidthE->setText(QString::number(w));
  d.HeightE->setText(QString::number(h));
}

// A function-local static is built on first use, so the reader can be set at any point of
// start-up. It is empty until SetMovieFrameSizeReader has run, and FileChanged tests for that.
MovieFrameSizeFn& FrameSizeReader() {
  static MovieFrameSizeFn reader;
  return reader;
}

// A file named in a dialog, also looked for in the library folders.
Boolean FileFound(const std::string& name, std::string* native = nullptr) {
  // A blank name is ruled out before the search.
  return !TrimText(name).empty() && FileExistsWithSearch(name, native);
}

}  // namespace

// Movie dialogs that are already open use the new reader too, because FileChanged fetches it
// afresh. An empty function turns size reading off.
void SetMovieFrameSizeReader(MovieFrameSizeFn reader) { FrameSizeReader() = std::move(reader); }

// ---- plot buttons ----

TDiagPlotButtonDlg::TDiagPlotButtonDlg(QWidget* parent) : TButtonDlg(parent) {
  setObjectName("DiagPlotButtonDlg");
  setWindowTitle("Show Plot Window Button");
  HelpContext = 246;
  ActionGB->setTitle("Plot");
  auto* col = new QVBoxLayout(ActionGB);
  PlotNameList = new QListWidget(ActionGB);
  PlotNameList->setObjectName("PlotNameList");
  PlotNameList->setMaximumHeight(110);
  ButtonRB = new QRadioButton("Add button to link to Plot window", ActionGB);
  ButtonRB->setObjectName("ButtonRB");
  ShowPlotRB = new QRadioButton("Show plot in Diagram window", ActionGB);
  ShowPlotRB->setObjectName("ShowPlotRB");
  MaintainAspectCB = new QCheckBox("Maintain aspect ratio of plot rectangle", ActionGB);
  MaintainAspectCB->setObjectName("MaintainAspectCB");
  col->addWidget(PlotNameList);
  col->addWidget(ButtonRB);
  col->addWidget(ShowPlotRB);
  col->addWidget(MaintainAspectCB);
  // setChecked does not emit clicked, so FormActivate can check a radio button without ChooseKind
  // overwriting the stored size.
  connect(ButtonRB, &QRadioButton::clicked, this, [this] { ChooseKind(true); });
  connect(ShowPlotRB, &QRadioButton::clicked, this, [this] { ChooseKind(false); });
  // Picking another plot loads that plot's size, but only while a picture is being placed; a
  // button keeps its size.
  connect(PlotNameList, &QListWidget::currentRowChanged, this, [this] {
    if (ShowPlotRB->isChecked()) ChooseKind(false);
  });
  // DeleteResult differs from QDialog's Rejected (0) and Accepted (1), so the result code tells
  // the three ways out apart.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
  // With the aspect kept, leaving one size sets the other.
  connect(WidthE, &QLineEdit::editingFinished, this, [this] {
    // Text that is no whole number leaves the height as it is. With Aspect 0.5 a width of 300
    // gives a height of 150.
    const auto w = ReadWhole16(DlgString(WidthE->text()));
    if (ShowPlotRB->isChecked() && MaintainAspectCB->isChecked() && w)
      HeightE->setText(QString::number(std::llround(*w * Aspect)));
  });
  // The reverse divides, so Aspect must be above 0: with 0.5 a height of 100 gives a width of 200.
  // setText does not emit editingFinished, so the two handlers do not set each other off.
  connect(HeightE, &QLineEdit::editingFinished, this, [this] {
    const auto h = ReadWhole16(DlgString(HeightE->text()));
    if (ShowPlotRB->isChecked() && MaintainAspectCB->isChecked() && h && Aspect > 0)
      WidthE->setText(QString::number(std::llround(*h / Aspect)));
  });
}

void TDiagPlotButtonDlg::FormActivate() {
  PlotNameList->clear();
  for (std::size_t i = 0; i < PlotNames.size(); ++i)
    PlotNameList->addItem(QString("%1. %2").arg(i + 1).arg(DlgText(PlotNames[i])));
  FillPlaceBoxes(*this, LB, TB, WB, HB);
  HideB->setChecked(isHidden);
  // PlotWindowNo counts from 1 and list rows from 0. A number outside the list counts as no plot;
  // then the first row is selected, or none when the list is empty.
  const Boolean known = PlotWindowNo >= 1 && PlotWindowNo <= static_cast<Integer>(PlotNames.size());
  // This comes before a radio button is checked: on a fresh dialog ShowPlotRB is still off here,
  // so the row handler does not replace the stored size with the plot's own.
  PlotNameList->setCurrentRow(known ? PlotWindowNo - 1 : (PlotNames.empty() ? -1 : 0));
  // A new item starts as a button, whatever isButton says.
  const Boolean button = isButton || isNew;
  (button ? ButtonRB : ShowPlotRB)->setChecked(true);
  MaintainAspectCB->setChecked(MaintainAspect);
  ShowGroups(button);
  // The aspect comes from the picture's stored rectangle, not from PlotSizes: 300 wide and 150
  // high gives 0.5. A zero width leaves Aspect as it was.
  if (!button && WB > 0) Aspect = static_cast<Extended>(HB) / WB;
  // The kind can be chosen only while the item is new.
  ButtonRB->setEnabled(isNew);
  ShowPlotRB->setEnabled(isNew);
  DeleteBtn->setVisible(known && !isNew);
  if (!known) Edit1->setText("Show plot");
  else Edit1->setText(DlgText(theCaption));
  GlyphIndB->setCurrentIndex(std::clamp<Integer>(GlyphChoice, 0, 2));
  FillName();
  FixCaption();
  activating = false;
  LastInd = GlyphIndB->currentIndex();
}

void TDiagPlotButtonDlg::ShowGroups(Boolean button) {
  // The caption and picture belong to a button, the aspect to a picture.
  Label1->setVisible(button);
  Edit1->setVisible(button);
  GlyphIndB->setVisible(button);
  MaintainAspectCB->setVisible(!button);
}

// Overwrites the width and height boxes, including anything typed there. WB and HB themselves
// change only on OK.
void TDiagPlotButtonDlg::ChooseKind(Boolean button) {
  ShowGroups(button);
  if (button) {
    WidthE->setText("75");
    HeightE->setText("25");
    return;
  }
  // Without a selected row currentRow is -1, so the first plot's size is used. If PlotSizes has no
  // entry for the row, the boxes keep their text.
  const int row = std::max(PlotNameList->currentRow(), 0);
  if (row < static_cast<int>(PlotSizes.size())) {
    const auto [w, h] = PlotSizes[static_cast<std::size_t>(row)];
    WidthE->setText(QString::number(w));
    HeightE->setText(QString::number(h));
    // Aspect follows the selected plot, so later edits of one side scale to it. The test avoids a
    // division by zero.
    if (w > 0) Aspect = static_cast<Extended>(h) / w;
  }
}

// ReadPlaceBoxes and TakeName can each refuse. The place, plot and kind fields are written only
// after both have passed; caption and glyph are stored before.
void TDiagPlotButtonDlg::OKBtnClick() {
  theCaption = DlgString(Edit1->text()).substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  // A glyph file belongs to choice 2 alone, so a name left from an earlier choice is dropped.
  if (GlyphChoice != 2) GlyphFileName.clear();
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  isHidden = HideB->isChecked();
  if (!TakeName()) return;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  // Back to a number from 1. No selected row (-1) becomes 0, which FormActivate treats as no plot.
  PlotWindowNo = PlotNameList->currentRow() + 1;
  isButton = ButtonRB->isChecked();
  // For a button the check box is hidden, so the stored setting is kept.
  if (!isButton) MaintainAspect = MaintainAspectCB->isChecked();
  accept();
}

// ---- help buttons ----

THelpButtonInfoDlg::THelpButtonInfoDlg(QWidget* parent) : TButtonDlg(parent) {
  setObjectName("HelpButtonInfoDlg");
  setWindowTitle("Help Button Information");
  HelpContext = 312;
  ActionGB->setTitle("Help File Name:");
  auto* row = new QHBoxLayout(ActionGB);
  Edit2 = Edit(ActionGB, "Edit2");
  Edit2->setMaxLength(255);
  Edit2->setMinimumWidth(260);
  BrowseBtn = Button(ActionGB, "Browse", "BrowseBtn");
  row->addWidget(Edit2, 1);
  row->addWidget(BrowseBtn);
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) { OKBtn->setEnabled(!t.isEmpty()); });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    const QString chosen = ModalDialogs().OpenFileName(
        this, "Browse for help file", QString(),
        "Portable Document Files (*.pdf)|*.pdf|HTML files (*.htm)|*.htm|Compiled Help files (*.chm)|*.chm|Text files "
        "(*.txt)|*.txt|Older Help Files (*.hlp)|*.hlp|All files (*.*)|*.*",
        "hlp");
    // With no file chosen the box keeps its text and no library folder is added.
    if (chosen.isEmpty()) return;
    const std::string file = NameFromNative(DlgString(chosen));
    Edit2->setText(DlgText(file));
    AddLibraryFolder(ExtractFilePath(file));
  });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
}

void THelpButtonInfoDlg::FormActivate() {
  Edit1->setText(DlgText(theCaption));
  Edit2->setText(DlgText(theFileName));
  // Set directly because textChanged is silent when the text stays the same: an empty name in an
  // empty box would otherwise leave OK enabled.
  OKBtn->setEnabled(!theFileName.empty());
  FillPlaceBoxes(*this, LB, TB, WB, HB);
  HideB->setChecked(isHidden);
  GlyphIndB->setCurrentIndex(std::clamp<Integer>(GlyphChoice, 0, 2));
  FillName();
  FixCaption();
  activating = false;
  LastInd = GlyphIndB->currentIndex();
}

void THelpButtonInfoDlg::OKBtnClick() {
  // OKBtnClick can be called without the button, so the empty name is tested again before any
  // field changes.
  if (Edit2->text().isEmpty()) return;
  theCaption = DlgString(Edit1->text()).substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  if (GlyphChoice != 2) GlyphFileName.clear();
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  isHidden = HideB->isChecked();
  if (!TakeName()) return;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  theFileName = DlgString(Edit2->text()).substr(0, 255);
  // Cleared after TakeName, so nothing it may have put in these two slots remains.
  VarNo[2] = VarNo[3] = 0;
  accept();
}

// ---- print buttons ----

TPrintButtonDlg::TPrintButtonDlg(QWidget* parent) : TButtonDlg(parent) {
  setObjectName("PrintButtonDlg");
  setWindowTitle("Print Button Characteristics");
  HelpContext = 339;
  ActionGB->setTitle("Action");
  auto* col = new QVBoxLayout(ActionGB);
  PrintNowRB = new QRadioButton("Print Diagram Window with no confirmation", ActionGB);
  PrintNowRB->setObjectName("PrintNowRB");
  PrintDialogRB = new QRadioButton("Bring up Print Dialog Window", ActionGB);
  PrintDialogRB->setObjectName("PrintDialogRB");
  col->addWidget(PrintNowRB);
  col->addWidget(PrintDialogRB);
  // Caption and action are reset before closing, so after Delete the caller reads these values and
  // not the old ones.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    theCaption = "Print";
    theAction = 0;
    done(DeleteResult);
  });
}

// An action of 1 selects the Print dialog; any other value falls back to printing at once.
void TPrintButtonDlg::FormActivate() {
  Edit1->setText(DlgText(theCaption));
  (theAction == 1 ? PrintDialogRB : PrintNowRB)->setChecked(true);
  FillPlaceBoxes(*this, LB, TB, WB, HB);
  HideB->setChecked(isHidden);
  GlyphIndB->setCurrentIndex(std::clamp<Integer>(GlyphChoice, 0, 2));
  FillName();
  FixCaption();
  activating = false;
  LastInd = GlyphIndB->currentIndex();
}

void TPrintButtonDlg::OKBtnClick() {
  theCaption = DlgString(Edit1->text()).substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  if (GlyphChoice != 2) GlyphFileName.clear();
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  isHidden = HideB->isChecked();
  if (!TakeName()) return;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  theAction = PrintDialogRB->isChecked() ? 1 : 0;
  accept();
}

// ---- load and save buttons ----

TLoadSaveButtonInfoDlg::TLoadSaveButtonInfoDlg(QWidget* parent, Boolean save) : TButtonDlg(parent) {
  setObjectName("LoadSaveButtonInfoDlg");
  // One class serves both kinds; the flag only picks the title.
  setWindowTitle(save ? "Save Button Information" : "Load Button Information");
  HelpContext = 308;
  ActionGB->setTitle("");
  auto* row = new QHBoxLayout(ActionGB);
  FileNameL = new QLabel("FileName$", ActionGB);
  FileName = Edit(ActionGB, "FileName");
  // The file name is for display: the box is disabled and OKBtnClick does not read it, so
  // LinkButtonFileName leaves the dialog unchanged.
  FileName->setEnabled(false);
  row->addWidget(FileNameL);
  row->addWidget(FileName, 1);
  // The underline marks a property that gets a variable through the button's name; OKBtnClick
  // stores its number in FileNameVarNo.
  connect(NameEdit, &QLineEdit::textChanged, this, [this] {
    Underline(FileNameL, !TrimLeftText(DlgString(NameEdit->text())).empty());
  });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
}

void TLoadSaveButtonInfoDlg::FormActivate() {
  Edit1->setText(DlgText(theCaption.empty() ? std::string("Load") : theCaption));
  FileName->setText(DlgText(LinkButtonFileName));
  FillPlaceBoxes(*this, LB, TB, WB, HB);
  HideB->setChecked(isHidden);
  GlyphIndB->setCurrentIndex(std::clamp<Integer>(GlyphChoice, 0, 2));
  FillName();
  FixCaption();
  activating = false;
  LastInd = GlyphIndB->currentIndex();
}

void TLoadSaveButtonInfoDlg::OKBtnClick() {
  theCaption = DlgString(Edit1->text()).substr(0, 255);
  GlyphChoice = GlyphIndB->currentIndex();
  if (GlyphChoice != 2) GlyphFileName.clear();
  Integer l = 0, t = 0, w = 0, h = 0;
  if (!ReadPlaceBoxes(l, t, w, h)) return;
  isHidden = HideB->isChecked();
  // The file-name variable comes with the others, or not at all.
  std::vector<Integer> numbers;
  if (!MakePropertyVariables(DlgString(NameEdit->text()), NamedItemSuffixes(NamedItemKind::SaveLoadButton), numbers)) {
    Refuse(NameEdit);
    return;
  }
  if (!TakeName()) return;
  // The file-name variable is the fourth entry. A shorter list means there is none, stored as 0.
  FileNameVarNo = numbers.size() > 3 ? numbers[3] : 0;
  LB = l;
  TB = t;
  WB = w;
  HB = h;
  accept();
}

// ---- movie buttons ----

TDiagAVIDlg::TDiagAVIDlg(QWidget* parent) : TDlgForm(parent) {
  // The global flag stays up for the dialog's whole lifetime. The destructor lowers it, which
  // covers OK, Cancel and Delete alike.
  ItemDialogOpen = true;
  setObjectName("DiagAVIDlg");
  setWindowTitle("Audio-Visual File properties");
  HelpContext = 443;
  FileEdit = Edit(this, "FileEdit");
  FileEdit->setMaxLength(255);
  FileEdit->setMinimumWidth(260);
  BrowseBtn = Button(this, "Browse", "BrowseBtn");
  SoundCB = new QCheckBox("Include sound", this);
  SoundCB->setObjectName("SoundCB");
  RepeatCB = new QCheckBox("Auto repeat", this);
  RepeatCB->setObjectName("RepeatCB");
  LockCB = new QCheckBox("Lock aspect ratio", this);
  LockCB->setObjectName("LockCB");
  ButtonsCB = new QCheckBox("Show control buttons", this);
  ButtonsCB->setObjectName("ButtonsCB");
  LeftE = Edit(this, "LeftE", 120);
  TopE = Edit(this, "TopE", 120);
  WidthE = Edit(this, "WidthE", 120);
  HeightE = Edit(this, "HeightE", 120);
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  DeleteBtn = Button(this, "Delete", "DeleteBtn");
  auto* all = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(FileEdit, 1);
  fileRow->addWidget(BrowseBtn);
  all->addLayout(fileRow);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Left", this), 0, 0);
  grid->addWidget(LeftE, 0, 1);
  grid->addWidget(new QLabel("Width", this), 0, 2);
  grid->addWidget(WidthE, 0, 3);
  grid->addWidget(new QLabel("Top", this), 1, 0);
  grid->addWidget(TopE, 1, 1);
  grid->addWidget(new QLabel("Height", this), 1, 2);
  grid->addWidget(HeightE, 1, 3);
  all->addLayout(grid);
  for (QCheckBox* c : {SoundCB, RepeatCB, LockCB, ButtonsCB}) all->addWidget(c);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn}) buttons->addWidget(b);
  all->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(DeleteResult); });
  // editingFinished comes on Return or when the box loses focus, so the file is not looked up at
  // each key press.
  connect(FileEdit, &QLineEdit::editingFinished, this, [this] { FileChanged(); });
  connect(WidthE, &QLineEdit::editingFinished, this, [this] { WidthExit(); });
  connect(HeightE, &QLineEdit::editingFinished, this, [this] { HeightExit(); });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    const QString chosen = ModalDialogs().OpenFileName(
        this, "Select audio-visual file", QString(),
        "audio-visual files (.avi)|*.avi|motion picture files (.mpg)|*.mpg|sound files (*.wav)|*.wav|Windows media "
        "video (*.wmv)|*.wmv|all files (*.*)|*.*",
        "avi");
    if (chosen.isEmpty()) return;
    const std::string file = NameFromNative(DlgString(chosen));
    AddLibraryFolder(ExtractFilePath(file));
    FileEdit->setText(DlgText(file));
    // setText does not emit editingFinished, so the frame size has to be fetched by a direct call.
    FileChanged();
  });
}

TDiagAVIDlg::~TDiagAVIDlg() { ItemDialogOpen = false; }

// Setting the texts here does not run FileChanged, so the stored rectangle is shown and not the
// movie's own frame size.
void TDiagAVIDlg::FormActivate() {
  DeleteBtn->setVisible(!isNew);
  FileEdit->setText(DlgText(AVIFileName));
  SoundCB->setChecked(WithSound);
  RepeatCB->setChecked(AutoRepeat);
  LockCB->setChecked(LockAspect);
  ButtonsCB->setChecked(ShowButtons);
  // Valid variable numbers are 1 to NVars. Others are cleared to 0, so the name lookup below is
  // asked only for numbers in range; without a MainBlock all four are cleared.
  const Integer count = MainBlock ? MainBlock->NVars : 0;
  for (int k = 0; k < 4; ++k)
    if (VarNo[k] < 1 || VarNo[k] > count) VarNo[k] = 0;
  LeftE->setText(VarNo[0] > 0 ? DlgText(MainVariableName(VarNo[0])) : QString::number(theRect[0]));
  TopE->setText(VarNo[1] > 0 ? DlgText(MainVariableName(VarNo[1])) : QString::number(theRect[1]));
  // Width and height open as numbers, so their links are dropped to match what the boxes show.
  VarNo[2] = VarNo[3] = 0;
  WidthE->setText(QString::number(std::max<Integer>(theRect[2], 0)));
  HeightE->setText(QString::number(std::max<Integer>(theRect[3], 0)));
}

void TDiagAVIDlg::FileChanged() {
  const std::string name = DlgString(FileEdit->text());
  std::string native;
  if (!FileFound(name, &native)) return;
  // Other file types start from 352 by 240; an AVI keeps the boxes as they are until its frame
  // size is read.
  if (!AsciiUpperText(name).ends_with(".AVI")) {
    WidthE->setText("352");
    HeightE->setText("240");
  }
  // Fallback native size for WidthExit and HeightExit. The lock stays disabled until a real frame
  // size arrives, but its check mark is kept, and both methods still obey it.
  NativeW = 352;
  NativeH = 240;
  LockCB->setEnabled(false);
  Integer w = 0, h = 0;
  // The reader may be unset, may fail or may report a zero size; each case keeps the fallback. It
  // gets the name filled in by the search, not the typed one.
  if (FrameSizeReader() && FrameSizeReader()(native, w, h) && w > 0 && h > 0) {
    NativeW = w;
    NativeH = h;
    LockCB->setEnabled(true);
    WidthE->setText(QString::number(w));
    HeightE->setText(QString::number(h));
  }
}

void TDiagAVIDlg::WidthExit() {
  if (!LockCB->isChecked()) return;
  const auto w = ReadWhole16(DlgString(WidthE->text()));
  if (!w) {
    RefuseField(WidthE);
    return;
  }
  // NativeW can still be 0 when no file has been looked up; 352 avoids a division by zero.
  const Integer nw = NativeW > 0 ? NativeW : 352;
  // Multiplied in double and then rounded: for a 352 by 240 movie a width of 100 gives 24000 / 352
  // = 68.18, so 68.
  HeightE->setText(QString::number(std::llround(static_cast<double>(NativeH) * *w / nw)));
}

void TDiagAVIDlg::HeightExit() {
  // NativeH is the divisor below, so without a native height no width is derived.
  if (!LockCB->isChecked() || NativeH <= 0) return;
  const auto h = ReadWhole16(DlgString(HeightE->text()));
  if (!h) {
    PlayErrorSound();
    return;
  }
  // For a 352 by 240 movie a height of 120 gives a width of 176.
  WidthE->setText(QString::number(std::llround(static_cast<double>(NativeW) * *h / NativeH)));
}

void TDiagAVIDlg::OKBtnClick() {
  const std::string file = DlgString(FileEdit->text()).substr(0, 255);
  // The file must be found before any field is touched.
  if (!FileFound(file)) {
    RefuseField(FileEdit, true);
    return;
  }
  AVIFileName = file;
  WithSound = SoundCB->isChecked();
  AutoRepeat = RepeatCB->isChecked();
  LockAspect = LockCB->isChecked();
  ShowButtons = ButtonsCB->isChecked();
  // Upper bounds for the start value of a new variable: 1910, 1070, 1920 and 1080 on a 1920 by
  // 1080 screen. Typed numbers are not held to them here.
  const Integer limits[4] = {ScreenWidth - 10, ScreenHeight - 10, ScreenWidth, ScreenHeight};
  QLineEdit* boxes[4] = {LeftE, TopE, WidthE, HeightE};
  // The boxes are stored one by one, so a refusal at the third leaves the first two already in
  // theRect or VarNo. The fields are complete only once accept has run.
  for (int k = 0; k < 4; ++k) {
    const PositionBox box = ReadPositionBox(DlgString(boxes[k]->text()));
    if (box.kind == PositionBox::Refused) {
      RefuseField(boxes[k]);
      return;
    }
    if (box.kind == PositionBox::Variable) {
      // Asked before FindOrAddDialogVariable, after which the name would exist in any case. An
      // existing variable is taken as it is; a new name must pass DialogNameIsValid.
      const Boolean existed = FindMainVariable(box.name) > 0;
      const Integer n = existed || DialogNameIsValid(box.name) ? FindOrAddDialogVariable(box.name) : 0;
      if (n <= 0) {
        RefuseField(boxes[k]);
        return;
      }
      // Only a variable added here gets a start value, the number in force until now. A stored
      // Left of 2500 on a 1920 wide screen would start at 1910.
      if (!existed) SetMainVariableStart(n, std::clamp<Integer>(theRect[k], 0, limits[k]), true);
      VarNo[k] = n;
    } else {
      theRect[k] = box.value;
      VarNo[k] = 0;
    }
  }
  // A size below 1 becomes 25, also when the box is linked to a variable and theRect only holds
  // the older number.
  if (theRect[2] < 1) theRect[2] = 25;
  if (theRect[3] < 1) theRect[3] = 25;
  // A sound file has no frame, so its native size is 0.
  if (AsciiUpperText(file).ends_with(".WAV")) {
    NativeW = NativeH = 0;
  } else if (NativeW < 1 || NativeH < 1) {
    NativeW = 352;
    NativeH = 240;
  }
  accept();
}

// ---- the animation bar ----

TAnimButtonDlg::TAnimButtonDlg(QWidget* parent) : TDlgForm(parent) {
  ItemDialogOpen = true;
  setObjectName("AnimButtonDlg");
  setWindowTitle("Animation Bar Characteristics");
  HelpContext = 469;
  SolveRB = new QRadioButton("Solve", this);
  SolveRB->setObjectName("SolveRB");
  SolveTableRB = new QRadioButton("Solve Table", this);
  SolveTableRB->setObjectName("SolveTableRB");
  TableIDBox = new QComboBox(this);
  TableIDBox->setObjectName("TableIDBox");
  TableIDBox->setMinimumWidth(180);
  LeftE = Edit(this, "LeftE", 56);
  TopE = Edit(this, "TopE", 56);
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  DeleteBtn = Button(this, "Delete", "DeleteBtn");
  auto* all = new QVBoxLayout(this);
  auto* action = new QGroupBox("Action", this);
  auto* grid = new QGridLayout(action);
  grid->addWidget(SolveRB, 0, 0);
  grid->addWidget(SolveTableRB, 1, 0);
  grid->addWidget(TableIDBox, 1, 1);
  all->addWidget(action);
  auto* place = new QHBoxLayout;
  place->addWidget(new QLabel("Left", this));
  place->addWidget(LeftE);
  place->addWidget(new QLabel("Top", this));
  place->addWidget(TopE);
  place->addStretch(1);
  all->addLayout(place);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn}) buttons->addWidget(b);
  all->addLayout(buttons);
  connect(SolveRB, &QRadioButton::clicked, this, [this] { TableIDBox->hide(); });
  connect(SolveTableRB, &QRadioButton::clicked, this, [this] { TableIDBox->show(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The action goes back to Solve before closing, so that is what the caller reads after Delete.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    theAction = 0;
    done(DeleteResult);
  });
}

TAnimButtonDlg::~TAnimButtonDlg() { ItemDialogOpen = false; }

void TAnimButtonDlg::FormActivate() {
  LeftE->setText(QString::number(LB));
  TopE->setText(QString::number(TB));
  TableIDBox->clear();
  // Row 0 stands for all tables, or for the lack of any, so entry k of TableNames, counted from 0,
  // is row k + 1.
  if (TableNames.empty()) {
    TableIDBox->addItem("No Parametric Table");
  } else {
    TableIDBox->addItem("All Parametric Tables");
    for (const std::string& n : TableNames) TableIDBox->addItem(DlgText(n));
  }
  // There is nothing to choose here. Without tables the box has one row and row 0 is shown; with
  // one table it has two, and row 1, that table, is shown.
  if (TableIDBox->count() <= 2) {
    TableIDBox->setEnabled(false);
    TableIDBox->setCurrentIndex(TableIDBox->count() - 1);
  } else {
    // CurrentTab counts from 0, so tab 1 gives row 2. The clamp keeps an outdated tab number on an
    // existing row.
    TableIDBox->setCurrentIndex(std::clamp<Integer>(CurrentTab + 1, 0, TableIDBox->count() - 1));
  }
  (theAction == 1 ? SolveTableRB : SolveRB)->setChecked(true);
  // setChecked does not emit clicked, so the handlers that show and hide the box have not run.
  TableIDBox->setVisible(theAction == 1);
  // A Solve Table bar shows its stored choice in place of the current tab. A TableID beyond the
  // list falls back to all tables.
  if (theAction == 1 && TableIDBox->isEnabled())
    TableIDBox->setCurrentIndex(TableID < TableIDBox->count() ? TableID : 0);
}

void TAnimButtonDlg::OKBtnClick() {
  // Both boxes are read before a field is stored, so a refusal leaves the fields as they were.
  const auto l = ReadWhole16(DlgString(LeftE->text()));
  if (!l) {
    RefuseField(LeftE);
    return;
  }
  const auto t = ReadWhole16(DlgString(TopE->text()));
  if (!t) {
    RefuseField(TopE);
    return;
  }
  // TableID is the row in the box: 0 for all tables, 1 for the first one. It is stored for Solve
  // as well.
  TableID = std::max(TableIDBox->currentIndex(), 0);
  LB = *l;
  TB = *t;
  theAction = SolveTableRB->isChecked() ? 1 : 0;
  accept();
}

// ---- saved frames ----

namespace {
// Kept until the program ends, so the next dialog opens with the type last accepted.
Integer& LastMovieType() {
  static Integer type = 0;
  return type;
}
// The order gives FileType and the combo rows their meaning, and the range check in TypeChange
// depends on there being three entries.
const char* const MovieTypes[] = {".SVG", ".JPG", ".BMP"};
// TypeChange replaces the three characters after the first full stop, so no full stop may come
// before the file extension.
const char* const FramesExplanation =
    "Diagram window frames displayed in the animation will be saved in Frame_XX.svg files in the following "
    "directory:";
}  // namespace

TSaveMovieDlg::TSaveMovieDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("SaveMovieDlg");
  setWindowTitle("Save Diagram Window Animation Files");
  HelpContext = 542;
  Explanation = new QLabel(FramesExplanation, this);
  Explanation->setObjectName("Explanation");
  Explanation->setWordWrap(true);
  DirectoryEdit = Edit(this, "DirectoryEdit");
  DirectoryEdit->setMinimumWidth(300);
  BrowseBtn = Button(this, "Browse", "BrowseBtn");
  FramesSpin = new QSpinBox(this);
  FramesSpin->setObjectName("FramesSpin");
  FramesSpin->setRange(1, 999);
  MovieTypeDD = new QComboBox(this);
  MovieTypeDD->setObjectName("MovieTypeDD");
  for (const char* t : MovieTypes) MovieTypeDD->addItem(t);
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  auto* all = new QVBoxLayout(this);
  all->addWidget(Explanation);
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(DirectoryEdit, 1);
  dirRow->addWidget(BrowseBtn);
  all->addLayout(dirRow);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Save every", this));
  row->addWidget(FramesSpin);
  row->addWidget(new QLabel("frames", this));
  row->addStretch(1);
  row->addWidget(new QLabel("File Type", this));
  row->addWidget(MovieTypeDD);
  all->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  all->addLayout(buttons);
  connect(MovieTypeDD, &QComboBox::currentIndexChanged, this, [this](int i) { TypeChange(i); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    QString folder = DirectoryEdit->text();
    if (!ModalDialogs().InputText(this, "Select Directory", "Folder for the frames", folder)) return;
    DirectoryEdit->setText(folder);
  });
}

TSaveMovieDlg::~TSaveMovieDlg() { ItemDialogOpen = false; }

void TSaveMovieDlg::FormActivate() {
  DirectoryEdit->setText(DirectoryName.empty() ? QString("Enter Directory Name") : DlgText(DirectoryName));
  FramesSpin->setValue(std::clamp<Integer>(NFrames, 1, 999));
  // The last accepted type is shown, not a FileType set by the caller.
  MovieTypeDD->setCurrentIndex(LastMovieType());
  // Called directly because setCurrentIndex emits nothing when the row is already current, as with
  // row 0 on first opening.
  TypeChange(LastMovieType());
}

void TSaveMovieDlg::TypeChange(int index) {
  // A combo box reports -1 when it has no current row.
  if (index < 0 || index > 2) return;
  std::string text = FramesExplanation;
  const std::size_t dot = text.find('.');
  // The text is built from the constant each time, so changes do not add up. For index 1 "svg"
  // becomes "JPG"; the + 1 skips the full stop in ".JPG".
  if (dot != std::string::npos) text.replace(dot + 1, 3, AsciiUpperText(MovieTypes[index] + 1));
  Explanation->setText(DlgText(text));
}

void TSaveMovieDlg::OKBtnClick() {
  DirectoryName = DlgString(DirectoryEdit->text());
  NFrames = FramesSpin->value();
  FileType = MovieTypeDD->currentIndex();
  // Remembered on OK only, so a cancelled choice is forgotten.
  LastMovieType() = FileType;
  accept();
}
