/*
 * Edits the error bars of one curve on one axis: a constant absolute or relative uncertainty, or
 * values from a table column, for the upper and the lower side. The constructor builds two like
 * panels told apart by a tag, 1 for upper and 2 for lower, and SideOf turns a tag into that
 * panel's controls. FormActivate loads the curve's settings into them, the change handlers cascade
 * from table kind to table to column, and OKBtnClick writes the choices back. EditErrorBars must
 * set the curve, the axis and the point count before FormActivate runs.
 */
#include "plots/ui/TErrorBarDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "plots/ErrorBars.h"
#include "uikit/QtConversions.h"
#include "tables/TableStore.h"
#include "plots/ui/SetupTableKinds.h"
#include "uikit/WindowHost.h"
#include "uikit/ModalDialogs.h"
#include "plots/PlotSetup.h"

namespace {

// HalfWidth is the width of one side: the form is 274 wide with one panel shown and 548 with both.
constexpr int HalfWidth = 274, FormHeight = 330, ButtonWidth = 75;
constexpr Integer ErrorBarHelpContext = 425;

// The not-set marker of an empty cell (and a NaN) is no value.
std::optional<Extended> CellValue(Extended v) {
  // A ratio instead of an equality test, so that a marker slightly changed by rounding still
  // counts: the marker itself gives 1, which is above 0.99999.
  if (std::isnan(v) || v / NotSetValue > 0.99999L) return std::nullopt;
  return v;
}

TTableStore* StoreWithTables(Integer kind) {
  // The range is checked before the array is indexed, so kind 0, which ChosenKind returns for no
  // choice, gives null.
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  return s && !s->Tables.empty() ? s : nullptr;
}

}  // namespace

TErrorBarDlg::TErrorBarDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("ErrorBarDlg");
  setWindowTitle("Specify Error Bar Information for ");
  HelpContext = ErrorBarHelpContext;
  // Builds one panel and returns its controls as a tuple. Its order must match both std::tie lists
  // below, where two controls of the same type could be swapped without a compile error.
  auto side = [this](int x, int tag, const char* caption, const char* prefix) {
    auto* group = new QGroupBox(caption, this);
    group->setGeometry(x + 6, 6, HalfWidth - 12, 272);
    const QString p = prefix;
    auto* abs = new QRadioButton("Absolute uncertainty =", group);
    abs->setObjectName(p + "AbsoluteRB");
    abs->setGeometry(10, 24, 150, 20);
    auto* absEdit = new QLineEdit(group);
    absEdit->setObjectName(p + "AbsEdit");
    absEdit->setGeometry(162, 22, 88, 22);
    auto* rel = new QRadioButton("Relative uncertainty =", group);
    rel->setObjectName(p + "RelativeRB");
    rel->setGeometry(10, 52, 150, 20);
    auto* relEdit = new QLineEdit(group);
    relEdit->setObjectName(p + "RelEdit");
    relEdit->setGeometry(162, 50, 88, 22);
    auto* table = new QRadioButton("Set uncertainty to values in table", group);
    table->setObjectName(p + "TableRB");
    table->setGeometry(10, 80, 240, 20);
    auto* box = new QGroupBox("Table", group);
    box->setObjectName(tag == 1 ? "PTableBox" : "MTableBox");
    box->setGeometry(10, 104, 240, 136);
    auto* which = new QComboBox(box);
    which->setObjectName(tag == 1 ? "WhichTableBox" : "MWhichTableBox");
    which->setMaxVisibleItems(4);
    which->setProperty("Tag", tag);
    which->setGeometry(8, 20, 224, 22);
    auto* id = new QComboBox(box);
    id->setObjectName(tag == 1 ? "TableIDBox" : "MTableIDBox");
    id->setProperty("Tag", tag);
    id->setGeometry(8, 46, 224, 22);
    auto* list = new QListWidget(box);
    list->setObjectName(tag == 1 ? "ListBox1" : "ListBox2");
    list->setProperty("Tag", tag);
    list->setGeometry(8, 72, 224, 56);
    // The edits follow the longer caption, whatever the font.
    const int label = std::max(abs->sizeHint().width(), rel->sizeHint().width());
    // The group is 262 wide, so the edit starts at 182 at the latest and keeps 68 pixels. With a
    // label of 150 it starts at 10 + 150 + 4 = 164, is 86 wide, and the button shrinks to 152.
    const int editLeft = std::min(10 + label + 4, group->width() - 80);
    for (auto [button, edit] : {std::pair{abs, absEdit}, std::pair{rel, relEdit}}) {
      button->resize(editLeft - 12, button->height());
      edit->setGeometry(editLeft, edit->y(), group->width() - 12 - editLeft, 22);
    }
    // A change of choice toggles two buttons, one off and one on; only the one switched on updates
    // the panel.
    connect(abs, &QRadioButton::toggled, this, [this, tag](bool on) { if (on) KindClick(tag); });
    connect(rel, &QRadioButton::toggled, this, [this, tag](bool on) { if (on) KindClick(tag); });
    connect(table, &QRadioButton::toggled, this, [this, tag](bool on) { if (on) KindClick(tag); });
    // Filling a combo box changes its index too; filling_ keeps that from starting the cascade
    // halfway through.
    connect(which, &QComboBox::currentIndexChanged, this, [this, tag] { if (!filling_) WhichTableBoxChange(tag); });
    connect(id, &QComboBox::currentIndexChanged, this, [this, tag] { if (!filling_) TableIDBoxChange(tag); });
    return std::tuple{group, box, abs, absEdit, rel, relEdit, table, which, id, list};
  };
  std::tie(UpperGB, PTableBox, PAbsoluteRB, PAbsEdit, PRelativeRB, PRelEdit, PTableRB, WhichTableBox, TableIDBox,
           ListBox1) = side(0, 1, "Uncertainty Value", "P");
  UpperGB->setObjectName("UpperGB");
  std::tie(LowerGB, MTableBox, MAbsoluteRB, MAbsEdit, MRelativeRB, MRelEdit, MTableRB, MWhichTableBox, MTableIDBox,
           ListBox2) = side(HalfWidth, 2, "Lower Uncertainty Value", "M");
  LowerGB->setObjectName("LowerGB");
  IdenticalCB = new QCheckBox("Identical upper and lower values", UpperGB);
  IdenticalCB->setObjectName("IdenticalCB");
  IdenticalCB->setGeometry(10, 246, 240, 20);
  IdenticalCB->setChecked(true);
  // Connected to clicked, not toggled, so setChecked in FormActivate does not come here;
  // FormActivate sets the layout itself.
  connect(IdenticalCB, &QCheckBox::clicked, this, [this] { IdenticalCBClick(); });

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  LowerGB->hide();
  setFixedSize(HalfWidth, FormHeight);
  PlaceButtons();
}

// Any tag but 2 gives the upper side. The controls are listed in the order of Side's members.
TErrorBarDlg::Side TErrorBarDlg::SideOf(int tag) const {
  if (tag == 2) return {MAbsoluteRB, MRelativeRB, MTableRB, MAbsEdit, MRelEdit, MWhichTableBox, MTableIDBox, ListBox2};
  return {PAbsoluteRB, PRelativeRB, PTableRB, PAbsEdit, PRelEdit, WhichTableBox, TableIDBox, ListBox1};
}

// Works from the form's present width, so it must follow each setFixedSize. At 274 Cancel lands at
// 169 and OK at 82; at 548 they land at 443 and 356.
void TErrorBarDlg::PlaceButtons() {
  const int top = FormHeight - 40;
  CancelBtn->setGeometry(width() - ButtonWidth - 30, top, ButtonWidth, 26);
  OKBtn->setGeometry(CancelBtn->x() - ButtonWidth - 12, top, ButtonWidth, 26);
}

// Enables just the controls that belong to the checked button; the others keep their contents
// while disabled.
void TErrorBarDlg::KindClick(int tag) {
  const Side s = SideOf(tag);
  const bool table = s.Table->isChecked();
  s.AbsEdit->setEnabled(s.Absolute->isChecked());
  s.RelEdit->setEnabled(s.Relative->isChecked());
  s.List->setEnabled(table);
  s.WhichTable->setEnabled(table);
  s.TableID->setEnabled(table);
}

// The kind comes from the item's data, not its index, because kinds without tables are left out of
// the box. Returns 0 when nothing is chosen.
Integer TErrorBarDlg::ChosenKind(int tag) const {
  const QComboBox* which = SideOf(tag).WhichTable;
  return which->currentIndex() >= 0 ? which->currentData().toInt() : 0;
}

// Loads the curve in two passes: first the buttons, constants and layout, then the table choices.
// Does nothing without a curve.
void TErrorBarDlg::FormActivate() {
  PlotInfoRec* c = aPlotInfoPtr;
  if (!c) return;
  const Integer a = std::clamp<Integer>(Axis, 1, 2);
  const DecForm form{1, 4};
  // Every edit starts with a formatted zero; below, only the one matching the stored kind receives
  // the stored constant.
  for (QLineEdit* e : {PAbsEdit, PRelEdit, MAbsEdit, MRelEdit}) e->setText(QStringFromCp1252(FormatValue(form, 0)));
  for (int tag : {1, 2}) {
    const ErrorBarSide side = tag == 1 ? ErrorBarSide::Upper : ErrorBarSide::Lower;
    const Integer e = ErrorBarEntry(a, side);
    const Side s = SideOf(tag);
    // The shown kind picks the button, while the constants below go by the stored
    // ErrorBarButtonNo.
    const SmallInt kind = ShownErrorBarKind(*c, a, side);
    // The buttons' own handlers run only on a change: run the side's anyway.
    (kind == ErrorBarRelative ? s.Relative : kind == ErrorBarColumn ? s.Table : s.Absolute)->setChecked(true);
    KindClick(tag);
    if (c->ErrorBarButtonNo[e] == ErrorBarAbsolute)
      s.AbsEdit->setText(QStringFromCp1252(FormatValue(form, c->UncertValueConst[e])));
    if (c->ErrorBarButtonNo[e] == ErrorBarRelative)
      s.RelEdit->setText(QStringFromCp1252(FormatValue(form, c->UncertValueConst[e])));
  }
  IdenticalCB->setChecked(c->IdenticalUpperandLowerUncertainty);
  LowerGB->setVisible(!IdenticalCB->isChecked());
  UpperGB->setTitle(IdenticalCB->isChecked() ? "Uncertainty Value" : "Upper Uncertainty Value");
  setFixedSize(IdenticalCB->isChecked() ? HalfWidth : 2 * HalfWidth, FormHeight);
  PlaceButtons();
  setWindowTitle("Specify Error Bar Information for " + QStringFromCp1252(c->AxisName[a - 1].str()));

  for (int tag : {1, 2}) {
    const Integer e = ErrorBarEntry(a, tag == 1 ? ErrorBarSide::Upper : ErrorBarSide::Lower);
    const Side s = SideOf(tag);
    filling_ = true;
    s.WhichTable->clear();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) {
      if (!StoreWithTables(kind)) continue;
      const QString caption = QStringFromCp1252(TableWindowExists(kind) ? WindowHost()->TableWindowCaption(kind)
                                                                        : TableKindName(kind).str());
      s.WhichTable->addItem(caption.isEmpty() ? QStringFromCp1252(TableKindName(kind).str()) : caption,
                            static_cast<int>(kind));
    }
    // Falls back to the first kind in the box when the stored one has no tables now, and to no
    // choice when the box is empty.
    const int at = s.WhichTable->findData(static_cast<int>(c->ErrorBarTableNo[e]));
    s.WhichTable->setCurrentIndex(at >= 0 ? at : s.WhichTable->count() > 0 ? 0 : -1);
    filling_ = false;
    const Integer kind = ChosenKind(tag);
    TTableStore* store = StoreWithTables(kind);
    // The store is not null in this branch, because the box holds only kinds that StoreWithTables
    // accepted.
    if (kind == TableKindParametric || kind == TableKindLookup) {
      filling_ = true;
      s.TableID->clear();
      for (const MultipleTableRec* t : store->Tables) s.TableID->addItem(QStringFromCp1252(t->Name.str()));
      s.TableID->show();
      // Table IDs count from 1 and the box from 0, so ID 3 selects index 2; an ID out of range
      // selects the first table.
      const Integer id = c->ErrorBarTableIDNo[e];
      s.TableID->setCurrentIndex(id >= 1 && id <= s.TableID->count() ? static_cast<int>(id - 1) : 0);
      filling_ = false;
      TableIDBoxChange(tag);
    } else {
      s.TableID->hide();
      if (kind == TableKindIntegral && store && store->Tables.size() >= 2) FillTableIDBox(tag);
      FillColumnList(tag);
    }
    // Restored last, since filling the list selects its first row. Column 3 selects row 2, 0
    // clears the choice, and a column beyond the list leaves the first row selected.
    const Integer column = c->ErrorBarColumnNo[e];
    if (column == 0) s.List->setCurrentRow(-1);
    else if (column <= s.List->count()) s.List->setCurrentRow(static_cast<int>(column - 1));
  }
}

// Hides the lower panel without clearing it, so its entries are back when the box is unticked
// again.
void TErrorBarDlg::IdenticalCBClick() {
  const bool identical = IdenticalCB->isChecked();
  LowerGB->setVisible(!identical);
  UpperGB->setTitle(identical ? "Uncertainty Value" : "Upper Uncertainty Value");
  setFixedSize(identical ? HalfWidth : 2 * HalfWidth, FormHeight);
  PlaceButtons();
}

void TErrorBarDlg::WhichTableBoxChange(int tag) {
  FillTableIDBox(tag);
  FillColumnList(tag);
}

// Makes the table the selected one of its kind. FillColumnList passes on only the kind, not the
// ID, so TableIDBoxChange calls this first. An ID out of range or already selected changes
// nothing.
void TErrorBarDlg::ShowTableTab(Integer kind, Integer id) {
  TTableStore* store = StoreWithTables(kind);
  if (!store || id < 1 || id > static_cast<Integer>(store->Tables.size()) || store->MultipleTableID == id) return;
  // The window's tabs count from 0, the store's tables from 1.
  if (TableWindowExists(kind))
    SelectTableWindowTab(kind, id - 1);
  else
    store->SelectTable(id);
}

void TErrorBarDlg::TableIDBoxChange(int tag) {
  const Side s = SideOf(tag);
  if (s.TableID->currentIndex() >= 0) ShowTableTab(ChosenKind(tag), s.TableID->currentIndex() + 1);
  FillColumnList(tag);
}

void TErrorBarDlg::FillTableIDBox(int tag) {
  const Side s = SideOf(tag);
  const Integer kind = ChosenKind(tag);
  TTableStore* store = StoreWithTables(kind);
  // The ID box is hidden for arrays and for a single integral table; StoreTableSide then stores ID
  // 0.
  if (!store || kind == TableKindArrays || (kind == TableKindIntegral && store->Tables.size() < 2)) {
    s.TableID->hide();
    return;
  }
  filling_ = true;
  s.TableID->clear();
  for (const MultipleTableRec* t : store->Tables) s.TableID->addItem(QStringFromCp1252(t->Name.str()));
  s.TableID->show();
  s.TableID->setCurrentIndex(0);
  filling_ = false;
  // The index was set while filling_ was on, so the handler has to be called by hand.
  TableIDBoxChange(tag);
}

void TErrorBarDlg::FillColumnList(int tag) {
  QListWidget* list = SideOf(tag).List;
  list->clear();
  const Integer kind = ChosenKind(tag);
  if (StoreWithTables(kind))
    for (const PlotSetupColumn& column : PlotSetupColumns(kind)) list->addItem(QStringFromCp1252(column.Name));
  if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
}

// On text that is no valid number, value stays as it was, the edit gets the focus with its text
// selected, a sound plays and false tells the caller to keep the dialog open.
Boolean TErrorBarDlg::ReadConstant(QLineEdit* edit, Extended& value) {
  Extended x = 0;
  if (TryParseNumber(Cp1252FromQString(edit->text()), x) && IsValidExtended(x)) {
    value = x;
    return true;
  }
  edit->setFocus();
  edit->selectAll();
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  return false;
}

// Stores the table, ID and column first, then copies the uncertainties row by row. Returns false
// only when the user declines to go on with too few rows, which is asked for the upper side alone.
Boolean TErrorBarDlg::StoreTableSide(int tag) {
  PlotInfoRec& c = *aPlotInfoPtr;
  const Integer a = std::clamp<Integer>(Axis, 1, 2);
  const ErrorBarSide side = tag == 1 ? ErrorBarSide::Upper : ErrorBarSide::Lower;
  const Side s = SideOf(tag);
  const Integer kind = ChosenKind(tag);
  // isHidden reports an explicit hide of the box itself; isVisible would also depend on its
  // parents being shown.
  const bool tabChoice = !s.TableID->isHidden() && s.TableID->currentIndex() >= 0;
  const Integer id = tabChoice ? s.TableID->currentIndex() + 1 : 0;
  if (tabChoice) ShowTableTab(kind, id);
  // The list row counts from 0 and the stored column from 1, so no selected row is stored as
  // column 0.
  StartColumnErrorBars(c, a, side,
                       {static_cast<SmallInt>(kind), static_cast<SmallInt>(id),
                        static_cast<SmallInt>(s.List->currentRow() + 1)});
  TTableStore* store = StoreWithTables(kind);
  Integer rows = 0, cols = 0;
  if (store) store->MultipleTableRowsCols(id, rows, cols);
  const Integer e = ErrorBarEntry(a, side);
  if (side == ErrorBarSide::Upper && ErrorBarRowsAvailable(rows, c.FirstRun) < NPts &&
      ShowAlert(GetMessageText(FewerUncertaintyValuesQuestion), 6, true) != mrYes)
    return false;
  const Integer column = c.ErrorBarColumnNo[e];
  // With column 0 the curve's own variable on this axis names the column whose uncertainty is
  // wanted.
  const Integer uncertaintyColumn = column != 0 ? column : c.AxisVar[a - 1];
  FillColumnErrorBars(c, a, side, rows, [&](Integer row) -> std::optional<Extended> {
    if (!store) return std::nullopt;
    // For a parametric table the negated column is asked first: column 3 reads cell column -3. If
    // that cell is not set, the value in column 3 itself is used; with column 0 there is no such
    // fallback and the row has no value.
    if (side == ErrorBarSide::Upper && kind == TableKindParametric && uncertaintyColumn > 0) {
      String255 text;
      Boolean entered = false;
      if (auto u = CellValue(store->GetMyCell(id, row, -uncertaintyColumn, text, 0, entered, 0))) return u;
    }
    return column > 0 ? CellValue(store->GetMyCellValue(id, row, column, 0)) : std::nullopt;
  });
  return true;
}

// Each plain return leaves the dialog open for a correction; only accept, or reject when there is
// no curve, closes it.
void TErrorBarDlg::OKBtnClick() {
  if (!aPlotInfoPtr) return reject();
  PlotInfoRec& c = *aPlotInfoPtr;
  const Integer a = std::clamp<Integer>(Axis, 1, 2);
  Extended x = 0;
  if (PAbsoluteRB->isChecked()) {
    if (!ReadConstant(PAbsEdit, x)) return;
    SetAbsoluteErrorBars(c, a, ErrorBarSide::Upper, x);
  } else if (PRelativeRB->isChecked()) {
    if (!ReadConstant(PRelEdit, x)) return;
    SetRelativeErrorBars(c, a, ErrorBarSide::Upper, x);
  } else if (!StoreTableSide(1)) {
    return;
  }
  // When the box is ticked, the lower panel is not read and this flag alone records the choice.
  c.IdenticalUpperandLowerUncertainty = IdenticalCB->isChecked();
  if (!IdenticalCB->isChecked()) {
    if (MAbsoluteRB->isChecked()) {
      if (!ReadConstant(MAbsEdit, x)) return;
      SetAbsoluteErrorBars(c, a, ErrorBarSide::Lower, x);
    } else if (MRelativeRB->isChecked()) {
      if (!ReadConstant(MRelEdit, x)) return;
      SetRelativeErrorBars(c, a, ErrorBarSide::Lower, x);
    } else {
      StoreTableSide(2);
    }
  }
  accept();
}

// The dialog works on the caller's curve through a pointer, so the curve must stay in place until
// Execute returns. True means the user left with OK.
Boolean EditErrorBars(QWidget* parent, PlotInfoRec& curve, Integer axis) {
  TErrorBarDlg dlg(parent);
  dlg.NPts = curve.NPts;
  dlg.Axis = axis;
  dlg.aPlotInfoPtr = &curve;
  dlg.FormActivate();
  return ModalDialogs().Execute(dlg) == QDialog::Accepted;
}

Boolean EditErrorBars(QWidget* parent, PlotInfoRec& curve) { return EditErrorBars(parent, curve, 2); }
