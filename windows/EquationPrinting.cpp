/*
 * Lays out text on the print target, moving down the page with AdvancePrintLines and drawing at
 * CurrentLine. For whole equations, PrintEquationLines scales the tab stops, splits the text at CR
 * and hands each non-empty line to a LinePrinter, which cuts it into pieces of one font and wraps
 * them. The selection takes a simpler path, character by character in one font. PrintSelectionJob
 * opens and closes its own job around that, while the other two printing functions need a job that
 * is already running.
 */
#include "windows/EquationPrinting.h"

#include <cmath>

#include "core/DisplayNames.h"
#include "core/Settings.h"

namespace {

constexpr Cardinal Teal = 0x008080;
constexpr Integer ContinuationIndent = 45;
const std::string BreakChars = std::string("\t\r ),*+,-/;=]^");
const std::string SelectionBreakChars = " +-/*({";

// All three flags are overwritten, so a style number outside 1 to 3 gives plain text even if
// PrintFonts[0] is bold.
PrintFontSpec Styled(Integer styleNo) {
  PrintFontSpec f = PrintFonts[0];
  f.Bold = styleNo == 1;
  f.Italic = styleNo == 2;
  f.Underline = styleNo == 3;
  return f;
}

// Prints one line at a time. Characters collect in a piece that is drawn when the font changes,
// when the line is full or when it ends; x_ carries the pen position from one piece to the next.
class LinePrinter {
 public:
  LinePrinter(Boolean numbers, const std::vector<Integer>& tabs) : numbers_(numbers), tabs_(tabs) {
    t_ = PrintTarget();
    left_ = PrintLeftMargin - (numbers ? 5 * PrintCharWidth : 0);
    indent_ = numbers ? 3 * PrintCharWidth : (ActiveFormatInfo.PrintIndentEquations ? ContinuationIndent : 0);
    right_ = PageWidth - PrintRightMargin;
  }

  void Line(const std::string& line) {
    // The advance comes before the drawing, so the line lands on a fresh CurrentLine. The font
    // starts at 1 again here, so a comment left open on one line does not carry over to the next.
    AdvancePrintLines(1);
    x_ = left_;
    font_ = 1;
    std::string piece;
    Integer depth = 0;
    bool quote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const char next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (c == '{') {
        if (depth == 0 && !quote) {
          // Draw uses the current font_, so the text before the comment must go out before font_
          // changes. The closing delimiter works the other way round: it joins the piece first and
          // so prints in the comment font.
          Draw(piece);
          font_ = next == '!' ? 3 : 2;
        }
        ++depth;
        piece += c;
      } else if (c == '}' && depth > 0) {
        piece += c;
        if (--depth == 0 && !quote) {
          Draw(piece);
          font_ = 1;
        }
      } else if (c == '"' && depth == 0) {
        if (!quote) {
          Draw(piece);
          font_ = next == '!' ? 3 : 2;
          piece += c;
          quote = true;
        } else {
          piece += c;
          Draw(piece);
          font_ = 1;
          quote = false;
        }
      } else {
        piece += c;
      }
      Wrap(piece);
    }
    Draw(piece);
  }

 private:
  // The x after drawing (or measuring) text from x with tab expansion.
  Integer Run(const std::string& text, Integer x, bool draw, const PrintFontSpec& f, Cardinal rgb) {
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t tab = text.find('\t', start);
      const std::string part = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (!part.empty()) {
        if (draw) t_->DrawText(x, CurrentLine * PrintLineHeight, part, f, rgb);
        x += t_->TextWidth(f, part);
      }
      if (tab == std::string::npos) break;
      // Without a tab stop to the right of x, a tab moves on by one character width. The stops are
      // tried in order and must lie strictly beyond x: with left_ 100, stops 50 and 100 and x 150,
      // the tab goes to 200.
      Integer stop = x + std::max<Integer>(PrintCharWidth, 1);
      for (Integer p : tabs_)
        if (left_ + p > x) {
          stop = left_ + p;
          break;
        }
      x = stop;
      start = tab + 1;
    }
    return x;
  }

  void Draw(std::string& piece) {
    if (piece.empty() || !t_) {
      piece.clear();
      return;
    }
    Cardinal rgb = 0;
    const PrintFontSpec f = EquationPrintFont(font_, rgb);
    if (font_ == 1 && piece[0] == '$') rgb = Teal;
    x_ = Run(piece, x_, true, f, rgb);
    piece.clear();
  }

  void Wrap(std::string& piece) {
    if (!t_ || piece.empty()) return;
    Cardinal rgb = 0;
    const PrintFontSpec f = EquationPrintFont(font_, rgb);
    // Measuring with draw off leaves x_ alone. Since this runs after each added character, a piece
    // is caught as soon as it passes the right edge.
    if (Run(piece, x_, false, f, rgb) <= right_) return;
    std::size_t cut = piece.size() - 1;
    std::size_t k = cut;
    while (k > 0 && BreakChars.find(piece[k]) == std::string::npos) --k;
    // The break character stays on the upper line: if "a+bc" overflows at c, "a+" is drawn and
    // "bc" goes on below. With no break character the whole piece is drawn, including the
    // character that passed the edge.
    if (k > 0 || BreakChars.find(piece[0]) != std::string::npos) cut = k;
    std::string head = piece.substr(0, cut + 1);
    std::string rest = piece.substr(cut + 1);
    Draw(head);
    AdvancePrintLines(1);
    x_ = left_ + indent_;
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    piece = rest;
  }

  Boolean numbers_;
  // Held by reference, so the vector must outlive the printer.
  const std::vector<Integer>& tabs_;
  TPrintTarget* t_ = nullptr;
  Integer left_ = 0, indent_ = 0, right_ = 0, x_ = 0;
  Integer font_ = 1;
};

}  // namespace

PrintFontSpec EquationPrintFont(Integer index, Cardinal& rgb) {
  rgb = 0;
  if (index == 1) return PrintFonts[0];
  const std::size_t entry = index == 3 ? 1 : 0;
  if (ActiveFormatInfo.PrintColor) rgb = TColorToRgb(RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[entry]));
  return Styled(ActiveFormatInfo.PrintCommentStyleNo[entry]);
}

void PrintEquationLines(const std::string& text, Boolean lineNumbers, const std::vector<Integer>& tabStops,
                        Integer screenPPI) {
  std::vector<Integer> tabs;
  for (Integer p : tabStops) {
    // Converts screen pixels to print units: 96 pixels at 96 per inch and a PrintDPI of 300 give
    // 322.8, rounded to 323.
    Integer t = static_cast<Integer>(std::lround(p * 1.076 * PrintDPI / std::max<Integer>(screenPPI, 1)));
    if (lineNumbers) t += 6 * PrintCharWidth;
    tabs.push_back(t);
  }
  LinePrinter printer(lineNumbers, tabs);
  // The added CR ends the last line too, so find succeeds for each line. An empty text still
  // prints one blank line.
  const std::string all = text + "\r";
  std::size_t start = 0;
  Integer number = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\r', start);
    std::string line = all.substr(start, end - start);
    start = end + 1;
    ++number;
    if (lineNumbers) {
      std::string n = std::to_string(number);
      if (n.size() < 4) n.insert(0, 4 - n.size(), ' ');
      line = n + ":  " + line;
    }
    if (line.empty()) {
      AdvancePrintLines(1);
      if (PrintTarget()) PrintTarget()->DrawText(PrintLeftMargin, CurrentLine * PrintLineHeight, " ", PrintFonts[0], 0);
      continue;
    }
    if (PreviewCommand > 1) break;
    printer.Line(line);
  }
}

void PrintSelectionText(const std::string& selection) {
  TPrintTarget* t = PrintTarget();
  if (!t) return;
  const PrintFontSpec& f = PrintFonts[0];
  Integer x = PrintLeftMargin;
  for (char c : selection) {
    // Skipping LF makes a CR LF pair count as one line break.
    if (c == '\n') continue;
    if (c == '\r') {
      AdvancePrintLines(1);
      x = PrintLeftMargin;
      continue;
    }
    // The line breaks before the character, which then starts the next line unless it is a space.
    // With PageWidth 1000 and a margin of 100 this begins once x is above 800; a long run without
    // break characters goes on past that.
    if (x + 2 * PrintLeftMargin > PageWidth && SelectionBreakChars.find(c) != std::string::npos) {
      AdvancePrintLines(1);
      x = PrintLeftMargin;
      if (c == ' ') continue;
    }
    const std::string s = c == '\t' ? std::string(5, ' ') : std::string(1, c);
    t->DrawText(x, CurrentLine * PrintLineHeight, s, f, 0);
    x += t->TextWidth(f, s);
  }
}

Boolean PrintSelectionJob(const std::string& selection, const std::string& title) {
  PreviewMode = false;
  PreviewCommand = 0;
  IsPrinting = true;
  if (!BeginPrintJob(title.empty() ? "(Untitled)" : title, 1)) {
    // IsPrinting is raised before the job begins, so the failure path has to lower it as well.
    IsPrinting = false;
    return false;
  }
  PrintSelectionText(selection);
  EndPrintJob();
  IsPrinting = false;
  return true;
}
