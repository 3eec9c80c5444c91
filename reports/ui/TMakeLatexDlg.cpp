/*
 * Shows the dialog in which the user picks the parts and page settings of a LaTeX report, then
 * writes the report and, if asked, turns it into a PDF and displays it. The constructor builds the
 * widgets and ends with FormActivate, which derives the section captions from the program's
 * present state and applies the saved settings. Clicks on captions pass through eventFilter and
 * change either switches of the dialog or the print flags of tables, plots and solution tabs,
 * which live outside it. Those flags change at once, so their first values are remembered and
 * cancelling writes them back. CreateBClick works from one snapshot of the settings and closes the
 * dialog after the last step.
 */
#include "reports/ui/TMakeLatexDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>

#include "core/DestructiveQuestions.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/UiHost.h"
#include "platform/FileNames.h"
#include "platform/Process.h"
#include "plots/records/PlotRecords.h"
#include "reports/latex/LatexSettings.h"
#include "reports/ui/LatexReportSources.h"
#include "reports/ui/LatexRun.h"
#include "uikit/TPrintSelectDlg.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/TMarkGroupBox.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/SolutionState.h"

// Starts the PDF viewer and can be replaced by another function. CreateBClick takes 0 as success
// and any other value as no viewer found; an empty function skips the display.
std::function<int(const std::string& native)> LatexOpenPdfHook = [](const std::string& native) {
  return OpenPdfInViewer(native);
};

namespace {

// Shared by the HelpContext property and the Help button, so both lead to the same topic.
constexpr Integer LatexHelpContext = 368;
// A warning with Yes and No buttons.
constexpr int ReplaceQuestionAlert = 6;

// Both marks are three characters wide. SetMark and CaptionWord rely on this: the mark and the
// space after it are the four characters that mid(4) drops, so "[X] Report" leaves "Report".
QString Mark(Boolean on) { return on ? "[X]" : "[ ]"; }

// The caption without its three-character mark.
QString CaptionWord(const TMarkGroupBox* box) { return box->MarkedTitle().mid(4); }

// Adds the "s" from two upwards, so a count of 0 keeps the singular: "[0] Plot", "[1] Plot", "[2]
// Plots".
QString Plural(const QString& word, Integer n) { return n > 1 ? word + "s" : word; }

// A kind without a case of its own counts as the integral table, here as in EmptyTableCaption and
// TableBox. A new kind needs a case in each of the three, or it would share the integral table's
// words and box.
const char* TableWord(Integer kind) {
  switch (kind) {
    case TableKindParametric: return "Parametric Table";
    case TableKindLookup: return "Lookup Table";
    case TableKindArrays: return "Arrays Table";
    default: return "Integral Table";
  }
}

// The caption of a kind that has no tables at all; as soon as there is one, TableCaption builds
// the text from the print flags instead.
const char* EmptyTableCaption(Integer kind) {
  switch (kind) {
    case TableKindParametric: return "[ ] Parametric Tables";
    case TableKindLookup: return "[ ] Lookup Table";
    case TableKindArrays: return "[ ] Array Tables";
    default: return "[ ] Integral Tables";
  }
}

// Maps a table kind to the number that TPrintSelectDlg takes as its first argument: kind 1 gives
// 4, kind 2 gives 6.
Integer TableWindowId(Integer kind) { return 2 * kind + 2; }

// Disabling the box disables the controls in it too, and eventFilter then ignores clicks on its
// caption. The section's switch thus keeps the value FormActivate gave it, as nothing here enables
// the box again.
void Grey(QGroupBox* box) {
  box->setEnabled(false);
  box->setStyleSheet("QGroupBox { color: #808080; }");
}

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The range comes before the value, because a spin box clamps a value to the range in force when
  // it is set.
  s->setRange(low, high);
  s->setValue(value);
  return s;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text, int width = 50) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setMaximumWidth(width);
  return e;
}

// The settings hold their texts in code page 1252, so what is read from a field is converted here
// and what is shown goes through QStringFromCp1252.
std::string Text(const QLineEdit* e) { return Cp1252FromQString(e->text()); }

}  // namespace

// The equations text is kept until CreateBClick hands it to the report. The document name gives
// the defaults for the file name and the title; an empty name leaves the file field empty.
TMakeLatexDlg::TMakeLatexDlg(const std::string& documentName, std::string equations, QWidget* parent)
    : QDialog(parent), equations_(std::move(equations)), documentName_(documentName) {
  setObjectName("MakeLatexDlg");
  setWindowTitle("Create LaTeX/PDF Report");
  setProperty("HelpContext", int(LatexHelpContext));

  auto* top = new QVBoxLayout(this);
  auto* files = new QGridLayout;
  files->addWidget(new QLabel("LaTeX file", this), 0, 0);
  LatexFNE = new QLineEdit(this);
  LatexFNE->setObjectName("LatexFNE");
  LatexFNE->setMinimumWidth(380);
  files->addWidget(LatexFNE, 0, 1);
  Browse = new QPushButton("Browse", this);
  Browse->setObjectName("Browse");
  files->addWidget(Browse, 0, 2);
  files->addWidget(new QLabel("Title", this), 1, 0);
  TitleE = new QLineEdit(this);
  TitleE->setObjectName("TitleE");
  files->addWidget(TitleE, 1, 1, 1, 2);
  top->addLayout(files);

  // Makes a section whose caption can be clicked. The dialog itself is the event filter, so a box
  // made without this helper does not react to clicks on its caption.
  auto group = [this](const char* name, const QString& title) {
    auto* box = new TMarkGroupBox(title, this);
    box->setObjectName(name);
    box->installEventFilter(this);
    box->setCursor(Qt::PointingHandCursor);
    return box;
  };
  auto unitButton = [this](QWidget* parent, const char* name) {
    auto* b = new QPushButton("in", parent);
    b->setObjectName(name);
    b->setMaximumWidth(36);
    return b;
  };
  // Lays out one line of controls in a box: the label first, then the widgets in the order given,
  // with the stretch at the end holding them to the left.
  auto row = [](QGroupBox* box, std::initializer_list<QWidget*> widgets, const char* label = nullptr) {
    auto* l = new QHBoxLayout(box);
    if (label) l->addWidget(new QLabel(label, box));
    for (QWidget* w : widgets) l->addWidget(w);
    l->addStretch();
  };

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  DiagramBox = group("DiagramBox", "[X] Diagram");
  DiagramWidthE = Edit(DiagramBox, "DiagramWidthE", "5.0");
  inCmPDiag = unitButton(DiagramBox, "inCmPDiag");
  row(DiagramBox, {DiagramWidthE, inCmPDiag}, "Width");
  left->addWidget(DiagramBox);

  EquationsBox = group("EquationsBox", "[X] Equations");
  {
    auto* l = new QVBoxLayout(EquationsBox);
    LineNumbersCB = new QCheckBox("Include line numbers", EquationsBox);
    LineNumbersCB->setObjectName("LineNumbersCB");
    LineNumbersCB->setChecked(true);
    NoMultipleCB = new QCheckBox("One equation per line", EquationsBox);
    NoMultipleCB->setObjectName("NoMultipleCB");
    NoMultipleCB->setChecked(true);
    CommentsSeparateCB = new QCheckBox("Comments on new line", EquationsBox);
    CommentsSeparateCB->setObjectName("CommentsSeparateCB");
    l->addWidget(LineNumbersCB);
    l->addWidget(NoMultipleCB);
    l->addWidget(CommentsSeparateCB);
    auto* j = new QHBoxLayout;
    j->addWidget(new QLabel("Justification", EquationsBox));
    LeftJB = new QRadioButton("Left ", EquationsBox);
    LeftJB->setObjectName("LeftJB");
    LeftJB->setChecked(true);
    CenterJB = new QRadioButton("Center", EquationsBox);
    CenterJB->setObjectName("CenterJB");
    j->addWidget(LeftJB);
    j->addWidget(CenterJB);
    l->addLayout(j);
  }
  left->addWidget(EquationsBox);

  SolutionBox = group("SolutionBox", "[X] Solution");
  NSolnCols = Spin(SolutionBox, "NSolnCols", 1, 8, 2);
  row(SolutionBox, {NSolnCols}, "Number of columns");
  left->addWidget(SolutionBox);
  ReportBox = group("ReportBox", "[X] Report");
  // This box has no controls to give it height. The minimum keeps the whole 22-pixel caption strip
  // that eventFilter tests inside the box.
  ReportBox->setMinimumHeight(28);
  left->addWidget(ReportBox);
  left->addStretch();
  columns->addLayout(left);

  auto* middle = new QVBoxLayout;
  // The box and the spin box are passed by reference so that the dialog's members are set here.
  // The Tag property carries the table kind to eventFilter, which passes it on to TableBoxClick.
  auto tableBox = [&](TMarkGroupBox*& box, QSpinBox*& spin, const char* name, const char* title, const char* spinName,
                      Integer tag) {
    box = group(name, title);
    box->setProperty("Tag", int(tag));
    spin = Spin(box, spinName, 1, 20, 8);
    row(box, {spin}, "Number of columns");
    middle->addWidget(box);
  };
  tableBox(ArraysBox, NArrayCols, "ArraysBox", "[X] Arrays", "NArrayCols", TableKindArrays);
  tableBox(ParTableBox, NParTableCols, "ParTableBox", "[X] Parametric Tables", "NParTableCols", TableKindParametric);
  tableBox(IntegralTableBox, NIntegralCols, "IntegralTableBox", "[X] Integral Tables", "NIntegralCols",
           TableKindIntegral);
  tableBox(LookupTableBox, NLookupCols, "LookupTableBox", "[X] Lookup Tables", "NLookupCols", TableKindLookup);
  PlotsBox = group("PlotsBox", "[X] Plots");
  PlotWidthE = Edit(PlotsBox, "PlotWidthE", "5.0");
  incmPPlot = unitButton(PlotsBox, "incmPPlot");
  row(PlotsBox, {PlotWidthE, incmPPlot}, "Width of plots");
  middle->addWidget(PlotsBox);
  middle->addStretch();
  columns->addLayout(middle);

  auto* right = new QVBoxLayout;
  auto* document = new QGroupBox("Document Settings", this);
  document->setObjectName("GroupBox1");
  {
    auto* g = new QGridLayout(document);
    g->addWidget(new QLabel("Font size", document), 0, 0);
    FontSizeV = Spin(document, "FontSizeV", 10, 12, 10);
    g->addWidget(FontSizeV, 0, 1);
    g->addWidget(new QLabel("JPG quality", document), 1, 0);
    JPGQual = Spin(document, "JPGQual", 1, 99, 75);
    g->addWidget(JPGQual, 1, 1);
    PageNoCB = new QCheckBox("Number pages", document);
    PageNoCB->setObjectName("PageNoCB");
    PageNoCB->setChecked(true);
    ColorCB = new QCheckBox("Color", document);
    ColorCB->setObjectName("ColorCB");
    g->addWidget(PageNoCB, 2, 0, 1, 2);
    g->addWidget(ColorCB, 3, 0, 1, 2);
  }
  right->addWidget(document);
  auto* margins = new QGroupBox("Margins", this);
  margins->setObjectName("Margins");
  {
    auto* g = new QGridLayout(margins);
    TextWidthE = Edit(margins, "TextWidthE", "6.5");
    TextHeightE = Edit(margins, "TextHeightE", "9");
    LeftMarginE = Edit(margins, "LeftMarginE", "1.0");
    TopMarginE = Edit(margins, "TopMarginE", "1.0");
    const std::pair<const char*, QLineEdit*> edits[] = {
        {"Text width", TextWidthE}, {"Text height", TextHeightE}, {"Left margin", LeftMarginE}, {"Top margin", TopMarginE}};
    int r = 0;
    // The counter r goes up with each pair and ends at 4, which puts the Landscape box in the row
    // below the four fields.
    for (const auto& [label, e] : edits) {
      g->addWidget(new QLabel(label, margins), r, 0);
      g->addWidget(e, r++, 1);
    }
    incmP = unitButton(margins, "incmP");
    g->addWidget(incmP, 0, 2);
    LandScapeCB = new QCheckBox("Landscape", margins);
    LandScapeCB->setObjectName("LandScapeCB");
    g->addWidget(LandScapeCB, r, 0, 1, 3);
  }
  right->addWidget(margins);
  auto* pdf = new QGroupBox("PDFLaTeX", this);
  pdf->setObjectName("GroupBox4");
  {
    auto* l = new QVBoxLayout(pdf);
    doPDFCB = new QCheckBox("Create PDF document", pdf);
    doPDFCB->setObjectName("doPDFCB");
    doPDFCB->setChecked(true);
    ShowPDFCB = new QCheckBox("Display PDF document", pdf);
    ShowPDFCB->setObjectName("ShowPDFCB");
    ShowPDFCB->setChecked(true);
    DeleteTEXCB = new QCheckBox("Delete TEX and JPG files", pdf);
    DeleteTEXCB->setObjectName("DeleteTEXCB");
    DeleteTEXCB->setChecked(true);
    ConfigureB = new QPushButton("Setup", pdf);
    ConfigureB->setObjectName("ConfigureB");
    l->addWidget(doPDFCB);
    l->addWidget(ShowPDFCB);
    l->addWidget(DeleteTEXCB);
    l->addWidget(ConfigureB);
  }
  right->addWidget(pdf);
  right->addStretch();
  columns->addLayout(right);
  top->addLayout(columns);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  CreateB = new QPushButton("Create", this);
  CreateB->setObjectName("CreateB");
  CreateB->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");
  buttons->addWidget(CreateB);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  top->addLayout(buttons);

  // The buttons and boxes are connected to clicked, which Qt emits for the user's clicks but not
  // for setChecked. Code that sets a box itself must therefore also bring dependent controls up to
  // date, as ApplySettings does for ShowPDFCB.
  connect(Browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  connect(ConfigureB, &QPushButton::clicked, this, [this] { ConfigureBClick(); });
  connect(doPDFCB, &QCheckBox::clicked, this, [this] { doPDFCBClick(); });
  connect(LandScapeCB, &QCheckBox::clicked, this, [this] { LandScapeCBClick(); });
  connect(incmP, &QPushButton::clicked, this, [this] { incmPClick(); });
  connect(inCmPDiag, &QPushButton::clicked, this, [this] { inCmPDiagClick(inCmPDiag); });
  connect(incmPPlot, &QPushButton::clicked, this, [this] { inCmPDiagClick(incmPPlot); });
  connect(CreateB, &QPushButton::clicked, this, [this] { CreateBClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(LatexHelpContext); });

  // Comes last because it writes into the widgets made above.
  FormActivate();
}

// The position is relative to the box, so y below 22 means the caption strip. A press there is
// consumed by returning true; presses further down and other events take the normal way. The Tag
// property is tested last: of the boxes that are watched, the table boxes are the ones that have
// it.
bool TMakeLatexDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* box = qobject_cast<QGroupBox*>(watched);
    // A click on a section's caption toggles it.
    if (box && box->isEnabled() && static_cast<QMouseEvent*>(event)->position().y() < 22) {
      if (box == DiagramBox) DiagramBoxClick();
      else if (box == EquationsBox) EquationsBoxClick();
      else if (box == SolutionBox) SolutionBoxClick();
      else if (box == ReportBox) ReportBoxClick();
      else if (box == PlotsBox) PlotsBoxClick();
      else if (box->property("Tag").isValid()) TableBoxClick(box->property("Tag").toInt());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TMakeLatexDlg::SetMark(TMarkGroupBox* box, Boolean on) { box->SetMarkedTitle(Mark(on) + " " + CaptionWord(box)); }

TMarkGroupBox* TMakeLatexDlg::TableBox(Integer kind) const {
  switch (kind) {
    case TableKindParametric: return ParTableBox;
    case TableKindLookup: return LookupTableBox;
    case TableKindArrays: return ArraysBox;
    default: return IntegralTableBox;
  }
}

// Stores the address of each print flag with its present value. The tables, plots and solution
// state must stay in place while the dialog is open, because CancelBtnClick writes through these
// addresses.
void TMakeLatexDlg::RememberSelections() {
  heldSelections_.clear();
  for (Integer kind = 1; kind <= NTableKinds; ++kind)
    for (MultipleTableRec* t : LatexTablesOf(kind)) heldSelections_.push_back({&t->PrintSelected, t->PrintSelected});
  for (MultiplePlotRec* p : LatexPlots()) heldSelections_.push_back({&p->PrintSelected, p->PrintSelected});
  if (TSolutionState* s = LatexSolutionState())
    for (Boolean& b : s->PrintSelected) heldSelections_.push_back({&b, b});
}

// Sets the dialog to the program's present state. The print flags are remembered first, before a
// click can change them, and the saved settings are applied last, over the defaults set here.
void TMakeLatexDlg::FormActivate() {
  isStartup_ = false;
  RememberSelections();
  const std::string tex = documentName_.empty() ? std::string() : ChangeFileExt(documentName_, ".tex");
  LatexFNE->setText(QStringFromCp1252(tex));
  std::string title = ExtractFileName(documentName_);
  // Cuts the four characters of the extension, so "MODEL.ZOV" gives the title "MODEL". A name with
  // another extension keeps it.
  if (HasFileExt(title, ".ZOV")) title.resize(title.size() - 4);
  TitleE->setText(QStringFromCp1252(title));

  // A report text of a single character counts as empty, and the section is then greyed and off.
  doReport = LatexReportWindowText().size() > 1;
  if (!doReport) Grey(ReportBox);
  SetMark(ReportBox, doReport);

  // The flag may be missing, which counts as off. A diagram without items is switched off whatever
  // the flag says.
  Boolean* flag = LatexDiagramPrintFlag();
  doDiagram = flag && *flag;
  if (!LatexDiagramHasItems()) {
    doDiagram = false;
    Grey(DiagramBox);
  }
  SetMark(DiagramBox, doDiagram);

  // Equations start switched on; ApplySettings may switch them off afterwards.
  doEquations = true;
  SetMark(EquationsBox, true);

  if (LatexModelSolved()) {
    // The value for a solution without tabs, which counts as one window. With tabs it is replaced
    // by the number of tabs selected, which may be 0.
    NSolnWindows = 1;
    SolutionBox->SetMarkedTitle("[X] Solution");
    if (LatexSolutionHasTabs()) {
      TSolutionState* s = LatexSolutionState();
      Integer n = 0;
      // Tabs and PrintSelected are separate lists, so the loop stops at the end of the shorter
      // one. SolutionBoxClick uses the same bounds and so counts the same tabs.
      for (std::size_t i = 0; i < s->Tabs.size() && i < s->PrintSelected.size(); ++i) n += s->PrintSelected[i] ? 1 : 0;
      NSolnWindows = n;
      SolutionBox->SetMarkedTitle(n == 0 ? QString("[ ] Solution")
                                   : "[" + QString::number(n) + "] Solution Window" + (n > 1 ? "s" : ""));
    }
  } else {
    NSolnWindows = 0;
    SolutionBox->SetMarkedTitle("[ ] Solution ");
    Grey(SolutionBox);
  }

  for (Integer kind : {TableKindArrays, TableKindParametric, TableKindIntegral, TableKindLookup}) {
    if (LatexTablesOf(kind).empty()) {
      TableBox(kind)->SetMarkedTitle(EmptyTableCaption(kind));
      Grey(TableBox(kind));
    } else {
      TableCaption(kind);
    }
  }

  const std::vector<MultiplePlotRec*> plots = LatexPlots();
  if (plots.empty()) {
    PlotsBox->SetMarkedTitle("[ ] Plots");
    Grey(PlotsBox);
  } else {
    Integer c = 0;
    for (MultiplePlotRec* p : plots) c += p->PrintSelected ? 1 : 0;
    // A single plot shows a mark, "[X] Plot" or "[ ] Plot"; with several the number selected
    // stands in the brackets, as in "[3] Plots".
    PlotsBox->SetMarkedTitle(plots.size() == 1 ? Mark(c == 1) + " Plot" : "[" + QString::number(c) + "] " + Plural("Plot", c));
  }

  LatexSettings s;
  // The defaults go into the record before the saved settings are loaded, because ApplySettings
  // writes s.Title back into the title field and an unset title would wipe out the one shown
  // above.
  s.TexFileName = tex;
  s.Title = title;
  LoadLatexSettings(tex, DecimalSeparator, s);
  ApplySettings(s);
}

// Copies the settings into the widgets. The TeX file name and the number of solution windows are
// not taken from the record: FormActivate has already set both from the document and the solution.
void TMakeLatexDlg::ApplySettings(const LatexSettings& s) {
  // The program's path has no field in the dialog. It is held in this member, changed by
  // ConfigureBClick and handed on by CurrentSettings.
  pdfLatexEXE = s.PdfLatexProgram;
  TitleE->setText(QStringFromCp1252(s.Title));
  DiagramWidthE->setText(QStringFromCp1252(s.DiagramWidth));
  inCmPDiag->setText(QString::fromStdString(s.DiagramUnits));
  // Just the off case needs work, since FormActivate has switched the equations on.
  if (!s.Equations) {
    doEquations = false;
    SetMark(EquationsBox, false);
  }
  LineNumbersCB->setChecked(s.LineNumbers);
  NoMultipleCB->setChecked(s.OneEquationPerLine);
  CommentsSeparateCB->setChecked(s.CommentsSeparate);
  (s.LeftJustify ? LeftJB : CenterJB)->setChecked(true);
  // The spin boxes clamp what they are given: a saved column count of 0 becomes 1, and a font size
  // of 14 becomes 12.
  NSolnCols->setValue(s.SolutionCols);
  NArrayCols->setValue(s.ArrayCols);
  NParTableCols->setValue(s.ParametricCols);
  NLookupCols->setValue(s.LookupCols);
  NIntegralCols->setValue(s.IntegralCols);
  PlotWidthE->setText(QStringFromCp1252(s.PlotWidth));
  incmPPlot->setText(QString::fromStdString(s.PlotUnits));
  FontSizeV->setValue(s.FontSize);
  ColorCB->setChecked(s.Color);
  PageNoCB->setChecked(s.PageNumbers);
  JPGQual->setValue(s.JpgQuality);
  incmP->setText(QString::fromStdString(s.PageUnits));
  TextWidthE->setText(QStringFromCp1252(s.TextWidth));
  TextHeightE->setText(QStringFromCp1252(s.TextHeight));
  LeftMarginE->setText(QStringFromCp1252(s.LeftMargin));
  TopMarginE->setText(QStringFromCp1252(s.TopMargin));
  // The saved width and height are those of the landscape page already.
  isStartup_ = true;
  LandScapeCB->setChecked(s.Landscape);
  isStartup_ = false;
  doPDFCB->setChecked(s.CreatePdf);
  // Displaying needs a PDF, so a saved wish to display is dropped when no PDF is to be made. The
  // result is the same state that doPDFCBClick leaves.
  ShowPDFCB->setChecked(s.CreatePdf && s.ShowPdf);
  ShowPDFCB->setEnabled(s.CreatePdf);
  DeleteTEXCB->setChecked(s.DeleteTex);
}

// The counterpart of ApplySettings, which also fills in the file name and the number of solution
// windows. Widths and margins stay text, as typed, with their units in separate fields. A setting
// added to one of the two methods belongs in the other as well.
LatexSettings TMakeLatexDlg::CurrentSettings() const {
  LatexSettings s;
  s.PdfLatexProgram = pdfLatexEXE;
  s.TexFileName = NameFromQString(LatexFNE->text());
  s.Title = Text(TitleE);
  s.DiagramWidth = Text(DiagramWidthE);
  s.DiagramUnits = inCmPDiag->text().toStdString();
  s.Equations = doEquations;
  s.LineNumbers = LineNumbersCB->isChecked();
  s.OneEquationPerLine = NoMultipleCB->isChecked();
  s.CommentsSeparate = CommentsSeparateCB->isChecked();
  s.LeftJustify = LeftJB->isChecked();
  s.SolutionWindows = NSolnWindows;
  s.SolutionCols = NSolnCols->value();
  s.ArrayCols = NArrayCols->value();
  s.ParametricCols = NParTableCols->value();
  s.LookupCols = NLookupCols->value();
  s.IntegralCols = NIntegralCols->value();
  s.PlotWidth = Text(PlotWidthE);
  s.PlotUnits = incmPPlot->text().toStdString();
  s.FontSize = FontSizeV->value();
  s.Color = ColorCB->isChecked();
  s.PageNumbers = PageNoCB->isChecked();
  s.JpgQuality = JPGQual->value();
  s.PageUnits = incmP->text().toStdString();
  s.TextWidth = Text(TextWidthE);
  s.TextHeight = Text(TextHeightE);
  s.LeftMargin = Text(LeftMarginE);
  s.TopMargin = Text(TopMarginE);
  s.Landscape = LandScapeCB->isChecked();
  s.CreatePdf = doPDFCB->isChecked();
  s.ShowPdf = ShowPDFCB->isChecked();
  s.DeleteTex = DeleteTEXCB->isChecked();
  return s;
}

// Builds the caption from the print flags, so it must be called after each change to them. One
// selected table of its kind gives "[X] Lookup Table"; two selected out of three give "[2] Lookup
// Tables".
void TMakeLatexDlg::TableCaption(Integer kind) {
  const std::vector<MultipleTableRec*> tables = LatexTablesOf(kind);
  Integer n = 0;
  for (MultipleTableRec* t : tables) n += t->PrintSelected ? 1 : 0;
  const QString word = Plural(TableWord(kind), n);
  TableBox(kind)->SetMarkedTitle(tables.size() == 1 ? Mark(n == 1) + " " + word : "[" + QString::number(n) + "] " + word);
}

void TMakeLatexDlg::EquationsBoxClick() {
  doEquations = !doEquations;
  SetMark(EquationsBox, doEquations);
}

void TMakeLatexDlg::DiagramBoxClick() {
  doDiagram = !doDiagram;
  SetMark(DiagramBox, doDiagram);
}

void TMakeLatexDlg::ReportBoxClick() {
  doReport = !doReport;
  SetMark(ReportBox, doReport);
}

void TMakeLatexDlg::SolutionBoxClick() {
  // Without a solution there is nothing to select, and NSolnWindows stays 0.
  if (!LatexModelSolved()) return;
  if (LatexSolutionHasTabs()) {
    TSolutionState* s = LatexSolutionState();
    // The items point at the flags themselves, so the selection dialog works directly on the
    // solution state. Its result is not looked at; the flags are simply counted again afterwards.
    std::vector<PrintSectionItem> items;
    for (std::size_t i = 0; i < s->Tabs.size() && i < s->PrintSelected.size(); ++i)
      items.push_back({s->Tabs[i].Text, &s->PrintSelected[i]});
    TPrintSelectDlg dialog(2, std::move(items), this);
    ModalDialogs().Execute(dialog);
    Integer n = 0;
    for (std::size_t i = 0; i < s->Tabs.size() && i < s->PrintSelected.size(); ++i) n += s->PrintSelected[i] ? 1 : 0;
    NSolnWindows = n;
    SolutionBox->SetMarkedTitle(n == 0 ? QString("[ ] Solution")
                                 : "[" + QString::number(n) + "] Solution Window" + (n > 1 ? "s" : ""));
    return;
  }
  // Without tabs there is no flag to toggle, so the present state is read from the caption's mark.
  // The captions set for this box must therefore begin with exactly "[ ]" when it is off.
  const bool off = SolutionBox->MarkedTitle().startsWith("[ ]");
  NSolnWindows = off ? 1 : 0;
  SolutionBox->SetMarkedTitle(off ? "[X] Solution" : "[ ] Solution");
}

// A single table is toggled at once; from two upwards the selection dialog opens. Either way the
// flags of the tables change and the caption is rebuilt from them.
void TMakeLatexDlg::TableBoxClick(Integer kind) {
  std::vector<MultipleTableRec*> tables = LatexTablesOf(kind);
  if (tables.empty()) return;
  if (tables.size() < 2) {
    tables[0]->PrintSelected = !tables[0]->PrintSelected;
  } else {
    std::vector<PrintSectionItem> items;
    for (MultipleTableRec* t : tables) items.push_back({t->Name.str(), &t->PrintSelected});
    TPrintSelectDlg dialog(TableWindowId(kind), std::move(items), this);
    ModalDialogs().Execute(dialog);
  }
  TableCaption(kind);
}

void TMakeLatexDlg::PlotsBoxClick() {
  const std::vector<MultiplePlotRec*> plots = LatexPlots();
  if (plots.empty()) return;
  if (plots.size() < 2) {
    plots[0]->PrintSelected = !plots[0]->PrintSelected;
    PlotsBox->SetMarkedTitle(Mark(plots[0]->PrintSelected) + " Plot");
    return;
  }
  std::vector<PrintSectionItem> items;
  // Plots are numbered from 1 for their item names, so the first one passes its caption with the
  // number 1.
  for (std::size_t i = 0; i < plots.size(); ++i)
    items.push_back({PlotItemName(plots[i]->UserCaption.str(), Integer(i) + 1), &plots[i]->PrintSelected});
  TPrintSelectDlg dialog(9, std::move(items), this);
  ModalDialogs().Execute(dialog);
  Integer c = 0;
  for (MultiplePlotRec* p : plots) c += p->PrintSelected ? 1 : 0;
  PlotsBox->SetMarkedTitle("[" + QString::number(c) + "] " + Plural("Plot", c));
}

void TMakeLatexDlg::doPDFCBClick() {
  ShowPDFCB->setEnabled(doPDFCB->isChecked());
  if (!doPDFCB->isChecked()) ShowPDFCB->setChecked(false);
}

void TMakeLatexDlg::LandScapeCBClick() {
  // ApplySettings sets this flag while it restores the Landscape box, so that restoring cannot
  // exchange the two sizes.
  if (isStartup_) return;
  if (LandScapeCB->isChecked()) PageNoCB->setChecked(false);
  // The width is saved before it is overwritten. Turning 6.5 by 9 to landscape gives 9 by 6.5, and
  // a second click turns it back. Page numbers are switched off for landscape but not switched on
  // again on the way back.
  const QString width = TextWidthE->text();
  TextWidthE->setText(TextHeightE->text());
  TextHeightE->setText(width);
}

void TMakeLatexDlg::incmPClick() {
  // The direction is read before the button's text changes, since that text is the only record of
  // the unit. Going to cm, 6.5 becomes 16.51 and 9 becomes 22.86.
  const bool toCm = incmP->text() == "in";
  incmP->setText(toCm ? "cm" : "in");
  for (QLineEdit* e : {TextWidthE, TextHeightE, LeftMarginE, TopMarginE}) {
    Extended v = 0;
    Integer errorPos = 0;
    ParseNumberText(Text(e), v, errorPos);
    // An empty field, or one that does not read as a number, keeps its text, and the loop goes on
    // with the others.
    if (errorPos != 0 || e->text().trimmed().isEmpty()) continue;
    v = toCm ? v * 2.54L : v / 2.54L;
    e->setText(QStringFromCp1252(FormatNumber(DecForm{3, 2}, v)));
  }
}

// Serves the diagram and the plot width alike. Unlike incmPClick it changes the unit alone: 5.0 in
// becomes 5.0 cm.
void TMakeLatexDlg::inCmPDiagClick(QPushButton* button) { button->setText(button->text() == "in" ? "cm" : "in"); }

void TMakeLatexDlg::BrowseClick() {
  const QString file = ModalDialogs().SaveFileName(
      this, "Select a filename for the LaTeX output", QString(), LatexFNE->text(),
      "TeX files (*.tex)|*.tex|LaTeX files (*.ltx)|*.ltx|All files (*.*)|*.*", "tex");
  if (!file.isEmpty()) LatexFNE->setText(QStringFromCp1252(NameFromNative(file.toStdString())));
}

void TMakeLatexDlg::ConfigureBClick() {
  QString folder;
  // The file dialog opens in the folder of the program found now, or with no folder given when
  // none is found. The choice lasts beyond this dialog only if CreateBClick gets as far as saving
  // the settings.
  const std::string found = FindLatexProgram(pdfLatexEXE);
  if (!found.empty()) folder = QString::fromStdString(std::filesystem::path(found).parent_path().string());
  const QString file =
      ModalDialogs().OpenFileName(this, "Select the PDFLaTeX application", folder, "All files (*.*)|*.*", "");
  if (!file.isEmpty()) pdfLatexEXE = file.toStdString();
}

// Puts back the values that RememberSelections stored. The switches of the dialog need no such
// care, since they end with it.
void TMakeLatexDlg::CancelBtnClick() {
  for (auto& [flag, held] : heldSelections_) *flag = held;
}

// Qt also calls this for the Escape key and the window's close button, so those ways out restore
// the flags just as the Cancel button does.
void TMakeLatexDlg::reject() {
  CancelBtnClick();
  QDialog::reject();
}

// Writes the report and then, if wanted, makes the PDF. Each early return leaves the dialog open
// with the reason in LastMessage, so the user can change something and try again; settings are
// saved and the dialog accepted only at the end.
void TMakeLatexDlg::CreateBClick() {
  LastMessage.clear();
  const LatexSettings s = CurrentSettings();
  if (s.TexFileName.empty()) {
    LastMessage = "Enter the name of the LaTeX file to write.";
    ShowAlert(LastMessage, ErrorAlert, false);
    return;
  }
  // The diagram, solution and report switches go in beside the settings, because the report takes
  // them as separate options. The solution is included as soon as one window is selected.
  latex::LatexReportOptions options;
  options.Settings = s;
  options.Diagram = doDiagram;
  options.Equations = doEquations;
  options.Solution = NSolnWindows > 0;
  options.Report = doReport;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const latex::LatexReportContent content = GatherLatexReportContent(equations_);
  LastReport = latex::LatexReport(options, content);
  // Override cursors form a stack in Qt, so each one set is restored, and before any alert
  // appears, or the alert would show the wait cursor.
  QApplication::restoreOverrideCursor();
  if (LastReport.IoCode != 0) {
    LastMessage = "The LaTeX file could not be written.";
    ShowIOError(LastReport.IoCode, s.TexFileName);
    return;
  }
  // The diagram's choice reaches the shared flag only now, after the TeX file was written. Without
  // items the flag is left alone, because FormActivate forced doDiagram off in that case.
  if (Boolean* flag = LatexDiagramPrintFlag(); flag && LatexDiagramHasItems()) *flag = doDiagram;

  if (s.CreatePdf) {
    const std::string program = FindLatexProgram(s.PdfLatexProgram);
    if (program.empty()) {
      LastMessage = GetMessageText(LatexProgramMissingMessage);
      ShowAlert(LastMessage, WarningAlert, false);
      // The TeX file is already written at this point and stays on disk.
      return;
    }
    // A PDF of the name that a printout or another program left is not
    // replaced unasked.
    const std::string pdf = LatexPdfName(LastReport.TexNative);
    // The question comes before the run, while the existing PDF is still untouched. Any answer but
    // Yes keeps it and ends here, with the new TeX file left in place.
    if (PdfNeedsReplaceConsent(pdf) &&
        AskBeforeDestroying("The PDF document " + pdf +
                                " already exists and was not made by a LaTeX report.  Replace it with the report's "
                                "PDF document?",
                            ReplaceQuestionAlert, false) != mrYes) {
      LastMessage = "The PDF document " + pdf + " was kept; no PDF document was made.";
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The function passed in lets windows repaint during the run but holds back mouse and keyboard
    // input, so Create cannot be pressed a second time meanwhile. It returns AbortFlag to the run.
    const LatexRunResult run = RunLatexProgram(program, LastReport.TexNative, LatexRunTimeLimitMs, [] {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return AbortFlag;
    });
    QApplication::restoreOverrideCursor();
    if (!run.Ok) {
      LastMessage = run.Message;
      ShowAlert(LastMessage, ErrorAlert, false);
      return;
    }
    NoteLatexPdf(run.PdfNative);
    // A missing viewer brings just a warning: the PDF exists, so the clean-up and the saving of
    // the settings still follow.
    if (s.ShowPdf && LatexOpenPdfHook && LatexOpenPdfHook(run.PdfNative) != 0) {
      LastMessage = "The PDF document " + run.PdfNative +
                    " was made, but no program to display PDF documents was found.  Install a PDF viewer, or open "
                    "the document with a program of your choice.";
      ShowAlert(LastMessage, WarningAlert, false);
    }
    // Reached only after a successful run. Without a PDF the TeX file is itself the result, so it
    // is kept even when DeleteTex is set. With the error code passed in, a file that cannot be
    // removed raises no exception and is left where it is.
    if (s.DeleteTex) {
      std::error_code ec;
      std::filesystem::remove(LastReport.TexNative, ec);
      for (const std::string& p : LastReport.Pictures) std::filesystem::remove(p, ec);
    }
  }
  // The choices are kept once the report was made; a failure to keep them is no reason to stop.
  SaveLatexSettings(s);
  accept();
}
