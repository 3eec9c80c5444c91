// A print target that records what a print job draws: monospaced text (10
// device pixels a character at 100 dpi, letter-size page), the sheets begun,
// the pages laid out off the output, the preview pages shown, and the lines
// drawn. Metrics can be injected.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "reports/records/PrintEngine.h"

class RecordingPrintTarget : public TPrintTarget {
 public:
  struct Text {
    Integer X, Y, Sheet;
    std::string S;
    PrintFontSpec Font;
    Cardinal Rgb;
  };
  struct Line {
    Integer X0, Y0, X1, Y1, Sheet;
    Cardinal Rgb;
  };
  bool BeginDocument(const std::string& title, Integer copies) override {
    this->title = title;
    this->copies = copies;
    ++documents;
    printedAny = false;
    return canBegin;
  }
  void PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) override {
    dpi = 100;
    width = pageWidth;
    height = pageHeight;
    longSideMm = pageHeight / 100.0 * 25.4;
  }
  void FontMetrics(const PrintFontSpec&, Integer& height, Integer& leading, Integer& charWidth) override {
    height = fontHeight;
    leading = fontLeading;
    charWidth = 10;
  }
  Integer TextWidth(const PrintFontSpec&, const std::string& text) override { return 10 * static_cast<Integer>(text.size()); }
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override {
    if (discarding) ++discarded;
    else texts.push_back({x, y, sheets, text, font, rgb});
  }
  void DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override {
    lines.push_back({x0, y0, x1, y1, sheets, rgb});
  }
  void FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override {
    fills.push_back({x0, y0, x1, y1, sheets, rgb});
  }
  void StartSheet(Boolean printed) override {
    discarding = !printed;
    if (!printed) {
      ++skipped;
    } else {
      if (printedAny) ++sheets;
      printedAny = true;
    }
  }
  void ShowPreviewPage() override {
    shown.push_back(PageNumber);
    if (onShow) onShow();
  }
  void EndDocument() override { ++ended; }
  void AbortDocument() override { ++aborted; }
  bool AltKeyDown() override { return alt; }

  // The texts drawn on one line (y) of a sheet, joined in x order.
  std::string LineText(Integer sheet, Integer y) const {
    std::vector<const Text*> on;
    for (const Text& t : texts)
      if (t.Sheet == sheet && t.Y == y) on.push_back(&t);
    std::sort(on.begin(), on.end(), [](const Text* a, const Text* b) { return a->X < b->X; });
    std::string s;
    for (const Text* t : on) s += t->S;
    return s;
  }

  Integer pageWidth = 850, pageHeight = 1100, fontHeight = 20, fontLeading = 0;
  bool canBegin = true, alt = false, discarding = false, printedAny = false;
  std::string title;
  Integer copies = 0, documents = 0, ended = 0, aborted = 0, sheets = 0, skipped = 0, discarded = 0;
  std::vector<Integer> shown;         // PageNumber of each preview page shown
  std::function<void()> onShow;       // the user's choice at a preview page
  std::vector<Text> texts;
  std::vector<Line> lines;
  std::vector<Line> fills;  // filled rectangles, corners as a line's ends
};
