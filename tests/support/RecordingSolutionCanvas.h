// A Solution window canvas with fixed glyph widths that records what is
// drawn: the texts with their place, font and colour, and the shapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows/SolutionCanvas.h"

// Gives layout code fixed text metrics and keeps what it draws for a test to look up afterwards.
// SelectFont and SetTextColor set state that TextOut copies into each record, so they count only
// for texts drawn after them. Records pile up in call order and no method clears them, so a second
// drawing adds to the first.
class RecordingCanvas : public TSolutionCanvas {
 public:
  struct Text {
    Integer X, Y;
    std::string S;
    SolutionFont Font;
    TColor Color;
  };
  struct Shape {
    TRect R;
    TColor Color;
  };
  std::vector<Text> Texts;
  std::vector<TRect> Fills, Frames, Inverts;
  std::vector<Shape> Ellipses;
  // Only a count: a line's ends and colour are dropped.
  Integer Lines = 0;

  void SelectFont(SolutionFont f) override { font_ = f; }
  void SetFontStyle(Boolean, Boolean) override {}
  Integer FontPoints() const override { return 10; }
  Integer TextWidth(std::string_view t) override {
    // Counts bytes, not glyphs: "abc" is 24 wide in Bold, 15 in Small or SmallSymbol, 21
    // otherwise.
    Integer per = font_ == SolutionFont::Bold ? 8 : (font_ == SolutionFont::Small || font_ == SolutionFont::SmallSymbol) ? 5 : 7;
    return per * Integer(t.size());
  }
  Integer TextHeight(std::string_view) override { return 13; }
  void SetTextColor(TColor c) override { color_ = c; }
  void SetTextBackground(Boolean, TColor) override {}
  void TextOut(Integer x, Integer y, std::string_view t) override {
    Texts.push_back({x, y, std::string(t), font_, color_});
  }
  void FillRect(const TRect& r, TColor) override { Fills.push_back(r); }
  void FrameRect(const TRect& r, TColor) override { Frames.push_back(r); }
  void Line(Integer, Integer, Integer, Integer, TColor) override { ++Lines; }
  void FillEllipse(const TRect& r, TColor c) override { Ellipses.push_back({r, c}); }
  void InvertRect(const TRect& r) override { Inverts.push_back(r); }
  Integer ClipRight() const override { return 1000; }

  // The earliest exact match; it points into Texts, so a later TextOut can invalidate it.
  const Text* Find(std::string_view s) const {
    for (const Text& t : Texts)
      if (t.S == s) return &t;
    return nullptr;
  }
  const Text* FindContaining(std::string_view s) const {
    for (const Text& t : Texts)
      if (t.S.find(s) != std::string::npos) return &t;
    return nullptr;
  }

 private:
  SolutionFont font_ = SolutionFont::Normal;
  TColor color_ = clBlack;
};
