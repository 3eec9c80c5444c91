/*
 * Builds four dialogs that leave the user's choice in public members or, for tab stops, in the
 * editor itself. Each constructor makes the widgets, fills the list and connects the buttons; the
 * accepting handler stores the result before accept(), so the caller can read it once the dialog
 * has closed. A refused OK leaves the dialog open and the result members as they were. In the tab
 * dialog the list lines are the data: they are parsed back in the unit shown on the Units button,
 * so lines and caption must change together.
 */
#include "uikit/ReportDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "platform/CodePage1252.h"
#include "reports/ReportMarks.h"

namespace {
constexpr Integer ReportDialogsHelpContext = 155;

void WarningSound(Integer& beeps) {
  ++beeps;
  PlaySoundNo(ActiveFormatInfo.Sounds[1]);
}

QString FromCp1252(const std::string& s) { return QString::fromStdU16String(Cp1252ToUtf16(s)); }

// The list takes the width; the column beside it ends in the dialog's buttons.
// Returns the dialog's layout for what goes below both.
QVBoxLayout* ListBesideColumn(QDialog* dialog, QListWidget* list, QVBoxLayout* side, QDialogButtonBox* buttons) {
  // The stretch has to precede the buttons to hold them at the foot of the column.
  side->addStretch();
  side->addWidget(buttons);
  auto* top = new QHBoxLayout;
  top->addWidget(list, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(top);
  return layout;
}

// Points per document pixel (documents are laid out at 96 per inch).
constexpr double PointsPerPixel = 0.75;

}  // namespace

// ---- Insert Variable ----

TInsertVarintoRTFDlg::TInsertVarintoRTFDlg(QWidget* parent) : TDlgForm(parent) {
  HelpContext = ReportDialogsHelpContext;
  setObjectName("InsertVarintoRTFDlg");
  setWindowTitle("Insert Variable");
  ListBox1 = new QListWidget(this);
  HideArrayElmtsCB = new QCheckBox("Hide array variables", this);
  auto* group = new QGroupBox("Insertion Type", this);
  NameBox = new QCheckBox("Name", group);
  ValueBox = new QCheckBox("Value", group);
  UnitsBox = new QCheckBox("Units", group);
  // All on at the start, so that OK works at once; with none checked OKClick refuses.
  for (QCheckBox* box : {NameBox, ValueBox, UnitsBox}) box->setChecked(true);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(NameBox);
  groupLayout->addWidget(ValueBox);
  groupLayout->addWidget(UnitsBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* side = new QVBoxLayout;
  side->addWidget(group);
  QVBoxLayout* layout = ListBesideColumn(this, ListBox1, side, buttons);
  layout->addWidget(HideArrayElmtsCB);
  connect(HideArrayElmtsCB, &QCheckBox::toggled, this, [this] { FillList(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { OKClick(); });
  // Runs after the check box exists, because FillList reads it.
  FillList();
  resize(360, 320);
}

void TInsertVarintoRTFDlg::FillList() {
  ListBox1->clear();
  if (MainBlock == nullptr) return;
  // Entries count from 1, so the last usable index is size - 1. An empty AlphaVar gives -1 and the
  // loop does not run.
  const Integer count = std::min<Integer>(MainBlock->NAlphaVar, static_cast<Integer>(MainBlock->AlphaVar.size()) - 1);
  for (Integer k = 1; k <= count; ++k) {
    const Integer varNo = MainBlock->AlphaVar[static_cast<std::size_t>(k)];
    // The number must fit both NVars and the vector before it is used as an index; an entry that
    // does not is skipped and the rest still listed.
    if (varNo < 1 || varNo > MainBlock->NVars || static_cast<std::size_t>(varNo) >= MainBlock->Variable.size()) continue;
    const VariableRec* v = MainBlock->Variable[static_cast<std::size_t>(varNo)];
    if (v == nullptr || v->InUse == -9) continue;
    const std::string name(v->Name.view());
    if (name.empty() || name[0] == '@') continue;
    // An array element is known by its closing bracket: X[1] is left out while X stays.
    if (HideArrayElmtsCB->isChecked() && name.back() == ']') continue;
    auto* item = new QListWidgetItem(FromCp1252(name), ListBox1);
    // Rows do not match variable numbers, since the list follows AlphaVar and skips entries, so
    // each line carries its own number.
    item->setData(Qt::UserRole, static_cast<int>(varNo));
  }
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

void TInsertVarintoRTFDlg::OKClick() {
  // The arguments go value, name, units, which is not the order of the boxes on screen.
  const Integer style = InsertionStyleOf(ValueBox->isChecked(), NameBox->isChecked(), UnitsBox->isChecked());
  QListWidgetItem* item = ListBox1->currentItem();
  // Style 0 means there is nothing to insert, and an empty list has no current item; either way
  // the dialog stays open with a warning.
  if (style == 0 || item == nullptr) {
    WarningSound(Beeps);
    return;
  }
  InsertType = style;
  VarNo = item->data(Qt::UserRole).toInt();
  accept();
}

// ---- Paste Special ----

QString ClipboardFormatName(const QString& mimeType, Boolean showEnhMeta) {
  // Lowered once so that the comparisons below hold whatever case the source used.
  const QString m = mimeType.toLower();
  if (m == "text/plain") return "Text";
  if (m == "application/x-qt-image") return "BitMap";
  if (m == "image/png") return "PNG picture";
  if (m == "image/x-wmf" || m == "image/wmf") return "Picture";
  if (m == "image/bmp" || m == "image/x-bmp") return "Device Independent Bitmap";
  // With the flag off the name is empty, which makes the Paste Special list skip the format.
  if (m == "image/x-emf" || m == "image/emf") return showEnhMeta ? "Enhanced metafile" : QString();
  // Several MIME types share one label, so the list can show the same line twice; the stored
  // format string tells them apart.
  if (m == "text/rtf" || m == "application/rtf" || m == "text/richtext") return "Formatted Text (RTF)";
  if (m == "text/html") return "Formatted Text (HTML)";
  if (m == "application/x-zov-equations") return "Text including ZOV codes";
  return {};
}

TPasteSpecialDlg::TPasteSpecialDlg(const QMimeData* data, Boolean showEnhMeta, QWidget* parent) : TDlgForm(parent) {
  HelpContext = ReportDialogsHelpContext;
  setObjectName("PasteSpecialDlg");
  setWindowTitle("Select clipboard format to paste");
  ListBox1 = new QListWidget(this);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* paste = buttons->addButton("Paste", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox1);
  layout->addWidget(buttons);
  // Null data is treated as no formats, which leaves the list empty and Paste disabled.
  const QStringList formats = data ? data->formats() : QStringList();
  for (qsizetype i = 0; i < formats.size(); ++i) {
    const QString name = ClipboardFormatName(formats[i], showEnhMeta);
    if (name.isEmpty()) continue;
    auto* item = new QListWidgetItem(name, ListBox1);
    // The index counts the formats not offered too: with text/uri-list first and text/plain
    // second, the line "Text" carries 1, not 0.
    item->setData(Qt::UserRole, static_cast<int>(i));
    item->setData(Qt::UserRole + 1, formats[i]);
  }
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  paste->setEnabled(ListBox1->count() > 0);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Without a current line the dialog stays open and FormatNo stays -1.
    if (QListWidgetItem* item = ListBox1->currentItem()) {
      FormatNo = item->data(Qt::UserRole).toInt();
      Format = item->data(Qt::UserRole + 1).toString();
      accept();
    }
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(320, 220);
}

// ---- Set Tab Positions ----

TSetTabsDlg::TSetTabsDlg(QTextEdit* rtf, QWidget* parent) : TDlgForm(parent), rtf_(rtf) {
  HelpContext = ReportDialogsHelpContext;
  setObjectName("SetTabsDlg");
  setWindowTitle("Set Tab Positions");
  ListBox1 = new QListWidget(this);
  Edit1 = new QLineEdit(this);
  Units = new QPushButton("in", this);
  Units->setFlat(true);
  Units->setToolTip("Click to switch between inches and centimetres");
  AddButton = new QPushButton("Add", this);
  RemoveButton = new QPushButton("Remove", this);
  Message = new QLabel(this);
  Message->setWordWrap(true);
  Message->setStyleSheet("color: #a00000");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* entry = new QHBoxLayout;
  entry->addWidget(Edit1, 1);
  entry->addWidget(Units);
  auto* side = new QVBoxLayout;
  side->addLayout(entry);
  side->addWidget(AddButton);
  side->addWidget(RemoveButton);
  QVBoxLayout* layout = ListBesideColumn(this, ListBox1, side, buttons);
  layout->addWidget(Message);
  // The lines are written in inches to agree with the button's starting caption. Without an editor
  // the list starts empty and OKClick applies nothing.
  if (rtf_ != nullptr)
    for (Double points : TabStopsPoints(*rtf_)) ListBox1->addItem(QString::fromStdString(TabPositionText(points, false)));
  connect(Units, &QPushButton::clicked, this, [this] { UnitsClick(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { AddClick(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // The stops reach the editor only here, so Cancel leaves its text as it was.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    OKClick();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ListBox1->clearSelection();
  // Sets the starting state of Add and Remove, which otherwise follow changes of the text and the
  // selection.
  UpdateButtons();
  resize(340, 260);
}

std::vector<Double> TSetTabsDlg::TabStopsPoints(QTextEdit& rtf) {
  std::vector<Double> points;
  // Qt holds positions in pixels: 96 times 0.75 gives 72 points, one inch.
  for (const QTextOption::Tab& t : rtf.textCursor().blockFormat().tabPositions())
    points.push_back(t.position * PointsPerPixel);
  return points;
}

// The caption is the sole record of the unit, so the button's text must stay exactly "in" or "cm".
Boolean TSetTabsDlg::Centimetres() const { return Units->text() == "cm"; }

void TSetTabsDlg::UpdateButtons() {
  AddButton->setEnabled(!Edit1->text().trimmed().isEmpty());
  RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TSetTabsDlg::UnitsClick() {
  const bool toCm = !Centimetres();
  // The caption changes first, so from here on Centimetres() names the new unit while the lines
  // still hold the old one; toCm tells which conversion applies.
  Units->setText(toCm ? "cm" : "in");
  for (int i = 0; i < ListBox1->count(); ++i) {
    Double v = 0;
    // A line that does not parse keeps its text. For the others, 1 inch becomes 72 points, and
    // 2.54 cm becomes 72 points as well.
    if (!ParseTabPosition(ListBox1->item(i)->text().toStdString(), v)) continue;
    // The value in points, then shown in the new unit.
    const Double points = toCm ? v * 72.0 : v * 72.0 / 2.54;
    ListBox1->item(i)->setText(QString::fromStdString(TabPositionText(points, toCm)));
  }
}

void TSetTabsDlg::AddClick() {
  const QString text = Edit1->text().trimmed();
  if (text.isEmpty()) return;
  Message->clear();
  // A position already listed with the same text is not added again; the field is emptied as after
  // a successful add.
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->text() == text) {
      Edit1->clear();
      return;
    }
  Double v = 0;
  // Both limits are the same length: 22 * 2.54 = 55.88.
  const Double limit = Centimetres() ? 55.88 : 22.0;  // the widest page the editor lays out
  // Parsing comes first, so v is compared only once it has been read.
  if (!ParseTabPosition(text.toStdString(), v) || v <= 0 || v > limit) {
    WarningSound(Beeps);
    // Quotes at most 30 characters of the input, so a long paste cannot swell the message.
    Message->setText(QString("\"%1\" is no tab position: type a number above 0 and up to %2 %3.")
                         .arg(text.left(30))
                         .arg(limit)
                         .arg(Centimetres() ? "cm" : "in"));
    Edit1->selectAll();
    return;
  }
  // Finds the place that keeps the list ascending: adding 3 to 1, 2, 4 stops at index 2, before
  // the 4. The listed values and v are in the same unit, so they compare directly.
  int at = 0;
  while (at < ListBox1->count()) {
    Double listed = 0;
    if (!ParseTabPosition(ListBox1->item(at)->text().toStdString(), listed)) {
      WarningSound(Beeps);
      // takeItem hands the item over to the caller, hence the delete. The index stays put because
      // the next line has moved into its place.
      delete ListBox1->takeItem(at);
      continue;
    }
    if (listed > v) break;
    ++at;
  }
  ListBox1->insertItem(at, text);
  // Emptying the field also disables Add, through the textChanged connection.
  Edit1->clear();
}

void TSetTabsDlg::RemoveClick() {
  // selectedItems returns its own list of pointers, so removing lines does not disturb the loop.
  // The row is looked up for each item because earlier removals shift the ones below.
  for (QListWidgetItem* item : ListBox1->selectedItems()) delete ListBox1->takeItem(ListBox1->row(item));
  UpdateButtons();
}

void TSetTabsDlg::OKClick() {
  if (rtf_ == nullptr) return;
  QList<QTextOption::Tab> tabs;
  for (int i = 0; i < ListBox1->count(); ++i) {
    Double v = 0;
    if (!ParseTabPosition(ListBox1->item(i)->text().toStdString(), v)) continue;
    // The division turns points into the document's pixels: 72 / 0.75 = 96. This undoes the factor
    // in TabStopsPoints.
    tabs.append(QTextOption::Tab(TabPositionPoints(v, Centimetres()) / PointsPerPixel, QTextOption::LeftTab));
  }
  QTextCursor cursor = rtf_->textCursor();
  // Holds nothing but the tab stops, so the merge keeps alignment and margins. The new list
  // replaces the old stops as a whole.
  QTextBlockFormat format;
  format.setTabPositions(tabs);
  cursor.mergeBlockFormat(format);
}

// ---- Select Plot ----

TSelectPlotDlg::TSelectPlotDlg(const std::vector<std::string>& captions, QWidget* parent) : TDlgForm(parent) {
  HelpContext = ReportDialogsHelpContext;
  setObjectName("SelectPlotDlg");
  setWindowTitle("Select Plot");
  ListBox1 = new QListWidget(this);
  AutoUpdateCB = new QCheckBox("Automatic Update", this);
  AutoUpdateCB->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox1);
  layout->addWidget(AutoUpdateCB);
  layout->addWidget(buttons);
  // Captions go in unsorted, because PlotNo is worked out from the row.
  for (const std::string& c : captions) ListBox1->addItem(FromCp1252(c));
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // With no row selected, as in an empty list, OK does nothing and the dialog stays open.
    if (ListBox1->currentRow() < 0) return;
    // Plots count from 1, so the first row gives 1; after Cancel the value is still -1.
    PlotNo = ListBox1->currentRow() + 1;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(280, 240);
}
