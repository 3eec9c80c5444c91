// The print engine: the one page-oriented print state every window prints
// through. A print routine advances lines through it; the engine breaks
// pages, prints the page header and skips pages outside the chosen range.
// The device is a TPrintTarget (a PDF printer in the program, a recording
// target in tests). One job at a time, on the GUI thread.
#pragma once

#include <string>

#include "core/Types.h"

// One print font: face, height in device pixels, style.
struct PrintFontSpec {
  std::string Face;
  Integer Height = 0;
  Boolean Bold = false, Italic = false, Underline = false;
};

// What the engine needs of a printing device.
class TPrintTarget {
 public:
  virtual ~TPrintTarget() = default;
  // Opens the document; false when it cannot be opened.
  virtual bool BeginDocument(const std::string& title, Integer copies) = 0;
  // Resolution and the printable page size in device pixels, and the longer
  // side of the physical page in millimetres.
  virtual void PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) = 0;
  // Text metrics of a font: height, external leading, average character width.
  virtual void FontMetrics(const PrintFontSpec& font, Integer& height, Integer& leading, Integer& charWidth) = 0;
  virtual Integer TextWidth(const PrintFontSpec& font, const std::string& text) = 0;
  // Draws cp1252 text with its top-left corner at (x, y); colour 0xRRGGBB.
  virtual void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) = 0;
  // A line one device pixel wide from (x0, y0) to (x1, y1); colour 0xRRGGBB.
  virtual void DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) = 0;
  // Fills the rectangle from (x0, y0) to (x1, y1); colour 0xRRGGBB.
  virtual void FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) = 0;
  // A page begins. printed: it goes to the output (a printer starts a new
  // sheet unless it is the first printed one); otherwise everything drawn on
  // it goes to a scratch surface and is thrown away, so no blank sheets.
  virtual void StartSheet(Boolean printed) = 0;
  // A preview page is finished: show it and wait for the user's choice in
  // PreviewCommand. Printers have nothing to show.
  virtual void ShowPreviewPage() {}
  // Ends the document: its sheets go to the output.
  virtual void EndDocument() = 0;
  // Ends the document without output: no page of the job lay in the range.
  virtual void AbortDocument() { EndDocument(); }
  virtual bool AltKeyDown() { return false; }
};

// ---- the print state --------------------------------------------------------------------------
extern Integer PrintDPI, PrintDPIY, PrintCharWidth, PrintLineHeight, PrintLeftMargin, PrintRightMargin;
extern Integer PageWidth, PageHeight, LinesPerPage, CurrentLine, PageNumber, PrintCopies;
extern std::string PrintTitle;
extern Boolean IsPrinting, PreviewMode, PrintJobActive, PrintAllPages, PagePrinted;
extern std::string PageRangeText;
extern Integer PreviewCommand, PreviewTargetPage;
// The Print dialog's last choice by window number 1..13: -1 not yet chosen,
// 0 not printed by the last Print, 1 printed.
extern SmallInt PrintChoice[14];
// The "Page breaks" box of the last Print.
extern Boolean PageBreaks;
// The equations print with line numbers (the Print dialog's box).
extern Boolean PrintWithLineNumbers;
// The PDF file the next jobs on the PDF printer write (native path) when a
// macro named one (PRINTSETUP FILE=); empty: each job asks, offering the
// document's name. Kept here so the macro interpreter can set it.
void SetPrintFileName(const std::string& nativePath);
const std::string& PrintFileName();
// Sets every PrintChoice to -1 and the page range to all pages (a new document).
void ResetPrintChoices();
// Pages of the current (or last) job that went to the output.
extern Integer PrintedSheets;
// The print fonts by kind: 0 normal, 1 bold, 2 italic, 3 small, 4 Symbol, 5 small Symbol.
extern PrintFontSpec PrintFonts[6];

// The target of the job (set by the caller before BeginPrintJob).
void SetPrintTarget(TPrintTarget* target);
TPrintTarget* PrintTarget();

void CreatePrintFonts();
void SetupPrintPage();
// Takes the first item off a page-range list.
void SplitPageRangeItem(std::string& list, Integer maxLength, std::string& item);
// True when page lies in the item; a malformed item (also a range with an
// empty bound) sets error 376.
Boolean PageInRangeItem(std::string item, Integer page);
// Checks every item of a page-range text before a job starts; false with
// error 376 set at the first bad item.
Boolean CheckPageRange(const std::string& text);
Boolean PageInPrintRange(Integer page);
void PrintPageHeader();
Boolean BeginPrintJob(const std::string& title, Integer copies);
// A page's printing starts on this line below its header (NewPrintPage leaves
// CurrentLine there). A part that lays out whole pages from their top starts
// a new page when the current one holds more.
inline constexpr Integer PageBodyLine = 5;
void NewPrintPage();
void AdvancePrintLines(Integer n);
void EndPrintJob();
