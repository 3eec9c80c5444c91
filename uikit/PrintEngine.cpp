/*
 * Turns the print engine's drawing calls into painting on a QPrinter or, for the preview, into an
 * image, and runs whole print jobs. RunPrintJob installs a target, begins the job, lets a body
 * draw and ends it; the target's BeginDocument opens the output, and EndDocument or AbortDocument
 * closes it. In between, StartSheet picks the painter that receives the drawing: the page's, or a
 * scratch one for a sheet left out. A PDF job paints into a temporary file, which CloseOutput puts
 * in place once the job is complete. The chosen printer is one object shared by the program, and
 * copies and page range are globals.
 */
#include "uikit/PrintEngine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include "core/DisplayNames.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

std::function<void()> PrintReportWindowHook;
std::function<bool()> ReportWindowHasTextHook;
std::function<void()> RefreshReportWindowHook;

namespace {

// A PDF job is at most this large when it is read back to be put in place.
constexpr std::size_t MaxPdfBytes = std::size_t(1) << 30;

// With no margins the paint rectangle that PageMetrics reports covers the whole sheet.
void MakePdfPrinter(QPrinter& printer) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(PdfPrinterDpi);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

// ---- the printer -----------------------------------------------------------------------------

QStringList AvailablePrinterNames() {
  // A system printer that is itself called "PDF" is dropped, so the name stands in the list once,
  // at the end, and means the virtual printer.
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.removeAll(PdfPrinterName);
  names.append(PdfPrinterName);
  return names;
}

// Never destroyed: it must not outlive the application's print support at exit.
QPrinter& ProgramPrinter() {
  // Made at the first call, which needs the application object to exist already.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    const QString system = QPrinterInfo::defaultPrinterName();
    if (system.isEmpty()) MakePdfPrinter(*p);
    else p->setPrinterName(system);
    return p;
  }();
  return *printer;
}

bool ProgramPrinterIsPdf() { return ProgramPrinter().outputFormat() == QPrinter::PdfFormat; }

std::string ProgramPrinterName() {
  return ProgramPrinterIsPdf() ? std::string(PdfPrinterName) : Cp1252FromQString(ProgramPrinter().printerName());
}

// The virtual printer is tested first, so "pdf" in any case picks it even if the system has a
// printer of that name. When no name matches, the current choice stays as it was.
bool SelectProgramPrinter(const std::string& name) {
  const QString wanted = QStringFromCp1252(name);
  if (wanted.compare(PdfPrinterName, Qt::CaseInsensitive) == 0) {
    MakePdfPrinter(ProgramPrinter());
    return true;
  }
  for (const QString& n : QPrinterInfo::availablePrinterNames())
    if (n.compare(wanted, Qt::CaseInsensitive) == 0) {
      // Leaves PDF output, so ProgramPrinterIsPdf answers false from here on. The listed spelling
      // n is set, since the wanted name may differ from it in case.
      ProgramPrinter().setOutputFormat(QPrinter::NativeFormat);
      ProgramPrinter().setPrinterName(n);
      return true;
    }
  return false;
}

// ---- the Qt print target ---------------------------------------------------------------------

TQtPrintTarget::TQtPrintTarget(const std::string& nativePath)
    : printer_(nullptr), own_(std::make_unique<QPrinter>(QPrinter::HighResolution)), pdfPath_(nativePath) {
  // The job gets a printer of its own, so the program's chosen printer keeps its settings.
  MakePdfPrinter(*own_);
  printer_ = own_.get();
}

TQtPrintTarget::TQtPrintTarget(QPrinter& printer, const std::string& pdfPath) : printer_(&printer) {
  // For any other printer pdfPath_ stays empty. The output format is looked at here and again in
  // OpenOutput, so it must not change in between.
  if (printer.outputFormat() == QPrinter::PdfFormat) pdfPath_ = pdfPath;
}

// A painter still active here means that the job was neither ended nor aborted: its output is
// dropped and the temporary file removed.
TQtPrintTarget::~TQtPrintTarget() {
  if (scratchPainter_ && scratchPainter_->isActive()) scratchPainter_->end();
  if (painter_ && painter_->isActive()) {
    painter_->end();
    CloseOutput(false);
  }
}

bool TQtPrintTarget::OpenOutput() {
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    // The PDF is written beside nothing of the user's: a private file, put in
    // place by the replacing write when the job completes.
    QTemporaryFile temp(QDir::tempPath() + "/zov-print-XXXXXX.pdf");
    // The QTemporaryFile object goes at the end of this block, but its file must last until
    // CloseOutput has read it.
    temp.setAutoRemove(false);
    if (!temp.open()) return false;
    // From here on a non-empty tempPath_ marks a PDF job for CloseOutput and AbortDocument.
    tempPath_ = QFile::encodeName(temp.fileName()).toStdString();
    temp.close();
    printer_->setOutputFileName(temp.fileName());
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_)) {
    painter_.reset();
    CloseOutput(false);
    return false;
  }
  return true;
}

// Ends a PDF job's file handling; for other printers tempPath_ is empty and nothing happens. With
// keep the finished pages replace the wanted file, without it they are thrown away. The painter
// must have ended before, or the file read back would be incomplete.
void TQtPrintTarget::CloseOutput(bool keep) {
  if (tempPath_.empty()) return;
  if (keep) {
    std::vector<std::uint8_t> bytes;
    std::int32_t code = 0;
    const QFileInfo file(QFile::decodeName(pdfPath_.c_str()));
    const std::string shown = NameFromQString(file.filePath());
    std::string reason;
    // The whole file is read into memory, up to the limit; the shift by 20 turns bytes into
    // megabytes, so 2^30 is shown as 1024 MB.
    if (!ReadRegularFile(tempPath_, bytes, code, MaxPdfBytes)) {
      reason = code == IoReadError ? "the pages printed are larger than " + std::to_string(MaxPdfBytes >> 20) +
                                         " MB or could not be read back"
                                   : "the pages printed could not be read back";
    } else if (ReplaceNamedFile(shown, pdfPath_, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                   bytes.size()),
                                reason) != 0) {
      // The write has already failed; these checks only replace its reason with a plainer one
      // where the cause can be seen.
      const QFileInfo folder(file.absolutePath());
      if (!folder.isDir()) reason = "the folder does not exist";
      else if (file.exists() && file.isDir()) reason = "a folder has that name";
    }
    // RunPrintJob reports NotWritten exactly when this text is set and at least one sheet was
    // printed.
    if (!reason.empty()) Failure = "Nothing was printed: the file " + shown + " could not be written: " + reason + ".";
  }
  // Reached whether the pages were kept, refused or unwanted. Clearing the path makes a second
  // call do nothing.
  QFile::remove(QFile::decodeName(tempPath_.c_str()));
  tempPath_.clear();
}

bool TQtPrintTarget::BeginDocument(const std::string& title, Integer copies) {
  Failure.clear();
  sheets_ = 0;
  printer_->setDocName(QStringFromCp1252(title));
  printer_->setCopyCount(std::max<Integer>(copies, 1));
  if (!OpenOutput()) return false;
  current_ = painter_.get();
  // The printer's paint engine outlives the job and keeps the last job's pen
  // and brush; a painter would never send it the values it begins with, and
  // black text would take the colour the job before ended on.
  painter_->setPen(Qt::NoPen);
  // Each pair first sets a value that differs from the painter's initial one, so that going back
  // to the default counts as a change and reaches the engine.
  painter_->setPen(QPen());
  painter_->setBrush(Qt::SolidPattern);
  painter_->setBrush(QBrush());
  return true;
}

// Width and height are the printable area in device pixels, but the long side is that of the full
// sheet with its margins. It does not depend on orientation: A4 gives 297 either way up.
void TQtPrintTarget::PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) {
  dpi = printer_->resolution();
  const QRect page = printer_->pageLayout().paintRectPixels(printer_->resolution());
  width = page.width();
  height = page.height();
  const QSizeF mm = printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
  longSideMm = std::max(mm.width(), mm.height());
}

QFont TQtPrintTarget::FontOf(const PrintFontSpec& spec) const {
  QFont font(QString::fromStdString(SubstituteFontFamily(spec.Face)));
  // Heights are device pixels, not points; Qt refuses a pixel size below 1.
  font.setPixelSize(std::max<Integer>(spec.Height, 1));
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  return font;
}

void TQtPrintTarget::FontMetrics(const PrintFontSpec& spec, Integer& height, Integer& leading, Integer& charWidth) {
  // Measured against the printer even while a scratch or preview image is painted, so line and
  // page breaks fall in the same places on each of them.
  const QFontMetrics fm(FontOf(spec), printer_);
  height = fm.height();
  leading = fm.leading();
  charWidth = fm.averageCharWidth();
}

Integer TQtPrintTarget::TextWidth(const PrintFontSpec& spec, const std::string& text) {
  return QFontMetrics(FontOf(spec), printer_).horizontalAdvance(QStringFromCp1252(text));
}

void TQtPrintTarget::DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& spec, Cardinal rgb) {
  if (!current_) return;
  const QFont font = FontOf(spec);
  current_->setFont(font);
  current_->setPen(QColor::fromRgb(static_cast<QRgb>(rgb)));
  // The caller's y is the top of the text, while Qt draws from the baseline: with y 100 and an
  // ascent of 40 the baseline lies at 140.
  current_->drawText(x, y + QFontMetrics(font, printer_).ascent(), QStringFromCp1252(text));
}

void TQtPrintTarget::DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) {
  if (!current_) return;
  // Width 0 is a cosmetic pen, one device pixel wide under any scaling, so lines do not fade away
  // in the reduced preview.
  current_->setPen(QPen(QColor::fromRgb(static_cast<QRgb>(rgb)), 0));
  current_->drawLine(x0, y0, x1, y1);
}

void TQtPrintTarget::FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) {
  // The right and bottom edges are exclusive, but a QRect made from two points includes both: x0
  // 10 and x1 20 fill the pixels 10 to 19.
  if (current_) current_->fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), QColor::fromRgb(static_cast<QRgb>(rgb)));
}

void TQtPrintTarget::UseScratch() {
  if (!scratchPainter_) {
    // Everything lands outside this tiny surface; it only has to measure
    // like the printer.
    scratch_ = QImage(8, 8, QImage::Format_RGB32);
    // Dots per inch to dots per metre, rounded: 600 / 0.0254 gives 23622.
    const int dpm = static_cast<int>(printer_->resolution() / 0.0254 + 0.5);
    scratch_.setDotsPerMeterX(dpm);
    scratch_.setDotsPerMeterY(dpm);
    scratchPainter_ = std::make_unique<QPainter>(&scratch_);
  }
  current_ = scratchPainter_.get();
}

// Called at the start of each sheet. A sheet that is not printed still gets a painter, so the body
// can draw and measure as usual while nothing reaches the output.
void TQtPrintTarget::StartSheet(Boolean printed) {
  if (!painter_) return;
  if (!printed) {
    UseScratch();
    return;
  }
  // Beginning the painter has already opened the first page. Only printed sheets count: if sheets
  // 1 and 2 are skipped, sheet 3 goes onto that first page without a page break.
  if (sheets_ > 0) printer_->newPage();
  ++sheets_;
  current_ = painter_.get();
}

void TQtPrintTarget::EndDocument() {
  if (scratchPainter_) scratchPainter_->end();
  scratchPainter_.reset();
  current_ = nullptr;
  if (!painter_) return;
  // Ending the painter completes the output, so its result decides whether CloseOutput may replace
  // the user's file.
  const bool ended = painter_->end();
  painter_.reset();
  CloseOutput(ended);
  // CloseOutput gives no reason when the pages are not kept, so the general printer message stands
  // in.
  if (!ended && Failure.empty()) Failure = GetMessageText(PrinterExceptionMessage);
}

void TQtPrintTarget::AbortDocument() {
  if (scratchPainter_) scratchPainter_->end();
  scratchPainter_.reset();
  current_ = nullptr;
  if (!painter_) return;
  // A job on a real printer has to be aborted while its painter is still active; a PDF job only
  // needs its temporary file removed, which CloseOutput does.
  if (tempPath_.empty()) printer_->abort();
  painter_->end();
  painter_.reset();
  CloseOutput(false);
}

bool TQtPrintTarget::AltKeyDown() {
  return !PageHeaders || (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
}

// ---- the preview target ----------------------------------------------------------------------

TPreviewPrintTarget::TPreviewPrintTarget(QPrinter& printer, int imageDpi)
    : TQtPrintTarget(printer, std::string()), imageDpi_(std::max(imageDpi, 10)) {}

// Paints into an image instead of the printer. Callers go on using printer pixels and the
// painter's scale reduces them: at 600 dpi and an image of 100 dpi, a page 4800 pixels wide
// becomes 800. The scale is held to 1, so a coarse printer's page is not enlarged.
bool TPreviewPrintTarget::OpenOutput() {
  const int res = std::max(printer_->resolution(), 1);
  const QRect page = printer_->pageLayout().paintRectPixels(res);
  if (page.width() <= 0 || page.height() <= 0) return false;
  const double scale = std::min(1.0, double(imageDpi_) / res);
  page_ = QImage(std::max(1, int(page.width() * scale + 0.5)), std::max(1, int(page.height() * scale + 0.5)),
                 QImage::Format_RGB32);
  if (page_.isNull()) return false;
  // The image measures like the printer, so point-sized texts keep their size.
  const int dpm = static_cast<int>(res / 0.0254 + 0.5);
  page_.setDotsPerMeterX(dpm);
  page_.setDotsPerMeterY(dpm);
  page_.fill(Qt::white);
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&page_)) {
    painter_.reset();
    return false;
  }
  painter_->setRenderHint(QPainter::Antialiasing);
  painter_->setRenderHint(QPainter::TextAntialiasing);
  // Taken from the rounded image size, separately for each axis, so that the page fills the image
  // to its edges.
  painter_->scale(double(page_.width()) / page.width(), double(page_.height()) / page.height());
  return true;
}

// There is no file to put in place, and page_ stays available through Page() after the job.
void TPreviewPrintTarget::CloseOutput(bool) {}

void TPreviewPrintTarget::StartSheet(Boolean printed) {
  TQtPrintTarget::StartSheet(printed);
  if (!printed || !painter_) return;
  // All sheets share one image, so the one before is wiped first. The transform is reset because
  // page_.rect() is in image pixels; restore brings the printer scale back. For a skipped sheet
  // the last printed page is left standing.
  painter_->save();
  painter_->resetTransform();
  painter_->fillRect(page_.rect(), Qt::white);
  painter_->restore();
}

void TPreviewPrintTarget::ShowPreviewPage() {
  ShownPage = PageNumber;
  // Without a callback nobody would answer for the page, so PreviewCommand gets a value other than
  // the 0 that RunPrintJob starts with.
  if (OnShow) OnShow(*this);
  else PreviewCommand = 1;
}

// ---- jobs ------------------------------------------------------------------------------------

PrintOutcome RunPrintJob(TQtPrintTarget& target, const std::string& title,
                         const std::function<void(TQtPrintTarget&)>& body) {
  // Its destructor puts the globals back on every way out, including an exception from body. A job
  // still active is ended first, while its target is still installed; the former target returns
  // last.
  struct Restore {
    TPrintTarget* held = PrintTarget();
    ~Restore() {
      if (PrintJobActive) EndPrintJob();
      IsPrinting = false;
      PrintJobActive = false;
      SetPrintTarget(held);
    }
  } restore;
  SetPrintTarget(&target);
  PreviewCommand = 0;
  IsPrinting = true;
  if (!BeginPrintJob(title.empty() ? "(Untitled)" : title, PrintCopies)) return PrintOutcome::NotOpened;
  body(target);
  // Ended here rather than left to restore, because Failure is filled in when the output is closed
  // and the outcome is read from it below.
  EndPrintJob();
  if (PrintedSheets == 0) return PrintOutcome::NothingInRange;
  return target.Failure.empty() ? PrintOutcome::Printed : PrintOutcome::NotWritten;
}

Boolean PrintJobToPdf(const std::string& nativePath, const std::string& title,
                      const std::function<void(TQtPrintTarget&)>& body) {
  // Only PreviewMode is set here; the copies are those PrintCopies holds at the time. The result
  // is also false when the job could not begin or printed no sheet.
  TQtPrintTarget target(nativePath);
  PreviewMode = false;
  return RunPrintJob(target, title, body) == PrintOutcome::Printed;
}

Boolean AskWindowPrint(QWidget* parent, const QString& title, WindowPrintChoice& choice) {
  QPrinter& printer = ProgramPrinter();
  // The printer object is shared and keeps what the last dialog set, so each dialog starts again
  // from all pages and one copy.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setCopyCount(1);
  // The PDF printer offers the file named for it, else the document's name.
  if (ProgramPrinterIsPdf())
    printer.setOutputFileName(!PrintFileName().empty()
                                  ? QFile::decodeName(PrintFileName().c_str())
                                  : QDir(ModalDialogs().FileDialogFolder(QString()))
                                        .filePath(QStringFromCp1252(OfferedPdfName())));
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName("WindowPrintDialog");
  dialog.setWindowTitle(title);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                    QAbstractPrintDialog::PrintShowPageSize);
  dialog.setMinMax(1, 9999);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted) return false;
  // Written only after the dialog was accepted; a cancelled one leaves choice untouched.
  choice.Copies = std::max(printer.copyCount(), 1);
  choice.PageRange.clear();
  // An end below the start is raised to it: from 3 with no end set (0) gives "3-3".
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    choice.PageRange = std::to_string(printer.fromPage()) + "-" + std::to_string(std::max(printer.toPage(), printer.fromPage()));
  // Asked of the printer again, since the dialog may have switched between paper and file.
  const Boolean pdf = printer.outputFormat() == QPrinter::PdfFormat;
  choice.PdfPath = pdf ? QFile::encodeName(printer.outputFileName()).toStdString() : std::string();
  // The PDF printer keeps its fixed resolution whatever the dialog did.
  SelectProgramPrinter(ProgramPrinterName());
  return true;
}

std::string PrintJobTitle() {
  if (DocumentFileName.empty()) return "(Untitled)";
  if (DocumentFileName.size() > 72) return ExtractFileName(DocumentFileName);
  return DocumentFileName;
}

std::string OfferedPdfName() {
  if (DocumentFileName.empty()) return "Untitled.pdf";
  std::string name = ExtractFileName(DocumentFileName);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes, and a leading dot is not one: "a.b.txt" gives "a.b.pdf",
  // ".notes" gives ".notes.pdf".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + ".pdf";
}

std::string PrintOutcomeText(PrintOutcome outcome, const TQtPrintTarget& target) {
  switch (outcome) {
    case PrintOutcome::Printed: return {};
    case PrintOutcome::NothingInRange:
      return "No page of the print job lies in the page range " + PageRangeText + "; nothing was printed.";
    case PrintOutcome::NotOpened: return GetMessageText(PrinterExceptionMessage);
    case PrintOutcome::NotWritten: return target.Failure;
  }
  return {};
}

Boolean PrintWindowJob(QWidget* parent, const std::function<void(TQtPrintTarget&)>& body,
                       const QString& dialogTitle, const std::string& jobTitle, bool pageHeaders,
                       const WindowPrintChoice* choice) {
  // A job works through globals such as the current target, so a second one is refused while one
  // runs.
  if (IsPrinting) return false;
  std::string pdf;
  if (ProgramPrinterIsPdf()) {
    // The file comes from the choice, else from PrintFileName, else from asking the user;
    // cancelling there ends the command without a message.
    pdf = choice && !choice->PdfPath.empty() ? choice->PdfPath : PrintFileName();
    if (pdf.empty()) {
      const QString chosen = ModalDialogs().SaveFileName(parent, dialogTitle, QString(),
                                                         QStringFromCp1252(OfferedPdfName()), "PDF files (*.pdf)", "pdf");
      if (chosen.isEmpty()) return false;
      pdf = QFile::encodeName(chosen).toStdString();
    }
  }
  // A window's own print keeps clear of the range and copies the Print dialog left.
  const Boolean allPages = PrintAllPages;
  const std::string range = PageRangeText;
  const Integer copies = PrintCopies;
  PrintAllPages = !choice || choice->PageRange.empty();
  if (choice) {
    PageRangeText = choice->PageRange;
    PrintCopies = std::max<Integer>(choice->Copies, 1);
  }
  PreviewMode = false;
  TQtPrintTarget target(ProgramPrinter(), pdf);
  // Must be set before the job runs, since AltKeyDown answers from it during the job.
  target.PageHeaders = pageHeaders;
  const PrintOutcome outcome = RunPrintJob(target, jobTitle.empty() ? PrintJobTitle() : jobTitle, body);
  PrintAllPages = allPages;
  PageRangeText = range;
  PrintCopies = copies;
  if (outcome != PrintOutcome::Printed) ShowAlert(PrintOutcomeText(outcome, target), 0, true);
  return outcome == PrintOutcome::Printed;
}
