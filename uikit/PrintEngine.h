// The print engine's devices in the program: the chosen printer (a CUPS
// printer, or the virtual printer "PDF" writing a PDF file) and the preview
// page. Every window print runs its job through RunPrintJob.
#pragma once

#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "reports/records/PrintEngine.h"

class QPainter;
class QWidget;

// ---- the Report window's part in a print job ------------------------------------------------
// The Report window sets these while it exists and clears them when it closes.
// PrintReportWindowHook prints the report text into the running job (through
// AdvancePrintLines and PrintTarget(), like every window print).
extern std::function<void()> PrintReportWindowHook;
// True when the report has text to print; the Print dialog's Report box is
// disabled (and unchecked) while it is unset or answers false.
extern std::function<bool()> ReportWindowHasTextHook;
// Brings the report's live values up to date before it prints (the box checked).
extern std::function<void()> RefreshReportWindowHook;

// ---- the printer -----------------------------------------------------------------------------
// The name of the virtual printer that writes PDF files.
inline constexpr const char* PdfPrinterName = "PDF";
// The printers to choose from: the CUPS printers, then "PDF" (always).
QStringList AvailablePrinterNames();
// The printer the program prints on (Print Setup's object). At first the
// system's default CUPS printer, or "PDF" when there is none.
QPrinter& ProgramPrinter();
// The chosen printer's name as listed ("PDF" for the PDF printer).
std::string ProgramPrinterName();
// Chooses a printer by its listed name; false when there is no such printer.
bool SelectProgramPrinter(const std::string& name);
bool ProgramPrinterIsPdf();
// SetPrintFileName / PrintFileName (the PDF printer's file): reports/records/PrintEngine.h.
// The PDF printer's resolution: fixed, so the engine's measures are stable.
inline constexpr int PdfPrinterDpi = 600;

// ---- the Qt print target ---------------------------------------------------------------------
class TQtPrintTarget : public TPrintTarget {
 public:
  // A PDF file at 600 dpi (written to a temporary file and put in place when
  // the job completes).
  explicit TQtPrintTarget(const std::string& nativePath);
  // A job on that printer; a PDF printer writes pdfPath (the same way).
  TQtPrintTarget(QPrinter& printer, const std::string& pdfPath);
  ~TQtPrintTarget() override;
  bool BeginDocument(const std::string& title, Integer copies) override;
  void PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) override;
  void FontMetrics(const PrintFontSpec& font, Integer& height, Integer& leading, Integer& charWidth) override;
  Integer TextWidth(const PrintFontSpec& font, const std::string& text) override;
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override;
  void DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override;
  void FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override;
  void StartSheet(Boolean printed) override;
  void EndDocument() override;
  void AbortDocument() override;
  bool AltKeyDown() override;

  // The device the page is measured on (layouts use it).
  QPrinter& Printer() { return *printer_; }
  // The painter of the current page (nullptr outside a job). A page outside
  // the range has a scratch painter: take it again after a page break.
  QPainter* Painter() { return current_; }
  QFont FontOf(const PrintFontSpec& font) const;
  // After the job: why the output could not be written (empty when it was).
  std::string Failure;
  // False: pages carry no header (the engine's Alt-key layout), for prints
  // that lay out the whole page themselves.
  bool PageHeaders = true;

 protected:
  virtual bool OpenOutput();
  virtual void CloseOutput(bool keep);
  QPrinter* printer_;
  std::unique_ptr<QPrinter> own_;
  std::unique_ptr<QPainter> painter_;
  QPainter* current_ = nullptr;
  int sheets_ = 0;

 private:
  void UseScratch();
  QImage scratch_;
  std::unique_ptr<QPainter> scratchPainter_;
  std::string pdfPath_, tempPath_;
};

// The preview's target: measured like the printer, each shown page drawn
// into a page image at screen resolution.
class TPreviewPrintTarget : public TQtPrintTarget {
 public:
  explicit TPreviewPrintTarget(QPrinter& printer, int imageDpi = 100);
  void StartSheet(Boolean printed) override;
  void ShowPreviewPage() override;
  const QImage& Page() const { return page_; }
  // Called when a page is finished; it shows the page and sets PreviewCommand.
  std::function<void(TPreviewPrintTarget&)> OnShow;
  // The page number last shown.
  Integer ShownPage = 0;

 protected:
  bool OpenOutput() override;
  void CloseOutput(bool keep) override;

 private:
  int imageDpi_;
  QImage page_;
};

enum class PrintOutcome { Printed, NothingInRange, NotOpened, NotWritten };

// Runs one job on target: IsPrinting set, the job begun with the title
// ("(Untitled)" when empty), body drawn, the job ended, IsPrinting cleared,
// whatever happens. PreviewMode is left as the caller set it.
PrintOutcome RunPrintJob(TQtPrintTarget& target, const std::string& title,
                         const std::function<void(TQtPrintTarget&)>& body);

// Runs one job into a PDF file. False when the file could not be written.
Boolean PrintJobToPdf(const std::string& nativePath, const std::string& title,
                      const std::function<void(TQtPrintTarget&)>& body);

// A window's own print command: the job goes to the program's printer (the
// PDF printer asks for the file unless one is set, offering the document's
// name with ".pdf"); failures are shown. False when cancelled or failed.
// The job is titled jobTitle (the document's PrintJobTitle when empty).
// A window's own choice of copies and pages (an empty range: every page).
struct WindowPrintChoice {
  Integer Copies = 1;
  std::string PageRange;
  std::string PdfPath;  // the PDF printer's file; empty: as without a choice
};
// Without a choice every page is printed, as often as the Print dialog said.
Boolean PrintWindowJob(QWidget* parent, const std::function<void(TQtPrintTarget&)>& body,
                       const QString& dialogTitle = "Print", const std::string& jobTitle = {},
                       bool pageHeaders = true, const WindowPrintChoice* choice = nullptr);
// The printer dialog of a window's own print (printer, copies, page range) on
// the program's printer; false when cancelled, and in an unattended run.
Boolean AskWindowPrint(QWidget* parent, const QString& title, WindowPrintChoice& choice);

// The job title: the document's file name, "(Untitled)" without one, the bare
// name when the full one is longer than 72 characters.
std::string PrintJobTitle();
// The PDF file name offered for the document: its name with ".pdf".
std::string OfferedPdfName();
// The message for an outcome (empty for Printed).
std::string PrintOutcomeText(PrintOutcome outcome, const TQtPrintTarget& target);
