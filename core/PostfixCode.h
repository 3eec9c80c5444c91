// The postfix code of a compiled equation and the emitters every compiler step
// appends through. An element is a signed 32-bit integer of PolArray: 1 or more
// is an operator or function code that takes its values from the stack; 0 or
// less pushes an operand or marks control, some codes followed by one operand
// element (data, never a code). Constants (-1), strings (-5) and user-function
// references (208) carry no index: they are consumed in order, so they are
// appended in exactly the order of their codes.
//
// A call is laid out as its arguments in order, code 4 after the second and
// each later argument, then the function code. A family sharing one code gets
// its sub-code as a constant first argument (deepest on the stack).
#pragma once

#include <string_view>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// ---- push and control codes (operand element: the element after the code) ----------

constexpr Integer CodeConstant = -1;        // next ConArray entry (imaginary 0 in complex mode)
constexpr Integer CodeVariable = -2;        // operand v: Value of variable v of the block
constexpr Integer CodeLocal = -3;           // operand k: ParRec k of the executing function, k < 0: main variable -k
constexpr Integer CodeGoto = -4;            // operand label 1..32766; a GOTO statement is [-4, label]
constexpr Integer CodeString = -5;          // next StrArray entry (a pool index)
constexpr Integer CodeTableRun = -6;        // TABLERUN#
constexpr Integer CodeNamedConstant = -7;   // operand k: entry k (0-based) of the user constants
constexpr Integer CodeTableName = -8;       // TABLENAME$ (pool index)
constexpr Integer CodeLoopCount = -9;       // LOOP#
constexpr Integer CodeImaginaryUnit = -10;  // pushes 0, and 1 on the imaginary stack
constexpr Integer CodeImagVariable = -12;   // operand v: variable v on the imaginary stack
constexpr Integer CodeDegrees = -13;        // after a "DEG" constant: to radians when RDConv > 0.9
constexpr Integer CodeRadians = -14;        // after a "RAD" constant: to degrees when RDConv < 0.2
constexpr Integer CodeBindingStart = -21;   // a module call's binding section; evaluation ends here
constexpr Integer CodeBindingEnd = -22;     // end of the copied elements of a binding section
constexpr Integer CodePixelsPerInch = -31;  // PIXELSPERINCH#
// Every code a walk for variable operands stops at (the operand codes, the
// table run and the bindings) lies below CodeVariable: a walk passes over
// the constants and operators, nearly all of the code, with one test.
static_assert(CodeVariable > CodeLocal && CodeVariable > CodeGoto && CodeVariable > CodeTableRun &&
              CodeVariable > CodeNamedConstant && CodeVariable > CodeImagVariable &&
              CodeVariable > CodeBindingStart);

// The label of RETURN and of the END of a function.
constexpr Integer ReturnLabel = 32766;
constexpr Integer FunctionEndLabel = 99999;

// ---- operator codes (position in OperatorString) ------------------------------------

constexpr Integer OpEnd = 1;        // byte 0xC1
constexpr Integer OpClose = 2;      // ")"
constexpr Integer OpOpen = 3;       // "("
constexpr Integer OpSeparator = 4;  // ListSeparator between arguments (emitted, no effect)
constexpr Integer OpAdd = 5;
constexpr Integer OpSubtract = 6;
constexpr Integer OpEquals = 7;     // left minus right: the residual
constexpr Integer OpMultiply = 8;
constexpr Integer OpDivide = 9;
constexpr Integer OpNegate = 10;    // byte 0xC0
constexpr Integer OpPower = 11;
constexpr Integer OpColon = 12;     // never emitted

// ---- function codes (the byte that replaces a function name) --------------------------

constexpr Integer CodeNextChunk = 194;       // byte 0xC2: continue with the next saved chunk
constexpr Integer CodeSumMark = 195;
constexpr Integer CodeProductMark = 196;
constexpr Integer CodeSumProdEnd = 197;
constexpr Integer CodeErrorWarning = 198;    // ERROR 1, WARNING 20
constexpr Integer CodeRelation = 199;        // relation code, left, right -> 1 or 0
constexpr Integer CodeBessel = 200;          // sub-codes 1..8
constexpr Integer CodeConvert = 201;
constexpr Integer CodeComplexFamily = 202;   // REAL 1 .. CIS 8
constexpr Integer CodePolarToRect = 203;
constexpr Integer CodeIf = 204;              // IF and IF$
constexpr Integer CodeUserFunction = 208;    // args, [output wanted], slot, 208
constexpr Integer CodePropertyFirst = 209;   // property functions 209..223
constexpr Integer CodePropertyLast = 223;
constexpr Integer CodeExp = 225;
constexpr Integer CodeLog10 = 226;
constexpr Integer CodeLn = 227;
constexpr Integer CodeSin = 228;
constexpr Integer CodeCos = 229;
constexpr Integer CodeTan = 230;
constexpr Integer CodeSqrt = 231;
constexpr Integer CodeAbs = 232;
constexpr Integer CodeMinMaxFamily = 233;    // MIN 1, MAX 2, AVERAGE 3, PRINT 9; args then count
constexpr Integer CodeArrayElement = 234;    // ARRAYELMT
constexpr Integer CodeArcSin = 235;
constexpr Integer CodeArcCos = 236;
constexpr Integer CodeArcTan = 237;
constexpr Integer CodeSinh = 238;
constexpr Integer CodeCosh = 239;
constexpr Integer CodeTanh = 240;
constexpr Integer CodeInterpolate = 241;     // INTERPOLATE/DIFFERENTIATE family
constexpr Integer CodeInterpolate2D = 242;
constexpr Integer CodeTableStatistic = 243;
constexpr Integer CodeLookup = 244;
constexpr Integer CodeLookupCol = 245;
constexpr Integer CodeLookupRow = 246;
constexpr Integer CodeOneArgFamily = 247;    // functions of one argument, sub-codes 1..35
constexpr Integer CodeUnitSystem = 248;
constexpr Integer CodeMultiArgFamily = 249;  // functions of several arguments, sub-codes 1..14
constexpr Integer CodeStringFamily = 250;    // COPY$ 1, CONVERTTEMP 2, RANDOM 3, RGB 4, RANDG 5
constexpr Integer CodeIntegral = 251;
constexpr Integer CodeTableValue = 252;
constexpr Integer CodeBlockCall = 253;       // inputs, output wanted; block in CallBlockNo
constexpr Integer CodeExternalProcedure = 254;
constexpr Integer CodeExternalFunction = 255;

// Relation codes of code 199 (the deepest of its three values).
constexpr Integer RelLess = 1, RelGreater = 2, RelLessEqual = 3, RelGreaterEqual = 4,
                  RelEqual = 5, RelNotEqual = 6, RelAnd = 7, RelOr = 8;

// The element ending an argument description's ArgCount entries.
constexpr SmallInt ArgCountEnd = 9999;

// ---- reading the code -------------------------------------------------------------------

// Variable numbers of the equation's operands (-2 and -12) in code order,
// repeats kept; the operand of every code that has one is skipped, so data is
// never read as a code. stopAtFrame ends the walk at a module call's binding
// section.
std::vector<Integer> VariableOperands(const EquationRec& equation, Boolean stopAtFrame);

// Asks memory, ahead of a walk down the equation chain, for the records and
// the code the walk reads next. The records and their code arrays lie apart
// in the heap, so a walk would otherwise wait for memory at each equation.
// Only for walks that free no equation on the way.
class EquationLookahead {
 public:
  explicit EquationLookahead(const EquationRec* first) : record_(first), code_(first) {
    for (int k = 0; k < Distance && record_; ++k) Fetch(record_);
    for (int k = 0; k < Distance / 2 && code_; ++k) code_ = code_->NextEqn;
  }
  // Called once per equation of the walk.
  void Step() {
    if (record_) Fetch(record_);
    if (code_) {
      __builtin_prefetch(code_->PolArray.data());
      code_ = code_->NextEqn;
    }
  }

 private:
  static constexpr int Distance = 8;
  static void Fetch(const EquationRec*& e) {
    __builtin_prefetch(&e->PolArray);
    __builtin_prefetch(&e->NextEqn);
    e = e->NextEqn;
  }
  const EquationRec* record_;  // the next record asked for
  const EquationRec* code_;    // the next equation whose code is asked for
};

// ---- emitters (all act on the record of CurrentEqnHndl) --------------------------------

// Appends one element to the code (NPols + 1).
void EmitCode(Integer element);
// EmitCode(first), then EmitCode(second): a code and its operand.
void EmitCodePair(Integer first, Integer second);
// Appends a constant with the pool index of its unit text (0 for no units),
// then code -1.
void EmitConstant(std::string_view unitText, Extended value);
// Appends a string-pool index to StrArray, then code -5.
void EmitStringConstant(Integer poolIndex);
// EmitConstant / EmitStringConstant without the code: re-appending the values
// of a module call's binding section.
void AddConstantOnly(std::string_view unitText, Extended value);
void AddStringOnly(Integer poolIndex);
// Gives back the room the code and constant arrays of a compiled equation
// took in advance and did not fill, where it is worth a copy: a model of
// short equations would otherwise hold more room than code. Contents and
// counts stay as they are.
void FitEquationArrays(EquationRec& eqn);

// A new function reference (name cut to 30, counts 0) put in front of the
// list listHead; nil with error 229 when it cannot be made.
FunctionRefHndl NewFunctionRef(Integer funcNo, std::string_view name, FunctionRefHndl& listHead);
// Adds one element to the argument description: 0 opens a plain argument, a
// pool index >= 1 opens a range argument, -1 adds a value to the current one.
// ArgCount of the next argument holds 9999 at every stage.
void AddFunctionRefArg(FunctionRefHndl ref, Integer element);
// Links ref last in FirstFuncRefHndl / FirstNArgFuncRefHndl of the current
// equation; a nil ref is error 229.
void AppendFunctionRef(FunctionRefHndl ref);
void AppendNArgFunctionRef(FunctionRefHndl ref);

// True when the text's first "$" is its last character or is followed by "["
// or the ListSeparator.
Boolean IsStringNameText(std::string_view text);
// Walks back from the character before pos to the nearest DelimiterChars
// character and returns its position (0 at the start); pos <= 1 is error 3.
Integer FindNameStart(std::string_view text, Integer pos);
