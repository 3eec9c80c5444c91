// The Solution window's pen over a QPainter: the window itself, a PDF printer,
// and the SVG and bitmap pictures of the copy.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <string_view>

#include "windows/SolutionCanvas.h"

class QPainter;

// The six fonts of the layout (normal, bold, italic, small, symbol, small
// symbol) from the screen fonts of the solution font; scale > 1 enlarges them
// for a printer of higher resolution. substituteSansSerif takes "Arial" for
// the default face, as the copy's picture does.
std::array<QFont, 6> SolutionFonts(double scale = 1.0, bool substituteSansSerif = false);

class TQtSolutionCanvas : public TSolutionCanvas {
 public:
  // painter must outlive the canvas; clipRight is the drawable area's right
  // edge in document pixels.
  TQtSolutionCanvas(QPainter& painter, const std::array<QFont, 6>& fonts, Integer clipRight);

  void SelectFont(SolutionFont font) override;
  void SetFontStyle(Boolean bold, Boolean italic) override;
  Integer FontPoints() const override;
  Integer TextWidth(std::string_view text) override;
  Integer TextHeight(std::string_view text) override;
  void SetTextColor(TColor color) override { textColor_ = color; }
  void SetTextBackground(Boolean opaque, TColor color) override {
    opaque_ = opaque;
    backColor_ = color;
  }
  void TextOut(Integer x, Integer y, std::string_view text) override;
  void FillRect(const TRect& rect, TColor color) override;
  void FrameRect(const TRect& rect, TColor color) override;
  void Line(Integer x1, Integer y1, Integer x2, Integer y2, TColor color) override;
  void FillEllipse(const TRect& rect, TColor color) override;
  void InvertRect(const TRect& rect) override;
  Integer ClipRight() const override { return clipRight_; }
  // A print job's page break can hand over another painter (a page outside
  // the range draws on a scratch one).
  void SetPainter(QPainter& painter) { painter_ = &painter; }

  // The Qt text of a layout text in the current font (symbol text mapped to
  // its Unicode letters).
  QString QtText(std::string_view text) const;

 private:
  void UpdateActive();

  QPainter* painter_;
  std::array<QFont, 6> fonts_;
  QFont active_;
  SolutionFont font_ = SolutionFont::Normal;
  Boolean bold_ = false, italic_ = false, styled_ = false;
  TColor textColor_ = clBlack, backColor_ = clWhite;
  Boolean opaque_ = false;
  Integer clipRight_;
};
