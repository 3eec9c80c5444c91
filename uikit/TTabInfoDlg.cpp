#include "uikit/TTabInfoDlg.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/DestructiveQuestions.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "plots/PlotTemplates.h"
#include "plots/PlotWindowState.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TMarkGroupBox.h"

namespace {

constexpr Integer ButtonFace = static_cast<Integer>(0xFF00000Fu);
Integer LastTableSaveFilter = 1;

QColor ColourOf(Integer bgr, const QPalette& palette) {
  if (bgr == ButtonFace) return palette.color(QPalette::Button);
  return QColorFromBGR(bgr);
}

}  // namespace

TTabInfoDlg::TTabInfoDlg(QWidget* parent, PlotTabActions plotActions)
    : TDlgForm(parent), plotActions_(std::move(plotActions)) {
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
  descriptionEdit_->setObjectName("DescriptionEdit");
  descriptionEdit_->setFixedHeight(descriptionEdit_->fontMetrics().lineSpacing() * 4 + 12);
  g->addWidget(descriptionEdit_);
  doPrintCB_ = new QCheckBox("Print Description when printing table");
  g->addWidget(doPrintCB_);
  top->addWidget(group);

  auto* animation = new TMarkGroupBox("[ ] Time Sequence Display");
  animation->setObjectName("Animation");
  animation_ = animation;
  animation_->setToolTip("Click to switch the time sequence display on or off");
  auto* a = new QHBoxLayout(animation_);
  a->addWidget(new QLabel("slow"));
  animationInterval_ = new QSlider(Qt::Horizontal);
  animationInterval_->setObjectName("AnimationInterval");
  animationInterval_->setRange(1, 100);
  animationInterval_->setValue(20);
  animationInterval_->setTickPosition(QSlider::NoTicks);
  a->addWidget(animationInterval_, 1);
  a->addWidget(new QLabel("fast"));
  loopCB_ = new QCheckBox("Loop");
  loopCB_->setObjectName("LoopCB");
  a->addWidget(loopCB_);
  top->addWidget(animation_);
  templateBox_ = new QGroupBox("Plot Templates");
  templateBox_->setObjectName("PlotTemplateBox");
  auto* t = new QHBoxLayout(templateBox_);
  auto* saveTemplate = new QPushButton("Save Template");
  saveTemplate->setObjectName("SaveTemplateBtn");
  auto* loadTemplate = new QPushButton("Apply Template");
  loadTemplate->setObjectName("LoadTemplateBtn");
  t->addWidget(saveTemplate);
  t->addWidget(loadTemplate);
  top->addWidget(templateBox_);
  animation_->hide();
  templateBox_->hide();
  animation->Clicked = [this] {
    Animate = Animate != 0 ? 0 : 1;
    if (Animate != 0 && loopCB_->isChecked()) Animate = 2;
    ShowAnimateCaptions(true);
  };
  connect(animationInterval_, &QSlider::valueChanged, this, [this](int position) {
    Animate = loopCB_->isChecked() ? 2 : 1;
    ShowAnimateCaptions(false);
    AInterval = position;
  });
  connect(saveTemplate, &QPushButton::clicked, this, [this] { SaveTemplateClick(); });
  connect(loadTemplate, &QPushButton::clicked, this, [this] { LoadTemplateBtnClick(); });

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  auto* duplicate = new QPushButton("Duplicate");
  auto* save = new QPushButton("&Save");
  auto* del = new QPushButton("Delete");
  auto* cancel = new QPushButton("Cancel");
  ok->setObjectName("OKBtn");
  duplicate->setObjectName("DuplicateBtn");
  save->setObjectName("SaveBtn");
  del->setObjectName("Delete");
  cancel->setObjectName("CancelBtn");
  saveBtn_ = save;
  for (QPushButton* b : {ok, duplicate, save, del, cancel}) buttons->addWidget(b);
  top->addLayout(buttons);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The loop box alone decides between once and looping.
    if (isPlotWindow && Animate != 0) Animate = loopCB_->isChecked() ? 2 : 1;
    done(QDialog::Accepted);
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (templates_ && templates_->HasBackup()) templates_->Cancel();
    done(2);
  });
  connect(duplicate, &QPushButton::clicked, this, [this] { done(DuplicateResult); });
  connect(colourBox_, &QPushButton::clicked, this, [this] {
    QColor c = ColourOf(tabColor_, palette());
    if (!ModalDialogs().ChooseColor(this, c, colourBox_->mapToGlobal(QPoint(0, colourBox_->height())))) return;
    tabColor_ = BGRFromQColor(c);
    ShowColour();
  });
  connect(del, &QPushButton::clicked, this, [this] {
    if (TN == 2 && Modified) {
      if (AskBeforeDestroying(MessageTextWith(762, {FileName.substr(0, 120)}), 5, true) != mrYes) return;
    }
    ClearCompiledModel(1);
    MarkTablesChanged();
    done(DeleteResult);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    if (isPlotWindow) {
      if (plotActions_.Save) plotActions_.Save(*this);
      done(SaveResult);
      return;
    }
    if (!SaveTable) {
      done(SaveResult);
      return;
    }
    static const char* const filter =
        "Data only (*.txt)|*.txt|Column names and data (*.txt)|*.txt|ZOV Lookup File Format (*.txt)|*.txt|"
        "ZOV Lookup Table Format (*.lkt)|*.lkt|Data only (*.csv)|*.csv|";
    Integer index = LastTableSaveFilter;
    if (Ext == ".LKT") index = 4;
    if (Ext == ".CSV") index = 5;
    const QString chosen =
        ModalDialogs().SaveFileName(this, "Save Table as", QString(), QStringFromCp1252(Title()), filter, "txt", index);
    if (!chosen.isEmpty()) {
      FileName = NameFromQString(chosen);
      // The chosen file's extension tells the writer's format; a text file
      // keeps the filter that was offered.
      const QString lower = chosen.toLower();
      const Integer used = lower.endsWith(".lkt") ? 4 : lower.endsWith(".csv") ? 5 : (index == 4 || index == 5 ? 1 : index);
      SaveTable(FileName, used == 2 || used == 3, used == 3);
      LastTableSaveFilter = used;
      Modified = false;
    }
    done(SaveResult);
  });
}

void TTabInfoDlg::Fill(const std::string& caption, const std::string& title, const std::string& description,
                       Integer position, Integer positions, Boolean printDescription, Integer tabColor) {
  setWindowTitle(QStringFromCp1252(caption));
  HelpContext = isPlotWindow ? 7 : 6;
  titleEdit_->setText(QStringFromCp1252(title));
  titleEdit_->setEnabled(TN != 3);
  descriptionEdit_->setPlainText(QStringFromCp1252(description));
  spinPos_->setMaximum(std::max<Integer>(positions, 1));
  spinPos_->setValue(position);
  spinPos_->setEnabled(positions > 1);
  doPrintCB_->setChecked(printDescription);
  doPrintCB_->setText(isPlotWindow ? "Print Description when printing plot" : "Print Description when printing table");
  tabColor_ = tabColor;
  ShowColour();
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  const Boolean boxes = isPlotWindow && !RunningDistributable && !(first && first->PlotType == Plot3D);
  animation_->setVisible(boxes);
  templateBox_->setVisible(boxes);
  if (!boxes) {
    if (isPlotWindow) Animate = 0;
    HelpContext = 6;
    return;
  }
  if (Animate > 2) Animate = 0;
  loopCB_->setChecked(Animate == 2);
  // The bar's own range bounds the speed; setting it switches nothing on.
  {
    const QSignalBlocker quiet(animationInterval_);
    animationInterval_->setValue(std::clamp<Integer>(AInterval, 1, 100));
  }
  AInterval = animationInterval_->value();
  ShowAnimateCaptions(true);
  templates_ = std::make_unique<PlotTemplateSession>(
      PlotTemplateHost{plotActions_.ResizePlotRect, plotActions_.ResizeWindow, [this] { RepaintPlot(); }});
}

TTabInfoDlg::~TTabInfoDlg() = default;

Boolean TTabInfoDlg::PlotBoxesShown() const { return !animation_->isHidden(); }

void TTabInfoDlg::ShowAnimateCaptions(Boolean saveButtonToo) {
  animation_->SetMarkedTitle(Animate != 0 ? "[X] Time Sequence Display" : "[ ] Time Sequence Display");
  if (saveButtonToo) saveBtn_->setText(Animate != 0 ? "Movie" : "&Save");
}

void TTabInfoDlg::RepaintPlot() {
  if (plotActions_.Repaint) plotActions_.Repaint();
}

void TTabInfoDlg::SaveTemplateClick() {
  const QString chosen = ModalDialogs().SaveFileName(this, "Save ZOV Plot Template ", QString(), QString(),
                                                     "ZOV Plot Template (*.ZPT)|*.ZPT", "ZPT");
  if (chosen.isEmpty()) return;
  const std::string path = NameFromQString(chosen);
  if (const std::int32_t code = SavePlotTemplate(path)) {
    ShowIOError(code, path);
    return;
  }
  RepaintPlot();
  if (isPlotWindow && Animate != 0) Animate = loopCB_->isChecked() ? 2 : 1;
  done(QDialog::Accepted);
}

void TTabInfoDlg::LoadTemplateBtnClick() {
  const QString chosen = ModalDialogs().OpenFileName(this, "Apply Plot Template", QString(),
                                                     "ZOV Plot Template File(.ZPT)|*.ZPT", "ZPT");
  if (chosen.isEmpty() || !templates_) return;
  std::string message;
  if (!templates_->Apply(NameFromQString(chosen), message) && !message.empty()) ShowAlert(message, 4, true);
}

void TTabInfoDlg::ShowColour() {
  const QColor c = ColourOf(tabColor_, palette());
  colourBox_->setStyleSheet(QString("background-color: %1").arg(c.name()));
  QPalette p = titleEdit_->palette();
  p.setColor(QPalette::Base, c);
  titleEdit_->setPalette(p);
}

std::string TTabInfoDlg::Title() const { return Cp1252FromQString(titleEdit_->text()); }
std::string TTabInfoDlg::Description() const {
  return Cp1252FromQString(descriptionEdit_->toPlainText()).substr(0, 255);
}
Integer TTabInfoDlg::Position() const { return spinPos_->value(); }
Boolean TTabInfoDlg::PrintDescription() const { return doPrintCB_->isChecked(); }
