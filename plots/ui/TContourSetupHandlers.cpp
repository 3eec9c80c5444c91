// The X-Y-Z plot set-up's activation and control handlers: tables, lists,
// plot kinds, the colour variable of a 3-D surface, the data layout, the
// scales and the number-format panels.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/AxisFormatPanels.h"
#include "plots/ui/SetupTableKinds.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"

namespace {

const QColor DisabledDigits(0x80, 0x80, 0x80);  // the digit panel of an automatic format
// Background of the z list while it picks the colour variable. ToZMode and the contour kinds clear
// it again with an empty style sheet.
const QString YellowList = "QListWidget { background: #ffff00; }";

// Reads the plot kind from the radio buttons. Lines is the fallback, so it is also the answer
// while no button is checked.
XYZPlotKind KindOfButton(const TContourSetup& d) {
  if (d.BandsB->isChecked()) return XYZPlotKind::Bands;
  if (d.GradientRB->isChecked()) return XYZPlotKind::Gradient;
  if (d.Plot3DRB->isChecked()) return XYZPlotKind::Surface;
  if (d.Plot3DPtsRB->isChecked()) return XYZPlotKind::Points;
  return XYZPlotKind::Lines;
}

// Its own topic: 150 is the IF statement's.
constexpr Integer XYZPlotHelpContext = 151;

}  // namespace

// BuildForm has to come first because the code after it uses the controls, and FormActivate comes
// last because it sets values within the ranges given here.
TContourSetup::TContourSetup(QWidget* parent, Mode mode, const PlotInfoRec* updated, Boolean legend)
    : TDlgForm(parent), mode_(mode) {
  setObjectName("ContourSetup");
  HelpContext = XYZPlotHelpContext;
  BuildForm();
  // The range is set before FormActivate sets the value, since a slider cuts a value to its
  // current range.
  ResolutionInd->setMaximum(XYZResolutionMax);
  for (QRadioButton* b : {Plot3DRB, Plot3DPtsRB}) {
    b->setEnabled(true);
    b->setChecked(false);
  }
  // A typed Minimum, Maximum or Interval goes into the macro line.
  QLineEdit* edits[3][3] = {{MinXV, MaxXV, IntervalVX}, {MinYV, MaxYV, IntervalVY}, {MinZV, MaxZV, IntervalVZ}};
  for (int a = 0; a < 3; ++a) {
    // textEdited reports typing but not setText, so scales written by MinMax or by activation do
    // not count as typed entries.
    connect(edits[a][0], &QLineEdit::textEdited, this, [this, a] { State.MinChanged[a] = true; });
    connect(edits[a][1], &QLineEdit::textEdited, this, [this, a] { State.MaxChanged[a] = true; });
    connect(edits[a][2], &QLineEdit::textEdited, this, [this, a] { State.IntChanged[a] = true; });
  }
  FormActivate(updated, legend);
}

TContourSetup::~TContourSetup() = default;

// ---- activation ----

void TContourSetup::FormActivate(const PlotInfoRec* updated, Boolean legend) {
  // filling_ stays true until the end of activation, apart from the switch to the 2-D layout
  // further down.
  filling_ = true;
  ContourSetupState& s = State;
  s.isUpdate = mode_ == Update;
  s.isOverlay = mode_ == Overlay;
  s.HoldFrontPlot = PlotList.empty() ? 0 : CurrentPlotNo;
  // Stays null for a new plot and when CurrentPlotNo is outside the list. Plot numbers start at 1,
  // so plot 3 is PlotList[2]. The pointer is borrowed; the list goes on owning the plot.
  s.MPRPtr = nullptr;
  if (mode_ != NewPlot && CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(PlotList.size()))
    s.MPRPtr = PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)].get();
  if (mode_ == Update && updated) {
    s.aPlotInfo = *updated;
    // The copy's link is cut so that it stands alone and does not lead on into the curves that
    // follow the original.
    s.aPlotInfo.next = nullptr;
  }
  // The plot shown is stored first: the set-up reads and changes the records.
  if (TPlotForm* plotForm = PlotForm(); plotForm && CurrentPlotNo >= 1 && CurrentPlotNo <= plotForm->TabCount())
    plotForm->MPRFreshen(CurrentPlotNo);
  // The mode flags, the plot pointer and the updated curve are in State before this call. Its
  // result supplies the kind, columns, scales and texts set below.
  const ContourActivation act = s.Activate();

  // The table kinds whose windows exist.
  int chosen = FillTableKindBox(WhichTableBox, s.TN);
  // The kind in State may have no entry in the box. Then the first entry is taken and TN follows
  // it; with an empty box TN becomes 0, which the other methods read as no table.
  if (chosen < 0 && WhichTableBox->count() > 0) {
    chosen = 0;
    s.TN = WhichTableBox->itemData(0).toInt();
  } else if (chosen < 0) {
    s.TN = 0;
  }
  WhichTableBox->setCurrentIndex(chosen);
  TableIDBox->clear();
  for (const std::string& caption : XYZTableTabs(s.TN)) TableIDBox->addItem(QStringFromCp1252(caption));
  TableIDBox->setVisible(s.TN > 0 && XYZTableTabsShown(s.TN) && TableIDBox->count() > 0);
  if (TableIDBox->count() > 0)
    TableIDBox->setCurrentIndex(std::clamp<int>(static_cast<int>(act.TableTab), 0, TableIDBox->count() - 1));
  // With a tab, the table's window and State are both moved to it. Without one there is nothing to
  // select, so columns and rows are filled directly.
  if (TableIDBox->currentIndex() >= 0) {
    SelectTableWindowTab(s.TN, TableIDBox->currentIndex());
    s.SelectTab(TableIDBox->currentIndex());
  } else {
    s.FillColumns();
    s.SetRows();
  }
  // Activation begins in the column layout; a 2-D start is applied later, once the scale texts are
  // in place.
  s.is2D = false;

  // The plot kind; an overlay keeps the plot's.
  QRadioButton* kinds[] = {LinesB, BandsB, GradientRB, Plot3DRB, Plot3DPtsRB};
  // The array is indexed by the enum's value, so the buttons must stand in the order of
  // XYZPlotKind.
  kinds[static_cast<int>(act.Kind)]->setChecked(true);
  KindControls(static_cast<int>(act.Kind));
  if (act.KindFixed || mode_ == Overlay) {
    // Leaves just the checked button enabled, so the kind of an existing plot cannot be changed
    // here.
    for (QRadioButton* b : kinds) b->setEnabled(b->isChecked());
    KindBox->setEnabled(false);
  }
  LegendBox->setChecked(mode_ == Update ? legend : act.Legend);
  // Stored settings are cut to what each control offers: a smoothing of 9, for example, is shown
  // as 5.
  ResolutionInd->setValue(std::clamp<int>(static_cast<int>(act.Resolution), 0, XYZResolutionMax));
  SmoothIndic->setValue(std::clamp<int>(static_cast<int>(act.Smoothing), 0, 5));
  MethodBox->setCurrentIndex(std::clamp<int>(static_cast<int>(act.Method), 0, 1));
  MethodBoxChange();

  FillLists();
  auto select = [](QListWidget* list, Integer item) {
    // An item outside the list is ignored, which leaves the default row that FillLists chose.
    if (item >= 0 && item < list->count()) list->setCurrentRow(static_cast<int>(item));
  };
  select(ListBoxX, act.Item[0]);
  select(ListBoxY, act.Item[1]);
  select(ListBoxZ, act.Item[2]);
  // State takes the rows really selected, not those asked for. If act.Item[1] is -1 and there are
  // three columns, y stays on row 1 from FillLists and Item[1] becomes 1.
  for (int a = 0; a < 3; ++a) s.Item[a] = (a == 0 ? ListBoxX : a == 1 ? ListBoxY : ListBoxZ)->currentRow();
  SetRowsControls();
  // Read again here because KindControls ran before the lists were filled and could not have seen
  // the final z row.
  zItem_ = ListBoxZ->currentRow();
  colorItem_ = -1;
  s.ZAxisColorItemIndex = -1;

  // The scales as activation found them; 2-D data shows its block.
  LinearX->setChecked(true);
  LinearY->setChecked(true);
  s.LogX = s.LogY = false;
  QLineEdit* edits[3][3] = {{MinXV, MaxXV, IntervalVX}, {MinYV, MaxYV, IntervalVY}, {MinZV, MaxZV, IntervalVZ}};
  for (int a = 0; a < 3; ++a) {
    const XYZScaleTexts& t = act.Scale[a];
    // Without data the minimum field carries the message and the other two are blank.
    edits[a][0]->setText(t.NoData ? QStringFromCp1252(GetMessageText(NoDataMessage)) : QStringFromCp1252(t.Min));
    edits[a][1]->setText(t.NoData ? QString() : QStringFromCp1252(t.Max));
    edits[a][2]->setText(t.NoData ? QString() : QStringFromCp1252(t.Interval));
    edits[a][0]->setEnabled(t.MinMaxEnabled);
    edits[a][1]->setEnabled(t.MinMaxEnabled);
  }
  // Comes after the scale texts because TableRBClick replaces those of x and y with the 2-D scales
  // and, unless Ctrl is down, proposes z anew.
  if (act.TwoD) {
    filling_ = false;
    TableRB->setChecked(true);
    TableRBClick();
    filling_ = true;
  }
  // The panels start with the automatic style, so FixFormatFields below greys the digit panels
  // although they show 3.
  for (TCaptionPanel* p : {XStylebox, YStyleBox}) p->setText("A");
  for (TCaptionPanel* p : {XDigitBox, YDigitBox}) p->setText("3");
  FixFormatFields(0, true);
  FixFormatFields(1, true);
  if (act.Kind == XYZPlotKind::Lines) {
    const bool grid = ActiveFormatInfo.GridLineNo >= 0;
    GridX->setChecked(grid);
    GridY->setChecked(grid);
  }
  TitleEdit->setText(QStringFromCp1252(act.TabName));
  DescriptionEdit->setText(QStringFromCp1252(act.Description));
  doPrintCB->setChecked(act.PrintDescription);
  // Nothing has been typed yet, so the flags start clear; from here on an edit by the user sets
  // them.
  for (int a = 0; a < 3; ++a) s.MinChanged[a] = s.MaxChanged[a] = s.IntChanged[a] = false;
  UpdateOkEnabled();
  TitleEdit->setFocus();
  filling_ = false;
}

// ---- tables, tabs and rows ----

void TContourSetup::FillLists() {
  // The old value is put back at the end, not false, because FormActivate calls this while it is
  // filling itself.
  const Boolean wasFilling = filling_;
  filling_ = true;
  QListWidget* lists[3] = {ListBoxX, ListBoxY, ListBoxZ};
  for (int a = 0; a < 3; ++a) {
    // The row is noted before clear() drops the selection. It is kept by position, not by column
    // name, when another table is loaded.
    const int held = lists[a]->currentRow();
    lists[a]->clear();
    const std::vector<std::string> items = State.ListItems(a);
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto* item = new QListWidgetItem(QStringFromCp1252(items[i]), lists[a]);
      item->setData(Qt::UserRole, State.ItemIsText(static_cast<Integer>(i)) ? 1 : 0);
    }
    // x keeps its place; y takes item 1 and z item 2 when nothing (or, for z,
    // the x column's first item) was chosen.
    int want = held;
    if (a == 0) want = held >= 0 ? held : 0;
    if (a == 1 && want < 0) want = 1;
    if (a == 2 && want <= 0) want = 2;
    // Cuts the wish to the list's length. With two columns z wants row 2 and gets row 1; with an
    // empty list the result is -1 and nothing is selected.
    if (want >= lists[a]->count()) want = lists[a]->count() - 1;
    lists[a]->setCurrentRow(want);
    State.Item[a] = lists[a]->currentRow();
  }
  filling_ = wasFilling;
}

// Shows the row range held in State and the boxes that suit the layout. Without a table it hides
// them and returns, leaving the old numbers in the hidden fields.
void TContourSetup::SetRowsControls() {
  const Boolean noTable = State.TN == 0;
  RowsBox->setVisible(!noTable && !State.is2D);
  TypeBox->setVisible(!noTable && KindOfButton(*this) != XYZPlotKind::Points);
  if (noTable) {
    TableIDBox->hide();
    return;
  }
  for (QSpinBox* spin : {SpinFirst, SpinLast}) {
    // Changing the range can change the value, and the blocker keeps that passing value from being
    // reported. It ends with each turn of the loop, so the setValue calls below do signal.
    const QSignalBlocker block(spin);
    // The upper end never falls below the lower one: SpinMin 1 with SpinMax 0 gives the range 1 to
    // 1.
    spin->setRange(static_cast<int>(State.SpinMin), static_cast<int>(std::max(State.SpinMin, State.SpinMax)));
  }
  // The values follow the ranges, because a spin box cuts a value to the range it has at that
  // moment.
  SpinFirst->setValue(static_cast<int>(State.FirstPt));
  SpinLast->setValue(static_cast<int>(State.LastPt));
  if (State.is2D) {
    FirstRow2D->setText(QString::number(State.FirstPt));
    LastRow2D->setText(QString::number(State.LastPt));
    FirstCol2D->setText("1");
    LastCol2D->setText(QString::number(State.LastCol));
  }
  // 3-D points are plotted from columns, so a 2-D layout still checked is switched back.
  // ColumnsRBClick does not call this method, so the two cannot loop.
  if (KindOfButton(*this) == XYZPlotKind::Points && TableRB->isChecked()) {
    ColumnsRB->setChecked(true);
    ColumnsRBClick();
  }
}

// Refills the tab box for the kind now in State.TN, returns to the tab remembered for that kind
// and loads it through TableIDBoxChange. TN must be set before the call.
void TContourSetup::TableIDFill() {
  const Boolean wasFilling = filling_;
  filling_ = true;
  TableIDBox->clear();
  // No table leaves no tabs and no 2-D data, so the column layout is restored. The MinMax calls
  // this leads to return at once when TN is 0.
  if (State.TN == 0) {
    if (TableRB->isChecked()) {
      ColumnsRB->setChecked(true);
      ColumnsRBClick();
    }
    TableIDBox->hide();
    filling_ = wasFilling;
    return;
  }
  for (const std::string& caption : XYZTableTabs(State.TN)) TableIDBox->addItem(QStringFromCp1252(caption));
  TableIDBox->setVisible(XYZTableTabsShown(State.TN) && TableIDBox->count() > 0);
  if (TableIDBox->count() > 0)
    TableIDBox->setCurrentIndex(
        std::clamp<int>(static_cast<int>(State.TableIDBoxIndex[State.TN]), 0, TableIDBox->count() - 1));
  // Filling ends before the handler is called, since loading the tab is a real change and not part
  // of filling the box.
  filling_ = wasFilling;
  TableIDBoxChange();
}

void TContourSetup::WhichTableBoxChange() {
  ContourSetupState& s = State;
  // Stores the tab of the kind being left, so it must run before TN changes. isHidden is asked,
  // not isVisible, because a child of a dialog that is not yet shown is never visible.
  if (s.TN >= 1 && s.TN <= 4 && !TableIDBox->isHidden()) s.TableIDBoxIndex[s.TN] = TableIDBox->currentIndex();
  if (WhichTableBox->currentIndex() < 0) return;
  s.TN = WhichTableBox->currentData().toInt();
  TableIDFill();
  // A kind without tabs gets its columns and rows here. With TN 0, TableIDFill has returned before
  // loading anything.
  if (TableIDBox->count() == 0) {
    s.FillColumns();
    s.SetRows();
    SetRowsControls();
    FillLists();
  }
  if (s.is2D && !IsCtrlKeyDown()) MinMax(3);
  UpdateOkEnabled();
}

// Loads a tab in a fixed order: State first, then the row controls, then the lists, and last the
// scales, which depend on the columns the lists have chosen.
void TContourSetup::TableIDBoxChange() {
  ContourSetupState& s = State;
  const int tab = std::max(0, TableIDBox->currentIndex());
  if (TableIDBox->currentIndex() >= 0) SelectTableWindowTab(s.TN, tab);
  s.SelectTab(tab);
  SetRowsControls();
  FillLists();
  // Holding Ctrl keeps the limits shown, so that several tables can be plotted on the same scales.
  // In the 2-D layout TableRBClick renews the three scales itself.
  if (!IsCtrlKeyDown()) {
    if (s.is2D) {
      TableRBClick();
    } else {
      MinMax(1);
      MinMax(2);
      MinMax(3);
    }
  }
  for (int a = 0; a < 3; ++a) s.MinChanged[a] = s.MaxChanged[a] = s.IntChanged[a] = false;
  UpdateOkEnabled();
}

// ---- the column lists ----

void TContourSetup::UpdateOkEnabled() {
  // The 2-D layout hides the lists and takes its data from the table block, so there a table is
  // enough. Otherwise each list needs a selected row.
  const Boolean chosen = ListBoxX->currentRow() >= 0 && ListBoxY->currentRow() >= 0 && ListBoxZ->currentRow() >= 0;
  OKBtn->setEnabled(State.TN > 0 && (State.is2D || chosen));
}

// Takes over the clicked column and proposes its scale. The axis counts from 0 here but from 1 in
// MinMax: a click in the y list is axis 1 and calls MinMax(2).
void TContourSetup::ListClick(int axis) {
  QListWidget* list = axis == 0 ? ListBoxX : axis == 1 ? ListBoxY : ListBoxZ;
  const int row = list->currentRow();
  if (row < 0) return;
  // A text column cannot be plotted: it gives a sound, loses its selection and disables OK until a
  // usable column is chosen.
  if (State.ItemIsText(row)) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    {
      // Clearing the row would otherwise raise the list's own change signals in the middle of
      // handling this click.
      const QSignalBlocker block(list);
      list->setCurrentRow(-1);
      list->clearSelection();
    }
    if (axis == 2 && choosingColor_) {
      colorItem_ = -1;
      State.ZAxisColorItemIndex = -1;
    } else {
      State.Item[axis] = -1;
    }
    OKBtn->setEnabled(false);
    return;
  }
  // While the colour is being chosen, the click goes to slot 3. Item[2] and zItem_ keep the z
  // column, which ToZMode needs to restore the list.
  if (axis == 2 && choosingColor_) {
    colorItem_ = row;
    State.ZAxisColorItemIndex = row;
    State.Item[3] = row;
    if (!IsCtrlKeyDown()) MinMax(4);
    UpdateOkEnabled();
    return;
  }
  State.Item[axis] = row;
  if (axis == 2) zItem_ = row;
  UpdateOkEnabled();
  if (!IsCtrlKeyDown()) MinMax(axis + 1);
  // The new column's scale is a proposal, so earlier typing on this axis no longer counts.
  State.MinChanged[axis] = State.MaxChanged[axis] = State.IntChanged[axis] = false;
}

void TContourSetup::ListBoxXClick() { ListClick(0); }
void TContourSetup::ListBoxYClick() { ListClick(1); }
void TContourSetup::ListBoxZClick() { ListClick(2); }

// ---- scales ----

void TContourSetup::MinMax(int axis) {
  // Axes run from 1 to 4 here, while State counts from 0. Without a table the fields stay as they
  // are.
  if (State.TN == 0 || axis < 1 || axis > 4) return;
  // The panels' captions are handed to State first, because activation and other code may have
  // changed a panel without telling State.
  for (int a = 0; a < 2; ++a) {
    State.StyleCaption[a] = (a == 0 ? XStylebox : YStyleBox)->text().toStdString();
    State.DigitCaption[a] = (a == 0 ? XDigitBox : YDigitBox)->text().toStdString();
  }
  const XYZScaleTexts t = State.MinMax(axis - 1);
  if (axis <= 2) {
    QLineEdit* minV = axis == 1 ? MinXV : MinYV;
    QLineEdit* maxV = axis == 1 ? MaxXV : MaxYV;
    QLineEdit* intV = axis == 1 ? IntervalVX : IntervalVY;
    // Returns before the digit panel and the enabling are touched, so those keep their last state
    // until there is data again.
    if (t.NoData) {
      minV->setText(QStringFromCp1252(GetMessageText(NoDataMessage)));
      maxV->clear();
      intV->clear();
      return;
    }
    // The limits keep the digits shown before; the panel takes the new ones.
    (axis == 1 ? XDigitBox : YDigitBox)->setText(QString::number(std::clamp<int>(static_cast<int>(t.Digits), 0, 9)));
    minV->setText(QStringFromCp1252(t.Min));
    maxV->setText(QStringFromCp1252(t.Max));
    intV->setText(QStringFromCp1252(t.Interval));
    minV->setEnabled(t.MinMaxEnabled);
    maxV->setEnabled(t.MinMaxEnabled);
  } else {
    // z and colour share these fields. For the colour, axis 4, the interval is left alone and
    // still holds the z text.
    if (t.NoData) {
      MinZV->setText(QStringFromCp1252(GetMessageText(NoDataMessage)));
      MaxZV->clear();
      if (axis == 3) IntervalVZ->clear();
      return;
    }
    MinZV->setText(QStringFromCp1252(t.Min));
    MaxZV->setText(QStringFromCp1252(t.Max));
    if (axis == 3) IntervalVZ->setText(QStringFromCp1252(t.Interval));
    // The colour scale is shown, not typed.
    MinZV->setEnabled(axis == 3 && t.MinMaxEnabled);
    MaxZV->setEnabled(axis == 3 && t.MinMaxEnabled);
  }
  update();
}

DecForm TContourSetup::CaptionForm(int axis) const {
  return axis == 0 ? LabelFormOfPanels(XStylebox, XDigitBox) : LabelFormOfPanels(YStyleBox, YDigitBox);
}

void TContourSetup::Reformat(int axis) {
  // Works from the numbers in State, not from the text shown, so lowering the digits and raising
  // them again brings the lost places back.
  const Extended minV = State.tMinV[axis], maxV = State.tMaxV[axis];
  if (!std::isfinite(static_cast<double>(minV)) || std::fabs(minV) >= NotSetValue || std::fabs(maxV) >= NotSetValue)
    return;
  QLineEdit* minE = axis == 0 ? MinXV : MinYV;
  QLineEdit* maxE = axis == 0 ? MaxXV : MaxYV;
  // The minimum field speaks for both, since activation and MinMax enable the two together.
  if (!minE->isEnabled()) return;
  const DecForm form = CaptionForm(axis);
  minE->setText(QStringFromCp1252(FormatNumber(form, minV)));
  maxE->setText(QStringFromCp1252(FormatNumber(form, maxV)));
}

void TContourSetup::FixFormatFields(int axis, Boolean enabled) {
  TCaptionPanel* style = axis == 0 ? XStylebox : YStyleBox;
  TCaptionPanel* digits = axis == 0 ? XDigitBox : YDigitBox;
  style->setEnabled(enabled);
  // Style A picks its own digits, so the digit panel is live and black for the other styles and
  // grey for A, or when the axis's format is disabled.
  const Boolean on = enabled && style->text() != "A";
  digits->setEnabled(on);
  QPalette p = digits->palette();
  p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : DisabledDigits);
  p.setColor(QPalette::Disabled, QPalette::WindowText, on ? QColor(Qt::black) : DisabledDigits);
  digits->setPalette(p);
}

// The panel is set first because both calls below read it: FixFormatFields to enable the digits,
// Reformat to build the number form.
void TContourSetup::SetStyle(int axis, char style) {
  (axis == 0 ? XStylebox : YStyleBox)->setText(QString(QChar(style)));
  State.StyleCaption[axis] = std::string(1, style);
  FixFormatFields(axis, true);
  Reformat(axis);
}

// Digits are cut to 0 to 9, so 12 becomes 9, and panel and State get the same value.
void TContourSetup::SetDigits(int axis, int digits) {
  (axis == 0 ? XDigitBox : YDigitBox)->setText(QString::number(std::clamp(digits, 0, 9)));
  State.DigitCaption[axis] = std::to_string(std::clamp(digits, 0, 9));
  Reformat(axis);
}

// LogX is set before MinMax so that State already has the new axis type when it proposes the
// scale. The interval returns for the contour kinds but not for the 3-D ones.
void TContourSetup::LinearXClick() {
  State.LogX = false;
  const Boolean interval = !Is3DKind(KindOfButton(*this));
  IntervalXLabel->setVisible(interval);
  IntervalVX->setVisible(interval);
  MinMax(1);
}

// A logarithmic axis has no interval to enter. SetStyle comes last so that its automatic format
// applies after MinMax has written the new limits.
void TContourSetup::LogXClick() {
  State.LogX = true;
  IntervalXLabel->hide();
  IntervalVX->hide();
  MinMax(1);
  SetStyle(0, 'A');
}

void TContourSetup::LinearYClick() {
  State.LogY = false;
  const Boolean interval = !Is3DKind(KindOfButton(*this));
  IntervalYLabel->setVisible(interval);
  IntervalVY->setVisible(interval);
  MinMax(2);
}

// Works as LogXClick does, for y: flag, interval, scale and then style.
void TContourSetup::LogYClick() {
  State.LogY = true;
  IntervalYLabel->hide();
  IntervalVY->hide();
  MinMax(2);
  SetStyle(1, 'A');
}

// ---- plot kinds ----

void TContourSetup::KindControls(int kindIndex) {
  // Brings State, the shared kind flags and the controls into line with one kind. FormActivate
  // calls it as well as the kind buttons, so it must not rely on a previous kind.
  const XYZPlotKind kind = static_cast<XYZPlotKind>(kindIndex);
  const Boolean threeD = Is3DKind(kind);
  const Boolean points = kind == XYZPlotKind::Points;
  SetXYZKindFlags(kind);
  State.Kind = kind;
  if (threeD) {
    // The z texts are kept; the colour column starts unset.
    if (!choosingColor_) {
      minZText_ = MinZV->text();
      maxZText_ = MaxZV->text();
      zItem_ = ListBoxZ->currentRow();
    }
    State.ZAxisValueItemIndex = zItem_;
    colorItem_ = -1;
    State.ZAxisColorItemIndex = -1;
    State.Item[3] = -1;
  }
  // A change of kind ends the colour choice. ToZMode writes the title of a surface, so the title
  // for the new kind has to be set after it.
  if (choosingColor_) ToZMode();
  ResolutionBox->setVisible(!points);
  PointsBox->setVisible(points);
  for (QWidget* w : std::initializer_list<QWidget*>{XFormatLabel, XStylebox, XDigitBox, YFormatLabel, YStyleBox,
                                                    YDigitBox, GridX, GridY})
    w->setVisible(!threeD);
  LegendBox->setText(QStringFromCp1252(
      GetMessageText(kind == XYZPlotKind::Lines || points ? LabelContoursMessage : IncludeLegendMessage)));
  // Points have no legend, nor has a surface drawn from a 2-D table; a surface from columns keeps
  // the box. The tick is removed before hiding so that it cannot act unseen.
  const Boolean legendShown = !points && !(kind == XYZPlotKind::Surface && State.is2D);
  if (!legendShown) LegendBox->setChecked(false);
  LegendBox->setVisible(legendShown);
  GroupBox3->setTitle(kind == XYZPlotKind::Surface ? "[ Z-Axis Variable ]"
                      : points || State.is2D      ? "Z-Axis"
                                                  : "Contour Variable");
  // The contour kinds have no separate colour variable, so the list loses its colouring and the z
  // limits can be typed.
  if (!threeD) {
    ListBoxZ->setStyleSheet(QString());
    MinZV->setEnabled(true);
    MaxZV->setEnabled(true);
  }
  SmoothLabel->setVisible(MethodBox->currentIndex() != 1);
  SmoothIndic->setVisible(MethodBox->currentIndex() != 1);
  // The x and y intervals follow the same rule as in the Linear and Log handlers: shown for a
  // contour kind on a linear axis.
  IntervalXLabel->setVisible(!threeD && !LogX->isChecked());
  IntervalVX->setVisible(!threeD && !LogX->isChecked());
  IntervalYLabel->setVisible(!threeD && !LogY->isChecked());
  IntervalVY->setVisible(!threeD && !LogY->isChecked());
  IntervalZLabel->setVisible(!threeD);
  IntervalVZ->setVisible(!threeD);
  if (points && TableRB->isChecked()) {
    ColumnsRB->setChecked(true);
    ColumnsRBClick();
  }
  // Points offer no choice of layout, which keeps the 2-D table out of reach after the switch to
  // columns above.
  TypeBox->setVisible(!points && State.TN != 0);
}

void TContourSetup::LinesBClick() { KindControls(static_cast<int>(XYZPlotKind::Lines)); }
void TContourSetup::BandsBClick() { KindControls(static_cast<int>(XYZPlotKind::Bands)); }
void TContourSetup::GradientRBClick() { KindControls(static_cast<int>(XYZPlotKind::Gradient)); }
void TContourSetup::Plot3DRBClick() { KindControls(static_cast<int>(XYZPlotKind::Surface)); }
void TContourSetup::Plot3DPtsRBClick() { KindControls(static_cast<int>(XYZPlotKind::Points)); }

// The second method takes no smoothing, so its controls are hidden; the slider keeps its value for
// a return to the first.
void TContourSetup::MethodBoxChange() {
  const Boolean smoothing = MethodBox->currentIndex() != 1;
  SmoothLabel->setVisible(smoothing);
  SmoothIndic->setVisible(smoothing);
}

// ---- the colour variable of a 3-D surface ----

void TContourSetup::GroupBox3Click() {
  // The press on the caption switches the z list between the z column and the colour column, and
  // means something for a surface alone.
  if (!Plot3DRB->isChecked()) return;
  // Tested before the 2-D check, so the colour choice can be left whatever the layout.
  if (choosingColor_) {
    ToZMode();
    return;
  }
  if (State.is2D) return;
  // The z row and texts are saved first, because the colour variable is about to use the same list
  // and fields.
  zItem_ = ListBoxZ->currentRow();
  State.ZAxisValueItemIndex = zItem_;
  minZText_ = MinZV->text();
  maxZText_ = MaxZV->text();
  choosingColor_ = true;
  State.ChoosingColor = true;
  GroupBox3->setTitle("[ Color Variable ]");
  ListBoxZ->setStyleSheet(YellowList);
  // Until a colour column has been clicked, the list starts from the z column: with z on row 2,
  // row 2 is shown and Item[3] is 2, while colorItem_ stays -1.
  const int shown = colorItem_ >= 0 ? colorItem_ : zItem_;
  {
    const QSignalBlocker block(ListBoxZ);
    ListBoxZ->setCurrentRow(shown);
  }
  State.Item[3] = shown;
  MinMax(4);
  // MinMax(4) returns early when there is no data, before it disables the fields, so they are
  // disabled here in either case.
  MinZV->setEnabled(false);
  MaxZV->setEnabled(false);
}

// Undoes GroupBox3Click. It does nothing outside the colour choice, so callers need not test for
// it.
void TContourSetup::ToZMode() {
  if (!choosingColor_) return;
  choosingColor_ = false;
  State.ChoosingColor = false;
  GroupBox3->setTitle("[ Z-Axis Variable ]");
  ListBoxZ->setStyleSheet(QString());
  {
    // The row returns without signals and the texts come from the saved copies, so limits typed
    // for z survive a visit to the colour variable.
    const QSignalBlocker block(ListBoxZ);
    ListBoxZ->setCurrentRow(zItem_);
  }
  State.Item[2] = zItem_;
  MinZV->setText(minZText_);
  MaxZV->setText(maxZText_);
  MinZV->setEnabled(true);
  MaxZV->setEnabled(true);
}

// ---- data layout ----

void TContourSetup::ColumnsRBClick() {
  // Noted before is2D is cleared below, because the x and y scales are renewed only on a real
  // return from the 2-D layout.
  const Boolean leaving2D = State.is2D;
  for (QWidget* w : std::initializer_list<QWidget*>{ListBoxX, ListBoxY, ListBoxZ}) w->show();
  RowsBox->setVisible(State.TN != 0);
  Rows2DBox->hide();
  Cols2DBox->hide();
  XYZSetupMemory.TwoD = false;
  State.is2D = false;
  // The x and y fields still hold the table's own scales, which do not fit columns, so they are
  // replaced even with Ctrl down. A repeated click on this button leaves them alone.
  if (leaving2D) {
    MinMax(1);
    MinMax(2);
  }
  if (!IsCtrlKeyDown()) MinMax(3);
  ToZMode();
  const XYZPlotKind kind = KindOfButton(*this);
  GroupBox3->setTitle(kind == XYZPlotKind::Surface  ? "[ Z-Axis Variable ]"
                      : kind == XYZPlotKind::Points ? "Z-Axis"
                                                    : "Contour Variable");
  if (kind != XYZPlotKind::Points) LegendBox->show();
  UpdateOkEnabled();
}

void TContourSetup::TableRBClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{ListBoxX, ListBoxY, ListBoxZ}) w->hide();
  // Set before the scales are asked for, so that State answers for the table block and not for the
  // hidden lists.
  State.is2D = true;
  XYZSetupMemory.TwoD = true;
  QLineEdit* edits[2][3] = {{MinXV, MaxXV, IntervalVX}, {MinYV, MaxYV, IntervalVY}};
  for (int a = 1; a >= 0; --a) {
    const XYZScaleTexts t = State.TwoDScale(a);
    edits[a][0]->setText(QStringFromCp1252(t.Min));
    edits[a][1]->setText(QStringFromCp1252(t.Max));
    edits[a][2]->setText(QStringFromCp1252(t.Interval));
  }
  RowsBox->hide();
  // The rows carry over from the spin boxes, so a range chosen in the column layout is kept; the
  // columns come from State.
  FirstRow2D->setText(QString::number(SpinFirst->value()));
  LastRow2D->setText(QString::number(SpinLast->value()));
  FirstCol2D->setText(QString::number(State.FirstCol));
  LastCol2D->setText(QString::number(State.LastCol));
  Rows2DBox->show();
  Cols2DBox->show();
  if (!IsCtrlKeyDown()) MinMax(3);
  ToZMode();
  GroupBox3->setTitle("Z-Axis");
  // In this layout the 3-D kinds lose their legend box, and its tick with it; the contour kinds
  // get the box back.
  if (Is3DKind(KindOfButton(*this))) {
    LegendBox->setChecked(false);
    LegendBox->hide();
  } else {
    LegendBox->show();
  }
  // OK may become available here although a list has no selection, since the 2-D layout asks for a
  // table only.
  UpdateOkEnabled();
}
