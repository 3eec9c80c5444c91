/*
 * Edits the format, header and position of a table column and shows its statistics. The
 * constructor fills request_ from the column and builds the controls from it. UpdateExample writes
 * style and digits into request_ at each change and refreshes the preview, and Accept adds the
 * remaining fields on OK. The caller then reads the finished answer through Request(); nothing
 * here changes the column itself.
 */
#include "tables/ui/TFormatTableDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"

namespace {

// Pairs a caption with the style code stored in DecForm. The code travels as item data, so the
// display order is free to differ from the codes.
struct StyleItem {
  const char* Caption;
  Byte Style;
};
constexpr StyleItem Styles[] = {{"Auto format", 3}, {"Fixed decimal", 1}, {"Exponential", 0}, {"Engineering", 5},
                                {"Time", 6},        {"String", 4},        {"Hidden", 2}};
// The two arrays run in parallel and their index is the BackColorIndex of a column, so entries
// cannot be reordered without changing the colour of existing columns.
constexpr const char* ColourNames[] = {"White", "Aqua", "Gray", "Yellow", "Teal", "Fuchsia", "Lime", "Buff"};
constexpr unsigned ColourRgb[] = {0xFFFFFF, 0x00FFFF, 0xC0C0C0, 0xFFFF00, 0x008080, 0xFF00FF, 0x00FF00, 0xFFFFCE};

}  // namespace

TFormatTableDlg::TFormatTableDlg(QWidget* parent, Integer kind, Integer col, const TableSelection& sel)
    : TDlgForm(parent), kind_(kind), col_(col) {
  HelpContext = 171;
  setObjectName("FormatTableDlg");
  TTableStore* store = TableStores[kind];
  TDataLink* link = store ? store->theDataLink(col) : nullptr;
  std::string name, units;
  DecForm form;
  if (link) {
    HeaderInfo(*store, link, name, form, units);
    request_.BackColorIndex = link->BackColorIndex;
    // A column without a width of its own starts at 90.
    request_.ColWidth = link->ColWidth > 0 ? link->ColWidth : 90;
    // The first cell serves as the sample number in the group title; an empty column gives
    // NotSetValue.
    v_ = link->Data.empty() ? NotSetValue : link->Data[0];
    // Style 4 is for text, so a numeric column carrying it is offered as auto format instead.
    if (!link->isStrVar && form.Style == 4) form.Style = 3;
  }
  request_.ColNo = col;
  request_.SelRect = sel;
  // HoldForm keeps the format found on opening, while Form follows the boxes from here on.
  request_.Form = request_.HoldForm = form;
  request_.TitleStr = name;
  request_.UnitStr = units;
  setWindowTitle(QStringFromCp1252(FormatDialogCaption(kind, sel, col)));

  auto* top = new QVBoxLayout(this);
  formatGroup_ = new QGroupBox("Format");
  auto* f = new QFormLayout(formatGroup_);
  style_ = new QComboBox;
  // Hidden is offered for arrays only. Elsewhere a column that has this style is not found by
  // findData, which returns -1, and the first entry is chosen.
  for (const StyleItem& s : Styles)
    if (s.Style != 2 || kind == TableKindArrays) style_->addItem(s.Caption, s.Style);
  style_->setCurrentIndex(std::max(0, style_->findData(form.Style)));
  // The style of a string column is fixed except in Lookup tables.
  style_->setEnabled(!(link && link->isStrVar) || kind == TableKindLookup);
  digits_ = new QComboBox;
  for (int d = 0; d <= 9; ++d) digits_->addItem(QString::number(d), d);
  digits_->setCurrentIndex(std::clamp<int>(form.Digits, 0, 9));
  colour_ = new QComboBox;
  for (int i = 0; i < 8; ++i) {
    QPixmap swatch(16, 12);
    swatch.fill(QColor::fromRgb(ColourRgb[i]));
    colour_->addItem(QIcon(swatch), ColourNames[i]);
  }
  colour_->setCurrentIndex(std::clamp<Integer>(request_.BackColorIndex, 0, 7));
  width_ = new QSpinBox;
  width_->setRange(20, 240);
  width_->setValue(std::clamp<Integer>(request_.ColWidth, 20, 240));
  f->addRow("Style", style_);
  f->addRow("Digits", digits_);
  f->addRow("Background", colour_);
  f->addRow("Column width", width_);
  top->addWidget(formatGroup_);

  headerGroup_ = new QGroupBox("Column Header");
  auto* h = new QFormLayout(headerGroup_);
  title_ = new QLineEdit(QStringFromCp1252(name));
  title_->setEnabled(kind == TableKindLookup);
  units_ = new QLineEdit(QStringFromCp1252(units));
  h->addRow("Title:", title_);
  h->addRow("Units:", units_);
  top->addWidget(headerGroup_);

  positionGroup_ = new QGroupBox("Position");
  auto* p = new QFormLayout(positionGroup_);
  position_ = new QSpinBox;
  // Any position of the table, the last one included.
  position_->setRange(1, std::max<Integer>(TableCols[kind], 1));
  position_->setValue(col);
  p->addRow("Move to column number", position_);
  top->addWidget(positionGroup_);

  auto* statsGroup = new QGroupBox("Statistics");
  auto* s = new QFormLayout(statsGroup);
  const char* labels[] = {"Sum:", "Average:", "Std. Dev:", "Minimum:", "Maximum:"};
  for (int i = 0; i < 5; ++i) {
    stats_[i] = new QLabel;
    s->addRow(labels[i], stats_[i]);
  }
  top->addWidget(statsGroup);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  auto* del = new QPushButton("Delete");
  auto* cancel = new QPushButton("Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(del);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  ok->setDefault(true);
  // A selection counts as several only when it spans more than one column: Left 2 and Right 4 do,
  // Left 2 and Right 2 do not. Header and position belong to a single column and are hidden then.
  const bool several = !sel.Empty() && sel.Left < sel.Right;
  del->setVisible((kind == TableKindParametric || kind == TableKindLookup) && !several);
  if (several) {
    headerGroup_->hide();
    positionGroup_->hide();
  }
  connect(ok, &QPushButton::clicked, this, &TFormatTableDlg::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Ends with DeleteResult and bypasses Accept, so the caller must tell this result from OK;
  // title, units, position, colour and width are not taken over.
  connect(del, &QPushButton::clicked, this, [this] { done(DeleteResult); });
  connect(style_, &QComboBox::currentIndexChanged, this, &TFormatTableDlg::UpdateExample);
  connect(digits_, &QComboBox::currentIndexChanged, this, &TFormatTableDlg::UpdateExample);
  // The boxes were filled before their signals were connected, so the first preview and statistics
  // need this call. It uses the groups and labels, which must all exist by now.
  UpdateExample();
}

void TFormatTableDlg::UpdateExample() {
  request_.Form.Style = static_cast<Byte>(style_->currentData().toInt());
  request_.Form.Digits = static_cast<SmallInt>(digits_->currentData().toInt());
  const Byte st = request_.Form.Style;
  const bool hidden = st == 2;
  // Digits have a meaning for exponential, fixed, engineering and time only.
  digits_->setEnabled(st == 0 || st == 1 || st == 5 || st == 6);
  colour_->setVisible(!hidden);
  width_->setVisible(!hidden);
  // The test for several columns is repeated here, otherwise changing the style would bring the
  // hidden position group back.
  positionGroup_->setVisible(!hidden && !(request_.SelRect.Left < request_.SelRect.Right && !request_.SelRect.Empty()));
  // For an array, hiding is presented as deleting the column. In the numeric preview an unset
  // sample is replaced by 987.654321; the factor 0.9999 lets a slightly rounded NotSetValue count
  // as unset too.
  if (hidden)
    formatGroup_->setTitle("Delete Column");
  else if (st == 4)
    formatGroup_->setTitle("Format");
  else
    formatGroup_->setTitle(QStringFromCp1252("Format: " + FormatNumber(request_.Form, v_ >= 0.9999L * NotSetValue ? 987.654321L : v_)));
  TTableStore* store = TableStores[kind_];
  // Cleared first so that no old figure remains when there are too few values.
  for (QLabel* l : stats_) l->clear();
  if (!store) return;
  DecForm shown = request_.Form;
  // Time, string and hidden do not suit sums and averages, so the statistics use a plain number
  // format while request_ keeps the chosen style.
  if (shown.Style == 6 || shown.Style == 4 || shown.Style == 2) shown = DecForm{1, 3};
  const ColumnStatistics c = ColumnStats(*store, col_);
  if (c.Count >= 1) {
    std::string sum = FormatNumber(shown, c.Sum);
    // \xB1 is the plus-minus sign in code page 1252, which the conversion below expects.
    if (store->ShowUncertainty && c.SumUncertainty > 0) sum += "\xB1" + FormatNumber(shown, c.SumUncertainty);
    stats_[0]->setText(QStringFromCp1252(sum));
    stats_[1]->setText(QStringFromCp1252(FormatNumber(shown, c.Average)));
  }
  // One value gives a sum and an average; deviation, minimum and maximum appear from two values
  // on.
  if (c.Count >= 2) {
    stats_[2]->setText(QStringFromCp1252(FormatNumber(shown, c.StdDev)));
    stats_[3]->setText(QStringFromCp1252(FormatNumber(shown, c.Minimum)));
    stats_[4]->setText(QStringFromCp1252(FormatNumber(shown, c.Maximum)));
  }
}

// Style and digits are already in request_ through UpdateExample. The title is taken for Lookup
// tables only; other kinds keep the name read on opening.
void TFormatTableDlg::Accept() {
  request_.UnitStr = Cp1252FromQString(units_->text());
  if (kind_ == TableKindLookup) {
    request_.TitleStr = TrimText(Cp1252FromQString(title_->text()));
    // Answering Yes to the warning returns to the dialog to shorten the header, any other answer
    // accepts it as it is.
    if (LookupHeaderTooLong(request_.TitleStr, request_.UnitStr) &&
        ShowAlert(MessageTextWith(578, {"30"}), 6, true) == mrYes)
      return;
  }
  request_.ColNo = position_->value();
  request_.BackColorIndex = colour_->currentIndex();
  request_.ColWidth = width_->value();
  MarkTablesChanged();
  accept();
}
