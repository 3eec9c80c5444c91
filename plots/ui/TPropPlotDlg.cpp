/*
 * Runs a modal form for setting up a property plot as a view over Model, which holds the choices
 * and the typed texts and decides what is visible. A handler for a choice copies the controls into
 * Model with ReadControls, makes one call on Model, then has ShowModel write the result back.
 * While ShowModel writes, showing_ keeps the signal handlers quiet. OK passes Model and a set of
 * callbacks to PropertyPlotOk, which either names a rejected field or reports a build.
 * RunPropertyPlotDialog ties this together and must call FormActivate before the dialog is
 * executed.
 */
#include "plots/ui/TPropPlotDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>

#include "core/DisplayNames.h"
#include "uikit/ObjectDialogs.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "properties/framework/FluidInfo.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TMarkGroupBox.h"

namespace {

// Units in the plot texts' markup as a label shows them: a part after a
// backslash and "u" raised, after a backslash and "d" lowered, each up to
// the next backslash (m, raised 3, /kg for the specific volume).
QString UnitsLabelText(const std::string& units) {
  QString html;
  QString close;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] != '\\') {
      // Escaping one character at a time keeps a literal < or & from being read as HTML, while the
      // tags added below stay live.
      html += QStringFromCp1252(std::string(1, units[i])).toHtmlEscaped();
      continue;
    }
    html += close;
    close.clear();
    if (i + 1 < units.size() && (units[i + 1] == 'u' || units[i + 1] == 'd')) {
      html += units[i + 1] == 'u' ? "<sup>" : "<sub>";
      close = units[i + 1] == 'u' ? "</sup>" : "</sub>";
      ++i;
    }
  }
  return html + close;
}

constexpr Integer PropPlotHelpContext = 71;
constexpr Integer FluidInfoHelpContext = 36;
constexpr int ErrorKind = 0, InformationKind = 1;

// Tags of the rows: 1..6 and 11..16, with the form's component names.
constexpr Integer RowTags[12] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
// The three name tables are indexed by position in RowTags, not by tag. Tag 5 is at position 4, so
// its controls are CheckBox9, Edit9 and ULabel5. A new row needs an entry at the same position in
// all four tables.
const char* const CheckNames[12] = {"CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox9",  "CheckBox10",
                                    "CheckBox11", "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16"};
const char* const EditNames[12] = {"Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit9",  "Edit10",
                                   "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16"};
const char* const LabelNames[12] = {"ULabel1",  "ULabel2",  "ULabel3", "ULabel4",  "ULabel5",  "ULabel6",
                                    "ULabel11", "ULabel12", "ULabel13", "Label14", "ULabel15", "ULabel16"};

// Numbers 0 and 1 both give Arial, and a number outside 0 to 3 falls back to it too, so the table
// is not read out of range.
QString FontFamily(Integer fontNo) {
  static const char* const Faces[] = {"Arial", "Arial", "Times New Roman", "Courier New"};
  const char* face = fontNo >= 0 && fontNo < 4 ? Faces[fontNo] : "Arial";
  return QStringFromCp1252(SubstituteFontFamily(face));
}

// Plot text sizes are points on a 96 dpi screen.
QFont PlotTextFont(Integer fontNo, Integer size, Integer style) {
  // Adding 36, half the divisor, rounds points to the nearest pixel: size 11 gives (1056 + 36) /
  // 72 = 15, where plain division would give 14. The lower limit of 1 is there because Qt refuses
  // a pixel size of zero or less. Bit 1 of style is bold and bit 2 italic; other bits are ignored.
  QFont f(FontFamily(fontNo));
  f.setPixelSize(std::max<Integer>(1, (size * 96 + 36) / 72));
  f.setBold((style & 1) != 0);
  f.setItalic((style & 2) != 0);
  return f;
}

// The tag must be one of RowTags, as there is no range check. Tag 6 is Group1[5] and tag 11 is
// Group2[0]. The result refers into m, so it follows later changes of the model.
const PropertyPlotRow& RowOfTag(const PropertyPlotModel& m, Integer tag) {
  return tag < 10 ? m.Group1[static_cast<std::size_t>(tag - 1)] : m.Group2[static_cast<std::size_t>(tag - 11)];
}

// The array is indexed by tag, so slots outside RowTags are skipped. Since 0 is not a row tag, it
// can stand for "not a row's edit field".
Integer RowOf(const std::array<QLineEdit*, 21>& edits, const QObject* o) {
  for (Integer t : RowTags)
    if (edits[static_cast<std::size_t>(t)] == o) return t;
  return 0;
}

}  // namespace

TPropPlotDlg::TPropPlotDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("PropPlotDlg");
  setWindowTitle("Property Plot Information");
  HelpContext = PropPlotHelpContext;
  setFixedSize(628, 420);
  // Raised for the lifetime of the object, not just while it is on screen; the destructor lowers
  // it again.
  ItemDialogOpen = true;

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(8, 8, 170, 368);
  FluidInfo = new QPushButton("Fluid Info", this);
  FluidInfo->setObjectName("FluidInfo");
  FluidInfo->setGeometry(8, 384, 170, 28);

  PlotTypeGB = new QGroupBox("Type", this);
  PlotTypeGB->setObjectName("PlotTypeGB");
  PlotTypeGB->setGeometry(186, 4, 232, 96);
  // Each entry holds the address of the member pointer to fill, so one loop can create, name and
  // place the buttons and wire each to its own plot type.
  const struct {
    QRadioButton** button;
    const char* name;
    const char* caption;
    PropertyPlotType type;
    int x, y;
  } types[] = {{&TSB, "TSB", "T - s", PropertyPlotType::TS, 10, 20}, {&TVB, "TVB", "T - v", PropertyPlotType::TV, 10, 44},
               {&PVB, "PVB", "P - v", PropertyPlotType::PV, 10, 68}, {&PHB, "PHB", "P - h", PropertyPlotType::PH, 120, 20},
               {&HSB, "HSB", "h - s", PropertyPlotType::HS, 120, 44}, {&THB, "THB", "T - h", PropertyPlotType::TH, 120, 68}};
  for (const auto& t : types) {
    auto* b = new QRadioButton(t.caption, PlotTypeGB);
    b->setObjectName(t.name);
    b->setGeometry(t.x, t.y, 100, 22);
    *t.button = b;
    const PropertyPlotType type = t.type;
    // A switch of radio buttons emits toggled twice, once for the button going off and once for
    // the one going on. Testing on handles the switch once, and showing_ leaves out changes made
    // by ShowModel.
    connect(b, &QRadioButton::toggled, this, [this, type](bool on) {
      if (on && !showing_) PlotTypeClick(type);
    });
  }

  // Placed in the same corner as PlotTypeGB. ShowModel sets the visibility of the two from
  // separate flags of the model.
  PressureGB = new QGroupBox("Pressure", this);
  PressureGB->setObjectName("PressureGB");
  PressureGB->setGeometry(186, 4, 140, 96);
  PressureV = new QLineEdit(PressureGB);
  PressureV->setObjectName("PressureV");
  PressureV->setGeometry(10, 34, 70, 24);
  PressureUnits = new QLabel(PressureGB);
  PressureUnits->setObjectName("PressureUnits");
  PressureUnits->setGeometry(84, 36, 54, 20);
  TemperatureGB = new QGroupBox("Temperature", this);
  TemperatureGB->setObjectName("TemperatureGB");
  TemperatureGB->setGeometry(332, 4, 168, 96);
  auto* from = new QLabel("from", TemperatureGB);
  from->setGeometry(8, 24, 34, 20);
  TLowEB = new QLineEdit(TemperatureGB);
  TLowEB->setObjectName("TLowEB");
  TLowEB->setGeometry(44, 22, 70, 24);
  TempUnits1 = new QLabel(TemperatureGB);
  TempUnits1->setObjectName("TempUnits1");
  TempUnits1->setGeometry(118, 24, 48, 20);
  auto* to = new QLabel("to", TemperatureGB);
  to->setGeometry(8, 58, 34, 20);
  THighEB = new QLineEdit(TemperatureGB);
  THighEB->setObjectName("THighEB");
  THighEB->setGeometry(44, 56, 70, 24);
  TempUnits2 = new QLabel(TemperatureGB);
  TempUnits2->setObjectName("TempUnits2");
  TempUnits2->setGeometry(118, 58, 48, 20);
  // Has no handler of its own: ReadControls picks its state up when another handler or OK runs.
  MollierCB = new QCheckBox("Mollier format", this);
  MollierCB->setObjectName("MollierCB");
  MollierCB->setGeometry(508, 76, 116, 22);

  ReferenceBox = new QGroupBox("Reference", this);
  ReferenceBox->setObjectName("ReferenceBox");
  ReferenceBox->setGeometry(428, 4, 100, 60);
  ReferenceList = new QComboBox(ReferenceBox);
  ReferenceList->setObjectName("ReferenceList");
  for (const char* name : PropertyPlotReferenceNames) ReferenceList->addItem(name);
  ReferenceList->setGeometry(10, 24, 80, 26);
  connect(ReferenceList, &QComboBox::activated, this, [this](int index) {
    if (!showing_) ReferenceListChange(index);
  });

  // Radio buttons exclude one another within a parent, so this plain widget keeps the v and h pair
  // independent of the plot type buttons.
  vhGroupBox = new QWidget(this);
  vhGroupBox->setObjectName("vhGroupBox");
  vhGroupBox->setGeometry(412, 104, 208, 26);
  constantvRB = new QRadioButton(" v", vhGroupBox);
  constantvRB->setObjectName("constantvRB");
  constantvRB->setGeometry(8, 2, 80, 22);
  constantvRB->setChecked(true);
  constanthRB = new QRadioButton(" h", vhGroupBox);
  constanthRB->setObjectName("constanthRB");
  constanthRB->setGeometry(100, 2, 80, 22);
  // Connected after constantvRB got its initial check, so that check does not reach VHClick before
  // the model is activated.
  for (QRadioButton* b : {constantvRB, constanthRB})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !showing_) VHClick();
    });

  GroupBox1 = new TMarkGroupBox("[X] Include lines of ", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(186, 132, 218, 210);
  GroupBox2 = new TMarkGroupBox("[X] Include lines of ", this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(412, 132, 208, 210);
  for (int k = 0; k < 12; ++k) {
    const Integer tag = RowTags[k];
    QGroupBox* group = tag < 10 ? GroupBox1 : GroupBox2;
    // The remainder gives both groups the same six heights: tags 1 and 11 are at y = 24, tags 6
    // and 16 at y = 174.
    const int y = 24 + 30 * ((tag - 1) % 10);
    auto* check = new QCheckBox(group);
    check->setObjectName(CheckNames[k]);
    check->setGeometry(8, y, 58, 22);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(EditNames[k]);
    edit->setGeometry(68, y, 80, 24);
    // Mouse presses and loss of focus in the field reach eventFilter, which uses them to keep the
    // row's tick in step with the model.
    edit->installEventFilter(this);
    auto* label = new QLabel(group);
    label->setObjectName(LabelNames[k]);
    // Set explicitly because UnitsLabelText returns HTML with plain characters escaped; shown as
    // plain text, the tags and escapes would be visible.
    label->setTextFormat(Qt::RichText);
    label->setGeometry(152, y + 2, 54, 20);
    CheckBox[static_cast<std::size_t>(tag)] = check;
    EditBox[static_cast<std::size_t>(tag)] = edit;
    Labels[static_cast<std::size_t>(tag)] = label;
  }
  GroupBox1->installEventFilter(this);
  GroupBox2->installEventFilter(this);

  doQualityB = new QCheckBox("Show lines of constant quality", this);
  doQualityB->setObjectName("doQualityB");
  doQualityB->setGeometry(190, 348, 300, 22);
  // Passed straight to the model with no ReadControls or ShowModel, so the other controls are left
  // as they are.
  connect(doQualityB, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) Model.SetQualityLines(on);
  });

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(348, 384, 86, 28);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(440, 384, 86, 28);
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");
  HelpBtn->setGeometry(532, 384, 86, 28);

  // Reacts to the row changing rather than to a click, so the arrow keys count too. The guard
  // matters because ShowModel clears, fills and positions this list itself.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int) {
    if (!showing_) ListBox1Click();
  });
  connect(FluidInfo, &QPushButton::clicked, this, &TPropPlotDlg::FluidInfoClick);
  connect(OKBtn, &QPushButton::clicked, this, &TPropPlotDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext); });
}

TPropPlotDlg::~TPropPlotDlg() { ItemDialogOpen = false; }

// Model has to be activated before the first ShowModel. The constructor does neither, so the
// controls have no model contents until this runs.
void TPropPlotDlg::FormActivate() {
  Model.Activate();
  ShowModel();
}

void TPropPlotDlg::ListBox1Click() {
  // Reading first saves what was typed; otherwise the ShowModel at the end would overwrite it with
  // the model's older texts. The other choice handlers keep the same order.
  ReadControls();
  Model.SelectSubstance(ListBox1->currentRow());
  // A failure only adds the sound. ShowModel still runs and puts the list on the row that
  // Model.SubstanceIndex holds, whichever was clicked.
  if (Model.SubstanceFailed) PlaySoundNo(ActiveFormatInfo.Sounds[4]);
  ShowModel();
}

void TPropPlotDlg::PlotTypeClick(PropertyPlotType type) {
  // ReadControls does not touch the plot type, so the row texts are stored while the model still
  // has the old type, before SetPlotType acts on them.
  ReadControls();
  Model.SetPlotType(type);
  ShowModel();
}

void TPropPlotDlg::VHClick() {
  ReadControls();
  Model.SetHChoice(constanthRB->isChecked());
  ShowModel();
}

void TPropPlotDlg::ReferenceListChange(int index) {
  ReadControls();
  Model.SetReference(index);
  ShowModel();
}

void TPropPlotDlg::GroupCaptionClick(Integer group) {
  ReadControls();
  Model.GroupCaptionClicked(group);
  ShowModel();
}

void TPropPlotDlg::FluidInfoClick() {
  const PropertyPlotListItem* item = Model.Selected();
  // No selection, or a number outside 1 to NSubstances, ends the click silently; the number is
  // about to index SubstanceTable.
  if (!item || item->SubstanceNo < 1 || item->SubstanceNo > NSubstances) return;
  const Integer n = item->SubstanceNo;
  // The sign of HelpID picks the source. A positive value shows the fluid's own constants, or help
  // page h when that text is empty. A negative one is a 1-based position in SubstanceDescriptions,
  // so -3 shows entry 2. Zero, or a negative value past the end of that table, opens the general
  // fluid page.
  const Integer h = SubstanceTable[static_cast<std::size_t>(n)].HelpID;
  // As Function Info's button: a fluid's own constants say more than the
  // help page of its kind of model.
  const std::string info = h > 0 ? FluidInfoText(n) : std::string();
  if (!info.empty()) {
    ShowAlert(info, InformationKind, false);
  } else if (h > 0) {
    ShowHtmlHelp(this, ProgramHelpFile(), 15, h);
  } else if (h < 0 && static_cast<std::size_t>(-h) <= SubstanceDescriptions.size()) {
    ShowAlert(SubstanceDescriptions[static_cast<std::size_t>(-h - 1)], InformationKind, false);
  } else {
    ShowHtmlHelp(this, ProgramHelpFile(), 15, FluidInfoHelpContext);
  }
}

// Maps a field number from the model to its control: row tags index EditBox directly, and the
// pressure and temperature fields have constants of their own. Anything else gives null, which
// callers must test.
QLineEdit* TPropPlotDlg::FieldEdit(Integer field) const {
  if ((field >= 1 && field <= 6) || (field >= 11 && field <= 16)) return EditBox[static_cast<std::size_t>(field)];
  switch (field) {
    case PropPlotPressureField: return PressureV;
    case PropPlotTLowField: return TLowEB;
    case PropPlotTHighField: return THighEB;
    default: return nullptr;
  }
}

void TPropPlotDlg::RejectEdit(Integer field, const std::string& message) {
  // An empty message means no alert; the field is still focused and the sound played. Selecting
  // the whole text lets the next keystroke replace it.
  if (!message.empty()) ShowAlert(message, ErrorKind, false);
  if (QLineEdit* edit = FieldEdit(field)) {
    edit->setFocus();
    edit->selectAll();
  }
  // Sets the result without closing, so the dialog stays open for a correction.
  setResult(0);
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

// The callbacks through which the plot builder reaches the screen and the plot window. None of
// them captures the dialog, so they depend only on global state. Fonts are measured through
// PlotTextFont, which keeps character metrics and text widths consistent.
PropertyPlotBuildHost TPropPlotDlg::Host() {
  PropertyPlotBuildHost host;
  host.Alert = [](const std::string& message) { ShowAlert(message, ErrorKind, true); };
  host.Metrics = [](Integer fontNo, Integer size, Integer style) {
    const QFontMetrics m(PlotTextFont(fontNo, size, style));
    return PropertyPlotMetrics{m.averageCharWidth(), m.height()};
  };
  host.TextWidth = [](const std::string& text, Integer fontNo, Integer size, Integer style) {
    return static_cast<Integer>(
        QFontMetrics(PlotTextFont(fontNo, size, style)).horizontalAdvance(QStringFromCp1252(text)));
  };
  host.CreatePlot = []() -> MultiplePlotRec* {
    TPlotForm* form = PlotForm();
    // Without a plot window the builder receives null instead of a record.
    return form ? form->CreateMPRPtr() : nullptr;
  };
  host.StorePlot = [](Integer plotNo) {
    // Plot numbers count from 1, and one beyond the existing tabs is ignored.
    if (TPlotForm* form = PlotForm(); form && plotNo >= 1 && plotNo <= form->TabCount()) form->MPRFreshen(plotNo);
  };
  host.ShowPlot = [](Integer plotNo) {
    TPlotForm* form = PlotForm();
    if (!form || plotNo < 1 || plotNo > form->TabCount()) return;
    // Plot 3 is PlotList[2] and tab index 2, while SetTabCaption and CurrentPlotNo take the number
    // counted from 1. The range test above has to come before this access.
    const MultiplePlotRec& plot = *PlotList[static_cast<std::size_t>(plotNo - 1)];
    form->SetTabCaption(plotNo, plot.UserCaption.str());
    CurrentPlotNo = plotNo;
    form->SelectTab(plotNo - 1);
    form->ShowInFront();
    form->SInvalidate();
  };
  return host;
}

void TPropPlotDlg::OKBtnClick() {
  // Edits made since the last choice exist only in the controls, so they must be read before the
  // model is checked and built.
  ReadControls();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const PropertyPlotOkResult r = PropertyPlotOk(Model, Host());
  // Restored before RejectEdit, so its alert does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (r.Rejected) {
    // ShowModel is not called on this path, so the controls keep what the user entered, and Built
    // is not updated.
    RejectEdit(r.Rejected.Field, r.Rejected.Message);
    return;
  }
  Built = r.Build;
  // The build unticks the group 2 rows it could not draw.
  ShowModel();
  // When no plot was made the dialog stays open with the refreshed rows, and DocumentUnchanged is
  // left alone.
  if (!r.Build.Made) return;
  DocumentUnchanged = false;
  accept();
}

void TPropPlotDlg::ShowModel() {
  // Without this flag, the setChecked and setCurrentRow calls below would enter the handlers, and
  // their ReadControls would copy half-updated controls back over the model.
  showing_ = true;
  const auto& list = Model.Substances;
  // Refilled only when the number of entries differs, so an ordinary refresh keeps the existing
  // items.
  if (ListBox1->count() != static_cast<int>(list.size())) {
    ListBox1->clear();
    for (const PropertyPlotListItem& item : list) ListBox1->addItem(QStringFromCp1252(item.Name));
  }
  ListBox1->setCurrentRow(Model.SubstanceIndex);
  // There is no current item when the index is outside the list, hence the test.
  if (QListWidgetItem* item = ListBox1->currentItem()) ListBox1->scrollToItem(item, QAbstractItemView::PositionAtCenter);

  PlotTypeGB->setVisible(Model.TypeButtonsVisible);
  // Ordered by the numeric value of PropertyPlotType, not by position on the form. Value 4 has no
  // button; for it, or a value outside the table, the checked button stays as it was.
  QRadioButton* typeButtons[] = {TSB, TVB, PVB, PHB, nullptr, HSB, THB};
  const int typeNo = static_cast<int>(Model.PlotType);
  if (typeNo >= 0 && typeNo < 7 && typeButtons[typeNo]) typeButtons[typeNo]->setChecked(true);
  THB->setEnabled(Model.THEnabled);

  doQualityB->setVisible(Model.QualityVisible);
  doQualityB->setChecked(Model.QualityChecked);
  doQualityB->setText(QStringFromCp1252(Model.QualityCaption));
  vhGroupBox->setVisible(Model.VHVisible);
  constantvRB->setText(QStringFromCp1252(" " + Model.VCaption));
  (Model.HChoice ? constanthRB : constantvRB)->setChecked(true);

  PressureGB->setVisible(Model.ChartControlsVisible);
  TemperatureGB->setVisible(Model.ChartControlsVisible);
  MollierCB->setVisible(Model.ChartControlsVisible);
  MollierCB->setChecked(Model.Mollier);
  PressureV->setText(QStringFromCp1252(Model.PressureText));
  TLowEB->setText(QStringFromCp1252(Model.TLowText));
  THighEB->setText(QStringFromCp1252(Model.THighText));
  PressureUnits->setText(QStringFromCp1252(Model.PressureUnits));
  TempUnits1->setText(QStringFromCp1252(Model.TempUnits));
  TempUnits2->setText(QStringFromCp1252(Model.TempUnits));

  ReferenceBox->setVisible(Model.ReferenceVisible);
  // A value outside 0 to 3 shows the nearest entry, so 5 selects index 3. Only the box is
  // adjusted; Model.Reference keeps its value.
  ReferenceList->setCurrentIndex(std::clamp<Integer>(Model.Reference, 0, 3));

  GroupBox1->SetMarkedTitle(QStringFromCp1252(Model.Title1));
  GroupBox2->SetMarkedTitle(QStringFromCp1252(Model.Title2));
  GroupBox2->setVisible(Model.Group2Visible);
  // Row i serves tag i + 1 in the first group and i + 11 in the second, so i = 2 fills tags 3 and
  // 13. Caption and units are common to a group; the tick and text belong to the row.
  for (Integer i = 0; i < 6; ++i) {
    const auto at = [](Integer tag) { return static_cast<std::size_t>(tag); };
    const PropertyPlotRow& r1 = Model.Group1[static_cast<std::size_t>(i)];
    const PropertyPlotRow& r2 = Model.Group2[static_cast<std::size_t>(i)];
    CheckBox[at(i + 1)]->setText(QStringFromCp1252(Model.Caption1));
    CheckBox[at(i + 1)]->setChecked(r1.Checked);
    EditBox[at(i + 1)]->setText(QStringFromCp1252(r1.Text));
    Labels[at(i + 1)]->setText(UnitsLabelText(Model.Units1));
    CheckBox[at(i + 11)]->setText(QStringFromCp1252(Model.Caption2));
    CheckBox[at(i + 11)]->setChecked(r2.Checked);
    EditBox[at(i + 11)]->setText(QStringFromCp1252(r2.Text));
    Labels[at(i + 11)]->setText(UnitsLabelText(Model.Units2));
  }
  showing_ = false;
}

// The reverse of ShowModel for ticks, typed texts and the v or h choice. Hidden controls are read
// as well, and texts are stored as typed, without parsing. Substance, plot type and reference are
// not read here; they change through their own handlers.
void TPropPlotDlg::ReadControls() {
  for (Integer i = 0; i < 6; ++i) {
    PropertyPlotRow& r1 = Model.Group1[static_cast<std::size_t>(i)];
    PropertyPlotRow& r2 = Model.Group2[static_cast<std::size_t>(i)];
    r1.Checked = CheckBox[static_cast<std::size_t>(i + 1)]->isChecked();
    r1.Text = Cp1252FromQString(EditBox[static_cast<std::size_t>(i + 1)]->text());
    r2.Checked = CheckBox[static_cast<std::size_t>(i + 11)]->isChecked();
    r2.Text = Cp1252FromQString(EditBox[static_cast<std::size_t>(i + 11)]->text());
  }
  Model.Mollier = MollierCB->isChecked();
  Model.PressureText = Cp1252FromQString(PressureV->text());
  Model.TLowText = Cp1252FromQString(TLowEB->text());
  Model.THighText = Cp1252FromQString(THighEB->text());
  Model.HChoice = constanthRB->isChecked();
  Model.QualityChecked = doQualityB->isChecked();
}

bool TPropPlotDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GroupBox1 || watched == GroupBox2) {
    // The caption line turns the group's rows over.
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* m = static_cast<QMouseEvent*>(event);
      // The top 16 pixels count as the caption; the first row starts at y = 24, so its controls
      // are clear of the strip. Returning true consumes the click, while other events go on to the
      // base class.
      if (m->button() == Qt::LeftButton && m->position().y() <= 16) {
        GroupCaptionClick(watched == GroupBox1 ? 1 : 2);
        return true;
      }
    }
    return TDlgForm::eventFilter(watched, event);
  }
  // FieldEntered follows a mouse press in the field, FieldLeft any loss of focus. ReadControls
  // runs first so that the model judges the current text. Only this row's tick is then written
  // back: a full ShowModel would reset the text and move the caret while the user is editing. The
  // event is passed on, so the field still handles it.
  if (const Integer tag = RowOf(EditBox, watched); tag > 0) {
    if (event->type() == QEvent::MouseButtonPress) {
      ReadControls();
      Model.FieldEntered(tag);
      CheckBox[static_cast<std::size_t>(tag)]->setChecked(RowOfTag(Model, tag).Checked);
    } else if (event->type() == QEvent::FocusOut) {
      ReadControls();
      Model.FieldLeft(tag);
      CheckBox[static_cast<std::size_t>(tag)]->setChecked(RowOfTag(Model, tag).Checked);
    }
  }
  return TDlgForm::eventFilter(watched, event);
}

Boolean RunPropertyPlotDialog(QWidget* parent) {
  TPropPlotDlg dialog(parent);
  dialog.FormActivate();
  ModalDialogs().Execute(dialog);
  // True only if OK built a plot, since OKBtnClick closes the dialog as soon as one is made. The
  // value is read before the dialog goes out of scope, where its destructor clears ItemDialogOpen.
  return dialog.Built.Made;
}
