// The text dialog's markup edits: the bytes are a text, then a list of
// edits, each an action byte and a selection. Every edit leaves the
// selection inside the text, and every size code in the text the edits made
// holds a size 1..99.
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "plots/PlotTextMarkup.h"

namespace fuzz {

namespace {

// A size code "\fs" 00 or negative.
std::string BadSizeCode(const std::string& text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    if (text.compare(i, 3, "\\fs") != 0) continue;
    // A minus is bad however little follows it, also at the text's end.
    if (i + 4 <= text.size() && text[i + 3] == '-') return text.substr(i, 5);
    if (i + 5 > text.size()) continue;
    const char a = text[i + 3], b = text[i + 4];
    if (a < '0' || a > '9' || b < '0' || b > '9') continue;
    if (a == '0' && b == '0') return text.substr(i, 5);
  }
  return {};
}

}  // namespace

std::vector<std::string> PlotTextMarkupSeeds() {
  using namespace std::string_literals;
  // Each edit: its letter, then the selection's start and length.
  return {"T_1\n" "b\x00\x00" "s\x02\x02" "f\x01\x02"s,
          "Temp\n" "s\x02\x02" "S\x00\x04" "c\x01\x01" "a\x01\x01" "m\x01\x00"s,
          "\\fs08ab\\fs14\n" "s\x00\x0C" "i\x00\x00" "g\x03\x00"s};
}

Result PlotTextMarkupTarget(const std::string& bytes) {
  const std::size_t split = bytes.find('\n');
  MarkupEdit e;
  e.Text = bytes.substr(0, std::min<std::size_t>(split, 255));
  const Boolean hadBad = !BadSizeCode(e.Text).empty();
  const std::string ops = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  for (std::size_t i = 0; i + 3 <= ops.size() && i < 3 * 64; i += 3) {
    const char op = ops[i];
    const Integer a = static_cast<unsigned char>(ops[i + 1]), b = static_cast<unsigned char>(ops[i + 2]);
    e.SelStart = a;
    e.SelLength = b;
    switch (op) {
      case 'b': ToggleStylePair(e, 'b'); break;
      case 'i': ToggleStylePair(e, 'i'); break;
      case 'u': WrapScript(e, true); break;
      case 'd': WrapScript(e, false); break;
      case 'm': InsertLineBreak(e); break;
      case 'g': ApplySymbolCell(e, SymbolGridCell(1 + a % 3, 1 + b % 24)); break;
      case 'a': WrapAccent(e, '^'); break;
      case 'f': WrapFont(e, a % 8, b % 8); break;
      case 'c': WrapColor(e, a % 16, b % 16); break;
      case 's': WrapSize(e, a, b, false); break;
      case 'S': WrapSize(e, a % 120, 14, true); break;
      default: continue;
    }
    if (e.SelStart < 0 || e.SelLength < 0 || e.SelStart + e.SelLength > static_cast<Integer>(e.Text.size()))
      return NonFinite("selection outside the text");
  }
  if (!hadBad) {
    const std::string bad = BadSizeCode(e.Text);
    if (!bad.empty()) return NonFinite("size code " + bad);
  }
  return Accepted();
}

}  // namespace fuzz
