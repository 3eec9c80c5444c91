/*
 * Edits the program's preferences in eleven tabbed pages. The constructor saves copies of the
 * settings records, builds the pages and lets FormActivate fill them. Unit choices go straight
 * into the active record, while the other entries stay in their controls until ApplySettings
 * checks them all and writes them. OK applies and closes; Store also copies the settings to the
 * preference records and writes a file; Load reads a file and fills the pages again. Cancel puts
 * the saved records back, which also undoes the unit choices. While the pages are filled, filling_
 * keeps change handlers from taking the new values for edits by the user.
 */
#include "app/TPreferencesDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/TZOV_D.h"
#include "core/CompiledCodeTrust.h"
#include "core/DisplayNames.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"
#include "plots/ui/TPlotForm.h"
#include "shell/OptionsRules.h"
#include "shell/ShellState.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "units/UnitsList.h"
#include "units/UserConstants.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// Help contexts of the pages in tab order.
constexpr Integer PageHelp[TPreferencesDlg::PageCount] = {37, 38, 430, 210, 211, 212, 213, 214, 215, 233, 41};
// The captions, the help contexts above, the page numbers and the order of the Build calls in the
// constructor must agree. A page added or moved in one of them has to be added or moved in all.
constexpr const char* PageCaption[TPreferencesDlg::PageCount] = {
    "Unit System", "Stop Crit", "Integration", "Options", "Display", "Equations",
    "Printer",     "Plots",     "Complex",     "Directories", "Sounds"};

// The faces of the font numbers, as the settings name them; the lists show
// the installed family each is drawn with.
const QStringList ScreenFontNames = {"MS Sans Serif", "Arial",          "Times New Roman",   "Courier New",
                                 "MS LineDraw",   "Century SchoolBk", "Bookman Old Style", "System"};
// A face's position in the list is the font number kept in the settings, so entries must not be
// reordered or removed. The same goes for the screen and plot lists.
const QStringList PrintFonts = {"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century Schoolbook",
                                "Bookman Old Style", "MS Sans Serif"};
const QStringList PlotFonts = {"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                               "Bookman Old Style", "MS Sans Serif"};
// The position is the sound number that is stored and played. From 2 on it equals the number in
// the file name: "ding (6.wav)" is entry 6.
const QStringList SoundNames = {"none",           "beep",           "chimes (2.wav)",     "uh oh  (3.wav)",
                                "chord (4.wav)",  "clicker (5.wav)", "ding (6.wav)",       "error (7.wav)",
                                "exclamation (8.wav)", "da da da (9.wav)", "information (10.wav)",
                                "notify (11.wav)", "completed (12.wav)", "tada (13.wav)", "key (14.wav)",
                                "pop (15.wav)"};

// The helpers create controls without a parent; a control gets one when it is put into a page's
// layout.
QComboBox* Combo(const QStringList& items, const char* name) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->addItems(items);
  c->setMinimumWidth(110);
  c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return c;
}

// The 16 colours as swatches with a white frame.
QComboBox* ColourCombo(const char* name) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setIconSize(QSize(48, 14));
  // The entry's position is the colour number, 0 to 15. The entries have no text, so the swatch is
  // all the user sees.
  for (int i = 0; i < 16; ++i) {
    QPixmap swatch(48, 14);
    swatch.fill(Qt::white);
    QPainter p(&swatch);
    // Two pixels are left free on each side, so a swatch of 48 by 14 has a coloured field of 44 by
    // 10.
    p.fillRect(swatch.rect().adjusted(2, 2, -2, -2), QColorFromBGR(ColorOfIndex(i)));
    // The painter has to finish before the pixmap is copied into the icon.
    p.end();
    c->addItem(QIcon(swatch), QString());
  }
  c->setFixedWidth(90);
  return c;
}

// Stored numbers may lie outside the list, so they are pulled to its nearest end: in a list of 7
// entries, -1 selects entry 0 and 99 selects entry 6. The list must not be empty, as clamp needs
// an upper bound that is not below the lower one.
void SetIndex(QComboBox* c, Integer index) { c->setCurrentIndex(std::clamp<Integer>(index, 0, c->count() - 1)); }

// The installed family a face of the settings is drawn with; "Default"
// stays itself.
QString PresentFamily(const QString& face) {
  if (face == "Default") return face;
  // QFontInfo reports the family that is really used, which may differ from the one asked for.
  // Different faces can therefore end up with the same name here.
  return QFontInfo(QFont(QStringFromCp1252(SubstituteFontFamily(Cp1252FromQString(face))))).family();
}

// A font-number list: one entry per installed family the numbers are drawn
// with, standing for the first number drawn with it (the entry's data).
QComboBox* FontCombo(const QStringList& faces, const char* name) {
  auto* c = Combo({}, name);
  QStringList families;
  for (const QString& face : faces) families << PresentFamily(face);
  // The full list, one family per font number, is kept on the control, because the visible entries
  // leave out repeats and no longer line up with the numbers. FamilyOfFontNo reads it back.
  c->setProperty("FontFamilies", families);
  // With the families A, B, A, C for numbers 0 to 3, the list shows A, B and C, carrying the
  // numbers 0, 1 and 3.
  for (int n = 0; n < families.size(); ++n)
    if (c->findText(families[n], Qt::MatchExactly) < 0) c->addItem(families[n], n);
  return c;
}

QString FamilyOfFontNo(const QComboBox* c, Integer fontNo) {
  const QStringList families = c->property("FontFamilies").toStringList();
  // An unknown number gives an empty name, which ShowFontNo takes as the sign to use font 0.
  return fontNo >= 0 && fontNo < families.size() ? families[fontNo] : QString();
}

// Selects the entry of a font number's family; an unknown number shows font 0.
void ShowFontNo(QComboBox* c, Integer fontNo) {
  QString family = FamilyOfFontNo(c, fontNo);
  if (family.isEmpty()) family = FamilyOfFontNo(c, 0);
  c->setCurrentIndex(std::max(0, c->findText(family, Qt::MatchExactly)));
}

// The number chosen: held while its family is still the one selected (two
// faces may be drawn with one family), else the selected entry's number.
SmallInt ChosenFontNo(const QComboBox* c, SmallInt held) {
  // If numbers 0 and 2 are both drawn with family A, and 2 was stored, leaving A selected returns
  // 2. Taking the entry's own number would change the setting to 0 without any choice by the user.
  // Selecting another family returns that entry's number.
  if (FamilyOfFontNo(c, held) == c->currentText()) return held;
  return static_cast<SmallInt>(c->currentData().toInt());
}

QRadioButton* Radio(const char* caption, const char* name) {
  auto* r = new QRadioButton(caption);
  r->setObjectName(name);
  return r;
}

QCheckBox* Check(const char* caption, const char* name) {
  auto* c = new QCheckBox(caption);
  c->setObjectName(name);
  return c;
}

QLineEdit* Edit(const char* name, int width = 90) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}

QSpinBox* Spin(const char* name, int low, int high, int step = 1) {
  auto* s = new QSpinBox;
  s->setObjectName(name);
  s->setRange(low, high);
  s->setSingleStep(step);
  s->setFixedWidth(90);
  return s;
}

// The settings code works with Windows-1252 text and Qt with Unicode, so entries pass through Text
// on the way in and QText on the way out.
std::string Text(const QLineEdit* e) { return Cp1252FromQString(e->text()); }
QString QText(const std::string& s) { return QStringFromCp1252(s); }

// The selection of each page that holds one radio group of its own.
void Group(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
  // Radio buttons that share a parent widget exclude one another by default. An explicit group
  // limits this to the buttons listed, wherever the layout puts them. The owner deletes the group.
  auto* g = new QButtonGroup(owner);
  for (QRadioButton* b : buttons) g->addButton(b);
}

}  // namespace

TPreferencesDlg::TPreferencesDlg(QWidget* parent, Integer page) : TDlgForm(parent) {
  setObjectName("PreferencesDlg");
  setWindowTitle("Preferences");
  setWindowFlags(DialogTitleBarFlags | Qt::WindowContextHelpButtonHint);
  if (const TPlotForm* plot = PlotForm()) {
    // An open Plot window supplies its own scales, so the sizes shown match what it draws; without
    // one the members keep their initial values.
    PlotScaleX = plot->FudgeH;
    PlotScaleY = plot->FudgeV;
  }
  // Saved before the pages exist, because a click on a unit button changes the active record at
  // once and Load replaces records while the dialog is open. reject restores exactly these copies,
  // so a record that the dialog starts to change must be added both here and there.
  BackupFormatInfo = ActiveFormatInfo;
  BackupDefFormatInfo = PrefFormatInfo;
  BackupUnitInfo = ActiveUnitInfo;
  BackupDefUnitInfo = PrefUnitInfo;
  BackupStopCriteria = ActiveStopCriteria;
  BackupDefStopCriteria = PrefStopCriteria;
  BackupDefaultVarInfo = ActiveDefaultVarInfo;
  BackupDefDefaultVarInfo = PrefDefaultVarInfo;
  BackupIntegralSteps = IntegralStepInfo;
  // The earlier value is kept rather than assuming false, so a dialog opened from another one does
  // not clear the flag for it.
  heldDialogActive_ = DialogActive;
  DialogActive = true;

  auto* top = new QVBoxLayout(this);
  Tabs = new QTabWidget;
  Tabs->setObjectName("Tabs");
  Tabs->setTabPosition(QTabWidget::South);
  Tabs->setUsesScrollButtons(false);
  top->addWidget(Tabs);
  // Each call appends its tab, so this order sets the tab index that PageHelp, Fail and the page
  // argument rely on.
  BuildUnitPage();
  BuildStopPage();
  BuildIntegrationPage();
  BuildOptionsPage();
  BuildDisplayPage();
  BuildEquationsPage();
  BuildPrinterPage();
  BuildPlotsPage();
  BuildComplexPage();
  BuildDirectoriesPage();
  BuildSoundsPage();

  auto* buttons = new QHBoxLayout;
  LoadBtn = new QPushButton("Load");
  LoadBtn->setObjectName("LoadBtn");
  LoadBtn->setToolTip("Read Input File");
  StoreBtn = new QPushButton("Store");
  StoreBtn->setObjectName("StoreBtn");
  OKBtn = new QPushButton("OK");
  OKBtn->setObjectName("OKBtn");
  // Enter presses OK, unless another button has taken over the default role.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel");
  CancelBtn->setObjectName("CancelBtn");
  buttons->addWidget(LoadBtn);
  buttons->addWidget(StoreBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  top->addLayout(buttons);
  connect(LoadBtn, &QPushButton::clicked, this, &TPreferencesDlg::LoadBtnClick);
  connect(StoreBtn, &QPushButton::clicked, this, &TPreferencesDlg::StoreBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TPreferencesDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TPreferencesDlg::CancelBtnClick);
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index < PageCount) HelpContext = PageHelp[index];
  });

  // The pages must all exist by now, since this fills controls on each of them.
  FormActivate();
  // A page number outside the range opens the nearest page, so -1 gives the first and 99 the last.
  Tabs->setCurrentIndex(std::clamp<Integer>(page, 0, PageCount - 1));
  // The first tab is already current after the pages are added, so choosing page 0 emits no
  // currentChanged. The help context is therefore also set directly.
  HelpContext = PageHelp[Tabs->currentIndex()];
}

TPreferencesDlg::~TPreferencesDlg() { DialogActive = heldDialogActive_; }

QWidget* TPreferencesDlg::AddPage(const char* caption) {
  auto* page = new QWidget;
  // The object name is the caption without spaces plus "Page", so "Stop Crit" becomes
  // "StopCritPage".
  page->setObjectName(QString(caption).remove(' ') + "Page");
  Tabs->addTab(page, caption);
  return page;
}

// ---- pages ---------------------------------------------------------------------------

void TPreferencesDlg::BuildUnitPage() {
  QWidget* page = AddPage(PageCaption[UnitSystemPage]);
  auto* grid = new QGridLayout(page);
  auto group = [](const char* title) {
    auto* g = new QGroupBox(title);
    return g;
  };
  SIBtn = Radio("SI", "SIBtn");
  EngBtn = Radio("English", "EngBtn");
  QGroupBox* system = group("Unit System");
  auto* sl = new QVBoxLayout(system);
  sl->addWidget(SIBtn);
  sl->addWidget(EngBtn);
  Group(this, {SIBtn, EngBtn});

  CelsiusBtn = Radio("Celsius", "CelsiusBtn");
  KelvinBtn = Radio("Kelvin", "KelvinBtn");
  QGroupBox* temp = group("Temperature Units");
  auto* tl = new QVBoxLayout(temp);
  tl->addWidget(CelsiusBtn);
  tl->addWidget(KelvinBtn);
  Group(this, {CelsiusBtn, KelvinBtn});

  PaBtn = Radio("Pa", "PaBtn");
  kPaBtn = Radio("kPa", "kPaBtn");
  barBtn = Radio("bar", "barBtn");
  MPaBtn = Radio("MPa", "MPaBtn");
  QGroupBox* press = group("Pressure Units");
  // Left empty here. RelabelUnits puts the buttons in, because their places depend on the unit
  // system.
  pressureLayout_ = new QGridLayout(press);
  Group(this, {PaBtn, kPaBtn, barBtn, MPaBtn});

  MassBtn = Radio("Mass basis", "MassBtn");
  MolarBtn = Radio("Molar basis", "MolarBtn");
  QGroupBox* basis = group("Specific Properties");
  auto* bl = new QVBoxLayout(basis);
  bl->addWidget(MassBtn);
  bl->addWidget(MolarBtn);
  Group(this, {MassBtn, MolarBtn});

  DegBtn = Radio("Degrees", "DegBtn");
  RadBtn = Radio("Radians", "RadBtn");
  QGroupBox* trig = group("Trig Functions");
  auto* gl = new QVBoxLayout(trig);
  gl->addWidget(DegBtn);
  gl->addWidget(RadBtn);
  Group(this, {DegBtn, RadBtn});

  JBtn = Radio("J", "JBtn");
  kJBtn = Radio("kJ", "kJBtn");
  EnergyGroup = group("Energy Units");
  auto* el = new QVBoxLayout(EnergyGroup);
  el->addWidget(JBtn);
  el->addWidget(kJBtn);
  Group(this, {JBtn, kJBtn});

  grid->addWidget(system, 0, 0);
  grid->addWidget(temp, 0, 1);
  grid->addWidget(press, 1, 0);
  grid->addWidget(basis, 1, 1);
  grid->addWidget(trig, 2, 0);
  grid->addWidget(EnergyGroup, 2, 1);
  grid->setRowStretch(3, 1);

  // clicked is emitted for presses by the user and not for setChecked, so ShowUnits and
  // RelabelUnits can set the buttons without starting UnitClicked.
  for (QRadioButton* b : {SIBtn, EngBtn, CelsiusBtn, KelvinBtn, PaBtn, kPaBtn, barBtn, MPaBtn, MassBtn, MolarBtn,
                          DegBtn, RadBtn, JBtn, kJBtn})
    connect(b, &QRadioButton::clicked, this, [this] { UnitClicked(); });
}

void TPreferencesDlg::BuildStopPage() {
  QWidget* page = AddPage(PageCaption[StopCritPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("Stop Criteria Parameters");
  auto* f = new QFormLayout(g);
  IterEdit = Edit("IterEdit");
  ResidEdit = Edit("ResidEdit");
  VarEdit = Edit("VarEdit");
  TimeEdit = Edit("TimeEdit");
  f->addRow("No. of Iterations > ", IterEdit);
  f->addRow("Relative Residuals < ", ResidEdit);
  f->addRow("Change in Variables < ", VarEdit);
  f->addRow("Elapsed Time (sec) > ", TimeEdit);
  // Its range starts at 4, the same limit below which FormActivate replaces a stored value.
  ConditionSpin = Spin("ConditionSpin", 4, 35);
  // A setting kept in the record, not offered: in no layout, so the dialog
  // must own it.
  ConditionSpin->setParent(this);
  ConditionSpin->hide();
  v->addWidget(g);
  v->addStretch();
}

void TPreferencesDlg::BuildIntegrationPage() {
  QWidget* page = AddPage(PageCaption[IntegrationPage]);
  auto* v = new QVBoxLayout(page);
  auto* outer = new QGroupBox("Automatic Step Size Selection Parameters");
  auto* g = new QGridLayout(outer);
  FixedStepBtn = Radio("Use fixed step size with", "FixedStepBtn");
  FixedStepSpin = Spin("FixedStepSpin", 10, 99999, 10);
  RichardsonCB = Check("Use Richardson Extrapolation", "RichardsonCB");
  VaryStepBtn = Radio("Vary step at intervals of", "VaryStepBtn");
  IntervalSpin = Spin("IntervalSpin", 1, 100);
  // The two step modes share one group; Richardson extrapolation is a separate box that can be
  // used only with a fixed step.
  Group(this, {FixedStepBtn, VaryStepBtn});
  g->addWidget(FixedStepBtn, 0, 0);
  g->addWidget(FixedStepSpin, 0, 1);
  g->addWidget(new QLabel("steps"), 0, 2);
  g->addWidget(RichardsonCB, 1, 0, 1, 3);
  g->addWidget(VaryStepBtn, 2, 0);
  g->addWidget(IntervalSpin, 2, 1);
  g->addWidget(new QLabel("steps"), 2, 2);
  VaryGroup = new QGroupBox;
  VaryGroup->setObjectName("VaryGroup");
  auto* f = new QFormLayout(VaryGroup);
  f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  // The limits are enforced by the spin boxes themselves, so CheckEntries has only the two error
  // texts of this page left that can be refused.
  MinStepsSpin = Spin("MinStepsSpin", 5, 99999, 5);
  MaxStepsSpin = Spin("MaxStepsSpin", 50, 99999, 25);
  HalveEdit = Edit("HalveEdit");
  DoubleEdit = Edit("DoubleEdit");
  f->addRow("Minimum number of steps", MinStepsSpin);
  f->addRow("Maximum number of steps", MaxStepsSpin);
  f->addRow("Reduce step if rel. error >", HalveEdit);
  f->addRow("Increase step if rel. error <", DoubleEdit);
  g->addWidget(VaryGroup, 3, 0, 1, 4);
  g->setColumnStretch(3, 1);
  v->addWidget(outer);
  v->addStretch();
  // toggled is used here so that filling the page updates the controls too. Connecting one of the
  // two buttons is enough, since each change of mode toggles both.
  connect(FixedStepBtn, &QRadioButton::toggled, this, [this] { StepModeChanged(); });
}

void TPreferencesDlg::BuildOptionsPage() {
  QWidget* page = AddPage(PageCaption[OptionsPage]);
  auto* v = new QVBoxLayout(page);
  auto* autoSave = new QHBoxLayout;
  AutoSaveCB = Check("Autosave every", "AutoSaveCB");
  AutoSaveSpin = Spin("AutoSaveSpin", 0, 999);
  autoSave->addWidget(AutoSaveCB);
  autoSave->addWidget(AutoSaveSpin);
  autoSave->addWidget(new QLabel("minutes"));
  autoSave->addStretch();
  v->addLayout(autoSave);
  AllowEqualCB = Check("Allow = in function/procedure equations", "AllowEqualCB");
  HideSolutionCB = Check("Hide Solution window after change", "HideSolutionCB");
  ShowSumCB = Check("Include a Sum row in the Parametric table", "ShowSumCB");
  ArrayWindowCB = Check("Put Main array variables in the Arrays Table", "ArrayWindowCB");
  WarningsCB = Check("Display warning messages", "WarningsCB");
  RecentFilesCB = Check("Maintain list of most recent files in File menu", "RecentFilesCB");
  SpeedbarCB = Check("Display menu speedbar", "SpeedbarCB");
  AutoCheckUnitsCB = Check("Check units automatically", "AutoCheckUnitsCB");
  AutoSetUnitsCB = Check("Set units automatically when possible", "AutoSetUnitsCB");
  EnhanceCB = Check("Use enhanced convergence techniques", "EnhanceCB");
  for (QCheckBox* c : {AllowEqualCB, HideSolutionCB, ShowSumCB, ArrayWindowCB, WarningsCB, RecentFilesCB, SpeedbarCB,
                       AutoCheckUnitsCB, AutoSetUnitsCB, EnhanceCB})
    v->addWidget(c);
  v->addStretch();
  // The box follows the number once it has been entered: 5 ticks it and 0 clears it. It can still
  // be ticked or cleared by hand, and ApplySettings needs both a tick and a number above 0.
  connect(AutoSaveSpin, &QSpinBox::editingFinished, this,
          [this] { AutoSaveCB->setChecked(AutoSaveSpin->value() > 0); });
}

void TPreferencesDlg::BuildDisplayPage() {
  QWidget* page = AddPage(PageCaption[DisplayPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("General Display");
  auto* grid = new QGridLayout(g);
  SFontCombo = FontCombo(ScreenFontNames, "SFontCombo");
  // The position is stored, not the point size: "Default" is 0 and "10" is 2.
  SSizeCombo = Combo({"Default", "8", "10", "12", "14", "18", "24"}, "SSizeCombo");
  grid->addWidget(new QLabel("Font"), 0, 0);
  grid->addWidget(SFontCombo, 0, 1);
  grid->addWidget(new QLabel("Size"), 0, 2);
  grid->addWidget(SSizeCombo, 0, 3);
  ThousandsCB = Check("Use thousands separator in numerical values", "ThousandsCB");
  SubscriptsCB = Check("Display subscripts and Greek symbols", "SubscriptsCB");
  grid->addWidget(ThousandsCB, 1, 0, 1, 4);
  grid->addWidget(SubscriptsCB, 2, 0, 1, 4);
  // The position is the stored style number, and the order differs from the Printer page. Here 1
  // is italic and 2 is bold; there 1 is bold and 2 is italic. One list cannot stand in for the
  // other.
  const QStringList styles = {"plain", "italic", "bold"};
  CalcColor = ColourCombo("CalcColor");
  CalcStyle = Combo(styles, "CalcStyle");
  EnteredColor = ColourCombo("EnteredColor");
  EnteredStyle = Combo(styles, "EnteredStyle");
  KeyColor = ColourCombo("KeyColor");
  KeyStyle = Combo(styles, "KeyStyle");
  int row = 3;
  for (auto [label, colour, style] : {std::tuple{"Calculated table values", CalcColor, CalcStyle},
                                      {"Entered table values", EnteredColor, EnteredStyle},
                                      {"Key variable comments", KeyColor, KeyStyle}}) {
    grid->addWidget(new QLabel(label), row, 0, 1, 2);
    grid->addWidget(colour, row, 2);
    grid->addWidget(style, row, 3);
    ++row;
  }
  grid->setColumnStretch(4, 1);
  v->addWidget(g);
  v->addStretch();
  // Only changes by the user count. The flag makes ApplySettings give the Equations window its
  // font information again.
  connect(SFontCombo, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) RedoEqnFontInfo = true; });
  connect(SSizeCombo, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) RedoEqnFontInfo = true; });
}

void TPreferencesDlg::BuildEquationsPage() {
  QWidget* page = AddPage(PageCaption[EquationsPage]);
  auto* grid = new QGridLayout(page);
  const QStringList styles = {"plain", "italic", "bold", "underline"};
  // Index 0 is comment type 1 and index 1 is comment type 2, as in the CommentColorNo and
  // CommentStyleNo arrays.
  for (int k = 0; k < 2; ++k) {
    CommentColor[k] = ColourCombo(k == 0 ? "Comment1Color" : "Comment2Color");
    CommentStyle[k] = Combo(styles, k == 0 ? "Comment1Style" : "Comment2Style");
    grid->addWidget(new QLabel(k == 0 ? "Comment type 1" : "Comment type 2"), k, 0);
    grid->addWidget(CommentColor[k], k, 1);
    grid->addWidget(CommentStyle[k], k, 2);
  }
  const QStringList cases = {"as typed", "in lower case", "in upper case"};
  FunctionCase = Combo(cases, "FunctionCase");
  KeywordCase = Combo(cases, "KeywordCase");
  grid->addWidget(new QLabel("Display function names "), 2, 0);
  grid->addWidget(FunctionCase, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Display keyword names "), 3, 0);
  grid->addWidget(KeywordCase, 3, 1, 1, 2);
  WrapCB = Check("Wrap long lines in the Equations window", "WrapCB");
  LineBreakCB = Check("Display line-break indicator", "LineBreakCB");
  SameCaseCB = Check("Display uniform case for variable names", "SameCaseCB");
  grid->addWidget(WrapCB, 4, 0, 1, 3);
  grid->addWidget(LineBreakCB, 5, 0, 1, 3);
  grid->addWidget(SameCaseCB, 6, 0, 1, 3);
  auto* tabs = new QHBoxLayout;
  TabEdit = Edit("TabEdit", 200);
  TabUnitBtn = new QPushButton("in");
  TabUnitBtn->setObjectName("TabUnitBtn");
  TabUnitBtn->setFixedWidth(40);
  tabs->addWidget(new QLabel("Tab Stops"));
  tabs->addWidget(TabEdit);
  tabs->addWidget(TabUnitBtn);
  tabs->addStretch();
  grid->addLayout(tabs, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);
  grid->setColumnStretch(3, 1);
  // Shared by the controls that change how the Equations window formats its text. Wrapping the
  // test for filling_ here keeps a fill of the page from counting as a change.
  auto redo = [this] { if (!filling_) RedoEqnFontInfo = true; };
  for (QComboBox* c : {CommentColor[0], CommentColor[1], CommentStyle[0], CommentStyle[1], FunctionCase, KeywordCase})
    connect(c, &QComboBox::currentIndexChanged, this, redo);
  // textEdited is emitted only for typing. The text that the unit button or ShowTabStops writes is
  // not a change of the tab stops.
  connect(TabEdit, &QLineEdit::textEdited, this, redo);
  connect(SameCaseCB, &QCheckBox::toggled, this, redo);
  connect(LineBreakCB, &QCheckBox::toggled, this, redo);
  connect(WrapCB, &QCheckBox::toggled, this, [this, redo](bool on) {
    // The indicator goes with wrapped lines, so its box is disabled without wrapping. Its tick is
    // kept and comes back into use when wrapping is switched on again.
    LineBreakCB->setEnabled(on);
    redo();
  });
  connect(TabUnitBtn, &QPushButton::clicked, this, [this] {
    // Fail ignores further failures while this is set, so an old one has to be cleared for a new
    // bad entry to be shown.
    FailedControl = nullptr;
    // The text is read in the old unit into pixel widths and then written in the new one, so the
    // stops stay where they are and only their spelling changes. An entry that cannot be read
    // leaves the unit as it was.
    std::array<Integer, 5> widths{};
    if (!ReadTabEdit(widths)) return;
    // Unit 1 is centimetres and 2 is inches, here and for the plot size.
    tabUnit_ = tabUnit_ == 1 ? 2 : 1;
    TabEdit->setText(QText(TabStopsText(widths, tabUnit_, PixelsPerInch)));
    TabUnitBtn->setText(tabUnit_ == 1 ? "cm" : "in");
  });
}

void TPreferencesDlg::BuildPrinterPage() {
  QWidget* page = AddPage(PageCaption[PrinterPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("Printer Display");
  auto* gv = new QVBoxLayout(g);
  PrintExactlyCB = Check("Print exactly as in Equations Window", "PrintExactlyCB");
  gv->addWidget(PrintExactlyCB);
  PrintDetails = new QWidget;
  PrintDetails->setObjectName("PrintDetails");
  auto* grid = new QGridLayout(PrintDetails);
  grid->setContentsMargins(0, 0, 0, 0);
  PFontCombo = FontCombo(PrintFonts, "PFontCombo");
  PSizeCombo = Combo({"Default", "9", "10", "11", "12", "14", "16"}, "PSizeCombo");
  SpacingCombo = Combo({"Single", "1.5", "Double"}, "SpacingCombo");
  IndentCB = Check("Indent long lines", "IndentCB");
  // The styles here are in another order than on the screen pages, and tables lack the underline
  // that comments have.
  const QStringList commentStyles = {"plain", "bold", "italic", "underline"};
  const QStringList tableStyles = {"plain", "bold", "italic"};
  PComment1 = Combo(commentStyles, "PComment1");
  PComment2 = Combo(commentStyles, "PComment2");
  PEntered = Combo(tableStyles, "PEntered");
  PCalculated = Combo(tableStyles, "PCalculated");
  grid->addWidget(new QLabel("Font"), 0, 0);
  grid->addWidget(PFontCombo, 0, 1);
  grid->addWidget(new QLabel("Size"), 0, 2);
  grid->addWidget(PSizeCombo, 0, 3);
  grid->addWidget(new QLabel("Spacing"), 1, 0);
  grid->addWidget(SpacingCombo, 1, 1);
  grid->addWidget(IndentCB, 1, 2, 1, 2);
  grid->addWidget(new QLabel("Comment Types 1 & 2"), 2, 0);
  grid->addWidget(PComment1, 2, 1);
  grid->addWidget(PComment2, 2, 2);
  grid->addWidget(new QLabel("Parametric Table"), 3, 0);
  grid->addWidget(new QLabel("Entered values"), 4, 0);
  grid->addWidget(PEntered, 4, 1);
  grid->addWidget(new QLabel("Calculated values"), 5, 0);
  grid->addWidget(PCalculated, 5, 1);
  grid->setColumnStretch(4, 1);
  gv->addWidget(PrintDetails);
  v->addWidget(g);
  v->addStretch();
  // The details play no part when printing follows the window. ApplySettings then leaves their
  // stored values untouched.
  connect(PrintExactlyCB, &QCheckBox::toggled, this, [this](bool on) { PrintDetails->setVisible(!on); });
}

void TPreferencesDlg::BuildPlotsPage() {
  QWidget* page = AddPage(PageCaption[PlotsPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("Plot Options");
  auto* grid = new QGridLayout(g);
  WidthEdit = Edit("WidthEdit", 70);
  HeightEdit = Edit("HeightEdit", 70);
  PlotUnitBtn = new QPushButton("in");
  PlotUnitBtn->setObjectName("PlotUnitBtn");
  PlotUnitBtn->setFixedWidth(40);
  // One pixel a click; the edits show the size in the unit.
  auto stepper = [this](QLineEdit* edit, Integer* pixels, Extended* scale) {
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    // The first button adds a pixel and the second takes one away. Values stop at MinPlotPixels
    // and MaxPlotPixels.
    for (int delta : {1, -1}) {
      auto* b = new QPushButton(delta > 0 ? "+" : "-");
      b->setFixedWidth(22);
      box->addWidget(b);
      connect(b, &QPushButton::clicked, this, [this, delta, edit, pixels, scale] {
        *pixels = std::clamp<Integer>(*pixels + delta, MinPlotPixels, MaxPlotPixels);
        edit->setText(QText(PlotSizeText(*pixels, plotUnit_, PixelsPerInch, *scale)));
      });
    }
    return box;
  };
  grid->addWidget(new QLabel("Width"), 0, 0);
  grid->addLayout(stepper(WidthEdit, &plotWidth_, &PlotScaleX), 0, 1);
  grid->addWidget(new QLabel("Height"), 1, 0);
  grid->addLayout(stepper(HeightEdit, &plotHeight_, &PlotScaleY), 1, 1);
  grid->addWidget(PlotUnitBtn, 0, 2, 2, 1);
  AxisFontCombo = FontCombo(PlotFonts, "AxisFontCombo");
  // FormActivate clamps the stored size to the same 4 to 128; change both together.
  AxisSizeSpin = Spin("AxisSizeSpin", 4, 128);
  BoldCB = Check("Bold", "BoldCB");
  ItalicCB = Check("Italic", "ItalicCB");
  grid->addWidget(new QLabel("Font"), 2, 0);
  grid->addWidget(AxisFontCombo, 2, 1);
  grid->addWidget(new QLabel("Size"), 2, 2);
  grid->addWidget(AxisSizeSpin, 2, 3);
  grid->addWidget(BoldCB, 3, 1);
  grid->addWidget(ItalicCB, 3, 2);
  MajorSpin = Spin("MajorSpin", -10, 10);
  MinorSpin = Spin("MinorSpin", -10, 10);
  for (QSpinBox* s : {MajorSpin, MinorSpin}) s->setStyleSheet("QSpinBox { background: white; }");
  grid->addWidget(new QLabel("Tick size (pts)"), 4, 0);
  grid->addWidget(new QLabel("Major"), 4, 1);
  grid->addWidget(MajorSpin, 4, 2);
  grid->addWidget(new QLabel("Minor"), 5, 1);
  grid->addWidget(MinorSpin, 5, 2);
  GridCB = Check("Show grids", "GridCB");
  GridColor = ColourCombo("GridColor");
  grid->addWidget(new QLabel("Grid lines"), 6, 0);
  grid->addWidget(GridCB, 6, 1);
  grid->addWidget(new QLabel("Color"), 6, 2);
  grid->addWidget(GridColor, 6, 3);
  ThinBtn = Radio("thin", "ThinBtn");
  ThickBtn = Radio("thick", "ThickBtn");
  Group(this, {ThinBtn, ThickBtn});
  grid->addWidget(new QLabel("Border"), 7, 0);
  grid->addWidget(ThinBtn, 7, 1);
  grid->addWidget(ThickBtn, 7, 2);
  auto* copy = new QGroupBox("Clipboard Copy");
  auto* cg = new QGridLayout(copy);
  ResolutionCombo = Combo({"Default", "100 dpi", "300 dpi", "600 dpi", "1200 dpi"}, "ResolutionCombo");
  CopyColorCB = Check("Copy in color", "CopyColorCB");
  PictureBtn = Radio("Picture", "PictureBtn");
  BitmapBtn = Radio("Bitmap", "BitmapBtn");
  BothBtn = Radio("Both", "BothBtn");
  Group(this, {PictureBtn, BitmapBtn, BothBtn});
  cg->addWidget(new QLabel("Resolution "), 0, 0);
  cg->addWidget(ResolutionCombo, 0, 1);
  cg->addWidget(CopyColorCB, 0, 2);
  cg->addWidget(new QLabel("Copy as"), 1, 0);
  cg->addWidget(PictureBtn, 1, 1);
  cg->addWidget(BitmapBtn, 1, 2);
  cg->addWidget(BothBtn, 1, 3);
  cg->setColumnStretch(4, 1);
  grid->addWidget(copy, 8, 0, 1, 5);
  grid->setColumnStretch(4, 1);
  v->addWidget(g);
  v->addStretch();
  connect(WidthEdit, &QLineEdit::editingFinished, this, [this] {
    // Leaving the field by way of Cancel must not check it. A bad entry would otherwise pull the
    // focus back and get in the way of cancelling.
    if (CancelBtn->hasFocus()) return;
    FailedControl = nullptr;
    ReadPlotEdit(WidthEdit, PlotScaleX, plotWidth_);
  });
  connect(HeightEdit, &QLineEdit::editingFinished, this, [this] {
    if (CancelBtn->hasFocus()) return;
    FailedControl = nullptr;
    ReadPlotEdit(HeightEdit, PlotScaleY, plotHeight_);
  });
  connect(PlotUnitBtn, &QPushButton::clicked, this, [this] {
    FailedControl = nullptr;
    // Both sizes are read in the old unit before it changes. The test stops at the first bad
    // entry, and then neither the unit nor the shown texts change.
    if (!ReadPlotEdit(WidthEdit, PlotScaleX, plotWidth_) || !ReadPlotEdit(HeightEdit, PlotScaleY, plotHeight_)) return;
    plotUnit_ = plotUnit_ == 1 ? 2 : 1;
    ShowPlotSize();
  });
}

void TPreferencesDlg::BuildComplexPage() {
  QWidget* page = AddPage(PageCaption[ComplexPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("Complex Numbers");
  auto* gv = new QVBoxLayout(g);
  ComplexCB = Check("Do complex algebra", "ComplexCB");
  ComplexNote = new QLabel(
      "Every variable is a complex number: equations are solved for the real and the imaginary part of each "
      "variable.  Complex constants are written with the imaginary operator, for example 3+4*i.");
  ComplexNote->setObjectName("ComplexNote");
  ComplexNote->setWordWrap(true);
  IBtn = Radio("i", "IBtn");
  JLetterBtn = Radio("j", "JLetterBtn");
  Group(this, {IBtn, JLetterBtn});
  auto* op = new QHBoxLayout;
  op->addWidget(new QLabel("Imaginary operator symbol"));
  op->addWidget(IBtn);
  op->addWidget(JLetterBtn);
  op->addStretch();
  gv->addWidget(ComplexCB);
  gv->addWidget(ComplexNote);
  gv->addLayout(op);
  v->addWidget(g);
  v->addStretch();
  connect(ComplexCB, &QCheckBox::toggled, ComplexNote, &QLabel::setEnabled);
}

void TPreferencesDlg::BuildDirectoriesPage() {
  QWidget* page = AddPage(PageCaption[DirectoriesPage]);
  auto* v = new QVBoxLayout(page);
  auto* g = new QGroupBox("Default Directories");
  auto* grid = new QGridLayout(g);
  const char* labels[3] = {"Default file folder", "Additional user library folder", "Default macro folder"};
  for (int k = 0; k < 3; ++k) {
    // The position matches PreferenceFolders: 0 for files, 1 for the user library, 2 for macros.
    // ApplySettings makes entry 0 the working folder.
    FolderEdit[k] = Edit(k == 0 ? "FileFolderEdit" : k == 1 ? "LibraryFolderEdit" : "MacroFolderEdit", 280);
    FolderEdit[k]->setMinimumWidth(280);
    // Edit gives a fixed width, which sets both the minimum and the maximum. Lifting the maximum
    // lets the field grow with the dialog.
    FolderEdit[k]->setMaximumWidth(QWIDGETSIZE_MAX);
    auto* browse = new QPushButton("Browse");
    browse->setFixedWidth(90);
    grid->addWidget(new QLabel(labels[k]), 2 * k, 0, 1, 2);
    grid->addWidget(FolderEdit[k], 2 * k + 1, 0);
    grid->addWidget(browse, 2 * k + 1, 1);
    browse->setObjectName(k == 0 ? "FileFolderBrowse" : k == 1 ? "LibraryFolderBrowse" : "MacroFolderBrowse");
    // The chooser starts at the folder the field names.
    connect(browse, &QPushButton::clicked, this, [this, k, labels] {
      const QString start = QString::fromStdString(NativeSpelling(TrimText(NameFromQString(FolderEdit[k]->text()))));
      const QString chosen = ModalDialogs().SelectFolder(this, labels[k], start);
      // Cancelling the chooser gives an empty name, and the field then keeps its text.
      if (!chosen.isEmpty()) FolderEdit[k]->setText(QText(NameFromQString(chosen)));
    });
  }
  v->addWidget(g);
  auto* trust = new QGroupBox("Folders trusted for compiled libraries");
  auto* tg = new QGridLayout(trust);
  TrustedList = new QListWidget;
  TrustedList->setObjectName("TrustedList");
  TrustedList->setMinimumWidth(280);
  TrustAddBtn = new QPushButton("Add");
  TrustAddBtn->setObjectName("TrustAddBtn");
  TrustRemoveBtn = new QPushButton("Remove");
  TrustRemoveBtn->setObjectName("TrustRemoveBtn");
  tg->addWidget(TrustedList, 0, 0, 3, 1);
  tg->addWidget(TrustAddBtn, 0, 1);
  tg->addWidget(TrustRemoveBtn, 1, 1);
  connect(TrustAddBtn, &QPushButton::clicked, this, [this] {
    // The list holds native paths, as the chooser gives them.
    const QString text = ModalDialogs().SelectFolder(this, "Folder trusted for compiled libraries", QString());
    if (text.isEmpty()) return;
    // A folder already listed in the same spelling is not added twice.
    if (TrustedList->findItems(text, Qt::MatchExactly).isEmpty()) TrustedList->addItem(text);
  });
  // Deleting the item also takes it out of the list, and with no current item the delete does
  // nothing. Nothing here touches the stored folders; ApplySettings compares the list with them.
  connect(TrustRemoveBtn, &QPushButton::clicked, this, [this] { delete TrustedList->currentItem(); });
  v->addWidget(trust);
  v->addStretch();
}

void TPreferencesDlg::BuildSoundsPage() {
  QWidget* page = AddPage(PageCaption[SoundsPage]);
  auto* v = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  // The order is that of the Sounds array in the settings. Entry 0, the error sound, is the one
  // Fail plays.
  const char* labels[5] = {"Error", "Warning", "Information", "Completed", "Unexpected"};
  for (int k = 0; k < 5; ++k) {
    SoundCombo[k] = Combo(SoundNames, labels[k]);
    SoundCombo[k]->setFixedWidth(200);
    auto* play = new QPushButton(QString::fromUtf8("\u25B6"));
    play->setFixedWidth(30);
    play->setToolTip("Play");
    grid->addWidget(new QLabel(labels[k]), k, 0);
    grid->addWidget(SoundCombo[k], k, 1);
    grid->addWidget(play, k, 2);
    QComboBox* c = SoundCombo[k];
    // activated is emitted for a choice by the user, also when the same entry is picked again, and
    // not when the page is filled. Opening the dialog therefore plays nothing.
    connect(c, &QComboBox::activated, this, [c] { PlaySoundNo(c->currentIndex()); });
    connect(play, &QPushButton::clicked, this, [c] { PlaySoundNo(c->currentIndex()); });
  }
  grid->setColumnStretch(3, 1);
  v->addLayout(grid);
  // The folder as the file system spells it, where the sounds are looked for.
  std::string folder;
  // If the folder cannot be found, the note still names the place in the system's own spelling.
  if (!FindFile(SoundsFolder(), folder, {}, FileKind::Folder)) folder = NativeSpelling(SoundsFolder());
  auto* note = new QLabel("Sounds are stored in the folder " + QString::fromStdString(folder));
  note->setObjectName("SoundsFolderNote");
  note->setWordWrap(true);
  v->addWidget(note);
  v->addStretch();
}

// ---- filling -------------------------------------------------------------------------

void TPreferencesDlg::ShowUnits() {
  const UnitInfoRec& u = ActiveUnitInfo;
  (u.Units == UnitType::SI ? SIBtn : EngBtn)->setChecked(true);
  // The labels and places of the buttons depend on the unit system, so they are settled before the
  // remaining choices are ticked.
  RelabelUnits();
  (u.TUnits == TUnitType::CF ? CelsiusBtn : KelvinBtn)->setChecked(true);
  switch (u.PUnits) {
    case PUnitType::Pa: PaBtn->setChecked(true); break;
    case PUnitType::kP: kPaBtn->setChecked(true); break;
    case PUnitType::baratm: barBtn->setChecked(true); break;
    case PUnitType::MPa: MPaBtn->setChecked(true); break;
  }
  (u.Specific == SpecificType::Mass ? MassBtn : MolarBtn)->setChecked(true);
  (u.Trig == TrigType::Degrees ? DegBtn : RadBtn)->setChecked(true);
  (u.EUnits == EnergyType::Joule ? JBtn : kJBtn)->setChecked(true);
}

// The same buttons serve both unit systems: the kPa button stands for psia in English units, the
// bar button for atm, Celsius for Fahrenheit and Kelvin for Rankine. The record keeps one value
// for each pair, so only captions, places and visibility change here.
void TPreferencesDlg::RelabelUnits() {
  const bool si = ActiveUnitInfo.Units == UnitType::SI;
  QGridLayout* layout = pressureLayout_;
  // The buttons are taken out first because their cells differ: kPa sits in row 1 under SI and in
  // row 0 under English units, where Pa and MPa are not offered.
  for (QRadioButton* b : {PaBtn, kPaBtn, barBtn, MPaBtn}) layout->removeWidget(b);
  if (si) {
    layout->addWidget(PaBtn, 0, 0);
    layout->addWidget(kPaBtn, 1, 0);
    layout->addWidget(barBtn, 0, 1);
    layout->addWidget(MPaBtn, 1, 1);
  } else {
    layout->addWidget(kPaBtn, 0, 0);
    layout->addWidget(barBtn, 1, 0);
  }
  PaBtn->setVisible(si);
  MPaBtn->setVisible(si);
  kPaBtn->setText(si ? "kPa" : "psia");
  barBtn->setText(si ? "bar" : "atm");
  CelsiusBtn->setText(si ? "Celsius" : "Fahrenheit");
  KelvinBtn->setText(si ? "Kelvin" : "Rankine");
  MassBtn->setText(si ? "Mass (kg)" : "Mass (lb_m)");
  MolarBtn->setText(si ? "Molar (kmol)" : "Molar (lbmol)");
  EnergyGroup->setVisible(si);
  // Ticks the button that fits the record again, as a change of system may have altered it.
  // English units offer two pressures, so anything but atm shows as psia. In SI it is the energy
  // choice, hidden in English units, that is brought back into line.
  if (!si) (ActiveUnitInfo.PUnits == PUnitType::baratm ? barBtn : kPaBtn)->setChecked(true);
  else (ActiveUnitInfo.EUnits == EnergyType::Joule ? JBtn : kJBtn)->setChecked(true);
}

void TPreferencesDlg::UnitClicked() {
  if (filling_) return;
  UnitInfoRec& u = ActiveUnitInfo;
  const UnitType system = SIBtn->isChecked() ? UnitType::SI : UnitType::Eng;
  // A change of system converts the record in SwitchUnitSystem and returns at once. The other
  // buttons still show the choices of the old system at this point, and reading them below would
  // write those back over the converted record.
  if (system != u.Units) {
    SwitchUnitSystem(u, system);
    RelabelUnits();
    return;
  }
  // Within one system, all groups are read again on each click, whichever button was pressed.
  u.TUnits = CelsiusBtn->isChecked() ? TUnitType::CF : TUnitType::KR;
  if (PaBtn->isChecked()) u.PUnits = PUnitType::Pa;
  else if (kPaBtn->isChecked()) u.PUnits = PUnitType::kP;
  else if (barBtn->isChecked()) u.PUnits = PUnitType::baratm;
  else if (MPaBtn->isChecked()) u.PUnits = PUnitType::MPa;
  u.Specific = MassBtn->isChecked() ? SpecificType::Mass : SpecificType::Molar;
  u.Trig = DegBtn->isChecked() ? TrigType::Degrees : TrigType::Radians;
  // The conversion factor is derived from the trig mode and has to be updated together with it.
  SetRDConvFromTrig(u);
  u.EUnits = JBtn->isChecked() ? EnergyType::Joule : EnergyType::kJoule;
}

void TPreferencesDlg::StepModeChanged() {
  const bool fixed = FixedStepBtn->isChecked();
  // Called both from the toggle and straight from FormActivate, so it reads the button instead of
  // taking the mode as an argument.
  FixedStepSpin->setEnabled(fixed);
  RichardsonCB->setEnabled(fixed);
  IntervalSpin->setEnabled(!fixed);
  VaryGroup->setVisible(!fixed);
}

void TPreferencesDlg::ShowTabStops() {
  TabEdit->setText(QText(TabStopsText(ActiveFormatInfo.TabWidth, tabUnit_, PixelsPerInch)));
  TabUnitBtn->setText(tabUnit_ == 1 ? "cm" : "in");
}

void TPreferencesDlg::ShowPlotSize() {
  WidthEdit->setText(QText(PlotSizeText(plotWidth_, plotUnit_, PixelsPerInch, PlotScaleX)));
  HeightEdit->setText(QText(PlotSizeText(plotHeight_, plotUnit_, PixelsPerInch, PlotScaleY)));
  PlotUnitBtn->setText(plotUnit_ == 1 ? "cm" : "in");
}

void TPreferencesDlg::FormActivate() {
  // Set until the end of this method, so the handlers do not take the values written here for
  // edits. Both the constructor and LoadBtnClick come through here.
  filling_ = true;
  const FormatInfoRec& f = ActiveFormatInfo;
  ShowUnits();
  // Stop criteria.
  const StopCriteriaRec& s = ActiveStopCriteria;
  IterEdit->setText(QString::number(s.Iterations));
  ResidEdit->setText(QText(ExponentText(s.ResidTol, 4)));
  VarEdit->setText(QText(ExponentText(s.VarChangeTol, 4)));
  TimeEdit->setText(QString::number(s.Time));
  // A stored value below 4 is shown as 7, not as the 4 that the spin box would clamp it to; 12
  // stays 12. ApplySettings writes the shown value back.
  ConditionSpin->setValue(f.ConditionNumberMaxExp < 4 ? 7 : f.ConditionNumberMaxExp);
  // Integration.
  const IntegrationTexts it = IntegrationTextsOf(IntegralStepInfo);
  (it.FixedStep ? FixedStepBtn : VaryStepBtn)->setChecked(true);
  FixedStepSpin->setValue(it.FixedSteps);
  RichardsonCB->setChecked(it.Richardson);
  IntervalSpin->setValue(it.Interval);
  MinStepsSpin->setValue(it.MinSteps);
  MaxStepsSpin->setValue(it.MaxSteps);
  HalveEdit->setText(QText(it.Halve));
  DoubleEdit->setText(QText(it.Double));
  // Called directly because setChecked emits no toggled when the button already had that state.
  StepModeChanged();
  // Options.
  const Integer minutes = f.AutoSaveMinutes >= 0 && f.AutoSaveMinutes <= 999 ? f.AutoSaveMinutes : 0;
  // Minutes outside 0 to 999 count as off, so -1 and 1500 both show 0 with the box cleared.
  AutoSaveSpin->setValue(minutes);
  AutoSaveCB->setChecked(minutes > 0);
  AllowEqualCB->setChecked(f.AllowEqual);
  HideSolutionCB->setChecked(f.HideSolution);
  ShowSumCB->setChecked(f.ShowSum);
  ArrayWindowCB->setChecked(f.UseArrayWindow);
  WarningsCB->setChecked(f.ShowWarnings);
  // The setting is a number of files, but the page offers only on and off; ApplySettings writes 8
  // or 0.
  RecentFilesCB->setChecked(f.NFileList > 0);
  SpeedbarCB->setChecked(!f.HideSpeedbar);
  AutoCheckUnitsCB->setChecked(f.AutoCheckUnits);
  AutoSetUnitsCB->setChecked(f.DoAutoSetUnits);
  AutoSetUnitsCB->setEnabled(f.AutoCheckUnits);
  EnhanceCB->setChecked(!f.DontEnhanceConvergence);
  // Display.
  ShowFontNo(SFontCombo, f.SFontNo);
  SetIndex(SSizeCombo, f.SFontSizeNo);
  ThousandsCB->setChecked(f.DoThousandsSeparator);
  SubscriptsCB->setChecked(f.ShowSubscripts);
  // Index 1 of these arrays is for calculated values and index 0 for entered ones, although the
  // page shows them the other way round. The printer's pair uses the same order.
  SetIndex(CalcColor, f.HiliteTableColorNo[1]);
  SetIndex(CalcStyle, f.HiliteTableStyleNo[1]);
  SetIndex(EnteredColor, f.HiliteTableColorNo[0]);
  SetIndex(EnteredStyle, f.HiliteTableStyleNo[0]);
  SetIndex(KeyColor, f.KeyVarColorNo);
  SetIndex(KeyStyle, f.KeyVarStyleNo);
  // Equations.
  for (int k = 0; k < 2; ++k) {
    SetIndex(CommentColor[k], f.CommentColorNo[k]);
    SetIndex(CommentStyle[k], f.CommentStyleNo[k]);
  }
  SetIndex(FunctionCase, f.BoldFunctions);
  SetIndex(KeywordCase, f.BoldKeywords);
  WrapCB->setChecked(f.WordWrap);
  LineBreakCB->setChecked(f.ShowLineBreaks);
  LineBreakCB->setEnabled(f.WordWrap);
  SameCaseCB->setChecked(f.SameCase);
  // Used where a stored unit is neither 1 nor 2: a stored 0 gives centimetres under SI and inches
  // under English units. The units must be set before ShowTabStops and ShowPlotSize, which write
  // the texts in them.
  const Byte bySystem = ActiveUnitInfo.Units == UnitType::SI ? 1 : 2;
  tabUnit_ = f.TabWidthUnit == 1 || f.TabWidthUnit == 2 ? f.TabWidthUnit : bySystem;
  plotUnit_ = f.PlotWidthUnit == 1 || f.PlotWidthUnit == 2 ? f.PlotWidthUnit : bySystem;
  ShowTabStops();
  // Printer.
  PrintExactlyCB->setChecked(f.PrintExactly == 4);
  // Set directly as well, since a box that stays unticked emits no toggled.
  PrintDetails->setVisible(f.PrintExactly != 4);
  ShowFontNo(PFontCombo, f.PFontNo);
  SetIndex(PSizeCombo, f.PFontSizeNo);
  SetIndex(SpacingCombo, f.LineSpaceInd);
  IndentCB->setChecked(f.PrintIndentEquations);
  SetIndex(PComment1, f.PrintCommentStyleNo[0]);
  SetIndex(PComment2, f.PrintCommentStyleNo[1]);
  SetIndex(PEntered, f.PrintHiliteTable[0]);
  SetIndex(PCalculated, f.PrintHiliteTable[1]);
  // Plots.
  plotWidth_ = f.PlotWidth;
  plotHeight_ = f.PlotHeight;
  ShowPlotSize();
  // Entry 1 of the axis settings stands for all four here. On OK the chosen font, size and style
  // are written to all four entries.
  ShowFontNo(AxisFontCombo, f.AxisFontNo[1]);
  AxisSizeSpin->setValue(std::clamp<Integer>(f.AxisSizeNo[1], 4, 128));
  Boolean bold = false, italic = false, underline = false;
  DecodeFontStyle(f.AxisStyleNo[1], bold, italic, underline);
  BoldCB->setChecked(bold);
  ItalicCB->setChecked(italic);
  MajorSpin->setValue(f.MajorTickSize);
  MinorSpin->setValue(f.MinorTickSize);
  // 0 stands for grids shown; ApplySettings writes -1 for none.
  GridCB->setChecked(f.GridLineNo == 0);
  SetIndex(GridColor, f.GridLineColorNo);
  (f.BorderPenThick ? ThickBtn : ThinBtn)->setChecked(true);
  SetIndex(ResolutionCombo, f.PlotCopyRes);
  CopyColorCB->setChecked(f.CopyPlotInColor);
  (f.doBitmapPlotCopy == 1 ? BitmapBtn : f.doBitmapPlotCopy >= 2 ? BothBtn : PictureBtn)->setChecked(true);
  // Complex.
  ComplexCB->setChecked(MainBlock ? MainBlock->doComplex : f.doComplex);
  ComplexNote->setEnabled(ComplexCB->isChecked());
  (f.Usingj ? JLetterBtn : IBtn)->setChecked(true);
  // Folders.
  while (PreferenceFolders.size() < 3) PreferenceFolders.emplace_back();
  for (int k = 0; k < 3; ++k) FolderEdit[k]->setText(QText(PreferenceFolders[k]));
  TrustedList->clear();
  for (const std::string& folder : TrustedFolders()) TrustedList->addItem(QString::fromStdString(folder));
  // Sounds.
  for (int k = 0; k < 5; ++k) SetIndex(SoundCombo[k], f.Sounds[k]);
  // A distributable program keeps its own settings.
  const bool own = !RunningDistributable;
  // A distributable program gets no Load or Store here, and automatic saving and the recent files
  // list are shown as off and cannot be changed.
  StoreBtn->setEnabled(own);
  LoadBtn->setEnabled(own);
  if (!own) {
    AutoSaveCB->setChecked(false);
    RecentFilesCB->setChecked(false);
  }
  AutoSaveCB->setEnabled(own);
  AutoSaveSpin->setEnabled(own);
  RecentFilesCB->setEnabled(own);
  // A fresh fill means that nothing has been edited. LoadBtnClick sets the flag again after its
  // call, because a loaded file may bring other fonts.
  RedoEqnFontInfo = false;
  filling_ = false;
}

// ---- checks --------------------------------------------------------------------------

void TPreferencesDlg::Fail(QWidget* control, Integer page) {
  // Only the first failure is shown, so a later one cannot move the user away from it. Whoever
  // starts a new check sets FailedControl back to null first.
  if (FailedControl) return;
  FailedControl = control;
  // The page comes to the front before the focus is set, as the control may be on a page that is
  // not on view.
  Tabs->setCurrentIndex(page);
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  // This is the error sound already in the settings, not one just picked on the Sounds page and
  // not yet applied.
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

// Turns the text, read in the current tab unit, into pixel widths. On a bad entry it marks the
// field and returns false, and the caller must not use the widths.
Boolean TPreferencesDlg::ReadTabEdit(std::array<Integer, 5>& widths) {
  if (ReadTabStops(Text(TabEdit), tabUnit_, PixelsPerInch, widths)) return true;
  Fail(TabEdit, EquationsPage);
  return false;
}

// Like ReadTabEdit, for one plot size. Callers pass the scale that belongs to the edit: PlotScaleX
// for the width and PlotScaleY for the height.
Boolean TPreferencesDlg::ReadPlotEdit(QLineEdit* edit, Extended scale, Integer& pixels) {
  if (ReadPlotSize(Text(edit), plotUnit_, PixelsPerInch, scale, pixels)) return true;
  Fail(edit, PlotsPage);
  return false;
}

// ---- OK ------------------------------------------------------------------------------

IntegrationTexts TPreferencesDlg::IntegrationEntries() const {
  // Collects the page as it stands. The two error limits stay text; ApplyIntegrationTexts reads
  // them and reports which one fails. CheckEntries and ApplySettings both use this, so they judge
  // the same values.
  IntegrationTexts it;
  it.FixedStep = FixedStepBtn->isChecked();
  it.FixedSteps = FixedStepSpin->value();
  it.Richardson = RichardsonCB->isChecked();
  it.Interval = IntervalSpin->value();
  it.MinSteps = MinStepsSpin->value();
  it.MaxSteps = MaxStepsSpin->value();
  it.Halve = Text(HalveEdit);
  it.Double = Text(DoubleEdit);
  return it;
}

Boolean TPreferencesDlg::CheckEntries() {
  FailedControl = nullptr;
  // The check runs the same routines as the real change, but on copies, so the active settings
  // stay untouched whatever the outcome.
  StopCriteriaRec stop = ActiveStopCriteria;
  const Integer stopFailed =
      ApplyStopCriteriaTexts({Text(IterEdit), Text(ResidEdit), Text(VarEdit), Text(TimeEdit)}, stop);
  // A result of 0 or more is the position of the refused text in the list passed above, and a
  // negative one means that all were accepted. The array below must keep that order: 2, for
  // example, leads to VarEdit.
  if (stopFailed >= 0) {
    QLineEdit* edits[4] = {IterEdit, ResidEdit, VarEdit, TimeEdit};
    Fail(edits[stopFailed], StopCritPage);
    return false;
  }
  IntegralStepInfoRec steps = IntegralStepInfo;
  const Integer stepFailed = ApplyIntegrationTexts(IntegrationEntries(), steps);
  if (stepFailed >= 0) {
    // Here 0 stands for the limit that halves the step; the only other text is the one that
    // doubles it.
    Fail(stepFailed == 0 ? HalveEdit : DoubleEdit, IntegrationPage);
    return false;
  }
  // Throwaway targets: the plot and tab entries are read only to see whether they are accepted.
  // The chain stops at the first bad one, and Fail has then shown it.
  Integer pixels = 0;
  std::array<Integer, 5> widths{};
  return ReadPlotEdit(WidthEdit, PlotScaleX, pixels) && ReadPlotEdit(HeightEdit, PlotScaleY, pixels) &&
         ReadTabEdit(widths);
}

// Writes the controls into the active settings and brings the windows into line. OK passes true
// for realOk, which also changes the working folder; Store passes false. The result is false when
// an entry is refused, and the caller then keeps the dialog open. Several steps compare a control
// with the old setting before overwriting it, so their order matters.
Boolean TPreferencesDlg::ApplySettings(Boolean realOk) {
  // Every entry is checked before anything is applied: a refused entry
  // leaves the settings and the windows as they were, so that Cancel after
  // it finds nothing half-applied (a released Arrays table, a sum row).
  if (!CheckEntries()) return false;
  FormatInfoRec& f = ActiveFormatInfo;
  TZOV_D* main = MainForm();
  // 1. What the settings invalidate.
  DocumentUnchanged = false;
  // The energy choice is hidden in English units, so a joule setting left over from SI must not
  // stay.
  if (ActiveUnitInfo.Units == UnitType::Eng) ActiveUnitInfo.EUnits = EnergyType::kJoule;
  ModelSolved = false;
  // Only an untouched default list is replaced by the default list of the chosen system. A list
  // that the user loaded or changed is kept.
  if (UnitStringListIsDefault && !UnitStringListModified) {
    const std::string list = DefaultUnitListFileName(ActiveUnitInfo.Units == UnitType::Eng);
    if (FileExistsNoCase(list)) LoadUnitStringList(list);
  }
  // 2. Stop criteria, then the integration steps (checked above).
  ApplyStopCriteriaTexts({Text(IterEdit), Text(ResidEdit), Text(VarEdit), Text(TimeEdit)}, ActiveStopCriteria);
  f.ConditionNumberMaxExp = static_cast<SmallInt>(ConditionSpin->value());
  ApplyIntegrationTexts(IntegrationEntries(), IntegralStepInfo);
  // The step settings travel with the preferences.
  f.IntegralCutEveryNSteps = static_cast<SmallInt>(IntegralStepInfo.IntegralCutEveryNSteps);
  f.IntegralMinStep = IntegralStepInfo.IntegralMinStep;
  f.IntegralMaxStep = IntegralStepInfo.IntegralMaxStep;
  f.IntegralHalve = IntegralStepInfo.IntegralHalve;
  f.IntegralDouble = IntegralStepInfo.IntegralDouble;
  f.IntegralFixedStep = IntegralStepInfo.IntegralFixedStep;
  // 3. Plots, Equations and Display, tab stops, fonts, Printer.
  if (ReadPlotEdit(WidthEdit, PlotScaleX, plotWidth_)) f.PlotWidth = static_cast<SmallInt>(plotWidth_);
  if (ReadPlotEdit(HeightEdit, PlotScaleY, plotHeight_)) f.PlotHeight = static_cast<SmallInt>(plotHeight_);
  f.PlotWidthUnit = plotUnit_;
  SmallInt axisStyle = 0;
  EncodeFontStyle(axisStyle, BoldCB->isChecked(), ItalicCB->isChecked(), false);
  // Worked out before the loop overwrites entry 1, since ChosenFontNo needs the number held so
  // far.
  const SmallInt axisFont = ChosenFontNo(AxisFontCombo, f.AxisFontNo[1]);
  for (int k = 0; k < 4; ++k) {
    f.AxisFontNo[k] = axisFont;
    f.AxisSizeNo[k] = static_cast<SmallInt>(AxisSizeSpin->value());
    f.AxisStyleNo[k] = axisStyle;
  }
  f.MajorTickSize = static_cast<SmallInt>(MajorSpin->value());
  f.MinorTickSize = static_cast<SmallInt>(MinorSpin->value());
  f.GridLineNo = GridCB->isChecked() ? 0 : -1;
  f.GridLineColorNo = static_cast<SmallInt>(GridColor->currentIndex());
  f.BorderPenThick = ThickBtn->isChecked();
  f.PlotCopyRes = static_cast<SmallInt>(ResolutionCombo->currentIndex());
  f.CopyPlotInColor = CopyColorCB->isChecked();
  // 0 is picture, 1 is bitmap and 2 is both; FormActivate shows anything above 2 as both.
  f.doBitmapPlotCopy = BitmapBtn->isChecked() ? 1 : BothBtn->isChecked() ? 2 : 0;
  for (int k = 0; k < 2; ++k) {
    f.CommentColorNo[k] = static_cast<SmallInt>(CommentColor[k]->currentIndex());
    f.CommentStyleNo[k] = static_cast<SmallInt>(CommentStyle[k]->currentIndex());
  }
  f.BoldFunctions = static_cast<Byte>(FunctionCase->currentIndex());
  f.BoldKeywords = static_cast<Byte>(KeywordCase->currentIndex());
  f.WordWrap = WrapCB->isChecked();
  f.ShowLineBreaks = LineBreakCB->isChecked();
  f.SameCase = SameCaseCB->isChecked();
  // The old number goes in and the new one comes out, so a font that was not changed keeps its
  // number even if another face looks the same.
  f.SFontNo = ChosenFontNo(SFontCombo, f.SFontNo);
  f.SFontSizeNo = static_cast<SmallInt>(SSizeCombo->currentIndex());
  f.DoThousandsSeparator = ThousandsCB->isChecked();
  f.ShowSubscripts = SubscriptsCB->isChecked();
  // Entered values first, then calculated ones, as FormActivate reads them.
  f.HiliteTableColorNo = {static_cast<SmallInt>(EnteredColor->currentIndex()),
                          static_cast<SmallInt>(CalcColor->currentIndex())};
  f.HiliteTableStyleNo = {static_cast<SmallInt>(EnteredStyle->currentIndex()),
                          static_cast<SmallInt>(CalcStyle->currentIndex())};
  f.KeyVarColorNo = static_cast<SmallInt>(KeyColor->currentIndex());
  f.KeyVarStyleNo = static_cast<SmallInt>(KeyStyle->currentIndex());
  f.RichardsonExtrap = false;
  std::array<Integer, 5> widths{};
  // The stored widths are replaced only if the text can be read.
  if (ReadTabEdit(widths)) f.TabWidth = widths;
  f.TabWidthUnit = tabUnit_;
  // Has to follow the new font and size numbers above and come before the windows are refreshed in
  // step 9.
  CreateScreenFonts();
  f.PrintExactly = PrintExactlyCB->isChecked() ? 4 : 3;
  // When printing follows the window, the hidden details are not written, so the earlier printer
  // settings are still there when the user turns this off again.
  if (!PrintExactlyCB->isChecked()) {
    f.PFontNo = ChosenFontNo(PFontCombo, f.PFontNo);
    f.PFontSizeNo = static_cast<SmallInt>(PSizeCombo->currentIndex());
    f.LineSpaceInd = static_cast<SmallInt>(SpacingCombo->currentIndex());
    f.PrintIndentEquations = IndentCB->isChecked();
    f.PrintCommentStyleNo = {static_cast<SmallInt>(PComment1->currentIndex()),
                             static_cast<SmallInt>(PComment2->currentIndex())};
    f.PrintHiliteTable = {static_cast<SmallInt>(PEntered->currentIndex()),
                          static_cast<SmallInt>(PCalculated->currentIndex())};
  }
  // 4. Options.
  if (AutoSaveCB->isChecked() && AutoSaveSpin->value() > 0) {
    f.AutoSaveMinutes = static_cast<SmallInt>(AutoSaveSpin->value());
    if (main) {
      // The timer may not exist yet if automatic saving was off until now. Calling start on a
      // running timer restarts it with the new interval; 5 minutes give 300000 ms.
      if (!main->AutoSaveTimer) main->StartAutoSaveTimer();
      if (main->AutoSaveTimer && !RunningDistributable) main->AutoSaveTimer->start(f.AutoSaveMinutes * 60000);
    }
  } else {
    f.AutoSaveMinutes = 0;
    if (main && main->AutoSaveTimer) main->AutoSaveTimer->stop();
  }
  // The shell's own settings (recent files, tool bar, automatic saving) are
  // read from the preference copy: they follow at once.
  PrefFormatInfo.AutoSaveMinutes = f.AutoSaveMinutes;
  f.AllowEqual = AllowEqualCB->isChecked();
  f.HideSolution = HideSolutionCB->isChecked();
  // Only noted here, not stored. ToggleTableSum flips ShowSum itself in step 5, and setting it
  // here as well would make that flip undo the change. Without a Parametric table, step 5 flips
  // the setting directly.
  const Boolean sumChanged = ShowSumCB->isChecked() != f.ShowSum;
  f.UseArrayWindow = ArrayWindowCB->isChecked();
  // The Solution leaves the main program's arrays out exactly when they go to the table.
  if (MainBlock) MainBlock->UseArrayTable = f.UseArrayWindow;
  f.ShowWarnings = WarningsCB->isChecked();
  DisplayWarnings = f.ShowWarnings;
  f.NFileList = RecentFilesCB->isChecked() ? 8 : 0;
  f.HideSpeedbar = !SpeedbarCB->isChecked();
  // Copied to the preference record for the same reason as the minutes above.
  PrefFormatInfo.NFileList = f.NFileList;
  PrefFormatInfo.HideSpeedbar = f.HideSpeedbar;
  f.AutoCheckUnits = AutoCheckUnitsCB->isChecked();
  // Must be worked out before the next line overwrites the old value. Only turning the option off
  // clears the compiled model in step 6.
  const Boolean autoSetDropped = f.DoAutoSetUnits && !AutoSetUnitsCB->isChecked();
  f.DoAutoSetUnits = AutoSetUnitsCB->isChecked();
  f.DontEnhanceConvergence = !EnhanceCB->isChecked();
  // 5. The sum row of the Parametric table.
  if (sumChanged) {
    if (TTableStore* store = TableStores[TableKindParametric]) {
      ToggleTableSum(*store);  // flips ShowSum and refills the row
      if (main) main->SyncTableWindows(TableKindParametric, false);
    } else {
      f.ShowSum = !f.ShowSum;
    }
  }
  // 6. Units are no longer set by themselves.
  if (autoSetDropped) ClearCompiledModel(1);
  // 7. Complex numbers prefer radians.
  const Boolean complex = ComplexCB->isChecked();
  if (complex && !(MainBlock ? MainBlock->doComplex : f.doComplex) && ActiveUnitInfo.Trig == TrigType::Degrees &&
      ShowAlert(GetMessageText(263), 9, false) == mrYes) {
    ActiveUnitInfo.Trig = TrigType::Radians;
    // The conversion factor goes with the mode: radians need no conversion, so it is 1.
    ActiveUnitInfo.RDConv = 1;
  }
  f.doComplex = complex;
  if (MainBlock) MainBlock->doComplex = complex;
  f.Usingj = JLetterBtn->isChecked();
  // The character is derived from the setting and must change with it; reject works it out again
  // in the same way.
  ImaginaryUnitChar = f.Usingj ? 'j' : 'i';
  // 8. Folders and sounds.
  if (!RunningDistributable) {
    while (PreferenceFolders.size() < 3) PreferenceFolders.emplace_back();
    for (int k = 0; k < 3; ++k) PreferenceFolders[k] = TrimText(NameFromQString(FolderEdit[k]->text()));
    // Written only when changed: the list is a file of its own.
    std::vector<std::string> listed;
    // The stored folders are compared with the list in both directions. With A and B stored and B
    // and C listed, A is removed first, then C is added and B is not touched.
    for (int i = 0; i < TrustedList->count(); ++i) listed.push_back(TrustedList->item(i)->text().toStdString());
    for (const std::string& folder : TrustedFolders())
      if (std::find(listed.begin(), listed.end(), folder) == listed.end()) RemoveTrustedFolder(folder);
    // Read again, because the loop above may have removed folders.
    const std::vector<std::string> kept = TrustedFolders();
    for (const std::string& folder : listed)
      if (std::find(kept.begin(), kept.end(), folder) == kept.end()) AddTrustedFolder(folder);
  }
  for (int k = 0; k < 5; ++k) f.Sounds[k] = static_cast<SmallInt>(SoundCombo[k]->currentIndex());
  // 9. The windows follow.
  if (main) {
    if (TSolutionForm* solution = main->SolutionForm()) solution->ResetDisplay();
    // With arrays no longer going to the table, its store is closed first, and the windows are
    // then synchronised with a store that is gone.
    if (!f.UseArrayWindow && TableStores[TableKindArrays]) {
      CloseTableStore(TableKindArrays);
      main->SyncTableWindows(TableKindArrays, false);
    }
    // Passes false for show, so refreshing a kind does not ask for its window to come up. Kinds
    // without a store are skipped.
    for (Integer kind : {TableKindParametric, TableKindLookup, TableKindArrays, TableKindIntegral})
      if (TableStores[kind]) main->SyncTableWindows(kind, false);
    if (TEquationForm* equations = main->EquationForm()) {
      // The font information is set again only after a change that affects it; the repaint is done
      // in any case, for example for new colours.
      if (RedoEqnFontInfo) equations->SetFontInfo();
      equations->update();
    }
  }
  DocumentUnchanged = false;
  // 10. The default file folder becomes the working folder.
  if (realOk) {
    // An empty entry falls back to the folder of the preferences file and then to the program
    // folder. Trailing separators are dropped, but a lone "/" is kept. A folder that does not
    // exist leaves the working folder as it was.
    std::string folder = PreferenceFolders.empty() ? std::string() : PreferenceFolders[0];
    if (folder.empty()) folder = ExtractFileDir(PreferencesFileName);
    if (folder.empty()) folder = ProgramFolder;
    while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
    if (!FolderExistsNoCase(folder)) folder = WorkingFolder;
    WorkingFolder = folder;
    // Compared without regard to case. The program folder is left out, so only another working
    // folder has its own constants, units and unit list read.
    if (AsciiUpperText(folder) != AsciiUpperText(ProgramFolder)) {
      LoadConstantsTable(folder);
      LoadUnitsFile(folder);
      const std::string list = DefaultUnitListFileName(ActiveUnitInfo.Units == UnitType::Eng);
      if (FileExistsNoCase(list)) LoadUnitStringList(list);
    }
  }
  // 11. A loaded file brings its recent files.
  if (didLoad && main) main->FixFileNameList();
  // CheckEntries cleared FailedControl at the start, so this is false only if one of the entries
  // read again above was refused.
  return FailedControl == nullptr;
}

void TPreferencesDlg::OKBtnClick() {
  // A refused entry keeps the dialog open, with Fail having put the focus on it.
  if (ApplySettings(true)) accept();
}

void TPreferencesDlg::CancelBtnClick() { reject(); }

// Puts back the copies made in the constructor, the preference records included, because Load and
// parts of ApplySettings change those too. Escape takes this path as well as the Cancel button.
void TPreferencesDlg::reject() {
  ActiveFormatInfo = BackupFormatInfo;
  PrefFormatInfo = BackupDefFormatInfo;
  ActiveUnitInfo = BackupUnitInfo;
  PrefUnitInfo = BackupDefUnitInfo;
  ActiveStopCriteria = BackupStopCriteria;
  PrefStopCriteria = BackupDefStopCriteria;
  ActiveDefaultVarInfo = BackupDefaultVarInfo;
  PrefDefaultVarInfo = BackupDefDefaultVarInfo;
  IntegralStepInfo = BackupIntegralSteps;
  // Not part of a saved record, so it is worked out again from the restored setting.
  ImaginaryUnitChar = ActiveFormatInfo.Usingj ? 'j' : 'i';
  TDlgForm::reject();
}

// ---- Store and Load ------------------------------------------------------------------

void TPreferencesDlg::StoreBtnClick() {
  const QString chosen = ModalDialogs().SaveFileName(
      this, "Store ZOV Preferences", QText(ExtractFileDir(PreferencesFileName)),
      QText(ExtractFileName(PreferencesFileName)), "ZOV Preference Files (*.prf)|*.prf", "prf");
  // The name is asked for first, so cancelling the file dialog leaves the settings unapplied.
  if (chosen.isEmpty()) return;
  // False leaves the working folder alone: storing a file does not move the user to another
  // folder.
  if (!ApplySettings(false)) return;
  // The preference records take over the active settings before the file is written, so that they
  // agree with what the user sees in the dialog.
  PrefFormatInfo = ActiveFormatInfo;
  PrefUnitInfo = ActiveUnitInfo;
  PrefStopCriteria = ActiveStopCriteria;
  CopyIntegralSettingsToPreferences();
  const std::string name = NameFromNative(chosen.toStdString());
  // If writing fails, the dialog stays open and the earlier file keeps its role as the current
  // preferences file.
  if (!WritePreferences(name)) return;
  PreferencesFileName = name;
  AddLibraryFolder(ExtractFileDir(name));
  accept();
}

void TPreferencesDlg::LoadBtnClick() {
  const QString chosen =
      ModalDialogs().OpenFileName(this, "Load ZOV Preference File", QText(ExtractFileDir(PreferencesFileName)),
                                  "ZOV Preference files (*.prf)|*.prf", "prf");
  if (chosen.isEmpty()) return;
  // The new name is set before reading and put back if the file cannot be read; in that case the
  // pages are not filled again.
  const std::string held = PreferencesFileName;
  const std::string name = NameFromNative(chosen.toStdString());
  PreferencesFileName = name;
  AddLibraryFolder(ExtractFileDir(name));
  if (!ReadPreferences(name)) {
    PreferencesFileName = held;
    return;
  }
  // Shows what the file brought. The windows follow only on OK or Store, and Cancel still returns
  // to the state from before the dialog opened.
  FormActivate();
  // Tells ApplySettings to bring the recent files list into line with the loaded file.
  didLoad = true;
  // Must come after FormActivate, which clears this flag at its end.
  RedoEqnFontInfo = true;
}
