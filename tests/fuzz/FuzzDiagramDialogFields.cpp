// The typed fields of the diagram's item dialogs: a place box is a 16-bit
// number, a variable name or refused; a slider bound is finite or a known
// variable; a refused object name makes nothing; text codes never lengthen a
// text past 255; a new string variable's name ends in "$" within 30.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramDialogRules.h"
#include "fuzz/FuzzCore.h"

namespace fuzz {

std::vector<std::string> DiagramDialogFieldSeeds() {
  return {"100\nLOW\nPUMP[3]\nx_DOT y_DOT |MINUS\nColour",
          "-5\n-infinity\nA.B\n_BAR_HAT_TILDE\n   ",
          "65546\n1e999\nPUMP3]\n|STAR|PLUS\n" + std::string(40, 'S'),
          "TANKX\n.5\n[\n\n$",
          ""};
}

namespace {

Result DialogFields(const std::vector<std::string>& fields) {
  const PositionBox place = ReadPositionBox(fields[0]);
  if (place.kind == PositionBox::Number && (place.value < std::numeric_limits<SmallInt>::min() ||
                                            place.value > std::numeric_limits<SmallInt>::max()))
    return NonFinite("place beyond 16 bits");
  if (place.kind == PositionBox::Variable && (place.name.empty() || place.name.size() > 30))
    return NonFinite("place variable '" + place.name + "'");
  const SliderBound bound = ReadSliderBound(fields[1]);
  if (bound.kind == SliderBound::Number && !std::isfinite(static_cast<double>(bound.value)))
    return NonFinite("slider bound not finite");
  if (bound.kind == SliderBound::Variable && bound.varNo != 1) return NonFinite("unknown bound variable");
  std::vector<Integer> numbers;
  const Boolean named = MakePropertyVariables(fields[2], {".left", ".top", ".hide"}, numbers);
  // The name check itself may add a variable a subscript names, as compiling would.
  for (Integer n = 2; n <= MainBlock->NVars; ++n) {
    const std::string made = MainVariableName(n);
    if (!named && made.find('.') != std::string::npos) return NonFinite("a refused name made variables");
    if (made.size() > 30) return NonFinite("variable name longer than 30");
  }
  std::string text = fields[3].substr(0, 255);
  ReplaceTextCodes(text);
  if (text.size() > 255) return NonFinite("text beyond 255");
  const std::string name = NewStringVariableName(fields[4]);
  if (!name.empty() && (name.back() != '$' || name.size() > 30)) return NonFinite("string name " + name);
  return named && place.kind != PositionBox::Refused ? Accepted() : Refused("a field refused");
}

}  // namespace

Result DiagramDialogFieldsTarget(const std::string& bytes) {
  std::vector<std::string> fields(5);
  std::size_t k = 0;
  for (const char c : bytes.substr(0, 4096)) {
    if (c == '\n' && k + 1 < fields.size()) ++k;
    else fields[k] += c;
  }
  // The names live in a main block that knows LOW.
  CreateMainBlock();
  FindOrAddDialogVariable("LOW");
  const Result r = DialogFields(fields);
  DisposeAllModelRecords();
  return r;
}

}  // namespace fuzz
