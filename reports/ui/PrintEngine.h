// The print engine's device in the program: a PDF printer (QPrinter). Until
// the print dialog exists a job asks for the PDF file's name.
#pragma once

#include <QFont>
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

#include "reports/PrintEngine.h"

class QPainter;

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

class TQtPrintTarget : public TPrintTarget {
 public:
  // nativePath: the PDF file to write.
  explicit TQtPrintTarget(const std::string& nativePath);
  ~TQtPrintTarget() override;
  bool BeginDocument(const std::string& title, Integer copies) override;
  void PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) override;
  void FontMetrics(const PrintFontSpec& font, Integer& height, Integer& leading, Integer& charWidth) override;
  Integer TextWidth(const PrintFontSpec& font, const std::string& text) override;
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override;
  void DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override;
  void FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override;
  void NewSheet() override;
  void EraseSheet() override;
  void EndDocument() override;
  bool AltKeyDown() override;

  QPrinter& Printer() { return printer_; }
  // The painter of the open document (nullptr outside a job).
  QPainter* Painter() { return painter_.get(); }
  QFont FontOf(const PrintFontSpec& font) const;

 private:
  QPrinter printer_;
  std::unique_ptr<QPainter> painter_;
};

// Runs one print job into a PDF file: the target is installed, the job begun
// with the title, body drawn, the job ended. False when the file could not be
// opened (nothing drawn).
Boolean PrintJobToPdf(const std::string& nativePath, const std::string& title,
                      const std::function<void(TQtPrintTarget&)>& body);
