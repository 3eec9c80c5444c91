// What the Solution window's layout draws on: the window, the printer (PDF)
// or the copy's picture. Coordinates are document pixels; text is code page
// 1252, and text written in a symbol font is symbol-font characters that the
// implementation turns into Unicode (SymbolTextToUtf16). The layout never
// asks for anything else, so a fake canvas with fixed widths can test it.
#pragma once

#include <string_view>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Types.h"

enum class SolutionFont { Normal, Bold, Italic, Small, Symbol, SmallSymbol };

class TSolutionCanvas {
 public:
  virtual ~TSolutionCanvas() = default;

  // Font of the following texts and measurements (the screen or the printer
  // set, as the target is).
  virtual void SelectFont(SolutionFont font) = 0;
  // Italic or underlined variants for comments of key variables.
  virtual void SetFontStyle(Boolean bold, Boolean italic) = 0;
  // Size in points of the current font (the tilde's raise).
  virtual Integer FontPoints() const = 0;

  virtual Integer TextWidth(std::string_view text) = 0;
  virtual Integer TextHeight(std::string_view text) = 0;

  virtual void SetTextColor(TColor color) = 0;
  // Background behind text; transparent when opaque is false.
  virtual void SetTextBackground(Boolean opaque, TColor color) = 0;
  // Top-left corner of the text at (x, y).
  virtual void TextOut(Integer x, Integer y, std::string_view text) = 0;

  virtual void FillRect(const TRect& rect, TColor color) = 0;
  virtual void FrameRect(const TRect& rect, TColor color) = 0;
  virtual void Line(Integer x1, Integer y1, Integer x2, Integer y2, TColor color) = 0;
  virtual void FillEllipse(const TRect& rect, TColor color) = 0;
  // Screen only: the selection mark.
  virtual void InvertRect(const TRect& rect) = 0;

  // Right edge of the drawable area (the clip rectangle), for comment wrap.
  virtual Integer ClipRight() const = 0;
};
