/*
 * Lays a short marked-up text out into placed pieces and accent marks. LayoutFancyText can first
 * take off a leading Greek name, then cuts the text at //, has RewriteFancyAccents turn accent
 * words into codes, and walks the characters once. The walk carries a pen (x, y, size, symbol) and
 * flags for an open subscript, raised run or quotation. Small lambdas change the pen, and draw
 * puts a character at it and moves x on, so the pen has to be set before draw is called.
 */
#include "diagram/DiagramFancyText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/TextUtils.h"

namespace {

// Replaces the first occurrence of word (any case) by with.
void ReplaceFirstNoCase(std::string& s, const std::string& word, const std::string& with) {
  // The search runs on an upper-cased copy, so word has to be given in upper case.
  const std::string up = AsciiUpperText(s);
  const auto at = up.find(word);
  if (at == std::string::npos) return;
  s = s.substr(0, at) + with + s.substr(at + word.size());
}

// 12 gives 10 and 15 gives 13; from 16 up three quarters are taken, so 16 gives 12 and 20 gives
// 15.
Integer ScriptSize(Integer base) { return base < 16 ? base - 2 : base * 3 / 4; }

}  // namespace

std::string RewriteFancyAccents(const std::string& text) {
  std::string s = text;
  // X_dot becomes X\. and gets a dot mark; left alone, its underscore would start a subscript in
  // the layout loop.
  ReplaceFirstNoCase(s, "_DOT", "\\.");
  ReplaceFirstNoCase(s, "_BAR", "\\_");
  ReplaceFirstNoCase(s, "_HAT", "\\^");
  ReplaceFirstNoCase(s, "_TILDE", "\\~");
  ReplaceFirstNoCase(s, "|STAR", "*");
  ReplaceFirstNoCase(s, "|PLUS", "|+");
  ReplaceFirstNoCase(s, "|MINUS", std::string("|") + '\x96');
  ReplaceFirstNoCase(s, "_DDOT", "|+");
  if (s == "??") s = " ";
  return s;
}

TFancyLayout LayoutFancyText(const std::string& text, Double left, Double top, Integer baseSize, Double textHeight,
                             Boolean showSubscripts, Double drawScale, const FancyMeasureFn& measure) {
  TFancyLayout out;
  Integer size = baseSize;
  Boolean symbol = false;
  Double x = left, y = top, returnPoint = 0, wordStart = left;
  Boolean sub = false, raise = false, quote = false;

  const auto restore = [&] {
    size = baseSize;
    symbol = false;
  };
  const auto superscript = [&] {
    returnPoint = x;
    size = ScriptSize(baseSize);
    y = top - size / 4;
  };
  const auto subscript = [&] {
    size = ScriptSize(baseSize);
    y = top + std::floor(textHeight * 3 / 8);
  };
  const auto width = [&](const std::string& s, Integer sz, Boolean sym) {
    return measure ? measure(s, sz, sym) : 0.0;
  };
  const auto draw = [&](char c) {
    const std::string one(1, c);
    if (!out.Pieces.empty()) {
      TFancyPiece& last = out.Pieces.back();
      // A character joins the last piece only at the same height, size and font, and where that
      // piece's measured end meets x. After a jump of x it starts a piece of its own.
      if (last.Y == y && last.Size == size && last.Symbol == symbol &&
          std::fabs(last.X + width(last.Text, last.Size, last.Symbol) - x) < 0.01) {
        last.Text += c;
        x += width(one, size, symbol);
        return;
      }
    }
    out.Pieces.push_back({one, x, y, size, symbol});
    x += width(one, size, symbol);
  };

  std::string s = text;
  // A leading Greek name goes in the Symbol font.
  if (showSubscripts) {
    const auto bar = s.find('_');
    std::string head = s.substr(0, bar);
    Boolean greek = false;
    if (!head.empty()) FormatNameForDisplay(head, 255, greek);
    if (greek) {
      if (const auto at = head.find("_@"); at != std::string::npos) head.resize(at);
      out.Pieces.push_back({head, x, y, baseSize, true});
      x += width(head, baseSize, true);
      s = bar == std::string::npos ? std::string() : s.substr(bar);
    }
  }
  // Read before the accent codes are handled: the dot mark sits one unit higher over a capital.
  const char first = s.empty() ? '\0' : s[0];
  if (const auto at = s.find("//"); at != std::string::npos) s.resize(at);
  s = RewriteFancyAccents(s);

  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'') {
      quote = !quote;
      continue;
    }
    if (quote) {
      draw(c);
      continue;
    }
    switch (c) {
      case '\x01':
        restore();
        continue;
      case '\\': {
        if (i + 1 >= s.size()) continue;
        const char n = s[i + 1];
        if (n == 's' || n == 'n') {
          symbol = n == 's';
          ++i;
          continue;
        }
        if (n == '_' || n == '^') {
          out.Marks.push_back({n == '_' ? TFancyAccent::Overbar : TFancyAccent::Hat, wordStart, x + 1, y, 0});
          ++i;
          continue;
        }
        if (n == '.') {
          // Base size 12 at drawScale 1 gives 1.5, rounded to a radius of 2; tiny sizes still get
          // 1.
          const Double r = std::max<Double>(1, std::round(baseSize * drawScale / 8));
          const Double cx = wordStart + std::floor((x - wordStart) / 2);
          const Double cy = y + ((first >= 'A' && first <= 'Z') ? 0 : 1);
          out.Marks.push_back({TFancyAccent::Dot, cx, cx, cy, r});
          ++i;
          continue;
        }
        if (raise) {
          x = returnPoint;
          raise = false;
          restore();
          y = top;
          continue;  // n is the next character
        }
        if (n == 'u' || n == 'd') {
          raise = true;
          if (n == 'u') superscript();
          else subscript();
          ++i;
          continue;
        }
        restore();
        continue;  // the "\" goes, n is the next character
      }
      case ' ':
      case '/':
      case ']':
        wordStart = x + width(" ", size, symbol);
        if (sub || raise) {
          sub = raise = false;
          restore();
          y = top;
        }
        draw(c);
        continue;
      case '-':
        if (raise) {
          sub = raise = false;
          restore();
          y = top;
        }
        // After = or a blank the hyphen counts as a sign and becomes the longer dash of code page
        // 1252: a=-b gets the dash, a-b keeps the hyphen.
        draw(i > 0 && (s[i - 1] == '=' || s[i - 1] == ' ') ? '\x96' : '-');
        continue;
      case '=':
        if (sub || raise) {
          sub = false;
          if (raise) {
            raise = false;
            x = returnPoint;
          }
          restore();
          y = top;
        }
        draw(c);
        continue;
      case '^':
        raise = true;
        superscript();
        continue;
      case '|':
        superscript();
        raise = true;
        continue;
      case '_': {
        // Going back to where the raised run began puts the subscript under it: if C ends at x =
        // 6, both the + and the p of C|+_p start at 6.
        if (raise) {
          raise = false;
          x = returnPoint;
        }
        // A second underscore inside a subscript separates indices: x_i_j shows the subscript i,j.
        if (sub) {
          draw(',');
          continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '@') {
          ++i;
          restore();
          continue;
        }
        sub = true;
        subscript();
        // The replacement goes into s itself while i still stands on the underscore, so the next
        // pass reads the new first character. The loop must therefore ask s.size() again on each
        // pass.
        std::string rest = s.substr(i + 1);
        if (AsciiUpperText(rest.substr(0, 8)) == "INFINITY") {
          s = s.substr(0, i + 1) + SymbolInfinityChar + rest.substr(8);
        } else if (!rest.empty()) {
          Boolean greek = false;
          std::string converted = rest;
          FormatNameForDisplay(converted, 255, greek);
          if (greek) {
            symbol = true;
            s = s.substr(0, i + 1) + converted;
          }
        }
        continue;
      }
      case SymbolInfinityChar: {
        const Boolean was = symbol;
        symbol = true;
        draw(c);
        symbol = false;
        (void)was;
        continue;
      }
      default:
        draw(c);
    }
  }
  restore();
  out.Width = static_cast<Integer>(std::lround(x - left)) + 2;
  return out;
}
