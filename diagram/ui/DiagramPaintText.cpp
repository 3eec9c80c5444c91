// Text items of a diagram window: static texts, inputs and outputs laid out
// from their stored place on every paint, with names and units in markup
// (subscripts, superscripts, Greek letters, accents) and grey outputs.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramText.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "diagram/ui/DiagramPainter.h"
#include "platform/CodePage1252.h"

using namespace diagpaint;

namespace {

// The same byte stands for different characters in the two encodings, so symbol has to match the
// font the text is measured or drawn with.
QString ToQString(std::string_view text, Boolean symbol) {
  const std::u16string u = symbol ? SymbolTextToUtf16(text) : Cp1252ToUtf16(text);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

// A size of 0 or less counts as 12 and a large one is held at 1000, so 5000 gives 1000. Fonts,
// script sizes and accent marks all start from this value.
Integer SizeOf(const DiagramTextRec& item) { return item.SizeNo > 0 ? std::min<Integer>(item.SizeNo, 1000) : 12; }

// With symbol set, the item's own font number and style are both dropped in favour of the symbol
// font in plain style.
QFont FontOf(const DiagramTextRec& item, const DiagramPaintContext& ctx, Integer size, Boolean symbol) {
  const PlotFontSpec spec =
      ComputePlotFontSpec(symbol ? SymbolFontNo : item.FontNo, size, ctx.Scale, 0, 0, 0,
                          symbol ? SmallInt(0) : item.StyleNo, ctx.Printing, ctx.InColor, ctx.Preview || ctx.DoJPG);
  // The stored face name is CP1252, so it is substituted first and then converted to UTF-8 for Qt.
  // The sign of spec.Height is dropped further down because Qt takes only positive pixel sizes.
  const std::string face = spec.FaceName.empty() ? std::string("Arial") : spec.FaceName;
  QFont f(QString::fromUtf8(Cp1252ToUtf8(SubstituteFontFamily(face))));
  // A damaged size is held to what a page can show.
  f.setPixelSize(std::clamp<Integer>(std::abs(spec.Height), 1, 4000));
  f.setBold(spec.Bold);
  f.setItalic(spec.Italic);
  f.setUnderline(spec.Underline);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// What a text item shows, before markup is applied.
struct ItemText {
  std::string Text;         // the whole line
  // Stays empty for static texts, outputs and drop-downs; RunItem then leaves ValueWidth at 0.
  std::string Value;        // an input's own value (its edit frame)
  // Cleared only for an output whose variable number finds no variable in the main block.
  Boolean Drawn = true;
  // Keeps the name from being searched for a Greek letter and is passed on when RunItem chooses
  // between plain text and markup.
  Boolean StringVariable = false;
  Boolean Greek = false;    // the name part is a Greek letter
  std::string GreekChar;    // its symbol-font letter
  // Counted without trailing blanks; RunItem cuts this many characters off the front of Text after
  // drawing GreekChar.
  std::size_t GreekLength = 0;  // characters of the name part it replaces
};

// A number without a variable gives an empty name, so callers can join the result without a test.
std::string VariableName(Integer varNo) {
  const VariableRec* v = BlockVariableAt(MainBlock, varNo);
  return v ? v->Name.str() : std::string();
}

// The opening blanks and bracket come from the caller and the closing bracket is added here. A
// variable without units gives nothing at all rather than empty brackets.
std::string UnitsSuffix(Integer varNo, const char* open) {
  const VariableRec* v = BlockVariableAt(MainBlock, varNo);
  if (!v || v->Units.empty()) return {};
  return std::string(open) + FormatUnitsForDisplay(v->Units.str(), ActiveFormatInfo.ShowSubscripts) + "]";
}

// Builds the line in three steps: the text for the item's type, then the search for a Greek name
// at its front, then array elements as subscripts. The same result feeds measuring and drawing, so
// both see one text.
ItemText ComposeText(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  ItemText out;
  const Boolean subs = ActiveFormatInfo.ShowSubscripts;
  const VariableRec* var = BlockVariableAt(MainBlock, item.VarNo);
  out.StringVariable = var && var->isStringVar;
  switch (item.TextType) {
    case inputvar: {
      // Only the name part is composed; RunItem adds the chosen entry itself. Without a name a
      // single blank remains as the line.
      if (item.DropDown) {
        out.Text = item.ShowVar ? VariableName(item.VarNo) + "= " : std::string(" ");
        break;
      }
      out.Value = item.theText.str();
      // A slider input shows the variable's current value in its display format; when there is no
      // value the stored text stays.
      if (item.HasSlider && var) {
        Extended v = 0;
        if (VariableValueOf(ctx, item.VarNo, v)) out.Value = FormatNumber(var->DisplayF, v);
      }
      out.Text = out.Value;
      // Units and name go around Text while Value keeps the bare number, since the edit frame
      // surrounds the number alone. A value of 5 with units m and name x gives "x = 5  [m]" with
      // Value "5".
      if (item.WithUnits) out.Text += UnitsSuffix(item.VarNo, "  [");
      if (item.ShowVar) out.Text = VariableName(item.VarNo) + " = " + out.Text;
      break;
    }
    case outputvar: {
      // Stale outputs are composed exactly like those of a run without a valid solution.
      const Boolean valid = DiagramSolutionValid() && !ctx.OutputsStale;
      out.Text = OutputDisplayText(item.VarNo, valid, item.WithUnits, item.ShowVar, subs);
      out.Drawn = BlockVariableAt(MainBlock, item.VarNo) != nullptr;
      break;
    }
    default: {
      out.Text = item.theText.str();
      Extended v = 0;
      // In run mode a bound variable picks the text: its rounded value is an index into the string
      // pool. The two-argument BoundValue takes no context, so run mode is tested here.
      if (ctx.RunMode && item.VarNo > 0 && VariableUsedByModel(item.VarNo) && BoundValue(item.VarNo, v)) {
        Integer index = 0;
        // A value that does not fit an Integer leaves the stored text showing.
        if (RoundToInteger(v, index)) out.Text = PooledString(index);
      }
      break;
    }
  }
  if (subs && !item.DropDown && !out.StringVariable) {
    // The name part names a Greek letter: it is drawn in the symbol font.
    std::size_t cut = out.Text.find('=');
    const std::size_t underscore = out.Text.find('_');
    // The name ends at the first = or _, whichever comes first. In "alpha_1 = 5" they stand at 8
    // and 5, so the name is "alpha". A missing sign is npos, the largest value, and loses the
    // comparison; with neither sign the whole text is the name.
    if (underscore < cut) cut = underscore;
    std::string name = out.Text.substr(0, cut);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty() && name.find(GreyCode) == std::string::npos) {
      Boolean greek = false;
      // The formatter rewrites its argument, so it gets a copy; the untouched name is still needed
      // for GreekLength.
      std::string shown = name;
      FormatNameForDisplay(shown, 255, greek);
      if (greek) {
        out.Greek = true;
        // The letter is what stands before the "_@" mark; without the mark the whole formatted
        // name is taken.
        out.GreekChar = shown.substr(0, shown.find("_@"));
        out.GreekLength = name.size();
      }
    }
  }
  // Comes after the Greek search, so GreekLength counts characters of the text as it was before
  // this rewrite.
  if (subs) out.Text = ArrayElementAsSubscript(out.Text);
  return out;
}

// Lays out and (with draw) draws one line of an item in its own frame: x
// from 0 at the left, the cell's top at 0.
class TextLine {
 public:
  // A null p gives a line that only measures. The item and context are kept by reference and must
  // outlive the line.
  TextLine(QPainter* p, const DiagramTextRec& item, const DiagramPaintContext& ctx, QColor color)
      : p_(p), item_(item), ctx_(ctx), color_(color) {
    base_ = FontOf(item, ctx, SizeOf(item), false);
    small_ = FontOf(item, ctx, ScriptFontSize(SizeOf(item)), false);
    const QFontMetricsF m(base_);
    height_ = m.height();
    ascent_ = m.ascent();
    // Subscripts and superscripts move by three eighths of the line height, cut to whole pixels: a
    // height of 19 gives 7.
    shift_ = std::floor(3 * height_ / 8);
  }

  qreal Height() const { return height_; }
  const QFont& BaseFont() const { return base_; }
  // Stays 0 until Markup meets an equals run, which is how RunItem knows that it has to measure
  // the name itself.
  qreal VarNameWidth() const { return varNameWidth_; }
  qreal X() const { return x_; }

  // Measures in the base font, takes markup codes as ordinary characters and does not move the
  // pen.
  qreal Width(const std::string& text, Boolean symbol = false) const {
    return QFontMetricsF(symbol ? SymbolFont(base_) : base_).horizontalAdvance(ToQString(text, symbol));
  }

  void Plain(const std::string& text) { Out(text, base_, false, 0, color_); }

  // Has to come before the rest of the line, because each piece is put where the last one ended.
  void GreekPrefix(const std::string& letter) { Out(letter, SymbolFont(base_), true, 0, color_); }

  // Splits the text into runs and sets each from the current pen position, choosing size, height,
  // font and colour per run. The pen moves the same way with or without a painter, so a measured
  // width matches the drawn one.
  void Markup(const std::string& text) {
    const std::vector<TMarkupRun> runs = ParseDiagramMarkup(ApplyWordSubstitutions(text), ctx_.Printing);
    TScript script = TScript::Base;
    qreal superStart = x_;
    for (const TMarkupRun& run : runs) {
      // Such a run draws nothing. Going back to the base script also means that a following
      // superscript counts as a new one.
      if (run.DropFont) {
        script = TScript::Base;
        continue;
      }
      // An accent without text belongs to the character drawn last, whose cell Out has kept.
      if (run.Accent != TAccent::None && run.Text.empty()) {
        Accent(run.Accent);
        continue;
      }
      // Remembers where a superscript begins, so that a run with StartAtSuper can be stacked with
      // it: a superscript from 30 to 38 sends that run back to 30. The test needs the previous
      // script, so script is updated only afterwards.
      if (run.Script == TScript::Super && script != TScript::Super) superStart = x_;
      if (run.StartAtSuper) x_ = superStart;
      if (run.GapAfterSuper) x_ += 2 * ctx_.Scale;
      script = run.Script;
      const QFont& size = script == TScript::Base ? base_ : small_;
      const QFont font = run.Symbol ? SymbolFont(size) : size;
      const qreal dy = script == TScript::Sub ? shift_ : script == TScript::Super ? -shift_ : 0;
      // On paper a grey run takes the item's own colour.
      const QColor c = run.Grey && !ctx_.Printing ? ColorOf(GreyColor) : color_;
      // Taken before the run moves the pen, so it marks the place just after "= ". With the pen at
      // 40, a sign 8 wide and a blank 4 wide, the value field starts at 52.
      if (run.IsEquals) varNameWidth_ = Width("=") + x_ + Width(" ");
      Out(run.Text, font, run.Symbol, dy, c);
      if (run.Accent != TAccent::None) Accent(run.Accent);
    }
  }

 private:
  // Changes the family only, so size, weight and slant follow the surrounding text.
  static QFont SymbolFont(const QFont& like) {
    QFont f = like;
    f.setFamily(QString::fromUtf8(Cp1252ToUtf8(SubstituteFontFamily("Symbol"))));
    return f;
  }

  // Text on the base line moved by dy; the cell of the last character kept
  // for accents.
  void Out(const std::string& text, const QFont& font, Boolean symbol, qreal dy, QColor color) {
    // An empty run leaves the pen and the kept character cell as they were, so a later accent
    // still finds its letter.
    if (text.empty()) return;
    const QString s = ToQString(text, symbol);
    const QFontMetricsF m(font);
    const qreal w = m.horizontalAdvance(s);
    const qreal baseline = ascent_ + dy;
    if (p_) {
      p_->setFont(font);
      p_->setPen(color);
      p_->drawText(QPointF(x_, baseline), s);
    }
    const QString lastChar = s.right(1);
    lastW_ = m.horizontalAdvance(lastChar);
    lastX_ = x_ + w - lastW_;
    lastTop_ = baseline - m.ascent();
    // Tests the raw byte, so it also holds for Greek capitals, which the symbol encoding places on
    // the codes of Latin capitals.
    lastCapital_ = !text.empty() && text.back() >= 'A' && text.back() <= 'Z';
    lastColor_ = color;
    x_ += w;
  }

  // Draws over the last character without moving the pen, so accents add nothing to the width and
  // the measuring pass can skip them.
  void Accent(TAccent accent) {
    if (!p_ || lastW_ <= 0) return;
    const qreal s = ctx_.Scale;
    p_->save();
    p_->setPen(QPen(lastColor_, std::max<qreal>(1, std::round(s / 2))));
    p_->setBrush(lastColor_);
    // Over anything but a capital the accent is lowered by a fifth of the line height to sit
    // nearer the letter.
    const qreal top = lastTop_ + (lastCapital_ ? 0 : height_ / 5);
    const qreal mid = lastX_ + lastW_ / 2;
    switch (accent) {
      case TAccent::Bar: p_->drawLine(QPointF(lastX_, top + s), QPointF(lastX_ + lastW_, top + s)); break;
      case TAccent::Hat: {
        const qreal h = std::max<qreal>(2, height_ / 6);
        p_->drawPolyline(QPolygonF({QPointF(lastX_, top + h), QPointF(mid, top), QPointF(lastX_ + lastW_, top + h)}));
        break;
      }
      case TAccent::Tilde: {
        p_->setFont(base_);
        // The tilde is a character lifted above the base line: size 12 at scale 1 raises it by 6 +
        // 1 = 7 pixels.
        const qreal raise = (std::round(SizeOf(item_) / 2.0) + 1) * s;
        const QFontMetricsF m(base_);
        p_->drawText(QPointF(mid - m.horizontalAdvance(QLatin1Char('~')) / 2, lastTop_ + ascent_ - raise),
                     QStringLiteral("~"));
        break;
      }
      case TAccent::Dot:
      case TAccent::DoubleDot: {
        // Size 12 at scale 1 gives a radius of 1.2. Two dots have their centres 3 radii apart,
        // which leaves a gap of one radius between them.
        const qreal r = std::max<qreal>(1, SizeOf(item_) * s / 10);
        const qreal y = top + r + (lastCapital_ ? 0 : 1);
        if (accent == TAccent::Dot) {
          p_->drawEllipse(QPointF(mid, y), r, r);
        } else {
          p_->drawEllipse(QPointF(mid - 1.5 * r, y), r, r);
          p_->drawEllipse(QPointF(mid + 1.5 * r, y), r, r);
        }
        break;
      }
      default: break;
    }
    p_->restore();
  }

  QPainter* p_;
  const DiagramTextRec& item_;
  const DiagramPaintContext& ctx_;
  QColor color_;
  QFont base_, small_;
  qreal height_ = 0, ascent_ = 0, shift_ = 0;
  qreal x_ = 0, varNameWidth_ = 0;
  qreal lastX_ = 0, lastW_ = 0, lastTop_ = 0;
  Boolean lastCapital_ = false;
  QColor lastColor_;
};

// Sizes are in pixels at the context's scale; callers that need diagram units run the item with a
// scale of 1.
struct Layout {
  qreal Width = 0, Height = 0;
  // VarNameWidth is also the left edge of the value field or drop-down field.
  qreal VarNameWidth = 0, ValueWidth = 0;
  qreal DropDownWidth = 0;
};

// Runs the item's line once: measures it, and draws it when p is given.
Layout RunItem(QPainter* p, const DiagramTextRec& item, const DiagramPaintContext& ctx, const ItemText& text,
               QColor color) {
  TextLine line(p, item, ctx, color);
  Layout out;
  std::string rest = text.Text;
  if (text.Greek && text.GreekLength <= rest.size()) {
    line.GreekPrefix(text.GreekChar);
    rest = rest.substr(text.GreekLength);
  }
  const Boolean hasDropDown = item.DropDown != nullptr;
  // Decided on the whole text, including a Greek name that has already been drawn and cut from
  // rest.
  const Boolean markup = UsesMarkupPath(text.Text, ActiveFormatInfo.ShowSubscripts, hasDropDown,
                                        text.StringVariable, text.Greek);
  if (markup) line.Markup(rest);
  else line.Plain(rest);
  out.VarNameWidth = line.VarNameWidth();
  // Plain text never sets the name width, so the part up to and including " = " is measured here:
  // for "x = 5" that is "x = ".
  if (item.ShowVar && out.VarNameWidth == 0 && item.TextType == inputvar && !hasDropDown) {
    const std::size_t eq = text.Text.find(" = ");
    if (eq != std::string::npos) out.VarNameWidth = line.Width(StripMarkupForWidth(text.Text.substr(0, eq + 3), true));
  }
  if (hasDropDown) out.VarNameWidth = line.X();
  // An item without text still gets a width of 5, so it keeps an area.
  out.Width = std::max<qreal>(5, line.X());
  out.Height = line.Height();
  if (!text.Value.empty()) out.ValueWidth = std::max<qreal>(5, line.Width(text.Value));
  if (hasDropDown) {
    const TDropDown& dd = *item.DropDown;
    std::string shown;
    // An index outside the list, such as -1 for no choice, shows an empty entry.
    if (dd.ItemIndex >= 0 && dd.ItemIndex < static_cast<Integer>(dd.Items.size()))
      shown = dd.Items[static_cast<std::size_t>(dd.ItemIndex)];
    // Whatever follows "//" in an entry is not shown: "Low//1" appears as "Low".
    const std::size_t cut = shown.find("//");
    if (cut != std::string::npos) shown = shown.substr(0, cut);
    out.DropDownWidth = line.Width(shown) + 26 * ctx.Scale;
    // Without one of these flags the entry is measured but not drawn here.
    if (p && (ctx.ControlsAsPictures || ctx.Printing || ctx.Preview || ctx.ToClip || ctx.DoJPG)) {
      const qreal left = out.VarNameWidth + 6 * ctx.Scale;
      Boolean frame = true;
      if (item.Justification > 0) {
        // Formatted entries are typeset; their frame shows on paper only.
        DrawFancyText(p, shown, QRectF(left + 2 * ctx.Scale, 2 * ctx.Scale, 1e6, 1e6), line.BaseFont(), color,
                      ctx.Scale);
        frame = ctx.Printing;
      } else {
        p->setPen(color);
        p->drawText(QPointF(left, QFontMetricsF(p->font()).ascent()), ToQString(shown, false));
      }
      if (frame) {
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(Qt::NoBrush);
        // The frame begins exactly at VarNameWidth and leaves 6 units on each side of the entry: a
        // text 40 wide gets a frame 52 wide at scale 1.
        p->drawRect(QRectF(left - 6 * ctx.Scale, -3 * ctx.Scale, line.Width(shown) + 12 * ctx.Scale,
                           line.Height() + 6 * ctx.Scale));
      }
    }
    out.Width = out.VarNameWidth + out.DropDownWidth;
  }
  return out;
}

// The place of the item on the target and how the frame turns.
struct Placement {
  QPointF TopLeft;
  qreal Rotate = 0;  // degrees, counter-clockwise
};

// Orientation 1 is a fixed quarter turn; only 2 reads the item's Angle, and other values leave the
// text level.
Placement PlaceOf(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  const SmallPoint at = TextItemPlace(item, ctx.RunMode);
  Placement pl;
  pl.TopLeft = ctx.ToDevice(QPointF(at.X, at.Y));
  if (item.Orientation == 1) pl.Rotate = 90;
  else if (item.Orientation == 2) pl.Rotate = item.Angle;
  return pl;
}

}  // namespace

// Applies the same tests as DrawTextItem, so an item that is not painted gives an empty text.
// Markup codes remain in the result.
std::string TextItemDisplayText(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  if (item.theText == NewTextPlaceholder || !TextItemShown(item, ctx.RunMode)) return {};
  ItemText text = ComposeText(item, ctx);
  if (!text.Drawn) return {};
  if (ctx.Printing) text.Text = GreyAsStars(text.Text);
  return text.Text;
}

// Measures without a painter at scale 1, so the result is in diagram units whatever the zoom.
// Sizes are rounded up to keep the last partial pixel inside.
QRect TextItemBounds(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  const SmallPoint at = TextItemPlace(item, ctx.RunMode);
  if (item.theText == NewTextPlaceholder) return QRect(at.X, at.Y, 0, 0);
  DiagramPaintContext unit = ctx;
  unit.Scale = 1;
  const ItemText text = ComposeText(item, unit);
  const Layout l = RunItem(nullptr, item, unit, text, Qt::black);
  const int w = static_cast<int>(std::ceil(l.Width)), h = static_cast<int>(std::ceil(l.Height));
  // Vertical text swaps its sides: 51 by 14 becomes 14 by 51. An item turned by a free angle is
  // given with its unturned size.
  if (item.Orientation == 1) return QRect(at.X, at.Y, h, w);
  return QRect(at.X, at.Y, w, h);
}

// In diagram units at scale 1; the field starts where the name part ends.
QRectF DropDownFieldRect(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  const SmallPoint at = TextItemPlace(item, ctx.RunMode);
  DiagramPaintContext unit = ctx;
  unit.Scale = 1;
  const Layout l = RunItem(nullptr, item, unit, ComposeText(item, unit), Qt::black);
  return QRectF(at.X + l.VarNameWidth, at.Y, l.DropDownWidth, l.Height);
}

// The field that DrawTextItem frames, in diagram units and without the frame's margin of 3 units.
QRectF InputValueFieldRect(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  const SmallPoint at = TextItemPlace(item, ctx.RunMode);
  DiagramPaintContext unit = ctx;
  unit.Scale = 1;
  const Layout l = RunItem(nullptr, item, unit, ComposeText(item, unit), Qt::black);
  return QRectF(at.X + l.VarNameWidth, at.Y, std::max<qreal>(l.ValueWidth, 5), l.Height);
}

void DrawTextItem(QPainter& painter, const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  if (item.theText == NewTextPlaceholder) return;
  if (!TextItemShown(item, ctx.RunMode)) return;
  const ItemText text = ComposeText(item, ctx);
  if (!text.Drawn) return;
  TColor colorValue = TextItemColor(item, ctx.RunMode);
  if (!ctx.InColor) colorValue = clBlack;
  const QColor color = ColorOf(colorValue);
  // Only a filled or vertical item needs its size before it is drawn.
  const Boolean measureFirst = (item.Opaque && !item.DropDown) || item.Orientation == 1;
  // The fill has to lie under the text and vertical text has to be shifted by its width, so both
  // need a measuring run first. Other items skip it and are laid out only once.
  Layout size = measureFirst ? RunItem(nullptr, item, ctx, text, color) : Layout{};
  const Placement pl = PlaceOf(item, ctx);
  const qreal s = ctx.Scale;

  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.translate(pl.TopLeft);
  if (pl.Rotate == 90) {
    // Vertical text runs upwards from the bottom of its cell.
    painter.translate(0, size.Width);
    // The shift down by the text's width has to come before the turn, while the axes are still
    // upright. Qt turns clockwise for positive angles, hence the minus sign.
    painter.rotate(-90);
  } else if (pl.Rotate != 0) {
    painter.rotate(-pl.Rotate);
  }
  const QRectF cell(0, 0, size.Width, size.Height);
  if (item.Opaque && !item.DropDown) {
    const TColor fill = (!ctx.InColor && ctx.Printing) ? clWhite : item.FillColor;
    painter.fillRect(cell.adjusted(-2 * s, -2 * s, 2 * s, 2 * s), ColorOf(fill));
  }
  // The drawing run returns the size again, which the frames below rely on when nothing was
  // measured before.
  size = RunItem(&painter, item, ctx, text, color);
  // An edit-box input frames its value field.
  if (item.TextType == inputvar && !item.DropDown && !item.HasSlider) {
    painter.setPen(QPen(Qt::black, std::max<qreal>(1, std::round(s))));
    painter.setBrush(Qt::NoBrush);
    const qreal w = std::max<qreal>(size.ValueWidth, 5);
    // At scale 1 an empty input still shows a frame 5 + 6 = 11 wide.
    painter.drawRect(QRectF(size.VarNameWidth, 0, w, size.Height).adjusted(-3 * s, -3 * s, 3 * s, 3 * s));
  }
  if (item.Box) {
    painter.setPen(QPen(color, std::max<qreal>(1, std::round(s))));
    painter.setBrush(Qt::NoBrush);
    // Uses the same margin of 2 units as the fill, so box and fill end at the same edge.
    painter.drawRect(QRectF(0, 0, size.Width, size.Height).adjusted(-2 * s, -2 * s, 2 * s, 2 * s));
  }
  painter.restore();
}
