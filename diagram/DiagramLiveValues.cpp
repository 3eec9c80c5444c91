/*
 * Finds "#" marks in a plain text and works out what each one turns into, then can apply the
 * result to the text. ScanLiveMarks walks the text once, looks each name up in MainBlock and
 * builds the replacement from the variable's value, name and units. Names and units pass through
 * MarkScripts, which takes the script and accent marks out and notes their positions; Append
 * shifts those to the replacement's text. The replacements come out in ascending order without
 * overlap, which ApplyLiveMarks relies on.
 */
#include "diagram/DiagramLiveValues.h"

#include <algorithm>
#include <cstring>

#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramText.h"
#include "diagram/DiagramValues.h"

namespace {

constexpr std::size_t MaxNameLength = 30;

// Square brackets do not end a name, so an array element such as X[1] is read whole. They do end a
// span in SpanTerminator, which in turn lets a backslash through.
Boolean NameTerminator(char c) {
  return std::strchr(" =+-*/^(){},:;\r\n\t\"\\", c) != nullptr || c == '\xC0' || c == '\0';
}

Boolean SpanTerminator(char c) {
  return std::strchr(" =+-*/^(){},:;[]\r\n\t\"", c) != nullptr || c == '\xC0' || c == '\0';
}

// A replacement part with its sub- and superscript spans and accents taken
// out of the text: "_" starts a subscript (a second one inside it is the
// list separator), "^" or "|" a superscript; _DOT, _BAR and _HAT mark the
// character before them.
struct TMarked {
  std::string Text;
  std::vector<TLiveSpan> Spans;
  std::vector<TLiveAccent> Accents;
};

// Positions count characters of the growing m.Text, not of the source. "m_dot_in" becomes "min"
// with a dot over position 0 and a subscript at 1 of length 2.
TMarked MarkScripts(const std::string& part) {
  TMarked m;
  const std::string s = part.substr(0, 255);
  Integer spanKind = 0;  // 0 none, 1 sub, 2 super
  Integer spanStart = 0;
  const auto close = [&] {
    // A span that gathered no characters is not recorded.
    if (spanKind != 0 && static_cast<Integer>(m.Text.size()) > spanStart)
      m.Spans.push_back({spanKind == 2, spanStart, static_cast<Integer>(m.Text.size()) - spanStart});
    spanKind = 0;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Inside a superscript an underscore is an ordinary character.
    if (c == '_' && spanKind != 2) {
      const std::string next = AsciiUpperText(s.substr(i + 1, 3));
      if (next == "DOT" || next == "BAR" || next == "HAT") {
        // The accented character is the one before the word.
        if (!m.Text.empty())
          m.Accents.push_back({static_cast<Integer>(m.Text.size()) - 1, Byte(next == "DOT" ? 1 : next == "BAR" ? 0 : 2)});
        i += 3;
        continue;
      }
      if (spanKind == 1) {
        // The separator must differ from the decimal sign: with a decimal point "T_1_2" shows as
        // "T1,2", with a decimal comma as "T1;2".
        m.Text += DecimalSeparator == ',' ? ';' : ',';
        continue;
      }
      close();
      spanKind = 1;
      spanStart = static_cast<Integer>(m.Text.size());
      continue;
    }
    if ((c == '^' || c == '|') && spanKind == 0) {
      spanKind = 2;
      spanStart = static_cast<Integer>(m.Text.size());
      continue;
    }
    // The terminator closes the span first and is then added as normal text behind it.
    if (spanKind != 0 && SpanTerminator(c)) close();
    m.Text += c;
  }
  close();
  while (!m.Text.empty() && m.Text.back() == ' ') m.Text.pop_back();
  for (TLiveSpan& sp : m.Spans) sp.Length = std::min<Integer>(sp.Length, static_cast<Integer>(m.Text.size()) - sp.Start);
  m.Spans.erase(std::remove_if(m.Spans.begin(), m.Spans.end(), [](const TLiveSpan& sp) { return sp.Length <= 0; }),
                m.Spans.end());
  return m;
}

void Append(TLiveReplacement& r, const TMarked& m) {
  const Integer base = static_cast<Integer>(r.Text.size());
  r.Text += m.Text;
  // Offsets move by the length already there: after the value "5", the units " [m^2]" add " [m2]",
  // and the raised 2 goes from position 3 to 4.
  for (TLiveSpan sp : m.Spans) r.Spans.push_back({sp.Super, sp.Start + base, sp.Length});
  for (TLiveAccent a : m.Accents) r.Accents.push_back({a.Position + base, a.Kind});
}

void AppendPlain(TLiveReplacement& r, const std::string& s) { r.Text += s; }

std::string ValueText(Integer varNo) {
  const VariableRec* v = BlockVariableAt(*MainBlock, varNo);
  if (!VariableHasValue(varNo)) return UnknownOutputText;
  // A string variable's Value holds the number of its text in the string pool.
  if (v->isStringVar) return PooledString(static_cast<Integer>(v->Value));
  return FormatNumber(v->DisplayF, v->Value);
}

std::string UnitsText(Integer varNo) {
  return TrimText(BlockVariableAt(*MainBlock, varNo)->Units.str());
}

}  // namespace

std::vector<TLiveReplacement> ScanLiveMarks(const std::string& text) {
  std::vector<TLiveReplacement> out;
  if (MainBlock == nullptr) return out;
  // Marks name variables of the main program.
  CurrentBlockScope scope(MainBlock);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != '#') continue;
    TLiveReplacement r;
    r.Start = static_cast<Integer>(i);
    if (i + 1 >= n) {
      r.Length = 1;
      out.push_back(r);
      break;
    }
    const char code = text[i + 1];
    if (code < '1' || code > '6') {
      // An unknown code: the "#" and the character go.
      r.Length = 2;
      out.push_back(r);
      // Together with the loop's own step this passes the "#" and the code character.
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    while (end < n && end - (i + 2) < MaxNameLength && !NameTerminator(text[end])) ++end;
    std::string name = TrimText(text.substr(i + 2, end - (i + 2)));
    Integer varNo = name.empty() ? 0 : FindVariable(name);
    Boolean keptDot = false;
    // A name that ends a sentence takes the full stop with it. If it is unknown that way, it is
    // tried without the stop, which is put back after the replacement.
    if (!VarNoInRange(varNo) && name.size() > 1 && name.back() == '.') {
      const Integer other = FindVariable(name.substr(0, name.size() - 1));
      if (VarNoInRange(other)) {
        varNo = other;
        keptDot = true;
        name.pop_back();
      }
    }
    if (!VarNoInRange(varNo)) {
      // The "#" goes; the digit and the name stay.
      r.Length = 1;
      out.push_back(r);
      i = end - 1;
      continue;
    }
    r.Length = static_cast<Integer>(end - i);
    const std::string varName = BlockVariableAt(*MainBlock, varNo)->Name.str();
    const std::string value = ValueText(varNo), units = UnitsText(varNo);
    const std::string bracketed = units.empty() ? std::string() : " [" + units + "]";
    switch (code) {
      case '1': AppendPlain(r, value); break;
      case '2':
        AppendPlain(r, value);
        if (!units.empty()) Append(r, MarkScripts(bracketed));
        break;
      case '3': {
        TMarked m = MarkScripts(varName + "=" + value + bracketed);
        // Five letters shrink to one "D" in the Symbol font, so later positions drop by 4: the
        // subscript of "DELTAT_1" moves from 6 to 2 in "DT1". The Symbol position is 0 because
        // r.Text is still empty here.
        if (AsciiUpperText(m.Text.substr(0, 5)) == "DELTA") {
          m.Text = "D" + m.Text.substr(5);
          for (TLiveSpan& sp : m.Spans) sp.Start = std::max<Integer>(0, sp.Start - 4);
          for (TLiveAccent& a : m.Accents) a.Position = std::max<Integer>(0, a.Position - 4);
          r.Symbol.push_back(0);
        }
        Append(r, m);
        break;
      }
      case '4': Append(r, MarkScripts(units.empty() ? std::string() : "[" + units + "]")); break;
      case '5': Append(r, MarkScripts(varName)); break;
      case '6': Append(r, MarkScripts(varName + "=" + value)); break;
    }
    if (keptDot) r.Text += '.';
    out.push_back(std::move(r));
    i = end - 1;
  }
  return out;
}

std::string ApplyLiveMarks(const std::string& text, const std::vector<TLiveReplacement>& replacements) {
  std::string out;
  std::size_t at = 0;
  for (const TLiveReplacement& r : replacements) {
    const std::size_t start = static_cast<std::size_t>(std::max<Integer>(0, r.Start));
    // Replacements must be sorted by Start; one that begins inside an earlier one or past the end
    // of the text is passed over.
    if (start < at || start > text.size()) continue;
    out += text.substr(at, start - at);
    out += r.Text;
    at = std::min(text.size(), start + static_cast<std::size_t>(std::max<Integer>(0, r.Length)));
  }
  out += text.substr(std::min(at, text.size()));
  return out;
}
