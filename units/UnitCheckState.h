// The state of one unit check of an equation, shared by the walk and the
// rules of operators, functions and property calls.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "core/Globals.h"
#include "core/Types.h"
#include "units/UnitsList.h"

class PropertyObject;

// One operand of the check stack.
struct UnitCheckEntry {
  std::string Units;        // unit string as written, "" for none
  UnitDims Dims;
  Extended Factor = 1;      // factor of Units to SI
  Extended Value = 1;       // constant value, variable value or guess; 1 when unknown
  std::string OperandText;  // readable text of the operand for messages
  Boolean IsConstant = false;
};

inline constexpr Integer MaxUnitCheckEntries = 120;

struct TUnitCheck {
  // stack: MaxUnitCheckEntries + 2 entries, each as a new UnitCheckEntry.
  explicit TUnitCheck(UnitCheckEntry* stack) : S(stack) {}
  EquationRec* Eqn = nullptr;
  Integer HelpContext = 0;
  Integer FunctionNo = 0;
  Boolean SuggestFix = false;
  UnitCheckEntry* S;
  Integer Top = 0;              // index of the top entry, 0 = empty
  Integer HighestTop = 0;       // the highest Top reached
  Integer Pc = 0;               // elements of the postfix code taken
  Integer ConCount = 0, StrCount = 0;
  std::string RelativeScaleLetter, AbsoluteScaleLetter;
  // The two letters as they were before the operand at each stack position
  // was pushed: a property call's inputs, checked against the units the call
  // expects, give the equation no scale of their own.
  std::array<std::pair<std::string, std::string>, MaxUnitCheckEntries + 2> ScaleLettersBefore;
  Boolean TempDifferenceSeen = false, ConvertTempSeen = false, StopWalk = false;
  Boolean EndAtOnce = false;    // a rule ended the check: no end rule
  // A walk without operand texts, for the many equations whose check finds
  // nothing: it stops with NeedsText where a text would be read, and the
  // equation is checked again with them.
  Boolean Quiet = false, NeedsText = false;
  PropertyObject* CurrentProp = nullptr;
  std::string LeftUnits, RightUnits;  // units of the operands before an operator's rule

  UnitCheckEntry& A() { return S[Top]; }
  UnitCheckEntry& B() { return S[Top + 1]; }
  // Lowers the top index; false with error 9 when no entry would be left.
  Boolean Pop();
  // Raises the top index; false with error 267 beyond the last entry.
  Boolean Push();
};

// ---- helpers of the rules ----------------------------------------------------------------

Boolean IsDimensionless(const UnitDims& d);
Boolean HasAnyDimension(const UnitDims& d);
std::string UnitsOrDim(const std::string& units);
std::string Parenthesize(const std::string& text);
std::string ParenthesizeIfOperator(const std::string& text);
std::string ParenthesizeIfSum(const std::string& text);
std::string StripDimWords(const std::string& units);
std::string SpaceAroundStars(const std::string& text);
Boolean IsStringOperandText(const std::string& text);
Boolean IsStandaloneLetter(const std::string& text, std::size_t pos);
std::string TemperatureScaleLetter(std::string units);
std::string ResolveStringVariableValue(const std::string& name, Integer funcNo);
std::string IndicatorKindName(Integer code);
std::string DropRedundantParentheses(std::string text);
// Sets the message of id with its arguments as the message text and the
// error number 100 (the text holds the real message).
void ReportBuiltMessage(Integer id, std::initializer_list<std::string_view> args);
// Sets error id with its arguments and its text composed as the message text.
void ReportComposedMessage(Integer id, std::initializer_list<std::string_view> args);
// Appends text to the first message argument and composes the message again.
void AppendToFirstArgument(const std::string& text);
// Builds message 464 (the argument's units are not the expected ones).
void ReportArgumentUnits(const std::string& function, const std::string& expected, const std::string& actual,
                         const std::string& ordinal);
// Factor and dimensions of units into an entry.
void SetEntryUnits(UnitCheckEntry& e, const std::string& units);

Boolean TryAutoSetUnits(TUnitCheck& c, Integer op);
// Inside a UnitCheckPass: the kept check of the equation put back (UnitsOK
// and the error state); false when there is none to give.
Boolean KeptUnitCheck(EquationRec& equation, Integer helpContext, Integer funcNo);
// Counts a walk just done and, inside a UnitCheckPass, keeps its result.
void KeepUnitCheck(const EquationRec& equation, Integer helpContext, Integer funcNo);
// While a UnitsToGiveMemo lives, the shapes of equations whose check
// without texts left the error state as it found it are kept: an equation
// of a kept shape has that same check.
Boolean CleanShapesKept();
Boolean ShapeKnownClean(const std::string& shape);
void NoteCleanShape(const std::string& shape);
void CheckSameUnits(TUnitCheck& c, Integer op);
void CheckPropertyCallUnits(TUnitCheck& c, const std::string& functionName, PropertyObject& object);
void CheckParameterUnits(TUnitCheck& c, Integer varNo, const UnitDims& parameterDims, const UnitDims& suppliedDims,
                         Extended factorA, Extended factorB, const std::string& parameterUnits,
                         const std::string& suppliedUnits);
Integer CountUnitCheckedCalls(const EquationRec& e);
Integer CountCheckedOperands(const EquationRec& e, Integer functionNo);

// ---- rules of built-in functions and property functions ----------------------------------

void ApplyFunctionRule(TUnitCheck& c, Integer code);
void ApplyPropertyRule(TUnitCheck& c, Integer code);
