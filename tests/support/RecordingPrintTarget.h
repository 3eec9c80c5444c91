// A print target that records what a print job draws: monospaced text (10
// device pixels a character at 100 dpi, letter-size page), the sheets begun
// and erased, and the lines drawn.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "reports/PrintEngine.h"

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
    return canBegin;
  }
  void PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) override {
    dpi = 100;
    width = pageWidth;
    height = pageHeight;
    longSideMm = pageHeight / 100.0 * 25.4;
  }
  void FontMetrics(const PrintFontSpec&, Integer& height, Integer& leading, Integer& charWidth) override {
    height = 20;
    leading = 0;
    charWidth = 10;
  }
  Integer TextWidth(const PrintFontSpec&, const std::string& text) override { return 10 * static_cast<Integer>(text.size()); }
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override {
    texts.push_back({x, y, sheets, text, font, rgb});
  }
  void DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override {
    lines.push_back({x0, y0, x1, y1, sheets, rgb});
  }
  void FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) override {
    fills.push_back({x0, y0, x1, y1, sheets, rgb});
  }
  void NewSheet() override { ++sheets; }
  void EraseSheet() override { erased.push_back(sheets); }
  void EndDocument() override { ++ended; }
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

  Integer pageWidth = 850, pageHeight = 1100;
  bool canBegin = true, alt = false;
  std::string title;
  Integer copies = 0, documents = 0, ended = 0, sheets = 0;
  std::vector<Integer> erased;
  std::vector<Text> texts;
  std::vector<Line> lines;
  std::vector<Line> fills;  // filled rectangles, corners as a line's ends
};
