/*
 * Shows and edits the properties of one tab, and ends with a result code that tells the caller
 * what to do. The caller sets the public fields, calls Fill, runs the dialog modally and then
 * reads the getters. OK and Duplicate merely close with their code, while Delete first asks about
 * unsaved changes where needed and drops the compiled model. Save for a table runs the file dialog
 * here and writes through the SaveTable callback. The chosen colour lives in tabColor_, and
 * ShowColour brings the controls in line with it.
 */
#include "tables/ui/TTabInfoDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// Stands for the palette's button colour, so ColourOf tests for it before it splits a value into
// bytes.
constexpr Integer ButtonFace = static_cast<Integer>(0xFF00000Fu);
// Counted from 1 and shared by all dialogs of the run, so a save proposes the form used last.
Integer LastTableSaveFilter = 1;

// Red is the lowest byte: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
QColor ColourOf(Integer bgr, const QPalette& palette) {
  if (bgr == ButtonFace) return palette.color(QPalette::Button);
  const auto c = static_cast<unsigned>(bgr);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

TTabInfoDlg::TTabInfoDlg(QWidget* parent) : TDlgForm(parent) {
  setWindowTitle("TabInfoDlg");
  setObjectName("TabInfoDlg");
  HelpContext = 6;
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Title"), 0, 0);
  titleEdit_ = new QLineEdit;
  titleEdit_->setMaxLength(255);
  grid->addWidget(titleEdit_, 0, 1, 1, 3);
  grid->addWidget(new QLabel("Position"), 1, 0);
  spinPos_ = new QSpinBox;
  spinPos_->setRange(1, 999);
  grid->addWidget(spinPos_, 1, 1);
  grid->addWidget(new QLabel("Color"), 1, 2);
  colourBox_ = new QPushButton;
  colourBox_->setFixedWidth(50);
  grid->addWidget(colourBox_, 1, 3);
  top->addLayout(grid);
  auto* group = new QGroupBox("Description (Optional)");
  auto* g = new QVBoxLayout(group);
  descriptionEdit_ = new QPlainTextEdit;
  g->addWidget(descriptionEdit_);
  doPrintCB_ = new QCheckBox("Print Description when printing table");
  g->addWidget(doPrintCB_);
  top->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  auto* duplicate = new QPushButton("Duplicate");
  auto* save = new QPushButton("&Save");
  auto* del = new QPushButton("Delete");
  auto* cancel = new QPushButton("Cancel");
  for (QPushButton* b : {ok, duplicate, save, del, cancel}) buttons->addWidget(b);
  top->addLayout(buttons);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // 2 differs from Accepted and from the Save, Duplicate and Delete results, so a cancel cannot be
  // taken for one of them.
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(duplicate, &QPushButton::clicked, this, [this] { done(DuplicateResult); });
  connect(colourBox_, &QPushButton::clicked, this, [this] {
    // The picker starts from the present colour and changes c; when it returns false, tabColor_
    // stays as it was.
    QColor c = ColourOf(tabColor_, palette());
    if (!ModalDialogs().ChooseColor(this, c, colourBox_->mapToGlobal(QPoint(0, colourBox_->height())))) return;
    // The reverse of ColourOf: red 255, green 128, blue 0 packs to 0x0080FF.
    tabColor_ = static_cast<Integer>(c.red() | (c.green() << 8) | (c.blue() << 16));
    ShowColour();
  });
  connect(del, &QPushButton::clicked, this, [this] {
    // Kind 2 is the Lookup table, whose unsaved changes would be lost; any answer but Yes keeps
    // the dialog open.
    if (TN == 2 && Modified) {
      if (ShowAlert(MessageTextWith(762, {FileName.substr(0, 120)}), 5, true) != mrYes) return;
    }
    ClearCompiledModel(1);
    MarkTablesChanged();
    done(DeleteResult);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    // A plot, or a caller without a writer, gets the result code alone and does the saving itself.
    if (isPlotWindow || !SaveTable) {
      done(SaveResult);
      return;
    }
    static const char* const filter =
        "Data only (*.txt)|*.txt|Column names and data (*.txt)|*.txt|ZOV Lookup File Format (*.txt)|*.txt|"
        "ZOV Lookup Table Format (*.lkt)|*.lkt|Data only (*.csv)|*.csv|";
    // The index counts the filter's entries from 1. The first three share .txt, so a table that
    // came from an .lkt or .csv file overrides the last choice.
    Integer index = LastTableSaveFilter;
    if (Ext == ".LKT") index = 4;
    if (Ext == ".CSV") index = 5;
    const QString chosen =
        ModalDialogs().SaveFileName(this, "Save Table as", QString(), QStringFromCp1252(Title()), filter, "txt", index);
    if (!chosen.isEmpty()) {
      FileName = Cp1252FromQString(chosen);
      // The chosen file's extension tells the writer's format; a text file
      // keeps the filter that was offered.
      const QString lower = chosen.toLower();
      // With index at 2, data.csv gives 5 and data.txt stays 2; with index at 4, data.txt falls
      // back to 1.
      const Integer used = lower.endsWith(".lkt") ? 4 : lower.endsWith(".csv") ? 5 : (index == 4 || index == 5 ? 1 : index);
      // Column names go with forms 2 and 3, the lookup layout with 3; for 4 and 5 both flags are
      // false and the path's extension is what tells the form.
      SaveTable(FileName, used == 2 || used == 3, used == 3);
      LastTableSaveFilter = used;
      Modified = false;
    }
    // A cancelled file dialog ends here too, so SaveResult does not prove that a file was written.
    done(SaveResult);
  });
}

// Reads isPlotWindow and TN, so both must be set before the call.
void TTabInfoDlg::Fill(const std::string& caption, const std::string& title, const std::string& description,
                       Integer position, Integer positions, Boolean printDescription, Integer tabColor) {
  setWindowTitle(QStringFromCp1252(caption));
  HelpContext = isPlotWindow ? 7 : 6;
  titleEdit_->setText(QStringFromCp1252(title));
  // Kind 3, the Arrays table, keeps its name.
  titleEdit_->setEnabled(TN != 3);
  descriptionEdit_->setPlainText(QStringFromCp1252(description));
  // The maximum comes before the value, because a spin box cuts a value to its range: with a
  // maximum of 2, position 5 would become 2.
  spinPos_->setMaximum(std::max<Integer>(positions, 1));
  spinPos_->setValue(position);
  spinPos_->setEnabled(positions > 1);
  doPrintCB_->setChecked(printDescription);
  doPrintCB_->setText(isPlotWindow ? "Print Description when printing plot" : "Print Description when printing table");
  tabColor_ = tabColor;
  ShowColour();
}

void TTabInfoDlg::ShowColour() {
  const QColor c = ColourOf(tabColor_, palette());
  colourBox_->setStyleSheet(QString("background-color: %1").arg(c.name()));
  // The title field takes the tab's colour as its background too.
  QPalette p = titleEdit_->palette();
  p.setColor(QPalette::Base, c);
  titleEdit_->setPalette(p);
}

std::string TTabInfoDlg::Title() const { return Cp1252FromQString(titleEdit_->text()); }
std::string TTabInfoDlg::Description() const {
  // One byte per character in this code page, so a text of 300 characters keeps its first 255.
  return Cp1252FromQString(descriptionEdit_->toPlainText()).substr(0, 255);
}
Integer TTabInfoDlg::Position() const { return spinPos_->value(); }
Boolean TTabInfoDlg::PrintDescription() const { return doPrintCB_->isChecked(); }
