// $CONSTANT, with its small evaluator of numbers and earlier constants, and
// $REFERENCE, the reference state of a real fluid.
#include <cmath>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "frontend/Directives.h"
#include "properties/fluids/FluidCatalogue.h"
#include "units/UserConstants.h"

std::vector<ReferenceStateItem> ReferenceStateList;

namespace {

enum ConstantOperator { NoOperator = 0, Multiply = 1, Divide = 2, Add = 3, Subtract = 4 };

int OperatorCode(char c) {
  switch (c) {
    case '*': return Multiply;
    case '/': return Divide;
    case '+': return Add;
    case '-': return Subtract;
    default: return NoOperator;
  }
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.' || c == DecimalSeparator; }

// The end (0-based, exclusive) of the name starting at start: the first
// delimiter outside square brackets.
std::size_t FindConstantNameEnd(const std::string& text, std::size_t start) {
  Integer depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    if (depth > 0) continue;
    if (c == ' ' || c == '\r' || c == '"' || c == '(' || c == ')' || c == '*' || c == '+' ||
        c == '-' || c == '/' || c == ':' || c == '=' || c == '^' || c == UnaryMinusMark ||
        c == ListSeparator)
      return i;
  }
  return text.size();
}

// A number from start: digits, ".", an exponent with its own sign, and a
// leading "-" at the start of the expression. Error 326 when it is none.
Extended ReadConstantNumber(const std::string& text, std::size_t start, std::size_t& end) {
  std::size_t i = start;
  if (i == 0 && text[i] == '-') ++i;
  while (i < text.size()) {
    const char c = text[i];
    if (IsDigitOrPoint(c)) {
      ++i;
    } else if (c == 'E' || c == 'e') {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    } else {
      break;
    }
  }
  end = i;
  const std::string number = text.substr(start, i - start);
  Extended value = 0;
  if (!TryParseMarkedNumber(number, value)) SetError(326, {number});
  return value;
}

struct ConstantOperand {
  Extended Value = 0;
  int Operator = NoOperator;  // the operator after the operand, 0 at the end
  std::size_t Next = 0;       // where the next operand starts
};

ConstantOperand ReadConstantOperand(const std::string& text, std::size_t start) {
  ConstantOperand operand;
  std::size_t end = start;
  const char first = text[start];
  if (IsDigitOrPoint(first) || (start == 0 && first == '-')) {
    operand.Value = ReadConstantNumber(text, start, end);
  } else {
    end = FindConstantNameEnd(text, start);
    const std::string name = text.substr(start, end - start);
    if (name.empty()) {
      SetError(3);
    } else if (name.back() == '#') {
      std::string units;
      if (FindConstantIndex(name) < 0)
        SetError(326, {name});
      else
        operand.Value = FindConstant(name, units);
    } else if (name.back() == '$') {
      SetError(245);
      ErrorHelpContext = 190;
    } else {
      // Only constants have a value while the model is compiled.
      SetError(326, {name});
    }
  }
  if (end >= text.size()) {
    operand.Next = text.size();
    return operand;
  }
  operand.Operator = OperatorCode(text[end]);
  // Anything but the four operators between operands ("2^3", "2 3") is no
  // expression of constants.
  if (operand.Operator == NoOperator && ErrorNo == 0) SetError(3);
  operand.Next = end + 1;
  return operand;
}

// "+" and "-" in the order written, each combining the two bottom values.
void ApplyPendingOperations(std::vector<Extended>& stack, std::vector<int>& pending) {
  for (int op : pending) {
    if (stack.size() < 2) {
      SetError(3);
      break;
    }
    stack[0] = op == Add ? stack[0] + stack[1] : stack[0] - stack[1];
    stack.erase(stack.begin() + 1);
  }
  pending.clear();
}

bool IsConstantOperator(char c) { return OperatorCode(c) != NoOperator; }

// The next value text. A numeric constant's expression goes on across blanks
// ("2*3 + 1", "2 *3", "2* 3"): read a token at a time it would end at the
// first blank and leave the rest to be taken as units and the English value.
// A lone "-" that ends the directive is the units "-" (none), not an operator.
void SplitConstantValue(std::string& rest, std::string& value, bool numeric) {
  SplitNextToken(rest, value);
  while (numeric && !value.empty()) {
    std::string after = rest, next;
    SplitNextToken(after, next);
    if (next.empty()) return;
    const bool valueOpen = IsConstantOperator(value.back());
    if (!valueOpen) {
      if (!IsConstantOperator(next[0])) return;
      if (next == "-") {
        std::string beyond = after, operand;
        SplitNextToken(beyond, operand);
        if (operand.empty()) return;
      }
    }
    value += next;
    rest = after;
  }
}

}  // namespace

Extended EvaluateConstantExpression(const std::string& text) {
  if (text.find_first_of("()") != std::string::npos) {
    SetError(771);
    return 0;
  }
  if (text.empty()) {
    SetError(3);
    return 0;
  }
  std::vector<Extended> stack;
  std::vector<int> pending;
  ConstantOperand operand = ReadConstantOperand(text, 0);
  if (ErrorNo != 0) return 0;
  stack.push_back(operand.Value);
  int op = operand.Operator;
  std::size_t pos = operand.Next;
  while (op != NoOperator && ErrorNo == 0) {
    int following = NoOperator;
    if (pos < text.size()) {
      operand = ReadConstantOperand(text, pos);
      if (ErrorNo != 0) break;
      stack.push_back(operand.Value);
      following = operand.Operator;
      pos = operand.Next;
    }
    if (op == Multiply || op == Divide) {
      if (stack.size() < 2) {
        SetError(3);
        break;
      }
      const Extended right = stack.back();
      stack.pop_back();
      if (op == Divide && right == 0) {
        SetError(4);
        break;
      }
      stack.back() = op == Multiply ? stack.back() * right : stack.back() / right;
    } else {
      pending.push_back(op);
    }
    op = following;
  }
  // An operator without its right operand ("2+") is a syntax error as well.
  if (ErrorNo == 0 && !pending.empty()) ApplyPendingOperations(stack, pending);
  // A value beyond the largest would be written down as the constant's text.
  if (ErrorNo == 0 && !std::isfinite(stack.front())) SetError(319);
  return ErrorNo == 0 ? stack.front() : 0;
}

void ConstantDirective(const std::string& text) {
  std::string rest = text;
  std::string name, value1, units1;
  SplitNextToken(rest, name);
  if (name.empty() || TrimText(rest).empty()) {
    SetError(673, {"$CONSTANT"});
    return;
  }
  // A string constant's text is kept as written, whatever characters it holds.
  const bool numeric = name.back() != '$';
  SplitConstantValue(rest, value1, numeric);
  if (!rest.empty()) SplitNextToken(rest, units1);
  std::string value2 = value1, units2 = units1;
  if (!rest.empty()) {
    SplitConstantValue(rest, value2, numeric);
    if (!rest.empty()) SplitNextToken(rest, units2);
  }
  if (numeric) {
    for (std::string* value : {&value1, &value2}) {
      if (value->find_first_of("+-*/#") == std::string::npos) continue;
      const Extended result = EvaluateConstantExpression(*value);
      if (ErrorNo != 0) return;
      *value = StandardFormText(result);
    }
  }
  AddConstant(name, "Global Constant", value1, units2, value2, units1);
}

void ReferenceDirective(const std::string& text) {
  const std::size_t blank = text.find(' ');
  const std::string rest = blank == std::string::npos ? std::string() : TrimLeftText(text.substr(blank + 1));
  std::size_t end = rest.find(' ');
  if (end == std::string::npos) end = rest.find(ListSeparator);
  if (end == std::string::npos) {
    SetError(673, {"$REFERENCE"});
    ErrorHelpContext = 409;
    return;
  }
  std::string fluid = AsciiUpperText(rest.substr(0, end));
  if (fluid.size() > 30) fluid.resize(30);
  if (!fluid.empty() && fluid.back() == ListSeparator) fluid.pop_back();
  if (fluid == "R744") fluid = "CARBONDIOXIDE";
  if (fluid == "R717") fluid = "AMMONIA";
  if (fluid == "R600") fluid = "N-BUTANE";
  if (fluid == "R290") fluid = "PROPANE";

  SubstanceRec* substance = nullptr;
  Integer substanceNo = 0;
  for (Integer k = 0; k <= NSubstances && k < static_cast<Integer>(SubstanceTable.size()); ++k)
    if (SubstanceTable[static_cast<std::size_t>(k)].UCName == fluid) {
      substance = &SubstanceTable[static_cast<std::size_t>(k)];
      substanceNo = k;
      break;
    }
  if (substance == nullptr) {
    SetError(29, {fluid});
    ErrorHelpContext = 360;
    return;
  }
  if (substance->Kind != SubstanceHelmholtz) {
    SetError(671, {substance->Name.view()});
    return;
  }
  const std::string word = AsciiUpperText(TrimText(rest.substr(end + 1)));
  Integer state = -1;
  if (word == "DFT") state = 0;
  if (word == "NBP") state = 1;
  if (word.starts_with("ASH")) state = 2;
  if (word == "IIR") state = 3;
  if (state < 0) {
    SetError(672, {word});
    return;
  }
  SetFluidReferenceState(substanceNo, state);
  for (ReferenceStateItem& item : ReferenceStateList) {
    if (item.Name != fluid) continue;
    if (item.State != state) SecondPassRequested = true;
    item.State = state;
    return;
  }
  ReferenceStateList.push_back({fluid, state});
  SecondPassRequested = true;
}

namespace {
// A reference state lasts while its $REFERENCE stays in the model.
void ForgetReferenceStates() {
  ReferenceStateList.clear();
  for (SubstanceRec& substance : SubstanceTable) substance.ReferenceState = 0;
}
[[maybe_unused]] const bool ReferenceStatesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::FrontEnd, ForgetReferenceStates), true);
}  // namespace
