/*
 * Draws a laid-out equation, given as a chain of items with boxes. DrawFormattedEqn walks the
 * chain, draws bars, radicals and brackets as lines or arcs, and hands text and signs to
 * DrawUnderScoreString, which reads the markup bytes and moves a TextRun along. A context without
 * a painter goes the same way and only advances positions. UsedVerticalBar carries news of a
 * raised part from the text back to the chain walk, and WrapPoint finds the item at which a chain
 * too wide for the line is broken.
 */
#include "reports/ui/FormattedPainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/DisplayNames.h"

namespace {

// The drawing state of one display-form text.
struct TextRun {
  FormattedDrawContext& ctx;
  Integer x, y;           // position (top of the text) and the vertical shift below
  Integer dy = 0;
  Integer size;
  Integer style;
  Boolean symbol;
  Boolean blue = false;

  // The symbol flag wins over the style; only an item whose own style is bold symbol gets the bold
  // symbol font.
  const QFont& Font() { return ctx.Fonts->Font(size, symbol ? (style == FmtStyleSymbolBold ? 55 : 5) : style); }

  void Select(Integer newSize, Boolean newSymbol) {
    size = newSize;
    symbol = newSymbol;
  }

  // Draws text (8-bit) at the position and advances.
  void Draw(std::string_view text) {
    if (text.empty()) return;
    const QString s = FormattedTextToQString(text, symbol);
    const QFont& f = Font();
    const QFontMetricsF m(f);
    if (ctx.Painter) {
      ctx.Painter->setFont(f);
      ctx.Painter->setPen(QPen(blue ? QColor(0, 0, 255) : ctx.Ink, 1));
      // Qt places text by its baseline, so the ascent is added to the top position.
      ctx.Painter->drawText(QPointF(x, y + dy + m.ascent()), s);
    }
    x += static_cast<Integer>(std::lround(m.horizontalAdvance(s)));
    ctx.MaxXPos = std::max(ctx.MaxXPos, x);
  }
};

// Save and restore keep the missing pen and the filled brush from leaking into later drawing.
void Disc(FormattedDrawContext& ctx, double cx, double cy, double r) {
  if (!ctx.Painter) return;
  ctx.Painter->save();
  ctx.Painter->setPen(Qt::NoPen);
  ctx.Painter->setBrush(ctx.Ink);
  ctx.Painter->drawEllipse(QPointF(cx, cy), r, r);
  ctx.Painter->restore();
}

void Line(FormattedDrawContext& ctx, double x0, double y0, double x1, double y1) {
  if (!ctx.Painter) return;
  ctx.Painter->setPen(QPen(ctx.Ink, std::max<Integer>(1, ctx.UnitX - 1), Qt::SolidLine, Qt::FlatCap));
  ctx.Painter->drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

// The accent kinds that follow a backslash in a display-form name.
bool IsAccentMark(char c) { return c == '_' || c == '^' || c == '~' || c == '.' || c == ':'; }

// The accent spans what was drawn from startX to run.x, so the caller must flush its text first.
// Over a lower-case first letter the bar and the hat sit one unit lower.
void DrawAccent(FormattedDrawContext& ctx, TextRun& run, char kind, Integer startX, Integer y, Boolean upperFirst) {
  const Integer u = std::max<Integer>(1, ctx.UnitY);
  const Integer width = run.x - startX;
  const double mid = startX + width / 2.0;
  const Integer r = std::max<Integer>(1, static_cast<Integer>(std::lround(double(u) * ctx.FontSize / 10.0)));
  const Integer ref = upperFirst ? y : y + u;
  switch (kind) {
    case '.': Disc(ctx, mid, y, r); break;
    case ':':
      Disc(ctx, mid - 2 * r, y, r);
      Disc(ctx, mid + 2 * r, y, r);
      break;
    case '_': Line(ctx, startX, ref, startX + width + 1, ref); break;
    case '^':
      Line(ctx, startX, ref, mid, ref - 3 * u);
      Line(ctx, mid, ref - 3 * u, startX + width, ref);
      break;
    case '~': {
      // The tilde is drawn as text, which would advance the run, so position and shift are put
      // back afterwards. With a font size of 10 and a unit of 1 it is lifted by 4 + 1 = 5 pixels.
      const Integer hold = run.x;
      const Integer holdDy = run.dy;
      run.x = startX;
      run.dy -= static_cast<Integer>(std::lround(ctx.FontSize * 0.75 * u / 2.0)) + u;
      run.Draw("~");
      run.x = hold;
      run.dy = holdDy;
      break;
    }
    default: break;
  }
}

}  // namespace

// Returns the x position after the last character. The markup is read in one pass: text collects
// in pending, and a byte that changes font or height first draws what has collected.
Integer DrawUnderScoreString(FormattedDrawContext& ctx, const SItemRec& item, Integer x, Integer y) {
  std::string s = item.S;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "_@") == 0) s.resize(s.size() - 2);
  {
    std::string upper = s;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() >= 5 && upper.compare(upper.size() - 5, 5, "|PLUS") == 0) s.replace(s.size() - 5, 5, "|+");
  }
  const Integer size = std::max<Integer>(item.Size, 1);
  // Size 10 gives scripts of size 7; results below the smallest font size are clamped when the
  // font is fetched.
  const Integer sub = size - 3;
  const Integer uy = ctx.UnitY, ux = ctx.UnitX;
  const Boolean symbolStyle = TFormattedFonts::IsSymbolStyle(item.Style);
  TextRun run{ctx, x, y, 0, size, item.Style, symbolStyle};
  // Without subscripts the text is drawn in one piece: underscores and bars appear as they are,
  // and control bytes are left out.
  if (!ctx.ShowSubscripts) {
    std::string plain;
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 32) plain += c;
    run.Draw(plain);
    return run.x;
  }
  const Integer startX = x;
  const Boolean upperFirst = !s.empty() && std::isupper(static_cast<unsigned char>(s[0]));
  Boolean inSub = false, inBracketSub = false, inSuper = false, raised = false, subSeen = false;
  Integer raisedX = 0, subParts = 0;
  std::string pending;
  // Must run before a change of font, shift or position, or characters already read would be drawn
  // with the new settings.
  auto flush = [&] {
    run.Draw(pending);
    pending.clear();
  };
  auto leaveSub = [&](Integer lift) {
    flush();
    run.dy += lift * uy;
    run.Select(size, symbolStyle && !inSub ? true : run.symbol && symbolStyle);
    run.symbol = symbolStyle;
    inSub = false;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == 5) {
      if (inBracketSub || inSub) {
        // Cancels the drop that byte 10 made: at size 12 that was 4 units down, and 2 - 6 is 4
        // units up.
        leaveSub(2 - size / 2);
        inBracketSub = false;
      }
      flush();
      run.size = sub;
      // A negative shift moves up: size 16 raises the superscript by 4 units. Byte 6 brings the
      // text back to the line.
      run.dy += (4 - size / 2) * uy;
      inSuper = true;
    } else if (c == 6) {
      flush();
      run.dy = 0;
      run.size = size;
      inSuper = false;
      inSub = false;
    } else if (c == 10) {
      flush();
      run.size = sub;
      run.dy += (size / 2 - 2) * uy;
      inBracketSub = true;
    } else if (c == 11) {
      flush();
      run.dy = 0;
      run.size = size;
      inBracketSub = false;
      inSub = false;
    } else if (c == 16 || c == 17) {
      flush();
      run.symbol = c == 16;
    } else if (c == 24 || c == 25) {
      flush();
      run.blue = c == 24;
      // Both bytes set the plain style, so text after the blue part does not return to a bold or
      // italic item style.
      run.style = FmtStyleNormal;
    } else if (c == '_' && !inSub) {
      flush();
      // A subscript after a raised part goes back to where that part began, so the two stand one
      // above the other.
      if (raised) {
        run.dy = 0;
        run.x = raisedX;
        raised = false;
      }
      // The pair "_@" stands for an empty subscript: nothing is drawn and the text stays at full
      // size.
      if (next == '@') {
        ++i;
        run.size = size;
        run.symbol = item.IsGreek1;
        continue;
      }
      inSub = true;
      subSeen = true;
      subParts = 1;
      run.size = sub;
      run.symbol = item.IsGreek1;
      run.x += ux;
      run.dy += ctx.FontHeight / 3;
    } else if (c == '_' && inSub) {
      if (i + 1 < s.size()) {
        // A further underscore inside a subscript shows as a comma, so "K_a_b" gets the subscript
        // "a,b". The comma is flushed before the symbol flag changes and so keeps the font of the
        // part before it. A trailing underscore draws nothing.
        pending += ',';
        flush();
        ++subParts;
        run.symbol = subParts == 2 && item.IsGreek2;
      }
    } else if (c == '|') {
      flush();
      raisedX = run.x;
      run.size = sub;
      run.symbol = false;
      run.x -= ux;
      run.dy += 2 * ux - ctx.FontHeight / 3;
      raised = true;
      // Tells DrawFormattedEqn to move the items after this one to the right.
      ctx.UsedVerticalBar = true;
    } else if (c == ']') {
      flush();
      if (inSuper || raised) {
        run.dy = 0;
        inSuper = raised = false;
      } else if (inSub || inBracketSub) {
        run.dy = 0;
        inSub = inBracketSub = false;
      }
      run.size = size;
      pending += ']';
    } else if (c == '\'') {
      if (inSub) leaveSub(0), run.dy = 0;
      pending += '\'';
    } else if ((c == '*' || c == '+' || c == '-' || c == '/' || c == 0x96) && inSub && !item.OperatorisSubscript) {
      flush();
      run.dy = 0;
      run.size = size;
      run.symbol = symbolStyle;
      inSub = false;
      pending += static_cast<char>(c);
    } else if ((c == 'E' || c == 'e') && item.SpecialChar == fsExponentNumber) {
      flush();
      run.size = std::max<Integer>(size - 2, 1);
      run.x += 3 * ux;
      run.dy += uy;
      run.Draw("\xD7");
      run.dy -= uy;
      run.x += 3 * ux;
      run.size = size;
      run.Draw("10");
      run.size = sub;
      run.x += 2 * ux;
      run.dy -= (size / 2 - 3) * uy + 2 * uy;
      std::string exponent = s.substr(i + 1);
      if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
      run.Draw(exponent);
      run.dy = 0;
      run.size = size;
      break;
    } else if (c == '\\' && IsAccentMark(next)) {
      // Flushing first makes run.x the right end of the text under the accent.
      flush();
      DrawAccent(ctx, run, next, startX, y, upperFirst);
      ++i;
    } else if (c == 0xA0) {
      flush();
      run.size = size;
      run.dy = 0;
      inSub = false;
      raised = false;
    } else if (c == 0xA5) {
      flush();
      const Boolean hold = run.symbol;
      // This byte is drawn through the symbol mapping whatever the current font, and the flag is
      // then put back.
      run.symbol = true;
      run.Draw(std::string(1, '\xA5'));
      run.symbol = hold;
    } else if (c >= 32 || c == 0x96) {
      pending += static_cast<char>(c);
    }
  }
  flush();
  (void)subSeen;
  return run.x;
}

// Draws from chain up to, but not including, stop; a null stop draws to the end. The returned box
// takes its left, top and bottom from the first item, slightly widened, and only its right side
// grows with later items.
SItemBox DrawFormattedEqn(FormattedDrawContext& ctx, const SItemRec* chain, Integer hOffset, Integer vOffset,
                          Integer& parenNo, const SItemRec* stop) {
  SItemBox overall;
  if (chain == nullptr) return overall;
  const Integer ux = ctx.UnitX, uy = ctx.UnitY, fh = ctx.FontHeight;
  const Integer lineDrop = fh * 3 / 4;
  overall = chain->Box;
  overall.Left -= 3 * ux;
  overall.Right += 3 * ux;
  overall.Top -= uy;
  overall.Bottom += uy;
  Integer extraX = 0;
  QPainter* p = ctx.Painter;
  for (const SItemRec* it = chain; it != nullptr && it != stop; it = it->next) {
    const Integer x = hOffset + it->Box.Left + extraX;
    const Integer y = vOffset + it->Box.Top;
    const Integer bw = it->Box.Right - it->Box.Left, bh = it->Box.Bottom - it->Box.Top;
    switch (it->SpecialChar) {
      case fsText:
      case fsBreak:
      case fsConstantUnits:
      case fsExponentNumber:
        if (it->Size > 0) DrawUnderScoreString(ctx, *it, x, it->SpecialChar == fsExponentNumber ? y + 2 * uy : y);
        break;
      case fsFractionBar:
      case fsWidestBar: {
        const Integer by = y - 3 * uy + lineDrop;
        Line(ctx, x, by, x + it->Width, by);
        break;
      }
      case fsRadical: {
        const Integer h = bh;
        // The sign is drawn from right to left. For a height of 24 the bar runs left to x + 12,
        // the stroke falls 24 while going 6 left, rises 12 over 4, and ends in a hook of 3, at x -
        // 1.
        Integer px = x + bw, py = y + 4 * uy - fh + lineDrop;
        auto lineTo = [&](Integer dx, Integer dy) {
          Line(ctx, px, py, px + dx, py + dy);
          px += dx;
          py += dy;
        };
        lineTo(it->Box.Left + h / 2 - it->Box.Right, 0);
        lineTo(-h / 4, h);
        lineTo(-h / 6, -h / 2);
        lineTo(-h / 8, h / 8);
        break;
      }
      case fsTallLeft:
      case fsOtherLeft:
        // Odd depths get square brackets and even depths arcs, so starting from 0 the outermost
        // pair is square. The count is the caller's variable and carries over when an equation is
        // drawn in several calls.
        ++parenNo;
        if (parenNo % 2 != 0) {
          const Integer bx = x + 4 * ux, by = y + 5 * uy - fh + lineDrop;
          Line(ctx, bx, by, bx - 3 * ux, by);
          Line(ctx, bx - 3 * ux, by, bx - 3 * ux, by + it->Height);
          Line(ctx, bx - 3 * ux, by + it->Height, bx, by + it->Height);
        } else if (p) {
          p->setPen(QPen(ctx.Ink, std::max<Integer>(1, ux - 1)));
          p->setBrush(Qt::NoBrush);
          // Qt counts angles in sixteenths of a degree, anticlockwise: from 90 degrees over 180
          // this is the left half of the ellipse.
          p->drawArc(QRectF(x + 2 * ux, y, bw, bh), 90 * 16, 180 * 16);
        }
        break;
      case fsTallRight:
      case fsOtherRight:
        // The shape is chosen before the count goes down, so a closing bracket matches its opening
        // one.
        if (parenNo % 2 != 0) {
          const Integer bx = x + ux, by = y + 5 * uy - fh + lineDrop;
          Line(ctx, bx, by, bx + 3 * ux, by);
          Line(ctx, bx + 3 * ux, by, bx + 3 * ux, by + it->Height);
          Line(ctx, bx + 3 * ux, by + it->Height, bx, by + it->Height);
        } else if (p) {
          p->setPen(QPen(ctx.Ink, std::max<Integer>(1, ux - 1)));
          p->setBrush(Qt::NoBrush);
          // Only the right half of the ellipse shows, so its rectangle is moved left by half its
          // width.
          p->drawArc(QRectF(x - ux - bw / 2.0, y, bw, bh), -90 * 16, 180 * 16);
        }
        --parenNo;
        break;
      case fsAbsBar:
      case fsBarBracket: {
        const Integer bx = x + (it->SpecialChar == fsAbsBar ? 3 : 4) * ux;
        const Integer by = y + (it->SpecialChar == fsAbsBar ? 2 : 5) * uy - fh + lineDrop;
        Line(ctx, bx, by, bx, by + it->Height);
        break;
      }
      case fsIntegralSign:
      case fsSumSign:
      case fsProductSign:
      case fsPi: {
        SItemRec sign;
        sign.Size = std::max<Integer>(it->Size, 1);
        sign.Style = FmtStyleSymbol;
        sign.S = it->SpecialChar == fsIntegralSign ? "\xF2"
                 : it->SpecialChar == fsSumSign    ? "S"
                 : it->SpecialChar == fsProductSign ? "P"
                                                    : "p";
        const Integer lift = it->SpecialChar == fsIntegralSign ? 2 * uy : it->SpecialChar == fsPi ? uy : 0;
        const Boolean holdSub = ctx.ShowSubscripts;
        // Sends the sign down the plain path of DrawUnderScoreString; the caller's setting is put
        // back right after.
        ctx.ShowSubscripts = false;
        if (it->Size > 0 || it->SpecialChar != fsPi) DrawUnderScoreString(ctx, sign, x, y - lift);
        ctx.ShowSubscripts = holdSub;
        break;
      }
      default: break;
    }
    overall.Right = std::max(overall.Right, it->Box.Right);
    if (ctx.UsedVerticalBar) {
      // The shift adds up: after two items with a raised part the following ones stand 4 units
      // further right.
      extraX += 2 * ux;
      ctx.UsedVerticalBar = false;
    }
  }
  return overall;
}

// Null means no break is needed or none was found. With a usable width of 100, no offset, and
// breaks after widths 60, 95 and 130, the break at 95 is returned. If even the first break comes
// too late, that break is returned, and the line runs over.
const SItemRec* WrapPoint(const SItemRec* chain, Integer hOffset, Integer usableWidth) {
  if (chain == nullptr || GetWidth(chain) + hOffset <= usableWidth) return nullptr;
  const SItemRec* lastFit = nullptr;
  Integer widthBefore = 0;  // GetWidth of the items before the current one
  auto grow = [&](const SItemRec* it) {
    if (it->Size > 0) widthBefore = std::max(widthBefore, it->Box.Left + it->Width);
  };
  // The first item is counted but never tested as a break, so a chain that begins with a break
  // item cannot return that same item and stand still.
  grow(chain);
  for (const SItemRec* it = chain->next; it != nullptr; it = it->next) {
    if (it->SpecialChar == fsBreak || it->next == nullptr) {
      if (widthBefore + hOffset >= usableWidth) {
        if (lastFit != nullptr) return lastFit;
        return it->SpecialChar == fsBreak ? it : nullptr;
      }
      if (it->SpecialChar == fsBreak) lastFit = it;
    }
    grow(it);
  }
  return nullptr;
}
