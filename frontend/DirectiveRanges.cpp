/*
 * Turns the index part of an array name, such as 1..3,5, into lower and upper bounds, and finds
 * where one item of a name list ends. ParseIndexRange eats its text from the front and hands each
 * bound to IndexBoundValue, which tries a number, then a constant through IntegerConstantValue,
 * then a variable of CurrentBlock. Failures travel through the global ErrorNo, so a returned 0
 * means something only after ErrorNo has been looked at. Positions count from 1, with 0 for a mark
 * that is absent.
 */
#include "frontend/DirectiveRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

constexpr Integer NoSuchConstant = 32766;

// The value rounded to an Integer; false when it is no finite number in range.
bool RoundToInteger(Extended value, Integer& result) {
  if (!std::isfinite(value)) return false;
  Extended rounded = RoundValue(value);
  // The range is tested before the cast, because converting a floating value that does not fit to
  // an integer is undefined behaviour.
  if (rounded < static_cast<Extended>(std::numeric_limits<Integer>::min()) ||
      rounded > static_cast<Extended>(std::numeric_limits<Integer>::max()))
    return false;
  result = static_cast<Integer>(rounded);
  return true;
}

// 1-based position of pattern in text, 0 when absent.
Integer PosOf(std::string_view pattern, std::string_view text) {
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<Integer>(at + 1);
}

void AddDimension(Integer& dimCount, std::vector<Integer>& low, std::vector<Integer>& high,
                  Integer lowValue, Integer highValue) {
  ++dimCount;
  std::size_t index = static_cast<std::size_t>(dimCount - 1);
  // The vectors grow but do not shrink, so a caller may pass ones that are already longer than
  // dimCount.
  if (low.size() <= index) low.resize(index + 1, 0);
  if (high.size() <= index) high.resize(index + 1, 0);
  low[index] = lowValue;
  high[index] = highValue;
}

}  // namespace

Integer FindNextSeparator(std::string_view text) {
  Integer depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'') {
      // A doubled quote inside a quoted text flips the flag twice and so leaves it as it was.
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if ((c == ListSeparator || c == ' ') && depth == 0) {
        // In "X[1..2,4..5],Y" the comma inside the brackets is passed over and the result is 13,
        // the comma after "]".
        return static_cast<Integer>(i + 1);
      }
    }
  }
  return static_cast<Integer>(text.size() + 1);
}

void ParseIndexRange(std::string_view indexText, Integer& dimCount, std::vector<Integer>& low,
                     std::vector<Integer>& high) {
  std::string text(indexText);
  const std::string separator(1, ListSeparator);
  Integer found = 0;
  while (!text.empty()) {
    // The mark that comes first decides how the next dimension is read, so the three positions are
    // looked up again after each cut. "1..3,5]" gives 1..3, leaves "5]", and that gives 5..5.
    Integer a = PosOf("..", text);
    Integer d = PosOf("]", text);
    Integer b = PosOf(separator, text);
    // One ".." anywhere is enough on the first round: "5,1..3" passes, while "5]" ends with error
    // 3.
    if (a == 0 && found == 0) {
      SetError(3);
      return;
    }
    if (a == 0 && d == 0 && b == 0) return;

    if (b > 0 && (a == 0 || b < a)) {
      Integer value = IndexBoundValue(std::string_view(text).substr(0, b - 1));
      if (ErrorNo > 0) return;
      AddDimension(dimCount, low, high, value, value);
      ++found;
      text.erase(0, b);
    } else if (d > 0 && (a == 0 || d < a)) {
      Integer value = IndexBoundValue(std::string_view(text).substr(0, d - 1));
      if (ErrorNo > 0) return;
      AddDimension(dimCount, low, high, value, value);
      ++found;
      text.erase(0, d);
    } else {
      Integer lowValue = IndexBoundValue(std::string_view(text).substr(0, a - 1));
      if (ErrorNo > 0) return;
      // Cuts the lower bound and both dots; a is the position of the first dot, so a + 1
      // characters go.
      text.erase(0, a + 1);
      // Without "]" or separator the bound runs to the end of the text.
      Integer past = static_cast<Integer>(text.size()) + 1;
      Integer close = PosOf("]", text);
      Integer sep = PosOf(separator, text);
      Integer end = std::min(close > 0 ? close : past, sep > 0 ? sep : past);
      Integer highValue = IndexBoundValue(std::string_view(text).substr(0, end - 1));
      if (ErrorNo > 0) return;
      AddDimension(dimCount, low, high, lowValue, highValue);
      ++found;
      text.erase(0, end);
    }
  }
}

Integer IndexBoundValue(std::string_view text) {
  std::string bound = TrimText(text);
  if (bound.empty()) {
    SetError(265);
    return 0;
  }
  if (DigitChars.find(bound[0]) != std::string::npos) {
    Extended value = 0;
    Integer errorPos = 0;
    ParseNumberText(bound, value, errorPos);
    Integer result = 0;
    if (errorPos != 0 || !RoundToInteger(value, result)) {
      SetError(265);
      return 0;
    }
    return result;
  }
  // True when the first "#" is also the last character. The bound is not empty here, so size() - 1
  // cannot wrap round to npos and match a text without "#".
  if (bound.find('#') == bound.size() - 1) {
    Integer value = IntegerConstantValue(bound);
    if (value != NoSuchConstant) return value;
  }
  if (!CurrentBlock) return 0;
  Integer varNo = FindVariable(bound);
  // The number is checked against the block the variable was found in.
  if (varNo <= 0 || varNo > CurrentBlock->NVars) return 0;
  VariableRec* variable = CurrentBlock->Variable[varNo];
  Integer result = 0;
  // The value counts only while InUse is negative; a variable that exists but fails this test, or
  // whose value does not fit an Integer, ends in error 265.
  if (variable && variable->InUse < 0 && RoundToInteger(variable->Value, result)) return result;
  SetError(265);
  return 0;
}

Integer IntegerConstantValue(std::string_view name) {
  VariableString key = UpperCaseName(name);
  Integer k = CompileEnv().FindUserConstant(key.view());
  if (k < 0) return NoSuchConstant;
  std::string unitText;
  Integer result = 0;
  if (!RoundToInteger(CompileEnv().ConstantValue(k, unitText), result)) return NoSuchConstant;
  return result;
}
