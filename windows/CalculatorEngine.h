// The Calculator window's evaluation of one line: "?expression" gives a value
// to show, "name = expression" defines a calculator variable (InUse -9 in the
// main block), CLEAR, EXIT and SOLVE are commands. Each line is compiled as a
// detached expression of the main block and evaluated at once.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/Types.h"

// InUse of a variable the calculator defined.
constexpr SmallInt CalculatorVariableInUse = -9;

struct CalculatorOutcome {
  enum Kind { Nothing, Value, Assigned, Clear, Exit, Solve, Refused } What = Nothing;
  std::string Text;   // the value line to insert (Value)
  // The value rests on a value the Solution shows out of date.
  Boolean OutOfDate = false;
};

class TCalculatorEngine {
 public:
  // Evaluates one line; lineNo is the line (from 0) it stands on. Messages
  // (compile errors, undefined variables, redefinitions, invalid input) are
  // shown from here.
  CalculatorOutcome Evaluate(std::string S, Integer lineNo);
  // The last "?" result without digit-group separators.
  std::string LastResult;
  // The calculator's variables whose values rest on out-of-date values.
  std::set<std::string> OutOfDateNames;

 private:
  Boolean RestsOnOutOfDate(const std::vector<Integer>& vars) const;
};

// Removes the main-block variables the calculator defined: those at the end
// of the block are freed (their names leave the hash), any other one stops
// counting as defined. Variables the calculator's lines added without a value
// after holdNVars go too.
void RemoveCalculatorVariables(Integer holdNVars);
