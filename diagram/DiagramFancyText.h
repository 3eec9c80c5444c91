// Typesetting of a short text with subscripts, superscripts, accents and
// Greek letters (drop-down entries, formatted input texts): the text is laid
// out into pieces with their place, size and font, and accent marks, for
// the widget side to draw. Widths come from the caller's measure, so the
// layout itself needs no fonts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// A piece of text drawn at (X, Y) (Y the top of the piece's line) in the
// base font or the Symbol font at Size.
struct TFancyPiece {
  std::string Text;  // code page 1252 (Symbol pieces: Symbol-font codes)
  Double X = 0, Y = 0;
  Integer Size = 0;
  Boolean Symbol = false;
};

enum class TFancyAccent : Byte { Overbar, Hat, Dot };
// An accent over [X0, X1] at height Y (Dot: centred, radius R).
struct TFancyMark {
  TFancyAccent Kind = TFancyAccent::Overbar;
  Double X0 = 0, X1 = 0, Y = 0, R = 0;
};

struct TFancyLayout {
  std::vector<TFancyPiece> Pieces;
  std::vector<TFancyMark> Marks;
  Integer Width = 0;  // the width used plus 2
};

// Width of text in the base (or Symbol) font at size; the height of the
// whole text at the base size is taken as Measure("hg"...) by the caller.
using FancyMeasureFn = std::function<Double(const std::string& text, Integer size, Boolean symbol)>;

// Lays out text from (left, top) at baseSize; textHeight is the base font's
// line height (subscripts go down by 3/8 of it). showSubscripts: the
// display option of names (a leading Greek name, "_" Greek names).
// drawScale sizes the dot accent.
TFancyLayout LayoutFancyText(const std::string& text, Double left, Double top, Integer baseSize, Double textHeight,
                             Boolean showSubscripts, Double drawScale, const FancyMeasureFn& measure);
// The accent words as the typesetter rewrites them (each once, any case):
// _DOT, _BAR, _HAT, _TILDE, |STAR, |PLUS, |MINUS, _DDOT; "??" alone: " ".
std::string RewriteFancyAccents(const std::string& text);
