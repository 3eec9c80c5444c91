/*
 * Draws the free texts of a plot: titles, variable values, and legend entries with their line and
 * symbol samples. DrawPlotTexts hands each text to DrawPlotTextItem, which refreshes variable
 * text, measures where needed, draws, and then adds the legend sample and the box. TextPass
 * measures and draws with the same code, following the markup character by character; it counts
 * lines and scripts as it goes, so each pass needs a new object. The text's rectangle ties the
 * steps together: a pass updates it, and the sample, the box and FillPlotMinMax read it.
 */
#include "plots/drawing/PlotTexts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotLines.h"
#include "plots/drawing/PlotSymbols.h"

namespace {

constexpr Extended Pi = 3.14159265358979323846L;
constexpr char AnchorMark = '\x01';

Integer Scaled(const PlotPass& pass, Extended n) { return RoundOrZero(n * pass.Context.DeviceScale); }

// One markup or plain pass over one text.
class TextPass {
 public:
  TextPass(PlotPass& pass, PlotTextRec& text) : pass_(pass), canvas_(pass.Canvas), t_(text) {
    // Colour 0 replaces the text's own colour when a picture is copied without colour; FontCode
    // applies the same rule to colour codes.
    textColor_ = pass.Context.CopyingPicture && !pass.Context.CopyPlotInColor ? 0 : text.ColorNo;
    text_ = text.theText.str();
  }

  void Run(Boolean draw) {
    draw_ = draw;
    Prepare();
    // Without markup characters, or with subscripts switched off, the text goes out as it stands,
    // codes included. Otherwise Markup runs even when nothing is drawn, since it corrects the
    // rectangle.
    if (text_.find_first_of("_\\") == std::string::npos || !ActiveFormatInfo.ShowSubscripts) {
      if (draw_) {
        const SmallRect& r = t_.theRect;
        // Vertical text reads upwards, so it starts at Bottom. A text sloping downwards starts one
        // text height further right, which PlaceRadialTitle allows for in advance.
        if (t_.Orientation == Horizontal)
          OutTextxyP(pass_, r.Left, r.Top, text_, t_.Opaque);
        else if (t_.Orientation == Vertical)
          OutTextxyP(pass_, r.Left, r.Bottom, text_, t_.Opaque);
        else
          OutTextxyP(pass_, t_.Angle < 0 ? r.Left + H_ : r.Left, r.Top, text_, t_.Opaque);
      }
      return;
    }
    Markup();
  }

 private:
  Boolean Horizontal_() const { return t_.Orientation == Horizontal; }

  void Font(int fontNo, Integer size, int colorNo, SmallInt style) {
    const PlotDrawContext& c = pass_.Context;
    const int orientation = t_.Orientation == Vertical ? 1 : t_.Orientation == Inclined ? 2 : 0;
    canvas_.SelectFont(ComputePlotFontSpec(fontNo, size, c.DeviceScale, t_.Angle, orientation, colorNo, style,
                                           c.Printing, c.PrintColor, c.Preview || c.CopyingPicture));
  }
  // Brings back the text's own font, size and colour but not its style, so bold or italic switched
  // on earlier stays on.
  void OwnFont() {
    fontNo_ = t_.FontNo;
    size_ = t_.SizeNo;
    colorNo_ = textColor_;
    Font(fontNo_, size_, colorNo_, style_);
  }

  void Prepare() {
    SetTextJustify(pass_, 1, 1);
    style_ = t_.StyleNo;
    OwnFont();
    SmallRect& r = t_.theRect;
    W_ = TextWidthP(canvas_, text_);
    H_ = TextHeightP(canvas_, text_);
    const Extended s = pass_.Context.DeviceScale;
    if (t_.Orientation == Horizontal) {
      w_ = W_;
      h_ = H_;
    } else if (t_.Orientation == Vertical) {
      const Integer stripped = TextWidthP(canvas_, StripTextMarkup(text_));
      // At screen scale the rectangle's current length is remembered in HoldWidth; otherwise that
      // length is scaled up instead of the text being measured anew, so 80 pixels become 240 at
      // scale 3.
      if (std::fabs(s - 1) <= 1e-9L && r.Left != 999) {
        t_.HoldWidth = static_cast<SmallInt>(r.Bottom - r.Top);
        h_ = stripped;
      } else {
        h_ = RoundOrZero(t_.HoldWidth * s);
      }
      w_ = H_;
    } else {
      const Extended a = t_.Angle * Pi / 180;
      t_.HoldWidth = ClampToSmallInt(W_);
      h_ = RoundOrZero(std::fabs(std::sin(a)) * (W_ + ScreenLineHeight) * 1.01L);
      // A rising text gets a negative height, so Bottom ends up above Top. At 30 degrees, with W_
      // plus the line height at 200, h_ is 101, then -99, and Bottom becomes Top - 98.
      if (t_.Angle > 0) h_ = 2 - h_;
      w_ = std::max<Integer>(RoundOrZero(std::cos(a) * (W_ + ScreenLineHeight) * 1.01L), ScreenCharWidth);
    }
    // Inside the window and below the tab strip.
    if (r.Left < 0) {
      r.Right = static_cast<SmallInt>(r.Right - r.Left);
      r.Left = 0;
    }
    if (r.Top < PlotTabControlHeight) {
      r.Bottom = static_cast<SmallInt>(r.Bottom + (PlotTabControlHeight - r.Top));
      r.Top = static_cast<SmallInt>(PlotTabControlHeight);
    }
      // Tested with >= and not ==, because the shift below the tab strip may have raised the 999
      // that marks an unmeasured bottom.
      const Boolean measureBottom = r.Bottom >= 999;
    r.Right = ClampToSmallInt(r.Left + w_ + 1);
    if (measureBottom) {
      r.Bottom = ClampToSmallInt(r.Top + h_ + 1);
      for (std::size_t at = text_.find("\\m"); at != std::string::npos; at = text_.find("\\m", at + 2)) {
        if (t_.Orientation == Horizontal) {
          r.Bottom = ClampToSmallInt(r.Bottom + h_);
        } else if (t_.Orientation == Vertical) {
          r.Right = ClampToSmallInt(r.Right + w_);
          const Integer before = TextWidthP(canvas_, text_.substr(0, at));
          const Integer after = TextWidthP(canvas_, text_.substr(at + 2));
          r.Bottom = ClampToSmallInt(r.Top + std::max(before, after));
        }
      }
    }
  }

  // Writes one character (or the list separator) at the pen of the pass.
  void Put(std::string_view c) {
    // The width is taken in the font selected now, so a script's font must be set before its
    // characters are put. In vertical text x_ is a row, and it falls as the text climbs.
    const Integer width = TextWidthP(canvas_, c);
    if (Horizontal_()) {
      if (draw_) OutTextxyP(pass_, x_, lineTop_, c, false);
      x_ += width;
    } else {
      if (draw_) OutTextxyP(pass_, column_, x_, c, false);
      x_ -= width;
      lowest_ = std::min(lowest_, x_);
    }
  }

  // Small sizes lose 2, larger ones a quarter: 12 gives 10 and 20 gives 15. At exactly 15 the two
  // differ: a subscript gets 13, a superscript 11.
  Integer ScriptSize(Boolean super) const {
    const Integer s = t_.SizeNo;
    return (super ? s < 15 : s <= 15) ? s - 2 : 3 * s / 4;
  }
  // The line's top is saved in baseTop_ before it moves down by three eighths of a line, 6 pixels
  // for h_ = 16; EndScriptPosition goes back to it.
  void BeginSubscript() {
    Font(t_.FontNo, ScriptSize(false), colorNo_, style_);
    if (Horizontal_()) {
      baseTop_ = lineTop_;
      lineTop_ += 3 * h_ / 8;
    } else {
      column_ = t_.theRect.Left + 3 * w_ / 8;
    }
  }
  void BeginSuperscript() {
    Font(t_.FontNo, ScriptSize(true), colorNo_, style_);
    if (Horizontal_()) {
      baseTop_ = lineTop_;
      lineTop_ -= 3 * h_ / 15;
    } else {
      column_ = t_.theRect.Left - 2 * w_ / 15 + (lines_ > 0 ? w_ * lines_ : 0);
    }
  }
  // Flipping the bit lets the same code switch a style on and off. Font and size return to the
  // text's own, while the current colour stays.
  void ToggleStyle(SmallInt bit) {
    style_ = static_cast<SmallInt>(style_ ^ bit);
    Font(t_.FontNo, t_.SizeNo, colorNo_, style_);
  }
  void EndScriptPosition() {
    lineTop_ = baseTop_;
    column_ = t_.theRect.Left;
  }
  // Ends the active script, or only restores the font when none is.
  void EndActiveScript() {
    if (underSub_)
      underSub_ = false;
    else if (backSub_)
      backSub_ = false;
    else if (super_)
      super_ = false;
    if (lineTop_ != baseTop_ || column_ != t_.theRect.Left) EndScriptPosition();
    OwnFont();
  }
  // Judged by the first letter of the whole text; the overline and the dot sit one pixel lower
  // when it is no capital.
  Boolean Capital() const { return !text_.empty() && text_[0] >= 'A' && text_[0] <= 'Z'; }
  // An accent reaches from the anchor to the pen, or from the start of the text when no anchor was
  // set.
  Integer AnchorOr(Integer fallback) const { return haveAnchor_ ? anchor_ : fallback; }

  void Overline() {
    if (!draw_) return;
    PlotPen pen = canvas_.Pen();
    const PlotPen before = pen;
    pen.Width = std::max<Integer>(1, Scaled(pass_, 1));
    pen.Style = PlotPenStyle::Solid;
    pen.Color = ColorOfIndex(colorNo_);
    canvas_.SetPen(pen);
    const Integer y = lineTop_ + (Capital() ? 0 : 1);
    if (Horizontal_()) {
      canvas_.MoveTo(AnchorOr(t_.theRect.Left), y);
      canvas_.LineTo(x_, y);
    } else {
      canvas_.MoveTo(t_.theRect.Left, AnchorOr(t_.theRect.Bottom));
      canvas_.LineTo(t_.theRect.Left, x_);
    }
    canvas_.SetPen(before);
  }
  void Hat() {
    if (!draw_) return;
    const PlotPen before = canvas_.Pen();
    PlotPen pen = before;
    pen.Color = ColorOfIndex(colorNo_);
    pen.Style = PlotPenStyle::Solid;
    const Extended s = pass_.Context.DeviceScale;
    if (Horizontal_()) {
      const Integer from = AnchorOr(t_.theRect.Left);
      const AccentLine hat = HatAccentGeometry(text_, from, s, x_ - from, lineTop_ + Scaled(pass_, 1), h_);
      pen.Width = hat.PenWidth;
      canvas_.SetPen(pen);
      for (std::size_t i = 0; i < hat.Points.size(); ++i) {
        if (i == 0)
          canvas_.MoveTo(hat.Points[i].X, hat.Points[i].Y);
        else
          canvas_.LineTo(hat.Points[i].X, hat.Points[i].Y);
      }
    } else {
      canvas_.SetPen(pen);
      const Integer left = t_.theRect.Left, bottom = t_.theRect.Bottom;
      const Integer y0 = AnchorOr(bottom);
      // d is negative, as x_ lies above bottom, and leaves a hat 8 scaled pixels long in the
      // middle of the text. Without an anchor, bottom = 200 and x_ = 180 at scale 1 give d = -14:
      // the strokes run from row 186 over 190 to 194.
      const Integer d = (x_ - bottom - Scaled(pass_, 8)) / 2;
      canvas_.MoveTo(left + Scaled(pass_, 2), y0 + d);
      canvas_.LineTo(left - Scaled(pass_, 4), (x_ + bottom) / 2);
      canvas_.LineTo(left + Scaled(pass_, 2), x_ - d);
    }
    canvas_.SetPen(before);
  }
  void Dot() {
    if (!draw_) return;
    const Integer radius = RoundOrZero(t_.SizeNo * pass_.Context.DeviceScale / 12);
    const PlotPen pen = canvas_.Pen();
    const PlotBrush brush = canvas_.Brush();
    canvas_.SetPen({ColorOfIndex(t_.ColorNo), pen.Width, PlotPenStyle::Solid, pen.Mode});
    canvas_.SetBrush({ColorOfIndex(colorNo_), PlotBrushStyle::Solid});
    Integer cx, cy;
    if (Horizontal_()) {
      cx = (AnchorOr(t_.theRect.Left) + x_) / 2;
      cy = lineTop_ + (Capital() ? 0 : 1);
    } else {
      cx = t_.theRect.Left;
      cy = (AnchorOr(t_.theRect.Bottom) + x_) / 2;
    }
    canvas_.Ellipse({cx - radius, cy - radius, cx + radius, cy + radius});
    canvas_.SetPen(pen);
    canvas_.SetBrush(brush);
  }

  // False past the end of the text, so FontCode can look ahead without testing the length each
  // time.
  Boolean Digit(std::size_t at) const { return at < text_.size() && text_[at] >= '0' && text_[at] <= '9'; }

  // A font, size, colour, Symbol or normal code at i (the character after a
  // backslash); the length it takes, 0 when there is none.
  std::size_t FontCode(std::size_t i) {
    // The codes are fn with 0 to 7, fs with two digits and fc with 00 to 19. For \fs18 the result
    // is 4, the characters after the backslash; a malformed code gives 0, and Markup then treats
    // it like an unknown one.
    const char c = i < text_.size() ? text_[i] : '\0';
    if (c == 'f' && i + 1 < text_.size()) {
      const char k = text_[i + 1];
      if (k == 'n' && Digit(i + 2) && text_[i + 2] <= '7') {
        fontNo_ = text_[i + 2] - '0';
        Font(fontNo_, size_, colorNo_, style_);
        return 3;
      }
      if (k == 's' && Digit(i + 2) && Digit(i + 3)) {
        size_ = (text_[i + 2] - '0') * 10 + (text_[i + 3] - '0');
        Font(fontNo_, size_, colorNo_, style_);
        return 4;
      }
      if (k == 'c' && (i + 2 < text_.size() && (text_[i + 2] == '0' || text_[i + 2] == '1')) && Digit(i + 3)) {
        const int colour = (text_[i + 2] - '0') * 10 + (text_[i + 3] - '0');
        colorNo_ = pass_.Context.CopyingPicture && !pass_.Context.CopyPlotInColor ? 0 : colour;
        Font(fontNo_, size_, colorNo_, style_);
        return 4;
      }
      return 0;
    }
    if (c == 's') {
      fontNo_ = SymbolFontNo;
      size_ = t_.SizeNo;
      Font(fontNo_, size_, colorNo_, style_);
      return 1;
    }
    if (c == 'n') {
      underSub_ = backSub_ = super_ = false;
      lineTop_ = baseTop_;
      if (!Horizontal_()) column_ = lines_ * w_ + t_.theRect.Left;
      OwnFont();
      return 1;
    }
    return 0;
  }

  void Markup() {
    const SmallRect& r = t_.theRect;
    if (Horizontal_()) {
      x_ = r.Left;
      lineTop_ = baseTop_ = r.Top;
    } else {
      x_ = r.Bottom;
      column_ = r.Left;
    }
    lowest_ = x_;
    Integer widest = 0;
    std::size_t scriptStart = 0;
    const std::string separator(1, ListSeparator);
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '_') {
        // A second underscore inside a subscript writes the list separator: with a comma, x_1_2
        // shows 1,2 below the line.
        if (underSub_) {
          Put(separator);
        } else {
          BeginSubscript();
          underSub_ = true;
          scriptStart = i + 1;
        }
        continue;
      }
      if (c == ' ' || c == '=') {
        // A space or equals sign closes a subscript begun with an underscore; one begun with \d
        // stays open.
        if (underSub_) {
          underSub_ = false;
          EndScriptPosition();
          OwnFont();
        }
        Put(std::string_view(&text_[i], 1));
        continue;
      }
      if (c == ')') {
        // The bracket leaves the subscript only if none was opened inside it: in (x_1) it returns
        // to the line, in x_(1) it stays below.
        if (underSub_ && text_.substr(scriptStart, i - scriptStart).find('(') == std::string::npos) {
          underSub_ = false;
          EndScriptPosition();
          OwnFont();
        }
        Put(")");
        continue;
      }
      if (c != '\\') {
        Put(std::string_view(&text_[i], 1));
        continue;
      }
      // A backslash code.
      if (i + 1 >= text_.size()) {
        EndActiveScript();
        break;
      }
      const char k = text_[i + 1];
      const Boolean inScript = underSub_ || backSub_ || super_;
      Boolean accent = false;
      // In this switch, continue means the code is used up, with ++i stepping over its letter;
      // break leads on to the accent and font code handling below.
      switch (k) {
        case AnchorMark:
          anchor_ = x_;
          haveAnchor_ = true;
          ++i;
          continue;
        case '_':
          Overline();
          accent = true;
          break;
        case '^':
          Hat();
          accent = true;
          break;
        case '.':
          Dot();
          accent = true;
          break;
        case 'm':
        case 'M':
          ++lines_;
          if (Horizontal_()) {
            widest = std::max(widest, x_);
            x_ = r.Left;
            lineTop_ = baseTop_ = lineTop_ + h_;
          } else {
            column_ += w_;
            t_.theRect.Right = ClampToSmallInt(t_.theRect.Right + w_);
            x_ = r.Bottom;
          }
          ++i;
          continue;
        case 'b':
        case 'B':
          // Within a script \b is no style code: it ends the script, and the b is then written as
          // text.
          if (inScript) break;
          ToggleStyle(1);
          ++i;
          continue;
        case 'i':
        case 'I':
          italic_ = !italic_;
          ToggleStyle(2);
          ++i;
          continue;
        case '-':
          ToggleStyle(4);
          ++i;
          continue;
        case 'u':
          if (italic_) x_ += 2;
          // An underscore subscript is closed first, so the superscript rises from the normal line
          // and not from the lowered one.
          if (underSub_) {
            underSub_ = false;
            lineTop_ = baseTop_;
          }
          BeginSuperscript();
          super_ = true;
          ++i;
          continue;
        case 'd':
          if (italic_) x_ += 2;
          BeginSubscript();
          backSub_ = true;
          scriptStart = i + 2;
          ++i;
          continue;
        default:
          break;
      }
      if (accent) {
        // The character after an accent may start a font code as if a
        // backslash stood before it.
        i += 1;
        if (const std::size_t used = FontCode(i + 1)) i += used;
        continue;
      }
      if (const std::size_t used = FontCode(i + 1)) {
        i += used;
        continue;
      }
      // Anything else ends the script; the character is read as usual.
      EndActiveScript();
    }
    // Prepare measured the raw text, codes included; the pen's path gives the extent without them.
    // Vertical text grows upwards, so its Top is the smallest row reached.
    if (Horizontal_()) {
      t_.theRect.Right = ClampToSmallInt(std::max(x_, widest));
    } else {
      const Integer top = text_.find("\\m") != std::string::npos ? lowest_ : x_;
      t_.theRect.Top = ClampToSmallInt(top);
    }
  }

  PlotPass& pass_;
  TPlotCanvas& canvas_;
  PlotTextRec& t_;
  std::string text_;
  Boolean draw_ = false;
  int textColor_ = 0;
  int fontNo_ = 0, colorNo_ = 0;
  Integer size_ = 0;
  SmallInt style_ = 0;
  // W_ and H_ are the raw text's size along and across its writing direction, w_ and h_ the width
  // and height it takes on the plot. For vertical text w_ is therefore the height of one line.
  Integer W_ = 0, H_ = 0, w_ = 0, h_ = 0;
  Integer x_ = 0, lineTop_ = 0, baseTop_ = 0, column_ = 0, lowest_ = 0, lines_ = 0;
  Integer anchor_ = 0;
  Boolean haveAnchor_ = false;
  Boolean underSub_ = false, backSub_ = false, super_ = false, italic_ = false;
};

void Measure(PlotPass& pass, PlotTextRec& text) { TextPass(pass, text).Run(false); }
void Draw(PlotPass& pass, PlotTextRec& text) { TextPass(pass, text).Run(true); }

void FillWhite(PlotPass& pass, const PlotRect& r) {
  const PlotBrush before = pass.Canvas.Brush();
  pass.Canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
  pass.Canvas.FillRect(r);
  pass.Canvas.SetBrush(before);
}

// Null for a text that is no legend, and also when its curve is not in the window's list.
const PlotInfoRec* LegendCurve(const PlotPass& pass, const PlotTextRec& text) {
  if (text.LegendPlotNo < 1 || !pass.WInfo) return nullptr;
  for (const PlotInfoRec* c = pass.WInfo->FirstPlotInfo; c; c = c->next)
    if (c->PlotNo == text.LegendPlotNo) return c;
  return nullptr;
}

void UpdateVariableText(PlotTextRec& text) {
  if (!MainBlock || text.VarNo < 1 || text.VarNo > MainBlock->NVars) return;
  // Without AutoVarUpdate only a text of ~ is filled in; once the value has replaced it, it no
  // longer matches and stays as it is.
  if (!text.AutoVarUpdate && text.theText.view() != "~") return;
  const VariableRec* v = MainBlock->Variable[static_cast<std::size_t>(text.VarNo)];
  if (!v) return;
  std::string shown;
  if (text.ShowVarName) shown = v->Name.str() + "=";
  shown += FormatNumber(v->DisplayF, v->Value);
  if (text.ShowVarUnits) shown += " [" + (v->Units.size() ? v->Units.str() : std::string(" ")) + "]";
  text.theText = shown.substr(0, 255);
}

}  // namespace

std::string StripTextMarkup(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      if (i + 1 < text.size() && std::string_view("ibmdu_^.-n").find(text[i + 1]) != std::string_view::npos) ++i;
      continue;
    }
    if (text[i] != '_') out += text[i];
  }
  return out;
}

void DrawPlotTextItem(PlotPass& pass, PlotTextRec& text) {
  const PlotDrawContext& c = pass.Context;
  const Extended s1 = c.Printing || c.CopyingPicture || c.DrawingBitmap ? RoundOrZero(c.DeviceScale) : 1;
  if (pass.Animating && text.MarkIt < 0) return;
  UpdateVariableText(text);
  SmallRect& r = text.theRect;
  const Boolean inclined = text.Orientation == Inclined;
  if (!text.Opaque) {
    if (r.Right == 999 || r.Bottom == 999) {
      // Only the size is wanted here. The pass may push the rectangle inside the window, so it is
      // moved back: a Left of -5, measured as 0 to 41, ends as -5 to 36.
      const SmallInt left = r.Left, top = r.Top;
      Measure(pass, text);
      r.Right = static_cast<SmallInt>(r.Right - (r.Left - left));
      r.Bottom = static_cast<SmallInt>(r.Bottom - (r.Top - top));
      r.Left = left;
      r.Top = top;
    }
    Draw(pass, text);
  } else {
    Measure(pass, text);
    // An inclined text gets no white rectangle here; when it rises, its Bottom lies above its Top.
    if (!inclined) FillWhite(pass, {r.Left - 2, r.Top - 1, r.Right + 2, r.Bottom + 1});
    Draw(pass, text);
  }

  Integer sample = 0;
  if (const PlotInfoRec* curve = text.Orientation == Horizontal ? LegendCurve(pass, text) : nullptr) {
    int symbol = curve->SymbolNo, lineNo = curve->LineNo;
    if (curve->PlotType == Plot3D && curve->YScale == 2) {
      // 1 and 2 are the open circle and square, 8 and 9 their filled forms.
      if (symbol == 1) symbol = 8;
      if (symbol == 2) symbol = 9;
      if (lineNo == 2) lineNo = 3;
    }
    sample = RoundOrZero(LegendSampleLength * s1);
    const Integer y = (r.Top + r.Bottom) / 2 - 1;
    SetPlotPen(c, pass.Canvas, lineNo, curve->ColorNo);
    if (text.Opaque) {
      // This wider fill also wipes the text just drawn, so the text is drawn again and the pen set
      // anew for the sample.
      FillWhite(pass, {r.Left - sample - 2, r.Top - 1, r.Right + 2, r.Bottom + 1});
      Draw(pass, text);
      SetPlotPen(c, pass.Canvas, lineNo, curve->ColorNo);
    }
    const PlotPoint from{r.Left - sample, y}, to{r.Left - RoundOrZero(2 * s1), y};
    if (lineNo == 1 || lineNo == 3) {
      pass.Canvas.MoveTo(from.X, from.Y);
      pass.Canvas.LineTo(to.X, to.Y);
    } else if (lineNo == 2 || (lineNo >= 4 && lineNo <= 8)) {
      DashState dash;
      pass.Canvas.MoveTo(from.X, from.Y);
      DrawDottedLine(pass.Canvas, from, to, dash, c.DeviceScale);
    }
    // Bars start at 16 and, with n = -1, fill a rectangle, so they need a box; the other symbols
    // need only their centre.
    if (symbol >= 16) {
      const PlotRect box{r.Left - sample, r.Top + RoundOrZero(2 * s1), r.Left - RoundOrZero(3 * s1),
                         r.Bottom - RoundOrZero(4 * s1)};
      DrawPlotSymbol(c, pass.Canvas, r.Left - sample / 2, y, symbol, curve->ColorNo, curve->SymbolSize, -1, box, y);
    } else {
      DrawPlotSymbol(c, pass.Canvas, r.Left - sample / 2, y, symbol, curve->ColorNo, curve->SymbolSize, -1, {}, y);
    }
  }

  if (text.Box) {
    const Integer g = RoundOrZero(c.DeviceScale);
    // sample is 0 without a legend, so the box reaches further left only when there is a sample to
    // enclose.
    const PlotRect b{r.Left - sample - 3 * g, r.Top - 2 * g, r.Right + 3 * g, r.Bottom + 2 * g};
    pass.Canvas.SetPen({clBlack, RoundOrZero(c.DeviceScale / 2), PlotPenStyle::Solid, PlotPenMode::Copy});
    pass.Canvas.MoveTo(b.Left, b.Top);
    pass.Canvas.LineTo(b.Right, b.Top);
    pass.Canvas.LineTo(b.Right, b.Bottom - g);
    pass.Canvas.LineTo(b.Left, b.Bottom - g);
    pass.Canvas.LineTo(b.Left, b.Top);
    pass.Canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
    PlotPen pen = pass.Canvas.Pen();
    pen.Width = 1;
    pass.Canvas.SetPen(pen);
  }
}

void DrawPlotTexts(PlotPass& pass, MultiplePlotRec& plot) {
  for (const auto& text : plot.PlotTextList) {
    if (!text) continue;
    if (text->MarkIt >= 0) DrawPlotTextItem(pass, *text);
    // Called after drawing, when the rectangle has been updated, and also for texts that are not
    // drawn.
    FillPlotMinMax(pass, text->theRect.Left, text->theRect.Top);
    FillPlotMinMax(pass, text->theRect.Right, text->theRect.Bottom);
  }
}
