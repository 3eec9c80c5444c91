/*
 * Lets the user choose what to print and runs the job to the printer, to a PDF file or as a
 * preview. The constructor sets a check box for each tag of PrintSectionOrder from the sections
 * given, and a click on a kind with several items opens a selection list. RunJob checks the page
 * range, copies the settings into shared globals, builds a target and has RunPrintJob call
 * PrintSections, starting over after each Back. PrintSections walks the boxes in order and builds
 * the macro line, which RunJob records after a successful print.
 */
#include "uikit/TPrintDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/TPreviewDlg.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {
constexpr Integer PrintHelpContext = 18;

const char* SectionCaption(Integer tag) {
  switch (tag) {
    case 7: return "Diagram";
    case 1: return "Equations";
    case 5: return "Formatted Equations";
    case 2: return "Solution";
    case 8: return "Arrays";
    case 3: return "Residuals";
    case 4: return "Parametric Tables";
    case 6: return "Lookup Tables";
    case 9: return "Plots";
    case 12: return "Report";
    case 10: return "Integral Tables";
    default: return "";
  }
}

// The kinds made up of items, whose box can show that some but not all are chosen. The other
// captions (1, 3, 5 and 12) are plain on or off.
bool ThreeState(Integer tag) { return tag == 7 || tag == 2 || tag == 8 || tag == 4 || tag == 6 || tag == 9 || tag == 10; }

Qt::CheckState StateOf(Integer cbState) {
  return cbState == 0 ? Qt::Unchecked : cbState == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

// The box is offered when the window has text and there is a hook to print it; an unset hook
// counts as no report.
bool ReportAvailable() { return ReportWindowHasTextHook && ReportWindowHasTextHook() && PrintReportWindowHook; }

}  // namespace

std::function<bool(PrintSection&)> DiagramPrintSectionHook;

// Used when the equations come directly after the diagram: they print without line numbers,
// whatever the dialog's box says.
void PrintEquationsAfterDiagram(const std::function<void()>& print) {
  ScopedValue<Byte> exactly(ActiveFormatInfo.PrintExactly, 4);
  ScopedValue<Boolean> lineNumbers(PrintWithLineNumbers, false);
  print();
}

TPrintDlg::TPrintDlg(std::vector<PrintSection> sections, QWidget* parent)
    : QDialog(parent), sections_(std::move(sections)) {
  setObjectName("PrintDlg");
  setProperty("HelpContext", PrintHelpContext);
  // A caller may leave the diagram out; the hook then fills the section in. If it answers false,
  // nothing is added and the diagram's box ends up disabled.
  if (!Section(7) && DiagramPrintSectionHook) {
    PrintSection diagram;
    diagram.Tag = 7;
    if (DiagramPrintSectionHook(diagram)) sections_.push_back(std::move(diagram));
  }
  setWindowTitle("Print");
  PageNumber = 0;
  PagePrinted = true;
  PreviewMode = false;
  PreviewTargetPage = 0;

  auto* boxes = new QGroupBox(this);
  auto* grid = new QGridLayout(boxes);
  int row = 0;
  for (Integer tag : PrintSectionOrder) {
    auto* box = new QCheckBox(SectionCaption(tag), boxes);
    box->setObjectName(QString(SectionCaption(tag)).remove(' '));
    box->setTristate(ThreeState(tag));
    boxes_[std::size_t(tag)] = box;
    // Six boxes to a column: row 5 is the last of column 0, and row 6 lands at the top of column
    // 1.
    grid->addWidget(box, row % 6, row / 6);
    ++row;
    // clicked comes from the user, not from setCheckState, so setting a box in code never opens
    // the selection list.
    if (ThreeState(tag))
      connect(box, &QCheckBox::clicked, this, [this, tag] { KindClick(tag); });
  }
  LineNumbersCB = new QCheckBox("with line numbers", boxes);
  LineNumbersCB->setObjectName("LineNumbersCB");
  // This cell would be the twelfth box's, so it is free while PrintSectionOrder has at most eleven
  // tags.
  grid->addWidget(LineNumbersCB, 5, 1);

  PageB = new QCheckBox("Page breaks", this);
  PageB->setObjectName("PageB");
  PrintColorCB = new QCheckBox("Print in color", this);
  PrintColorCB->setObjectName("PrintColorCB");
  SpinCopy = new QSpinBox(this);
  SpinCopy->setObjectName("SpinCopy");
  SpinCopy->setRange(1, 999);
  auto* range = new QGroupBox("Page Range", this);
  AllRB = new QRadioButton("All", range);
  AllRB->setObjectName("AllRB");
  PagesRB = new QRadioButton("Pages", range);
  PagesRB->setObjectName("PagesRB");
  PageRangeEdit = new QLineEdit("1-99", range);
  PageRangeEdit->setObjectName("PageRangeEdit");
  PageRangeEdit->setMaxLength(255);
  auto* rangeLayout = new QGridLayout(range);
  rangeLayout->addWidget(AllRB, 0, 0);
  rangeLayout->addWidget(PagesRB, 1, 0);
  rangeLayout->addWidget(PageRangeEdit, 1, 1);
  // textEdited reports typing, not setText, so filling in the stored range further down does not
  // switch from All to Pages.
  connect(PageRangeEdit, &QLineEdit::textEdited, this, [this] { PagesRB->setChecked(true); });
  // Selecting text in the field also means Pages, but the focus test leaves out selection changes
  // made while the dialog is being set up.
  connect(PageRangeEdit, &QLineEdit::selectionChanged, this, [this] {
    if (PageRangeEdit->hasFocus()) PagesRB->setChecked(true);
  });
  PrinterListBox = new QComboBox(this);
  PrinterListBox->setObjectName("PrinterListBox");
  PrinterListBox->addItems(AvailablePrinterNames());
  PrinterListBox->setCurrentText(QStringFromCp1252(ProgramPrinterName()));
  // Connected after the list is filled and its current name set, so opening the dialog selects no
  // printer. A later change is passed on at once, without waiting for Print.
  connect(PrinterListBox, &QComboBox::currentTextChanged, this,
          [](const QString& name) { SelectProgramPrinter(Cp1252FromQString(name)); });

  OKBtn = new QPushButton("Print", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  PreviewButton = new QPushButton("Preview", this);
  PreviewButton->setObjectName("PreviewButton");
  UnselectBtn = new QPushButton("Unselect All", this);
  UnselectBtn->setObjectName("UnselectBtn");
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(UnselectBtn, &QPushButton::clicked, this, [this] { UnselectBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });

  auto* options = new QGridLayout;
  options->addWidget(new QLabel("Printer:", this), 0, 0);
  options->addWidget(PrinterListBox, 0, 1, 1, 2);
  options->addWidget(new QLabel("Copies:", this), 1, 0);
  options->addWidget(SpinCopy, 1, 1);
  options->addWidget(PageB, 2, 0, 1, 2);
  options->addWidget(PrintColorCB, 3, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {OKBtn, PreviewButton, UnselectBtn, CancelBtn}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(boxes, 0, 0, 1, 2);
  layout->addLayout(buttons, 0, 2, 2, 1);
  layout->addLayout(options, 1, 0);
  layout->addWidget(range, 1, 1);

  // The activation: the boxes from what the main window offers.
  SpinCopy->setValue(1);
  PrintColorCB->setChecked(ActiveFormatInfo.PrintColor);
  PageRangeEdit->setText(PageRangeText.empty() ? QString("1-99") : QStringFromCp1252(PageRangeText));
  (PrintAllPages ? AllRB : PagesRB)->setChecked(true);
  LineNumbersCB->setChecked(PrintWithLineNumbers);
  for (Integer tag : PrintSectionOrder) {
    QCheckBox* box = boxes_[std::size_t(tag)];
    if (tag == 12) {
      const bool report = ReportAvailable();
      box->setEnabled(report);
      box->setChecked(report);
      continue;
    }
    const PrintSection* s = Section(tag);
    box->setEnabled(s && s->Enabled);
    // A kind that was not supplied or is disabled gets a clear box, and PrintSections passes over
    // clear boxes.
    if (!s || !s->Enabled) {
      box->setCheckState(Qt::Unchecked);
      continue;
    }
    if (ThreeState(tag)) box->setCheckState(StateOf(PrintSelectionState(s->Items)));
    else box->setChecked(s->Checked);
  }
  // Connected after the box got its first state, so that setting does not reach the hook; the line
  // after this connection refreshes the window for a box that starts checked.
  connect(boxes_[12], &QCheckBox::toggled, this, [](bool on) {
    if (on && RefreshReportWindowHook) RefreshReportWindowHook();
  });
  if (boxes_[12]->isChecked() && RefreshReportWindowHook) RefreshReportWindowHook();
  progress_ = std::make_unique<TPrintProgressDlg>(this);
}

TPrintDlg::~TPrintDlg() = default;

QCheckBox* TPrintDlg::Box(Integer tag) const { return tag >= 0 && tag < 14 ? boxes_[std::size_t(tag)] : nullptr; }

// The result points into sections_ and holds only until that vector grows; the constructor adds
// the diagram before it takes a pointer it goes on using.
PrintSection* TPrintDlg::Section(Integer tag) {
  for (PrintSection& s : sections_)
    if (s.Tag == tag) return &s;
  return nullptr;
}

void TPrintDlg::SetKindState(Integer tag) {
  if (const PrintSection* s = Section(tag)) boxes_[std::size_t(tag)]->setCheckState(StateOf(PrintSelectionState(s->Items)));
}

void TPrintDlg::KindClick(Integer tag) {
  PrintSection* s = Section(tag);
  if (!s || !s->Enabled) return;
  const std::size_t n = s->Items.size();
  if (n == 0) return;
  if (n < 2) {
    // One item: the box is its flag.
    if (s->Items[0].Selected) *s->Items[0].Selected = !*s->Items[0].Selected;
    // Qt has already moved the three-state box on by the time the click arrives. Reading the state
    // back from the flag makes the box agree with what will print.
    SetKindState(tag);
    return;
  }
  TPrintSelectDlg list(tag, s->Items, this);
  ModalDialogs().Execute(list);
  // The list works on the section's own items, and its cbState replaces whatever state the click
  // left on the box.
  boxes_[std::size_t(tag)]->setCheckState(StateOf(list.cbState));
}

// Kinds with several items keep their item flags. Their cleared box is enough to keep them from
// printing.
void TPrintDlg::UnselectBtnClick() {
  for (Integer tag : PrintSectionOrder) boxes_[std::size_t(tag)]->setCheckState(Qt::Unchecked);
  // A kind's only item follows its box.
  for (PrintSection& s : sections_)
    if (s.Items.size() == 1 && s.Items[0].Selected) *s.Items[0].Selected = false;
}

// The dialog closes after a successful print alone; a refused, failed or cancelled job leaves it
// open with its choices. A preview leaves it open in every case.
void TPrintDlg::OKBtnClick() {
  if (RunJob(false)) accept();
}

void TPrintDlg::PreviewButtonClick() { RunJob(true); }

bool TPrintDlg::RunJob(Boolean preview) {
  // The progress poll and the preview's loop both process events during a job, so a second start
  // could arrive here while the first is running.
  if (IsPrinting) return false;
  ClearErrorState();
  PrintAllPages = AllRB->isChecked();
  // Choosing All empties the stored text, and the next dialog then offers "1-99" again. A range is
  // cut to 255 characters, the limit of the edit field.
  PageRangeText = PrintAllPages ? std::string() : Cp1252FromQString(PageRangeEdit->text().trimmed()).substr(0, 255);
  // The whole range is checked before anything prints.
  if (!PrintAllPages && !CheckPageRange(PageRangeText)) {
    PreviewMode = false;
    // The text is taken out before the error state is cleared, as it is needed for the alert.
    const std::string text = ErrorText.str();
    ClearErrorState();
    ShowAlert(text, 0, true);
    return false;
  }
  std::string pdf;
  if (!preview && ProgramPrinterIsPdf()) {
    // A file name already set is used without asking. Cancel in the file dialog ends the run
    // before a target exists, though the page range above is already stored.
    pdf = PrintFileName();
    if (pdf.empty()) {
      const QString chosen = ModalDialogs().SaveFileName(this, "Print", QString(), QStringFromCp1252(OfferedPdfName()),
                                                         "PDF files (*.pdf)", "pdf");
      if (chosen.isEmpty()) return false;
      pdf = QFile::encodeName(chosen).toStdString();
    }
  }
  PrintCopies = SpinCopy->value();
  ActiveFormatInfo.PrintColor = PrintColorCB->isChecked();
  PrintWithLineNumbers = LineNumbersCB->isChecked();
  // An abort left over from an earlier job would otherwise stop this one at its first section.
  progress_->Reset();
  if (!preview) progress_->show();
  PreviewTargetPage = 0;
  // Built for the first preview and kept for later ones. Its Cancel just raises Aborted;
  // PrintSections stops when it next tests the flag.
  if (preview && !preview_) {
    preview_ = std::make_unique<TPreviewDlg>(this);
    preview_->OnCancel = [this] { Aborted = true; };
  }
  PrintOutcome outcome = PrintOutcome::Printed;
  std::unique_ptr<TQtPrintTarget> target;
  // One pass does for a print; in a preview each Back adds another. The target is declared outside
  // the loop because the failure text is read from it afterwards.
  for (;;) {
    PreviewMode = preview;
    if (preview) {
      auto p = std::make_unique<TPreviewPrintTarget>(ProgramPrinter());
      p->OnShow = [this](TPreviewPrintTarget& t) { preview_->WaitEvent(t); };
      preview_->StartRun();
      target = std::move(p);
    } else {
      target = std::make_unique<TQtPrintTarget>(ProgramPrinter(), pdf);
    }
    outcome = RunPrintJob(*target, PrintJobTitle(), [&](TQtPrintTarget&) {
      PrintSections();
      // Runs inside the job once the sections are through, so a page shown after this has Next off
      // and "Done" on the Cancel button.
      if (preview) preview_->SetLastPage();
    });
    if (preview && outcome == PrintOutcome::Printed && PreviewCommand == 99) {
      // Back: the job again, shown from the page before.
      const Integer shown = static_cast<TPreviewPrintTarget&>(*target).ShownPage;
      // Back on page 4 runs the job again towards page 3; on page 1 the target stays 1. The
      // command must return to 0, since with 99 left in place WaitEvent would return at once and
      // PrintSections would print nothing.
      PreviewTargetPage = std::max<Integer>(shown - 1, 1);
      PreviewCommand = 0;
      continue;
    }
    break;
  }
  PreviewMode = false;
  PreviewTargetPage = 0;
  progress_->hide();
  if (preview_) preview_->hide();
  if (outcome != PrintOutcome::Printed) {
    // A preview that could not be opened has a message of its own; the other outcomes get their
    // text from the target.
    const std::string text = outcome == PrintOutcome::NotOpened && preview ? GetMessageText(PreviewFailedMessage)
                                                                             : PrintOutcomeText(outcome, *target);
    ShowAlert(text, 0, true);
    return false;
  }
  // A preview is not a print: only a printed job is recorded.
  if (!preview && MacroRecording) RecordMacroLine(macroLine_);
  return true;
}

// Prints the checked sections in the order of PrintSectionOrder. It runs once per pass of RunJob,
// so the macro line starts afresh here and a Back does not double its entries.
void TPrintDlg::PrintSections() {
  PageBreaks = PageB->isChecked();
  Aborted = false;
  macroLine_ = "PRINT ";
  bool printedBefore = false;
  Integer previous = 0;  // the section printed last
  for (Integer tag : PrintSectionOrder) {
    if (!Aborted) Aborted = progress_->Aborted();
    if (Aborted) break;
    QCheckBox* box = boxes_[std::size_t(tag)];
    PrintChoice[tag] = 0;
    if (box->checkState() == Qt::Unchecked) continue;
    PrintChoice[tag] = 1;
    // The break goes before the second and later sections, so the job does not begin with an empty
    // page.
    if (printedBefore && PageBreaks) NewPrintPage();
    printedBefore = true;
    // Gives the section handled before this one and stores the present tag for the next turn. The
    // equations need it: before is 7 when the diagram came directly ahead of them.
    const Integer before = std::exchange(previous, tag);
    // After Cancel or Back in the preview the walk goes on to fill PrintChoice, but prints no
    // more.
    if (PreviewCommand > 1) continue;
    if (tag == 12) {
      AdvancePrintLines(1);
      if (PrintReportWindowHook) PrintReportWindowHook();
      continue;
    }
    PrintSection* s = Section(tag);
    if (!s || !s->Print) continue;
    switch (tag) {
      case 7: {
        // Alone: no other section and no hot area chosen, so a tall diagram
        // is not followed by an empty page.
        bool others = false;
        for (Integer t : PrintSectionOrder)
          if (t != 7 && boxes_[std::size_t(t)]->isEnabled() && boxes_[std::size_t(t)]->checkState() != Qt::Unchecked)
            others = true;
        // Item 0 is the diagram itself, so the search for chosen hot areas starts at 1.
        for (std::size_t i = 1; i < s->Items.size(); ++i)
          if (s->Items[i].Selected && *s->Items[i].Selected) others = true;
        bool printed = false;
        if (!s->Items.empty() && s->Items[0].Selected && *s->Items[0].Selected) {
          s->Print(others ? 0 : -1);
          AdvancePrintLines(1);
          printed = true;
        }
        for (std::size_t i = 1; i < s->Items.size() && !Aborted && PreviewCommand <= 1; ++i) {
          if (!s->Items[i].Selected || !*s->Items[i].Selected) continue;
          // Breaks fall between the pieces: with item 0 off and items 1 and 2 chosen, a single new
          // page comes, before item 2.
          if (printed) NewPrintPage();
          // The loop's test saw no Cancel, so one found here was given during NewPrintPage; the
          // next piece must not be drawn.
          if (PreviewMode && PreviewCommand == 2) {
            Aborted = true;
            break;
          }
          s->Print(Integer(i));
          printed = true;
        }
        macroLine_ += " Diag";
        break;
      }
      case 1:
        if (before == 7) PrintEquationsAfterDiagram([s] { s->Print(-1); });
        else s->Print(-1);
        AdvancePrintLines(1);
        macroLine_ += " Equ";
        break;
      case 3:
        // The calls with -1 print a section as a whole; the kinds with items pass the item's
        // index, counted from 0.
        s->Print(-1);
        AdvancePrintLines(1);
        macroLine_ += " Res";
        break;
      case 5:
        s->Print(-1);
        AdvancePrintLines(1);
        macroLine_ += " For";
        break;
      case 2:
        for (std::size_t i = 0; i < s->Items.size() && PreviewCommand <= 1; ++i)
          if (s->Items[i].Selected && *s->Items[i].Selected) {
            s->Print(Integer(i));
            macroLine_ += " Sol";
          }
        break;
      case 9:
        for (std::size_t j = 0; j < s->Items.size() && PreviewCommand <= 1; ++j)
          if (s->Items[j].Selected && *s->Items[j].Selected) {
            s->Print(Integer(j));
            AdvancePrintLines(1);
            // Macro numbers count from 1 and include items not chosen: with just the third plot
            // selected, the line gets " PLOT3".
            macroLine_ += " PLOT" + std::to_string(j + 1);
          }
        break;
      case 4:
      case 6:
      case 8:
      case 10:
        for (std::size_t j = 0; j < s->Items.size() && !Aborted && PreviewCommand <= 1; ++j) {
          if (!s->Items[j].Selected || !*s->Items[j].Selected) continue;
          AdvancePrintLines(1);
          // A table starts on a new page when few lines are left; the page
          // number bounds the loop on pages too short for the rule.
          const Integer page = PageNumber;
          while (CurrentLine >= LinesPerPage - 7 && PageNumber == page && PreviewCommand <= 1) AdvancePrintLines(1);
          s->Print(Integer(j));
          const std::string n = std::to_string(j + 1);
          // The second item of tag 4 adds " PAR2" and that of tag 6 " LOOK2"; tag 10 adds " Int"
          // without a number.
          macroLine_ += tag == 4 ? " PAR" + n : tag == 6 ? " LOOK" + n : tag == 8 ? " Arr" + n : std::string(" Int");
        }
        break;
      default: break;
    }
  }
}
