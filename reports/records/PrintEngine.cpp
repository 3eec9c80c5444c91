/*
 * Drives a print job through one global line cursor. BeginPrintJob opens the document on the
 * current target, measures the page and prints the first header; after that a print routine only
 * calls AdvancePrintLines, which starts a new page through NewPrintPage when the cursor nears the
 * bottom. Each new page gets its number in PrintPageHeader, where the range check and the preview
 * state decide whether it is shown or only laid out. SetPrintTarget has to come first, and
 * EndPrintJob closes the document and ends preview mode.
 */
#include "reports/records/PrintEngine.h"

#include <cmath>
#include <ctime>

#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Startup.h"

Integer PrintDPI = 96, PrintDPIY = 96, PrintCharWidth = 0, PrintLineHeight = 0, PrintLeftMargin = 0,
        PrintRightMargin = 0;
Integer PageWidth = 0, PageHeight = 0, LinesPerPage = 0, CurrentLine = 0, PageNumber = 0, PrintCopies = 1;
std::string PrintTitle;
Boolean IsPrinting = false, PreviewMode = false, PrintJobActive = false, PrintAllPages = true, PagePrinted = true;
std::string PageRangeText;
Integer PreviewCommand = 0, PreviewTargetPage = 0;
Integer PrintedSheets = 0;
SmallInt PrintChoice[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
Boolean PageBreaks = false;
Boolean PrintWithLineNumbers = false;

namespace {
std::string printFileName;
}  // namespace

void SetPrintFileName(const std::string& nativePath) { printFileName = nativePath; }
const std::string& PrintFileName() { return printFileName; }

void ResetPrintChoices() {
  for (SmallInt& c : PrintChoice) c = -1;
  PrintAllPages = true;
  PagePrinted = true;
  PageRangeText.clear();
}

namespace {
// A new document starts from no print choices.
const bool printResetRegistered = (RegisterDocumentResetHook(DocumentResetStep::PrintEngine, ResetPrintChoices), true);
}  // namespace
PrintFontSpec PrintFonts[6];

namespace {

constexpr std::size_t VersionLineLength = 24;
TPrintTarget* target = nullptr;
// A header is being printed: its own line advances never break the page.
Boolean inHeader = false;

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer RoundHalfEven(double v) { return static_cast<Integer>(std::nearbyint(v)); }

// An index outside 0..6 gives 0, which CreatePrintFonts takes as "keep the normal height".
Integer SmallPoints(int sizeNo) {
  static const int points[] = {7, 6, 7, 8, 9, 10, 12};
  return sizeNo >= 0 && sizeNo <= 6 ? points[sizeNo] : 0;
}

void ReportPageRangeError(char c) {
  SetError(IllegalCharacterError, {std::string(1, c), GetMessageText(PageRangeHint)});
  ErrorText = MessageTextWith(IllegalCharacterError, {std::string(1, c), GetMessageText(PageRangeHint)});
}

std::string DateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%x %X", &local);
  return buffer;
}

}  // namespace

void SetPrintTarget(TPrintTarget* t) { target = t; }
TPrintTarget* PrintTarget() { return target; }

// Heights are points turned into device pixels, so PrintDPI must be set first: 10 points at 600
// dpi is 83.3, stored as 83. Font 5 copies font 3, so the small height has to be in place before
// that copy.
void CreatePrintFonts() {
  PrintFontSpec normal;
  FontNameOfIndex(ActiveFormatInfo.PFontNo, normal.Face);
  normal.Height = RoundHalfEven(PrintDPI * FontPointsOfSizeIndex(ActiveFormatInfo.PFontSizeNo) / 72.0);
  PrintFonts[0] = normal;
  PrintFonts[1] = normal;
  PrintFonts[1].Bold = true;
  PrintFonts[2] = normal;
  PrintFonts[2].Italic = true;
  PrintFonts[3] = normal;
  if (const Integer p = SmallPoints(ActiveFormatInfo.PFontSizeNo); p > 0)
    PrintFonts[3].Height = RoundHalfEven(PrintDPI * p / 72.0);
  PrintFonts[4] = normal;
  PrintFonts[4].Face = "Symbol";
  PrintFonts[5] = PrintFonts[3];
  PrintFonts[5].Face = "Symbol";
}

void SetupPrintPage() {
  if (!target) return;
  Integer dpi = 0, width = 0, height = 0;
  Double longSide = 0;
  target->PageMetrics(dpi, width, height, longSide);
  const double inches = longSide > 0 ? longSide / 25.4 : 0;
  // The resolution is worked out from the page itself: a long side of 297 mm is 11.69 inches, and
  // 7016 pixels over that give 600 dpi. The device's own dpi is used only when the page size is
  // unknown, and 96 when that is missing too.
  PrintDPI = inches > 0 ? RoundHalfEven(std::max(width, height) / inches) : dpi;
  if (PrintDPI <= 0) PrintDPI = dpi > 0 ? dpi : 96;
  PrintDPIY = PrintDPI;
  CreatePrintFonts();
  // Zero lines per page marks a new job. A later call within the job keeps the page size and
  // margins and only works out fonts and line height again.
  if (LinesPerPage <= 0) {
    PageWidth = width;
    PageHeight = height;
    PrintLeftMargin = PrintRightMargin = RoundHalfEven(0.5 * PrintDPI);
  }
  Integer h = 0, leading = 0, cw = 0;
  target->FontMetrics(PrintFonts[0], h, leading, cw);
  // For a text height of 80 and leading of 4 the three spacings give 101, 120 and 160 pixels. Any
  // other indicator keeps the line height from before.
  switch (ActiveFormatInfo.LineSpaceInd) {
    case 0: PrintLineHeight = RoundHalfEven((h + leading) * 1.2); break;
    case 1: PrintLineHeight = h + h / 2; break;
    case 2: PrintLineHeight = h * 2; break;
    default: break;
  }
  PrintCharWidth = cw;
  if (PrintLineHeight <= 0) PrintLineHeight = ScreenLineHeight > 0 ? ScreenLineHeight : 15;
  LinesPerPage = std::max<Integer>(PageHeight / PrintLineHeight, 5);
  CurrentLine = 1;
}

// The separator is removed with the item, so "1, 3-5" comes off as "1", an empty item and "3-5".
// Text beyond maxLength is dropped from the list for good.
void SplitPageRangeItem(std::string& list, Integer maxLength, std::string& item) {
  if (static_cast<Integer>(list.size()) > maxLength) list.resize(static_cast<std::size_t>(std::max<Integer>(maxLength, 0)));
  const std::size_t i = list.find_first_of(",; ");
  if (i == std::string::npos) {
    item = list;
    list.clear();
  } else {
    item = list.substr(0, i);
    list.erase(0, i + 1);
  }
}

// The characters are checked before any number is read, so a bad item reports its error whatever
// the page. An empty item matches nothing and is no error, which lets a comma be followed by a
// space. A reversed range such as "5-3" is accepted but matches no page.
Boolean PageInRangeItem(std::string item, Integer page) {
  if (item.empty()) return false;
  if (item[0] == ',' || item[0] == ';') item.erase(0, 1);
  std::size_t hyphen = std::string::npos;
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (c == ',' || c == ';') continue;
    if (c == '-') {
      if (hyphen != std::string::npos) {
        ReportPageRangeError(c);
        return false;
      }
      hyphen = i;
      continue;
    }
    if (c < '0' || c > '9') {
      ReportPageRangeError(c);
      return false;
    }
  }
  auto number = [](const std::string& s, bool& ok) {
    long long v = 0;
    ok = false;
    for (char c : s)
      if (c >= '0' && c <= '9') {
        ok = true;
        // Digits are no longer added once the value reaches 1000000000, so a long digit string
        // stays below ten thousand million and cannot overflow.
        if (v < 1000000000LL) v = v * 10 + (c - '0');
      }
    return v;
  };
  bool okA = false, okB = false;
  if (hyphen == std::string::npos) return number(item, okA) == page && okA;
  const long long a = number(item.substr(0, hyphen), okA);
  const long long b = number(item.substr(hyphen + 1), okB);
  // "3-", "-5" and the lone hyphen of "3 - 5" name no page: the hyphen is the
  // fault, reported like any other bad character.
  if (!okA || !okB) {
    ReportPageRangeError('-');
    return false;
  }
  return a <= page && page <= b;
}

// Page 0 is a dummy: only the error matters here, not the match. ErrorNo must be zero on entry, or
// the first item already fails the check.
Boolean CheckPageRange(const std::string& text) {
  std::string list = text;
  while (!list.empty()) {
    std::string item;
    SplitPageRangeItem(list, 255, item);
    PageInRangeItem(item, 0);
    if (ErrorNo > 0) return false;
  }
  return true;
}

// A range text of nothing but spaces counts as all pages. False means either that no item names
// the page or that an item was malformed; ErrorNo tells the two apart.
Boolean PageInPrintRange(Integer page) {
  PagePrinted = true;
  if (PrintAllPages) return true;
  std::string list = PageRangeText;
  const std::size_t first = list.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  list = list.substr(first, list.find_last_not_of(' ') - first + 1);
  while (!list.empty()) {
    std::string item;
    SplitPageRangeItem(list, 255, item);
    if (PageInRangeItem(item, page)) return true;
    if (ErrorNo > 0) return false;
  }
  return false;
}

namespace {

// Whether the page now beginning goes to the output: in a preview re-run
// after Back only the target page is shown.
Boolean PageShown() {
  if (!PagePrinted) return false;
  return !PreviewMode || PreviewTargetPage == 0 || PreviewTargetPage == PageNumber;
}

}  // namespace

// The number goes up before the range check, so the check sees the page now beginning. Without a
// target the page is still counted, but nothing is drawn.
void PrintPageHeader() {
  ++PageNumber;
  PagePrinted = PrintAllPages ? true : PageInPrintRange(PageNumber);
  if (!target) return;
  const Boolean shown = PageShown();
  target->StartSheet(shown);
  if (shown) ++PrintedSheets;
  // A page outside the range is laid out like a printed one (onto the
  // scratch surface), so the pages in the range look as in a full print.
  const Boolean hold = inHeader;
  // The old value is put back at the end instead of false, because NewPrintPage has already set
  // the flag and still needs it after this call.
  inHeader = true;
  if ((target->AltKeyDown()) || (RunningDistributable && PageNumber > 1)) {
    // Leaves the same three lines that the full header takes (1 + 1 + 1), so the text below starts
    // at the same height with or without it.
    AdvancePrintLines(3);
    inHeader = hold;
    return;
  }
  std::string version = "ZOV Ver. " + ProgramVersion.str();
  if (version.size() > VersionLineLength) version.resize(VersionLineLength);
  const PrintFontSpec& font = PrintFonts[0];
  auto centred = [&] {
    const Integer w = target->TextWidth(font, version);
    // Centres within the margins: with a page of 4960, margins of 300 and a text of 400 pixels, x
    // is 300 + 3960 / 2 = 2280.
    target->DrawText(PrintLeftMargin + (PageWidth - PrintLeftMargin - PrintRightMargin - w) / 2,
                     CurrentLine * PrintLineHeight, version, font, 0);
  };
  if (RunningDistributable) {
    centred();
    AdvancePrintLines(2);
  } else {
    AdvancePrintLines(1);
    target->DrawText(PrintLeftMargin, CurrentLine * PrintLineHeight, "File:" + PrintTitle, font, 0);
    const std::string right = DateTimeText() + "  Page " + std::to_string(PageNumber);
    target->DrawText(PageWidth - PrintRightMargin - target->TextWidth(font, right), CurrentLine * PrintLineHeight,
                     right, font, 0);
    AdvancePrintLines(1);
    centred();
    AdvancePrintLines(1);
  }
  inHeader = hold;
}

Boolean BeginPrintJob(const std::string& title, Integer copies) {
  PrintTitle = title;
  LinesPerPage = 0;
  PreviewCommand = 0;
  if (!target || !target->BeginDocument(title, copies)) {
    PrintJobActive = false;
    IsPrinting = false;
    return false;
  }
  PrintJobActive = true;
  SetupPrintPage();
  PageNumber = 0;
  PrintedSheets = 0;
  PrintPageHeader();
  return true;
}

void AdvancePrintLines(Integer n) {
  CurrentLine += n;
  // Below 8 lines a page the header's own advances would break pages from
  // inside the break; while a header prints the page never breaks.
  if (PrintJobActive && !inHeader && CurrentLine > LinesPerPage - 3) {
    NewPrintPage();
    CurrentLine += n;
  }
}

void NewPrintPage() {
  // At 2 or more no further sheet is started: the cursor only goes back to 0, and a caller that
  // keeps printing stays on the same sheet.
  if (PreviewCommand >= 2) {
    CurrentLine = 0;
    return;
  }
  PreviewCommand = 0;
  if (!PrintJobActive || !target) return;
  // This must run before PrintPageHeader, which changes the page number and range result that
  // PageShown reads. Clearing the target page lets the pages after it be shown again.
  if (PreviewMode && PageShown()) {
    target->ShowPreviewPage();
    PreviewTargetPage = 0;
  }
  CurrentLine = 1;
  const Boolean hold = inHeader;
  inHeader = true;
  PrintPageHeader();
  AdvancePrintLines(1);
  inHeader = hold;
}

void EndPrintJob() {
  if (!PrintJobActive) return;
  if (target) {
    // The last page of a preview is shown and waited on.
    if (PreviewMode && PreviewCommand < 2 && PageShown()) target->ShowPreviewPage();
    // Aborting keeps a job with no page in the range from leaving an empty document behind.
    if (PrintedSheets == 0 && !PreviewMode) target->AbortDocument();
    else target->EndDocument();
  }
  PrintJobActive = false;
  PreviewMode = false;
}
