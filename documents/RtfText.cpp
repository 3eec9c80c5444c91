#include "documents/RtfText.h"

#include <algorithm>

#include "platform/CodePage1252.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexDigit(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}

void AppendColor(std::string& out, Integer rgb) {
  out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
         std::to_string(rgb & 0xFF) + ";";
}

// Destinations whose text is not shown.
bool IsHiddenDestination(const std::string& word) {
  static const char* const names[] = {"fonttbl", "stylesheet", "info", "pict", "object", "header", "footer",
                                      "headerl", "headerr", "footerl", "footerr", "listtable",
                                      "listoverridetable", "generator", "rsidtbl", "xmlnstbl", "themedata",
                                      "latentstyles", "datastore", "colorschememapping", "field", "fldinst"};
  return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

}  // namespace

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
    const std::size_t k = static_cast<std::size_t>(std::find(colors.begin(), colors.end(), h.Color) - colors.begin()) + 1;
    const std::size_t from = static_cast<std::size_t>(std::max<Integer>(h.Start, 0));
    const std::size_t to = std::min(text.size(), from + static_cast<std::size_t>(std::max<Integer>(h.Length, 0)));
    for (std::size_t i = from; i < to; ++i) index[i] = k;
  }
  std::size_t current = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\par\r\n";
      continue;
    }
    if (index[i] != current) {
      current = index[i];
      out += "\\highlight" + std::to_string(current) + " ";
    }
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (b >= 0x80 || b < 0x20) {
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
    if (c == '\r') {
      out += c;
      return;
    }
    if (g.highlight > 0) {
      const Integer color = g.highlight < colors.size() ? colors[g.highlight] : 0xFFFF00;
      const Integer at = static_cast<Integer>(out.size());
      std::vector<TextHighlight>& runs = result.Highlights;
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
      if (stack.size() < maxDepth) stack.push_back(stack.back());
      ++i;
      if (i + 1 < n && rtf[i] == '\\' && rtf[i + 1] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\0') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (stack.back().colorTable) {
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
      const int hi = i + 1 < n ? HexDigit(rtf[i + 1]) : -1;
      const int lo = i + 2 < n ? HexDigit(rtf[i + 2]) : -1;
      if (hi >= 0 && lo >= 0) {
        emit(static_cast<char>(hi * 16 + lo));
        i += 3;
      } else {
        ++i;
      }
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
    const std::size_t start = i;
    while (i < n && IsLetter(rtf[i]) && i - start < 32) ++i;
    const std::string word(rtf.substr(start, i - start));
    bool hasParam = false, negative = false;
    long param = 0;
    if (i < n && rtf[i] == '-') {
      negative = true;
      ++i;
    }
    while (i < n && rtf[i] >= '0' && rtf[i] <= '9') {
      hasParam = true;
      if (param < 1000000) param = param * 10 + (rtf[i] - '0');
      ++i;
    }
    if (negative) param = -param;
    if (i < n && rtf[i] == ' ') ++i;
    Group& g = stack.back();
    if (word == "par" || word == "line") {
      emit('\r');
    } else if (word == "tab") {
      emit('\t');
    } else if (word == "uc" && hasParam) {
      g.uc = static_cast<int>(std::clamp<long>(param, 0, 10));
    } else if (word == "u" && hasParam) {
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
  for (TextHighlight& h : runs) h.Length = std::min<Integer>(h.Length, static_cast<Integer>(out.size()) - h.Start);
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextHighlight& h) { return h.Length <= 0; }), runs.end());
  return result;
}
