/*
 * Turns the text of compiled equations back into something readable, using the Equations window's
 * text and the tables of the last compile. Each rewrite takes a string and returns a changed copy,
 * so callers can combine them as they need. The source lookups share EditorSlice, which cuts a
 * range out of the editor's current text. Offsets from the compile are applied to that text as it
 * is now, so they fit only while it is unchanged. The functions that consult the compiler's
 * lookups put the error state back afterwards.
 */
#include "windows/EquationTextRewrite.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/Names.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "core/TextUtils.h"
#include "frontend/CompilePass.h"

namespace {

constexpr Integer MaxAtSignReplacements = 100;

// The offset counts from 0. Without an editor, with a count of 0 or less, or with an offset past
// the end, the result is empty; a count that runs past the end is cut off there.
std::string EditorSlice(Integer offset, Integer count) {
  TEquationEditorText* editor = EquationEditor();
  if (editor == nullptr || count <= 0) return {};
  const std::string text = editor->Text();
  if (offset < 0) offset = 0;
  if (static_cast<std::size_t>(offset) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

// The statement's source from the line-start table of the compile pass.
std::string StatementFromLineStarts(Integer lineNo) {
  const Integer n = static_cast<Integer>(LineStarts.size());
  if (lineNo - 1 >= n || lineNo < 1) return {};
  // Line numbers count from 1, and entry lineNo - 1 belongs to the line after the statement. The
  // search for its beginning goes back over entries of 0 to the nearest filled one, or to the
  // start of the text if there is none.
  Integer k = std::min(lineNo - 2, n - 1);
  while (k >= 0 && LineStarts[static_cast<std::size_t>(k)] == 0) --k;
  const Integer from = k >= 0 ? LineStarts[static_cast<std::size_t>(k)] - 1 : 0;
  const Integer to = LineStarts[static_cast<std::size_t>(lineNo - 1)] - 2;
  return TrimText(EditorSlice(from, to - from));
}

std::string CallLineText(Integer lineNo) {
  TEquationEditorText* editor = EquationEditor();
  if (editor == nullptr) return {};
  const std::string line = editor->GetLine(lineNo - 1);
  const std::string upper = AsciiUpperText(line);
  std::size_t start = upper.find("CALL");
  // Keeps one character before CALL, or starts at the beginning of the line when the word is not
  // there. The line "  call f(x:y); z=1" gives " call f(x:y)".
  start = start == std::string::npos ? 0 : (start > 0 ? start - 1 : 0);
  std::size_t stop = line.find(';', start);
  if (stop == std::string::npos) stop = line.size();
  return line.substr(start, stop - start);
}

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The "[" at open ends a name (a subscript), not a number or a closing
// parenthesis (units: 40 [C], (a+b)[kJ]).
bool AfterName(const std::string& s, std::size_t open) {
  std::size_t start = open;
  while (start > 0 && NameChar(s[start - 1])) --start;
  return start < open && !std::isdigit(static_cast<unsigned char>(s[start]));
}

// Arithmetic on numbers, constants and variables whose values were known
// when the model was compiled: the value does not depend on the solution,
// and no name is looked for that the model lacks (a unit such as [C]).
bool ConstantSubscript(const std::string& expression) {
  // A range has to be refused here, because the loop below accepts each single dot.
  if (expression.empty() || expression.find("..") != std::string::npos) return false;
  for (std::size_t i = 0; i < expression.size();) {
    const char c = expression[i];
    // strchr also finds the terminating null, so without the first test a null character would
    // pass as an operator.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("+-*/(). ", c) != nullptr)) {
      ++i;
      continue;
    }
    if (!NameChar(c)) return false;
    std::size_t end = i;
    while (end < expression.size() && NameChar(expression[end])) ++end;
    // A name that ends in "#" is accepted without a lookup.
    if (end < expression.size() && expression[end] == '#') {
      i = end + 1;
      continue;
    }
    // Holds the error state around the lookup, so that testing a name leaves no error behind.
    const TErrorStateHold held;
    const VariableRec* v = CurrentBlockVariable(FindVariable(std::string_view(expression).substr(i, end - i)));
    held.Restore();
    if (v == nullptr || v->InUse >= 0) return false;
    i = end;
  }
  return true;
}

}  // namespace

std::string FixCall(const std::string& text, const EquationRec& equation) {
  const std::size_t marker = text.find(FunctionCallMarker);
  if (marker == std::string::npos) return text;
  if (ActiveFormatInfo.WordWrap && equation.LineNo > 0) {
    std::string head = text.substr(0, marker);
    // Drops the one character before the marker, so "x=" followed by the marker becomes "x <- "
    // and the source statement.
    if (!head.empty()) head.pop_back();
    std::string source = StatementFromLineStarts(equation.LineNo);
    // The line-start table can yield nothing, for instance when the entry is 0; the single editor
    // line then stands in for the statement.
    if (source.empty() && EquationEditor() != nullptr) source = TrimText(EquationEditor()->GetLine(equation.LineNo - 1));
    return head + " <- " + source;
  }
  return CallLineText(equation.LineNo);
}

std::string FixAtSigns(const std::string& text) {
  std::string s = text;
  std::size_t from = 0;
  for (Integer done = 0; done < MaxAtSignReplacements; ++done) {
    std::size_t at = s.find('@', from);
    std::size_t digits = at;
    while (at != std::string::npos) {
      digits = at + 1;
      while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
      // Only "@", at least one digit and then a backslash count as a block reference; any other
      // "@" is passed over. With block 2 named F, "@2\x" becomes "F\x", the backslash staying in
      // place.
      if (digits > at + 1 && digits < s.size() && s[digits] == '\\') break;
      at = s.find('@', at + 1);
    }
    if (at == std::string::npos) break;
    const long index = std::strtol(s.substr(at + 1, digits - at - 1).c_str(), nullptr, 10);
    std::string name;
    if (index >= 0 && static_cast<std::size_t>(index) < BlockList.size() && BlockList[static_cast<std::size_t>(index)])
      name = BlockList[static_cast<std::size_t>(index)]->Name.str();
    else
      name = s.substr(at + 1, digits - at - 1);
    s.replace(at, digits - at, name);
    // The search goes on after the inserted name, so an "@" inside a name is not expanded again.
    from = at + name.size();
  }
  return s;
}

std::string FixSubscripts(const std::string& text) {
  std::string s = text;
  std::size_t open = s.find('[');
  while (open != std::string::npos) {
    const std::size_t close = s.find(']', open);
    if (close == std::string::npos) break;
    if (!AfterName(s, open)) {
      open = s.find('[', close);
      continue;
    }
    // The expressions run to the next "," ";" or "]" outside nested brackets.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    std::size_t start = open + 1;
    std::size_t end = start;
    Integer depth = 0;
    for (; end < s.size(); ++end) {
      const char c = s[end];
      if (c == '[' || c == '(') {
        ++depth;
      } else if ((c == ']' || c == ')') && depth > 0) {
        --depth;
      } else if (depth == 0 && (c == ',' || c == ';' || c == ']')) {
        parts.emplace_back(start, end);
        if (c == ']') break;
        start = end + 1;
      }
    }
    if (end >= s.size()) break;
    // A group with anything but numbers in it stays as written.
    bool constant = true;
    for (const auto& [from, to] : parts) constant = constant && ConstantSubscript(s.substr(from, to - from));
    // Works from the last part to the first, since a replacement of another length would shift the
    // offsets of the parts after it.
    for (auto part = parts.rbegin(); constant && part != parts.rend(); ++part) {
      const auto [from, to] = *part;
      const Integer holdError = ErrorNo;
      // ErrorNo is zeroed so that a failure of this evaluation can be told from an earlier error,
      // which is put back below. A part that fails stays as written.
      ErrorNo = 0;
      // The range passed counts from 1 and includes its end, so only from needs the + 1. In
      // "x[1+2,4]" the calls cover 7 to 7 and then 3 to 5, and the result is "x[3,4]".
      const Integer value = EvaluateSubscript(s, static_cast<Integer>(from) + 1, static_cast<Integer>(to));
      const bool failed = ErrorNo != 0;
      if (failed) ClearErrorState();
      ErrorNo = holdError;
      if (!failed) s.replace(from, to - from, std::to_string(value));
    }
    // The closing bracket is searched for again because the replacements may have moved it.
    const std::size_t groupEnd = s.find(']', open);
    if (groupEnd == std::string::npos) break;
    open = s.find('[', groupEnd);
  }
  return s;
}

std::string RestoreComparisons(const std::string& text) {
  static const char* const operators[] = {" ", ">=", "<=", ">", "<", "<>", "=", " and ", " or "};
  std::string s = text;
  bool found = false;
  // Starts from the beginning each time; every pass erases one marker, so the loop ends. With M
  // for the marker, "M(3,a,b)" loses "3," and M and becomes "(a,b)", and then "(a>b)".
  for (std::size_t m = s.find(ComparisonMarker); m != std::string::npos; m = s.find(ComparisonMarker)) {
    found = true;
    const char digit = m + 2 < s.size() ? s[m + 2] : ' ';
    const int code = digit >= '1' && digit <= '8' ? digit - '0' : 0;
    if (m + 2 < s.size()) s.erase(m + 2, std::min<std::size_t>(2, s.size() - m - 2));
    s.erase(m, 1);
    Integer depth = 0;
    for (std::size_t i = m; i < s.size(); ++i) {
      if (s[i] == '(') ++depth;
      else if (s[i] == ')') --depth;
      else if (s[i] == ListSeparator && depth == 1) {
        s.replace(i, 1, operators[code]);
        break;
      }
    }
  }
  if (found) {
    const std::size_t eq = s.rfind('=');
    // Drops the last "=" and all that follows it, so "(a>b)=0" becomes "(a>b)".
    if (eq != std::string::npos) s.erase(eq);
  }
  while (s.size() >= 4 && s.compare(0, 2, "((") == 0 && s.compare(s.size() - 2, 2, "))") == 0) s = s.substr(1, s.size() - 2);
  return s;
}

// Keeps the order of first appearance, lists a variable once and passes over numbers of 0 or less.
std::vector<Integer> IntegrationVariables(const EquationRec& equation) {
  std::vector<Integer> result;
  for (IntegralRecPtr r = equation.FirstIntegral; r != nullptr; r = r->next)
    if (r->VarNo > 0 && std::find(result.begin(), result.end(), r->VarNo) == result.end()) result.push_back(r->VarNo);
  return result;
}

std::string EquationSourceText(const EquationRec& equation) {
  // SelBeg counts from 1 and the end is exclusive: 5 and 9 give four characters from offset 4.
  return EditorSlice(equation.SelBeg - 1, equation.SelEnd - equation.SelBeg);
}
