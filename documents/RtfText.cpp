/*
 * Converts between rich text markup (RTF) and two in-memory forms: plain text with coloured
 * highlight ranges, and paragraphs of formatted runs with pictures and links. Both composers
 * gather their colours before writing, because the tables precede the text and the body refers to
 * entries by number. Both parsers walk the bytes once with a stack of groups: an opening brace
 * copies the current state, a control word changes the top copy, and a closing brace restores the
 * outer one. The plain form holds one byte per character, with non-ASCII bytes written and read as
 * code page 1252, while the rich form builds its strings as UTF-8.
 */
#include "documents/RtfText.h"

#include <algorithm>

#include "platform/CodePage1252.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Gives -1 for anything that is not a hex digit, which callers use both to reject a bad escape and
// to filter picture data.
int HexDigit(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}

// A control word at rtf[i] (past its backslash) with its optional signed
// parameter; the cap keeps a long digit run from overflowing. i ends past the
// delimiting space.
struct ControlWord {
  std::string Word;
  bool HasParam = false;
  long Param = 0;
};

// Reads at most 32 letters, then an optional minus and digits. A minus without digits is consumed
// but leaves HasParam false and Param 0.
ControlWord ReadControlWord(std::string_view rtf, std::size_t& i, long cap) {
  const std::size_t n = rtf.size();
  ControlWord c;
  const std::size_t start = i;
  while (i < n && IsLetter(rtf[i]) && i - start < 32) ++i;
  c.Word = std::string(rtf.substr(start, i - start));
  bool negative = false;
  if (i < n && rtf[i] == '-') {
    negative = true;
    ++i;
  }
  while (i < n && rtf[i] >= '0' && rtf[i] <= '9') {
    c.HasParam = true;
    // Digits past the cap are consumed but dropped, so they do not turn up as text. With a cap of
    // 1000000 the largest result is 9999999.
    if (c.Param < cap) c.Param = c.Param * 10 + (rtf[i] - '0');
    ++i;
  }
  if (negative) c.Param = -c.Param;
  // One space belongs to the control word as its delimiter; a second space is text and stays for
  // the caller.
  if (i < n && rtf[i] == ' ') ++i;
  return c;
}

// The byte of a \'hh escape at rtf[i] (its quote), i past it; -1 with i past
// the quote alone when the two hex digits are not there.
int ReadHexByte(std::string_view rtf, std::size_t& i) {
  const std::size_t n = rtf.size();
  const int hi = i + 1 < n ? HexDigit(rtf[i + 1]) : -1;
  const int lo = i + 2 < n ? HexDigit(rtf[i + 2]) : -1;
  // Only the quote is passed here, so whatever follows a broken escape is read again as ordinary
  // input.
  if (hi < 0 || lo < 0) {
    ++i;
    return -1;
  }
  i += 3;
  return hi * 16 + lo;
}

// Takes the colour as 0xRRGGBB and writes one table entry: 0xFF8000 becomes
// \red255\green128\blue0; with the closing semicolon that ends the entry.
void AppendColor(std::string& out, Integer rgb) {
  out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
         std::to_string(rgb & 0xFF) + ";";
}

// Destinations whose text is not shown.
bool IsHiddenDestination(const std::string& word) {
  // ParseRichText handles pict, field and fldinst in branches of its own before it asks here, so
  // those three entries take effect only in ParseRtfText.
  static const char* const names[] = {"fonttbl", "stylesheet", "info", "pict", "object", "header", "footer",
                                      "headerl", "headerr", "footerl", "footerr", "listtable",
                                      "listoverridetable", "generator", "rsidtbl", "xmlnstbl", "themedata",
                                      "latentstyles", "datastore", "colorschememapping", "field", "fldinst"};
  return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

}  // namespace

// Lists the distinct colours, marks every character with its colour number, then writes the text
// and emits a highlight code only where that number changes. The text is taken as code page 1252
// bytes, and highlight positions count those bytes.
std::string ComposeRtfText(std::string_view text, const std::vector<TextHighlight>& highlights,
                           std::string_view fontName, Integer fontHalfPoints) {
  std::vector<Integer> colors;
  for (const TextHighlight& h : highlights)
    if (std::find(colors.begin(), colors.end(), h.Color) == colors.end()) colors.push_back(h.Color);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern ";
  out += fontName;
  out += ";}}\r\n{\\colortbl ;";
  for (Integer c : colors) AppendColor(out, c);
  out += "}\r\n\\pard\\f0\\fs" + std::to_string(fontHalfPoints) + " ";

  // The highlight index of every character (0: none).
  std::vector<std::size_t> index(text.size(), 0);
  for (const TextHighlight& h : highlights) {
    // The table opens with an empty entry 0, so the first colour in the list is number 1. A colour
    // is found here without fail because the loop above has collected them all.
    const std::size_t k = static_cast<std::size_t>(std::find(colors.begin(), colors.end(), h.Color) - colors.begin()) + 1;
    const std::size_t from = static_cast<std::size_t>(std::max<Integer>(h.Start, 0));
    // A range reaching past the text is cut at its end, and one that starts past the end gives an
    // empty loop. Where ranges overlap, the later one in the list wins.
    const std::size_t to = std::min(text.size(), from + static_cast<std::size_t>(std::max<Integer>(h.Length, 0)));
    for (std::size_t i = from; i < to; ++i) index[i] = k;
  }
  std::size_t current = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF, a lone CR and a lone LF each make one paragraph. ParseRtfText returns a single CR
      // for it, so positions after a CR LF are one lower when read back.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\par\r\n";
      continue;
    }
    // Line ends are handled before this point, so a highlight that spans lines stays switched on
    // across \par.
    if (index[i] != current) {
      current = index[i];
      out += "\\highlight" + std::to_string(current) + " ";
    }
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      // The space ends the control word and is swallowed by the reader; without it a following
      // letter would be read as part of the word.
      out += "\\tab ";
    } else if (b >= 0x80 || b < 0x20) {
      // Control characters and bytes from 0x80 up are written as two hex digits, keeping the
      // output plain ASCII apart from the font name: 0xE9 becomes \'e9.
      static const char hex[] = "0123456789abcdef";
      out += "\\'";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  if (current != 0) out += "\\highlight0 ";
  out += "\\par\r\n}\r\n";
  return out;
}

// Returns the visible text with one CR per line end, plus highlight runs whose positions index
// that text. Formatting other than highlights is ignored, and hidden destinations are dropped
// together with the groups nested in them.
RtfTextContent ParseRtfText(std::string_view rtf) {
  RtfTextContent result;
  std::string& out = result.Text;
  struct Group {
    bool skip = false;
    bool colorTable = false;
    int uc = 1;
    std::size_t highlight = 0;
  };
  constexpr std::size_t maxDepth = 4096;
  // The bottom entry is never popped, so stack.back() stays valid even when the input has surplus
  // closing braces.
  std::vector<Group> stack{Group{}};
  std::vector<Integer> colors;  // the colour table; its entry 0 is automatic
  Integer red = 0, green = 0, blue = 0;
  int pendingSkip = 0;  // characters after \uN still to skip

  auto emit = [&](char c) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    const Group& g = stack.back();
    if (g.skip) return;
    // A line end never joins a run. Highlighted "ab", CR, "cd" therefore gives two runs, start 0
    // length 2 and start 3 length 2, because the CR at 2 breaks adjacency.
    if (c == '\r') {
      out += c;
      return;
    }
    if (g.highlight > 0) {
      // The colour is looked up when the character is emitted, so the table must come before the
      // text. A number outside the table falls back to 0xFFFF00.
      const Integer color = g.highlight < colors.size() ? colors[g.highlight] : 0xFFFF00;
      const Integer at = static_cast<Integer>(out.size());
      std::vector<TextHighlight>& runs = result.Highlights;
      // The last run grows only when the colour matches and it ends exactly where this character
      // goes; otherwise a new run of length 1 starts.
      if (!runs.empty() && runs.back().Color == color && runs.back().Start + runs.back().Length == at)
        ++runs.back().Length;
      else
        runs.push_back({at, 1, color});
    }
    out += c;
  };

  std::size_t i = 0;
  const std::size_t n = rtf.size();
  while (i < n) {
    const char c = rtf[i];
    if (c == '{') {
      // The new group starts as a copy, so it inherits hiding, highlight and fallback count;
      // popping it undoes whatever was changed inside.
      if (stack.size() < maxDepth) stack.push_back(stack.back());
      ++i;
      // A \* marks a destination that readers may ignore, and this parser hides such groups whole.
      // The two characters are left in place and pass later as a control symbol without text.
      if (i + 1 < n && rtf[i] == '\\' && rtf[i + 1] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    // Raw line breaks in the markup are only layout; real line ends arrive as \par, \line or a
    // backslash before the break.
    if (c == '\r' || c == '\n' || c == '\0') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (stack.back().colorTable) {
        // Each semicolon closes an entry, so "{\colortbl ;\red255\green255\blue0;}" gives entry 0
        // as 0 and entry 1 as 0xFFFF00. \highlight1 then finds its colour at index 1 directly.
        if (c == ';') {
          colors.push_back((red << 16) | (green << 8) | blue);
          red = green = blue = 0;
        }
      } else {
        emit(c);
      }
      ++i;
      continue;
    }
    ++i;
    if (i >= n) break;
    const char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      emit(d);
      ++i;
      continue;
    }
    if (d == '\'') {
      const int byte = ReadHexByte(rtf, i);
      if (byte >= 0) emit(static_cast<char>(byte));
      continue;
    }
    if (d == '\r' || d == '\n') {  // "\" + line end is a paragraph
      emit('\r');
      ++i;
      continue;
    }
    if (!IsLetter(d)) {
      if (d == '~') emit(' ');
      else if (d == '-' || d == '_') emit('-');
      ++i;  // other control symbols (\*, \|, \:) carry no text
      continue;
    }
    const ControlWord control = ReadControlWord(rtf, i, 1000000);
    const std::string& word = control.Word;
    const bool hasParam = control.HasParam;
    const long param = control.Param;
    Group& g = stack.back();
    if (word == "par" || word == "line") {
      emit('\r');
    } else if (word == "tab") {
      emit('\t');
    } else if (word == "uc" && hasParam) {
      g.uc = static_cast<int>(std::clamp<long>(param, 0, 10));
    } else if (word == "u" && hasParam) {
      // The parameter is a signed 16-bit number, so values from 0x8000 up arrive negative: -255
      // means 65281, or U+FF01.
      const long cp = param < 0 ? param + 65536 : param;
      const int skip = g.uc;
      pendingSkip = 0;
      emit(UnicodeToCp1252(static_cast<char32_t>(cp)));
      pendingSkip = skip;
    } else if (word == "highlight") {
      g.highlight = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
    } else if (word == "plain") {
      g.highlight = 0;
    } else if (word == "colortbl") {
      g.colorTable = true;
      // Hiding the group keeps stray characters of the table out of the text; its semicolons are
      // still seen because the main loop tests colorTable before calling emit.
      g.skip = true;
      red = green = blue = 0;
    } else if (g.colorTable && hasParam) {
      const Integer v = static_cast<Integer>(std::clamp<long>(param, 0, 255));
      if (word == "red") red = v;
      else if (word == "green") green = v;
      else if (word == "blue") blue = v;
    } else if (IsHiddenDestination(word)) {
      g.skip = true;
    }
  }
  // The control ends a stream with a paragraph mark that holds no line.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  std::vector<TextHighlight>& runs = result.Highlights;
  // The text may just have lost its last character, so runs are held within its new length and
  // those left empty are removed.
  for (TextHighlight& h : runs) h.Length = std::min<Integer>(h.Length, static_cast<Integer>(out.size()) - h.Start);
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextHighlight& h) { return h.Length <= 0; }), runs.end());
  return result;
}

// ---- the report's rich text --------------------------------------------------------------------

namespace {

// The code points of UTF-8 text; malformed bytes are taken as cp1252.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces, or -1 when it cannot start a
    // sequence. For C3 A9, n is 1 and the value is (3 << 6) | 0x29 = 0xE9.
    int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = n >= 0;
    for (int k = 1; ok && k <= n; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      // Only one byte is consumed on failure, so the bytes after a broken sequence get their own
      // chance to decode. Text that mixes UTF-8 and code page 1252 is thus still read.
      cps.push_back(Cp1252ToUnicode(b));
      ++i;
    } else {
      cps.push_back(cp);
      i += static_cast<std::size_t>(n) + 1;
    }
  }
  return cps;
}

// Escapes UTF-8 text for use in a group. Line breaks become \line rather than \par, so they stay
// inside the run and its paragraph; ParseRichText turns them back into a newline character.
void AppendRtfText(std::string& out, std::string_view text) {
  for (char32_t cp : CodePoints(text)) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp == '\r' || cp == '\n') {
      out += "\\line ";
    } else if (cp >= 0x20 && cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\'";
      out += hex[cp >> 4];
      out += hex[cp & 15];
    } else if (cp < 0x10000) {
      const long v = cp >= 0x8000 ? static_cast<long>(cp) - 65536 : static_cast<long>(cp);
      out += "\\u" + std::to_string(v) + "?";
    } else {
      const char32_t c = cp - 0x10000;
      out += "\\u" + std::to_string(static_cast<long>(0xD800 + (c >> 10)) - 65536) + "?";
      out += "\\u" + std::to_string(static_cast<long>(0xDC00 + (c & 0x3FF)) - 65536) + "?";
    }
  }
}

// Gives the position of s, appending it when absent. That position doubles as the number written
// in the markup, so entries must not be reordered or removed.
std::size_t IndexOf(std::vector<std::string>& list, const std::string& s) {
  auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) return static_cast<std::size_t>(it - list.begin());
  list.push_back(s);
  return list.size() - 1;
}

std::size_t IndexOf(std::vector<Integer>& list, Integer v) {
  auto it = std::find(list.begin(), list.end(), v);
  if (it != list.end()) return static_cast<std::size_t>(it - list.begin());
  list.push_back(v);
  return list.size() - 1;
}

// Any kind other than the three named is written as a Windows metafile with its mapping mode.
std::string PictureKeyword(const RichPicture& p) {
  if (p.Kind == "png") return "\\pngblip";
  if (p.Kind == "jpeg") return "\\jpegblip";
  if (p.Kind == "emf") return "\\emfblip";
  return "\\wmetafile" + std::to_string(p.MetaMapping);
}

constexpr std::size_t MaxRichDepth = 4096;

}  // namespace

// Works in two passes, first collecting fonts and colours for the header tables, then writing the
// paragraphs. The IndexOf calls of the second pass must find every entry already present, since
// one added then would have no place in the tables.
std::string ComposeRichText(const RichDocument& document) {
  std::vector<std::string> fonts{document.Font.empty() ? std::string("Arial") : document.Font};
  // The placeholder keeps list positions equal to table numbers. Real colours are 0 or more, so
  // none of them matches it.
  std::vector<Integer> colors{-1};  // entry 0: automatic
  for (const RichParagraph& p : document.Paragraphs)
    for (const RichRun& r : p.Runs) {
      if (!r.Format.Font.empty()) IndexOf(fonts, r.Format.Font);
      if (r.Format.Color >= 0) IndexOf(colors, r.Format.Color);
      if (r.Format.Background >= 0) IndexOf(colors, r.Format.Background);
    }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil ";
    AppendRtfText(out, fonts[i]);
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (std::size_t i = 1; i < colors.size(); ++i) AppendColor(out, colors[i]);
  out += "}\r\n";
  // Sizes are in half points, so the fallback of 20 is 10 point.
  const Integer size = document.HalfPoints > 0 ? document.HalfPoints : 20;
  for (const RichParagraph& p : document.Paragraphs) {
    // Paragraph settings carry over in RTF, so they are reset here and only those that differ from
    // the defaults are written.
    out += "\\pard";
    static const char* const align[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    out += align[std::clamp<Integer>(p.Alignment, 0, 3)];
    if (p.FirstIndent != 0) out += "\\fi" + std::to_string(p.FirstIndent);
    if (p.LeftIndent != 0) out += "\\li" + std::to_string(p.LeftIndent);
    if (p.RightIndent != 0) out += "\\ri" + std::to_string(p.RightIndent);
    for (Integer t : p.Tabs) out += "\\tx" + std::to_string(t);
    // Sets the document's font and size before the runs, so a run needs codes only where it
    // differs. ParseRichText takes the first \fs it meets as the document's size, which is this
    // one.
    out += "\\plain\\f0\\fs" + std::to_string(size) + " ";
    // Writes the bullet both as literal text for simple readers and as a numbering description.
    // ParseRichText sets Bullet from either and hides their text, so the bullet does not end up in
    // a run.
    if (p.Bullet) out += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}";
    for (const RichRun& r : p.Runs) {
      const RichCharFormat& f = r.Format;
      std::string codes;
      if (f.Bold) codes += "\\b";
      if (f.Italic) codes += "\\i";
      if (f.Underline) codes += "\\ul";
      if (f.Strike) codes += "\\strike";
      if (f.Hidden) codes += "\\v";
      if (f.Protected) codes += "\\protect";
      if (f.Offset > 0) codes += "\\up" + std::to_string(f.Offset);
      // \dn takes a positive distance, hence the sign change: an offset of -6 becomes \dn6.
      if (f.Offset < 0) codes += "\\dn" + std::to_string(-f.Offset);
      if (f.HalfPoints > 0) codes += "\\fs" + std::to_string(f.HalfPoints);
      if (!f.Font.empty()) codes += "\\f" + std::to_string(IndexOf(fonts, f.Font));
      if (f.Color >= 0) codes += "\\cf" + std::to_string(IndexOf(colors, f.Color));
      if (f.Background >= 0) {
        const std::string k = std::to_string(IndexOf(colors, f.Background));
        codes += "\\highlight" + k + "\\cb" + k;
      }
      // The braces end the run's formatting with the run. The delimiting space is written only
      // after codes; without any it would appear as text.
      std::string body = "{" + codes + (codes.empty() ? "" : " ");
      if (!r.Picture.empty()) {
        const RichPicture& pic = r.Picture.front();
        body += "{\\pict" + PictureKeyword(pic);
        if (pic.PicW > 0) body += "\\picw" + std::to_string(pic.PicW);
        if (pic.PicH > 0) body += "\\pich" + std::to_string(pic.PicH);
        if (pic.GoalW > 0) body += "\\picwgoal" + std::to_string(pic.GoalW);
        if (pic.GoalH > 0) body += "\\pichgoal" + std::to_string(pic.GoalH);
        body += "\r\n";
        static const char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < pic.Data.size(); ++i) {
          const unsigned char b = static_cast<unsigned char>(pic.Data[i]);
          body += hex[b >> 4];
          body += hex[b & 15];
          // Breaks the line after every 64 bytes, or 128 digits; the reader skips line breaks
          // between digits.
          if (i % 64 == 63) body += "\r\n";
        }
        body += "}";
      } else {
        AppendRtfText(body, r.Text);
      }
      body += "}";
      if (!f.Link.empty()) {
        std::string target;
        for (char c : f.Link)
          if (c != '"') target += c;
        std::string inst;
        AppendRtfText(inst, target);
        out += "{\\field{\\*\\fldinst{HYPERLINK \"" + inst + "\"}}{\\fldrslt" + body + "}}";
      } else {
        out += body;
      }
    }
    out += "\\par\r\n";
  }
  out += "}\r\n";
  return out;
}

// Runs share one paragraph under construction, para, which is copied into the document at each
// \par. The result has at least one paragraph, even for empty input. Sizes and fonts equal to the
// document's own are cleared at the end, so an empty font or a size of 0 in a run means the
// document's.
RichDocument ParseRichText(std::string_view rtf) {
  RichDocument doc;
  struct Group {
    RichCharFormat Char;
    bool Skip = false;
    int Uc = 1;
    int Kind = 0;  // 1 font table, 2 colour table, 3 field instruction, 4 picture
  };
  std::vector<Group> stack{Group{}};
  std::vector<std::pair<long, std::string>> fonts;
  std::vector<Integer> colors;
  Integer red = 0, green = 0, blue = 0;
  bool colorSeen = false;
  long fontNo = 0;
  std::string fontName;
  std::string fieldInst, fieldLink;
  RichPicture pict;
  std::string pictHex;
  int pendingSkip = 0;
  char32_t highSurrogate = 0;
  bool starPending = false;
  RichParagraph para;  // the paragraph being read (its runs and formatting)
  long defaultFont = 0;
  Integer firstSize = 0;  // the document's size: the first one set

  auto fontOf = [&](long n) -> std::string {
    for (const auto& [k, name] : fonts)
      if (k == n) return name;
    return {};
  };
  auto colorOf = [&](long n) -> Integer {
    // Entry 0, numbers outside the table and entries without colour words all come out as -1, the
    // automatic colour.
    if (n <= 0 || static_cast<std::size_t>(n) >= colors.size()) return -1;
    return colors[static_cast<std::size_t>(n)];
  };
  // Sends a character where the group's Kind says: into a font name, a colour entry, the field
  // instruction or the paragraph's text. Pending fallback characters are dropped before any of
  // this.
  auto emitCp = [&](char32_t cp) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    Group& g = stack.back();
    if (g.Skip) return;
    if (g.Kind == 1) {
      if (cp == ';') {
        if (fontName.size() > 0) fonts.emplace_back(fontNo, fontName);
        fontName.clear();
      } else if (fontName.size() < 64) {
        AppendUtf8(fontName, cp);
      }
      return;
    }
    if (g.Kind == 2) {
      if (cp == ';') {
        // colorSeen separates an empty entry, which means automatic, from an explicit black with
        // all three parts 0.
        colors.push_back(colorSeen ? ((red << 16) | (green << 8) | blue) : -1);
        red = green = blue = 0;
        colorSeen = false;
      }
      return;
    }
    if (g.Kind == 3) {
      if (fieldInst.size() < 4096) AppendUtf8(fieldInst, cp);
      return;
    }
    if (g.Kind == 4) return;
    RichCharFormat f = g.Char;
    // Text extends the last run when the formatting is equal. A picture run is never extended, so
    // text after a picture starts a new run.
    if (!para.Runs.empty() && para.Runs.back().Picture.empty() && para.Runs.back().Format == f) {
      AppendUtf8(para.Runs.back().Text, cp);
    } else {
      para.Runs.push_back({std::string(), f, {}});
      AppendUtf8(para.Runs.back().Text, cp);
    }
  };
  auto endParagraph = [&] {
    doc.Paragraphs.push_back(para);
    // Only the runs are cleared. Alignment, indents, tabs and bullet carry over to the next
    // paragraph until \pard resets them.
    para.Runs.clear();
  };
  auto resetParagraph = [&] {
    para.Alignment = 0;
    para.LeftIndent = para.FirstIndent = para.RightIndent = 0;
    para.Tabs.clear();
    para.Bullet = false;
  };
  auto closeGroup = [&] {
    Group& g = stack.back();
    // Nested groups inherit Kind, so the picture is finished only on leaving the outermost group
    // of that kind. It takes the character format of the enclosing group, and is dropped if its
    // kind or data is missing.
    if (g.Kind == 4 && !g.Skip && stack.size() > 1 && stack[stack.size() - 2].Kind != 4) {
      // The picture's bytes: pairs of hex digits.
      for (std::size_t k = 0; k + 1 < pictHex.size(); k += 2)
        pict.Data += static_cast<char>(HexDigit(pictHex[k]) * 16 + HexDigit(pictHex[k + 1]));
      if (!pict.Kind.empty() && !pict.Data.empty()) {
        RichCharFormat f = stack[stack.size() - 2].Char;
        para.Runs.push_back({std::string(), f, {pict}});
      }
      pict = RichPicture{};
      pictHex.clear();
    }
    if (g.Kind == 3 && stack.size() > 1 && stack[stack.size() - 2].Kind != 3) {
      // HYPERLINK "target" (switches after it are ignored)
      fieldLink.clear();
      const std::size_t at = fieldInst.find("HYPERLINK");
      if (at != std::string::npos) {
        // Takes what lies between the first two quotes after the keyword: HYPERLINK "a b" \o "tip"
        // gives a b. The link is kept for the \fldrslt group that follows.
        const std::size_t open = fieldInst.find('"', at);
        const std::size_t close = open == std::string::npos ? open : fieldInst.find('"', open + 1);
        if (close != std::string::npos) fieldLink = fieldInst.substr(open + 1, close - open - 1);
      }
      fieldInst.clear();
    }
    if (stack.size() > 1) stack.pop_back();
  };

  std::size_t i = 0;
  const std::size_t n = rtf.size();
  while (i < n) {
    const char c = rtf[i];
    if (c == '{') {
      if (stack.size() < MaxRichDepth) stack.push_back(stack.back());
      ++i;
      // The mark is consumed here and remembered, because the next control word decides whether
      // the group is hidden or is a destination read below.
      starPending = i + 1 < n && rtf[i] == '\\' && rtf[i + 1] == '*';
      if (starPending) i += 2;
      continue;
    }
    if (c == '}') {
      closeGroup();
      starPending = false;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\0') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (stack.back().Kind == 4 && !stack.back().Skip) {
        if (HexDigit(c) >= 0 && pictHex.size() < 2 * n) pictHex += c;
      } else {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
          emitCp(b);
        } else {  // raw 8-bit text: the code page
          emitCp(Cp1252ToUnicode(b));
        }
      }
      ++i;
      continue;
    }
    ++i;
    if (i >= n) break;
    const char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      emitCp(static_cast<unsigned char>(d));
      ++i;
      continue;
    }
    if (d == '\'') {
      const int byte = ReadHexByte(rtf, i);
      if (byte >= 0) emitCp(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
      continue;
    }
    if (d == '\r' || d == '\n') {
      if (!stack.back().Skip && stack.back().Kind == 0) endParagraph();
      ++i;
      continue;
    }
    if (!IsLetter(d)) {
      if (d == '~') emitCp(0xA0);
      else if (d == '_') emitCp(0x2011);
      ++i;
      continue;
    }
    // The higher cap leaves room for long \bin counts; the largest result, 999999999, still fits a
    // 32-bit long.
    const ControlWord control = ReadControlWord(rtf, i, 100000000);
    const std::string& word = control.Word;
    const bool hasParam = control.HasParam;
    const long param = control.Param;
    Group& g = stack.back();
    const bool star = starPending;
    starPending = false;
    // A toggle without a number switches on, and one with 0 switches off: \b against \b0.
    const long on = hasParam ? param : 1;
    // Handled before the hiding tests because the raw bytes may contain braces or backslashes that
    // must not be parsed, even in a hidden group. The count is limited to the bytes left.
    if (word == "bin") {
      // Raw bytes: a picture's data or skipped.
      const std::size_t count = hasParam && param > 0 ? std::min<std::size_t>(static_cast<std::size_t>(param), n - i) : 0;
      if (g.Kind == 4 && !g.Skip) {
        static const char hex[] = "0123456789abcdef";
        for (std::size_t k = 0; k < count; ++k) {
          const unsigned char b = static_cast<unsigned char>(rtf[i + k]);
          pictHex += hex[b >> 4];
          pictHex += hex[b & 15];
        }
      }
      i += count;
      continue;
    }
    // Tested before the hiding checks, since \pnlvlblt normally sits inside a \*\pn group that is
    // already hidden by then.
    if (word == "pntext" || word == "listtext" || word == "pnlvlblt") para.Bullet = true;
    if (word == "shppict" || word == "fldinst" || word == "fldrslt" || word == "field" || word == "pict") {
      // known destinations, also behind \*
    } else if (star) {
      g.Skip = true;
      continue;
    }
    if (g.Skip) continue;
    if (word == "par") {
      if (g.Kind == 0) endParagraph();
    } else if (word == "line") {
      emitCp('\n');
    } else if (word == "tab") {
      emitCp('\t');
    } else if (word == "bullet") {
      emitCp(0x2022);
    } else if (word == "emdash") {
      emitCp(0x2014);
    } else if (word == "endash") {
      emitCp(0x2013);
    } else if (word == "lquote") {
      emitCp(0x2018);
    } else if (word == "rquote") {
      emitCp(0x2019);
    } else if (word == "ldblquote") {
      emitCp(0x201C);
    } else if (word == "rdblquote") {
      emitCp(0x201D);
    } else if (word == "uc" && hasParam) {
      g.Uc = static_cast<int>(std::clamp<long>(param, 0, 10));
    } else if (word == "u" && hasParam) {
      // The mask keeps the value within 16 bits, which the surrogate tests below rely on.
      char32_t cp = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
      const int skip = g.Uc;
      pendingSkip = 0;
      if (cp >= 0xD800 && cp < 0xDC00) {
        highSurrogate = cp;
      } else {
        if (cp >= 0xDC00 && cp < 0xE000) {
          cp = highSurrogate ? 0x10000 + ((highSurrogate - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD;
        }
        highSurrogate = 0;
        emitCp(cp);
      }
      pendingSkip = skip;
    } else if (word == "fonttbl") {
      g.Kind = 1;
    } else if (g.Kind == 1 && word == "f") {
      // Inside the font table \f opens the entry for a new number; elsewhere the same word selects
      // a font, so this branch must come first.
      fontNo = param;
      fontName.clear();
    } else if (word == "colortbl") {
      g.Kind = 2;
      red = green = blue = 0;
      colorSeen = false;
    } else if (g.Kind == 2 && (word == "red" || word == "green" || word == "blue")) {
      const Integer v = static_cast<Integer>(std::clamp<long>(param, 0, 255));
      (word == "red" ? red : word == "green" ? green : blue) = v;
      colorSeen = true;
    } else if (word == "deff") {
      defaultFont = param;
    } else if (word == "fldinst") {
      g.Kind = 3;
      fieldInst.clear();
    } else if (word == "fldrslt") {
      // Set on the group's format, so groups nested in the field result inherit the link and it
      // ends with the result.
      g.Char.Link = fieldLink;
    } else if (word == "field") {
      fieldLink.clear();
    } else if (word == "pict") {
      g.Kind = 4;
      pict = RichPicture{};
      pictHex.clear();
    } else if (g.Kind == 4) {
      if (word == "pngblip") pict.Kind = "png";
      else if (word == "jpegblip") pict.Kind = "jpeg";
      else if (word == "emfblip") pict.Kind = "emf";
      else if (word == "wmetafile") {
        pict.Kind = "wmf";
        pict.MetaMapping = static_cast<Integer>(std::clamp<long>(param, 0, 8));
      } else if (word == "picw") pict.PicW = static_cast<Integer>(std::clamp<long>(param, 0, 1000000));
      else if (word == "pich") pict.PicH = static_cast<Integer>(std::clamp<long>(param, 0, 1000000));
      else if (word == "picwgoal") pict.GoalW = static_cast<Integer>(std::clamp<long>(param, 0, 1000000));
      else if (word == "pichgoal") pict.GoalH = static_cast<Integer>(std::clamp<long>(param, 0, 1000000));
    } else if (word == "plain") {
      // \plain resets character formatting, but the link comes from the surrounding field and has
      // to survive it.
      const std::string link = g.Char.Link;
      g.Char = RichCharFormat{};
      g.Char.Link = link;
    } else if (word == "b") {
      g.Char.Bold = on != 0;
    } else if (word == "i") {
      g.Char.Italic = on != 0;
    } else if (word == "ul") {
      g.Char.Underline = on != 0;
    } else if (word == "ulnone") {
      g.Char.Underline = false;
    } else if (word == "strike") {
      g.Char.Strike = on != 0;
    } else if (word == "v") {
      g.Char.Hidden = on != 0;
    } else if (word == "protect") {
      g.Char.Protected = on != 0;
    } else if (word == "up") {
      g.Char.Offset = static_cast<Integer>(std::clamp<long>(hasParam ? param : 6, 0, 200));
    } else if (word == "dn") {
      g.Char.Offset = -static_cast<Integer>(std::clamp<long>(hasParam ? param : 6, 0, 200));
    } else if (word == "super") {
      g.Char.Offset = 6;
    } else if (word == "sub") {
      g.Char.Offset = -6;
    } else if (word == "nosupersub") {
      g.Char.Offset = 0;
    } else if (word == "fs" && hasParam) {
      g.Char.HalfPoints = static_cast<Integer>(std::clamp<long>(param, 0, 3276));
      if (firstSize == 0) firstSize = g.Char.HalfPoints;
    } else if (word == "f" && hasParam) {
      // The default font is kept as an empty name, meaning the document's font. This compares with
      // \deff, which must therefore have been read before.
      g.Char.Font = param == defaultFont ? std::string() : fontOf(param);
    } else if (word == "cf") {
      g.Char.Color = colorOf(param);
    } else if (word == "highlight" || word == "cb") {
      // The composer writes both words with the same number, and either one alone is enough to set
      // the background.
      g.Char.Background = colorOf(param);
    } else if (word == "pard") {
      resetParagraph();
    } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
      // The numbers match the order of the align table in ComposeRichText.
      para.Alignment = word == "ql" ? 0 : word == "qc" ? 1 : word == "qr" ? 2 : 3;
    } else if (word == "li") {
      para.LeftIndent = static_cast<Integer>(std::clamp<long>(param, -31680, 31680));
    } else if (word == "ri") {
      para.RightIndent = static_cast<Integer>(std::clamp<long>(param, -31680, 31680));
    } else if (word == "fi") {
      para.FirstIndent = static_cast<Integer>(std::clamp<long>(param, -31680, 31680));
    } else if (word == "tx" && para.Tabs.size() < 64) {
      para.Tabs.push_back(static_cast<Integer>(std::clamp<long>(param, 0, 31680)));
    } else if (IsHiddenDestination(word) || word == "pntext" || word == "listtext" || word == "nonshppict") {
      // \nonshppict holds a second copy of a picture for older readers, so hiding it keeps the
      // picture from appearing twice.
      g.Skip = true;
    }
  }
  // The stream ends with a paragraph mark that holds no line.
  if (!para.Runs.empty() || doc.Paragraphs.empty()) endParagraph();
  if (!fonts.empty() && !fontOf(defaultFont).empty()) doc.Font = fontOf(defaultFont);
  // Without any size in the stream the document gets 24 half points, or 12 point.
  doc.HalfPoints = firstSize > 0 ? firstSize : 24;
  for (RichParagraph& p : doc.Paragraphs)
    for (RichRun& r : p.Runs) {
      // With a document size of 20, a run marked \fs20 becomes 0 and one marked \fs28 keeps 28.
      if (r.Format.HalfPoints == doc.HalfPoints) r.Format.HalfPoints = 0;
      if (r.Format.Font == doc.Font) r.Format.Font.clear();
    }
  // Runs that now look alike are one run.
  for (RichParagraph& p : doc.Paragraphs) {
    std::vector<RichRun> merged;
    for (RichRun& r : p.Runs) {
      // Clearing sizes and fonts can make neighbours equal that differed while being read, so they
      // are joined here. Pictures stay in runs of their own.
      if (!merged.empty() && r.Picture.empty() && merged.back().Picture.empty() && merged.back().Format == r.Format)
        merged.back().Text += r.Text;
      else
        merged.push_back(std::move(r));
    }
    p.Runs = std::move(merged);
  }
  return doc;
}
