// The formatted-equation builder: walks the compiled postfix code of one
// equation like the evaluator does, but its values are item chains. An operand
// pushes a new chain; an operator or function pops its operands and pushes one
// combined chain. It measures text through TTextMeasure and never draws.
//
// Names and values that are not in the code (user constants, string
// variables, routine, substance and table names, column titles) are read
// from the program's lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Types.h"
#include "reports/formatted/FormattedItems.h"

struct PropertyObject;

// ---- measuring -------------------------------------------------------------------------------

struct TTextMetrics {
  Integer Width = 0;
  Integer Height = 0;
  Integer Ascent = 0;
};

// Measures 8-bit text in one font. fontNo is the window's font number, size
// the pixel size (already clamped), style a code of TextSizeStyle (0 plain, 1
// bold, 2 italic, 5 symbol, 55 symbol bold; others plain face). Symbol-font
// text holds symbol-font bytes. The Qt measure lives in reports/ui/; tests use
// fixed metrics.
class TTextMeasure {
 public:
  virtual ~TTextMeasure() = default;
  virtual TTextMetrics Measure(Integer fontNo, Integer size, Integer style, std::string_view text) = 0;
};

// Fixed metrics: every character is 0.6 x size wide (symbol style the same),
// bold one pixel more, height 1.2 x size, ascent 0.9 x size. Deterministic for
// tests and for headless use.
class TFixedTextMeasure : public TTextMeasure {
 public:
  TTextMetrics Measure(Integer fontNo, Integer size, Integer style, std::string_view text) override;
};

// ---- settings and window state --------------------------------------------------------------

// The window's options and base metrics for one drawing pass.
struct TFormatSettings {
  Integer FontNo = 1;
  Integer FontSize = 13;        // base size, pixels of a 96-dpi screen
  Integer FontHeight = 16;      // height of "Hg" at the base size
  Integer IndentIf = 21;        // indent step of IF branches
  Integer UnitX = 1, UnitY = 1; // drawing units (printer dots per screen pixel)
  Boolean ShowSubscripts = true;
  Boolean ShowUnitsOfConstants = false;
  Boolean ShowUnitsOfVariables = false;
  Boolean ComplexMode = false;  // complex mode (also taken from the block)
  Boolean Printing = false;
  Integer PixelsPerInch = 96;   // printer dots or screen pixels per inch
  // One checked equation shown alone (from the Debug window): a CALL's output
  // counts as its last.
  Boolean SingleEquation = false;
};

// State the window keeps from one equation to the next.
struct TFormatWindowState {
  Integer IfDepth = 0;
  Integer DuplicateDepth = 0;
  Integer PendingElseLabel = 0;
  Boolean DidInvalidate = false;
  Boolean InvalidateRequested = false;  // a DUPLICATE line asks for one repaint
  // Output names of a pending procedure call, 1-based (entry 0 unused).
  std::vector<std::string> OutName;
  // Copies of the output items of a pending subprogram/module call and of a
  // pending external procedure call; freed with the state.
  std::vector<ItemChain> BlockOuts;
  Boolean HaveBlockOuts = false;
  std::vector<ItemChain> ExternalOuts;

  // Called when the window starts the equations of a function or procedure.
  void StartRoutine() { IfDepth = 0; DuplicateDepth = 0; }
};

constexpr Integer MaxOutNames = 1000;

// ---- the builder -----------------------------------------------------------------------------

class TFormatBuilder {
 public:
  TFormatBuilder(TTextMeasure& measure, const TFormatSettings& settings, TFormatWindowState& state);
  TFormatBuilder(const TFormatBuilder&) = delete;
  TFormatBuilder& operator=(const TFormatBuilder&) = delete;
  ~TFormatBuilder();

  // The item chain of one equation whose top is at vPos, or nullptr when the
  // equation shows nothing or cannot be formatted (Error() then tells why).
  // openFunction: the user function or procedure whose statements these are
  // (above 0), else 0. The block gives the variables (nullptr: CurrentBlock).
  // The caller owns the result.
  SItemRec* FormatEquation(EquationRec& eqn, Integer vPos, Integer openFunction, BlockRec* block = nullptr);
  ItemChain Format(EquationRec& eqn, Integer vPos, Integer openFunction, BlockRec* block = nullptr) {
    return ItemChain(FormatEquation(eqn, vPos, openFunction, block));
  }

  // Error of the last FormatEquation (message number), 0 for none. The
  // builder never touches the program's global error.
  Integer Error() const { return error_; }

  // ---- shared by every shape ----
  const TFormatSettings& Settings() const { return settings_; }
  TFormatWindowState& State() { return state_; }
  TTextMeasure& Measure() { return measure_; }
  TFormatStack& Stack() { return stack_; }
  EquationRec& Equation() { return *eqn_; }
  BlockRec* Block() { return block_; }
  // The name of variable operand varNo: of the block's variable, or for the
  // written form of a loop statement, which has variable numbers of its own,
  // its own name; "" when there is none.
  std::string VariableName(Integer varNo) const;
  Integer OpenFunction() const { return openFunction_; }
  Integer UnitX() const { return settings_.UnitX; }
  Integer UnitY() const { return settings_.UnitY; }
  Integer FontSize() const { return settings_.FontSize; }
  Integer FontHeight() const { return settings_.FontHeight; }

  void SetError(Integer messageNo) { if (error_ == 0) error_ = messageNo; }
  bool Failed() const { return error_ != 0; }
  // Stops the walk after the current code without an error.
  void EndWalk() { endWalk_ = true; }
  // True (and error 3 set) when fewer than n chains are on the stack.
  bool LacksOperands(Integer n, Integer messageNo = SyntaxError);
  // Pushes a chain; a full stack sets error 3 and frees the chain.
  bool Push(SItemRec* chain);

  // Selects the font for (size, style) as TextSizeStyle does: the size is
  // clamped to 6..28. Later measurements use it.
  void SelectFont(Integer size, Integer style);
  Integer StringWidth(std::string_view text);   // in the selected font
  Integer FontHeightOf(std::string_view text);  // in the selected font

  // A new item at the current vPos; a "-" becomes a minus sign (byte 0x96)
  // unless the text starts with the blue mark. Size -1 makes a group header.
  SItemRec* NewItem(std::string_view text, Integer size, Integer style);
  Integer MeasureItemText(const SItemRec& item, Integer replacedMinus);
  // Puts a group header in front when the chain starts with a visible item;
  // the header's box is the union of the chain. Returns the chain's new start.
  SItemRec* EnsureGroupHeader(SItemRec* chain);
  // Round brackets around the chain (tall ones for a tall chain).
  SItemRec* Parenthesize(SItemRec* chain, Boolean asBars = false);
  // Sizes down by 3 and boxes scaled by 7/8; break marks cleared.
  void ShrinkChain(SItemRec* chain);
  SItemRec* AddLeftBar(SItemRec* chain);
  void AddRightBar(SItemRec* chain);
  Integer Midline(SItemRec* chain) { return ChainMidline(chain, UnitY()); }
  void Align(SItemRec* a, SItemRec* b) { AlignChainMidlines(a, b, UnitY()); }

  // ---- reading the code ----
  // The next code element as an operand; false (error 9) past the end.
  bool NextOperand(Integer& value);
  // The code element offset places after the current position; 0 past the end.
  Integer PeekCode(Integer offset = 0) const;
  Integer CodePosition() const { return pc_; }
  void SkipCodes(Integer n) { pc_ += n; }
  Integer CodeCount() const;
  // Index (0-based) the next constant / string would take, then advance.
  Integer TakeConstant() { return conCount_++; }
  Integer TakeString() { return strCount_++; }
  Extended ConstantAt(Integer k) const;
  Integer StringAt(Integer k) const;

  // Cursors into the equation's side lists; each shape that uses an entry
  // advances its cursor.
  PropertyObject* PropCursor = nullptr;
  FunctionRefHndl FuncRefCursor = nullptr;
  FunctionRefHndl NArgFuncRefCursor = nullptr;
  IntegralRecPtr IntegralCursor = nullptr;
  SumProdInfoRecHndl SumProdCursor = nullptr;
  // Divisions show inline (integrals over an equation).
  Boolean EqnBasedIntegral = false;
  // Tall brackets become vertical bars (unit conversions).
  Boolean ConvertBars = false;

  // ---- operators ----
  void MakeBinaryOperation(Integer code);  // 4..8 on the two top chains
  void MakeDivision();
  void MakeFraction();                     // numerator below the top, denominator on top
  void MakeNegation();
  void MakePower();
  static bool NeedsOperandParens(const SItemRec* chain);
  static bool NeedsExponentParens(const SItemRec* chain);
  static bool IsFunctionApplication(const SItemRec* chain);

  // ---- statements ----
  void MakeIfStatement();                  // code 7 of an equation with a test
  void MakeCondition();                    // code 199
  void MakeJump(Integer label);            // code -4
  // A CALL of a procedure with outputs: the top chain holds k, the output this
  // equation delivers; shows the call at the last output.
  void MakeProcedureCall(std::string_view name, Integer nIn, Integer nOut);
  void MakeBlockCall();                    // code 253
  void MakeExternalProcedureCall();        // code 254
  void MakeExternalFunctionCall();         // code 255
  void MakeCallFrame();                    // code -22
  // "Call  " before the name item of a call with outputs; the statement's
  // left side is dropped and the walk ends after the current code.
  SItemRec* PrefixCallWord(SItemRec* nameItem);
  // The loop ranges after a loop equation's chain.
  void AddLoopSuffix(SItemRec* chain, const EquationRec& loopEqn);

  // ---- function shapes (FormattedFunctions.cpp) ----
  // Codes 198, 200..252 other than those below: the built-in function families
  // and calls of user functions and procedures (208).
  void MakeFunctionCode(Integer code);
  void MakeUnaryFunction(std::string_view name);
  void MakeTwoArgFunction(std::string_view name, Boolean withSeparator);
  void MakeThreeArgFunction(std::string_view name);
  void MakeFunctionCall(std::string_view name, std::string_view prefixText, Integer nIn, Boolean isProcedure,
                        Integer nOut);
  // Joins the two top chains as value and units (no brackets).
  void MakeUnitPair();
  // An array range argument in its range form (ArrayStrInd -1 empties it).
  void FixArrayDotDot(SItemRec* item, Integer arrayStrInd);

  // ---- property and table shapes (FormattedProperties.cpp) ----
  // Property functions 209..223 and the table codes 241..246, 252.
  void MakePropertyCall(Integer code);
  void MakeTableCall(Integer code);

  // ---- integrals, sums and products (FormattedIntegrals.cpp) ----
  void MakeIntegral();                     // code 251
  void MakeSumProduct(Integer code);       // codes 195, 196
  // Whether an equation's integral shows its divisions inline.
  static bool IntegralNeedsInlineDivision(std::string_view equationText);

 private:
  friend struct TFormatBuilderAccess;
  void Reset(EquationRec& eqn, Integer vPos, Integer openFunction, BlockRec* block);
  void Walk();
  void Dispatch(Integer code);
  void PushConstant();
  void PushUserConstant(Integer entry);
  void PushVariable(Integer varNo);
  void PushLocal(Integer localNo);
  void PushString();
  void PushName(std::string_view text);
  void PushUnitsFor(SItemRec* nameItem, std::string_view units, Boolean fromFunction);
  // The block's variable of operand varNo; for a loop statement's written
  // form the block's variable of the same name, nullptr when the block has
  // none (the loop index, X[i]).
  const VariableRec* OperandVariable(Integer varNo) const;
  SItemRec* FormatDuplicateLine(EquationRec& eqn);
  // Handles the label; true when the label alone made the result (or hid it).
  bool HandleLabel(EquationRec& eqn, SItemRec*& result);
  SItemRec* StatementLine(std::string_view word, Integer indent, Boolean isIfOrElse);
  SItemRec* Finish();

  TTextMeasure& measure_;
  TFormatSettings settings_;
  TFormatWindowState& state_;
  TFormatStack stack_;
  EquationRec* eqn_ = nullptr;
  EquationRec* loopOwner_ = nullptr;  // the loop equation whose record is formatted
  // The names of the variable numbers of the loop statement's written form
  // being formatted; nullptr for any other record.
  const std::vector<VariableString>* ownNames_ = nullptr;
  BlockRec* block_ = nullptr;
  Integer openFunction_ = 0;
  Integer vPos_ = 0;
  Integer pc_ = 0;
  Integer conCount_ = 0, strCount_ = 0;
  Integer error_ = 0;
  bool endWalk_ = false;
  bool dropLeftSide_ = false;         // a call word was put before a call
  Integer txSize_ = 13, txStyle_ = 0;
  Integer items_ = 0;                 // items made for this equation
};

// Items one equation may make: far beyond any real equation, it keeps damaged
// code from laying out without end.
constexpr Integer MaxItemsPerEquation = 4000;

// ---- text helpers (FormattedText.cpp) ----------------------------------------------------------

// Font size clamped to what the font cache holds.
Integer ClampFontSize(Integer size);
// The base size in pixels for the screen setting (0..6) or the print setting.
Integer BaseFontSizeForSetting(Integer setting, Boolean printing, Integer current);
// The text of a constant: the fewest digits (2..8) that read back exactly,
// exponent form above a million, a compact exponent ("1.5E7", "E-5").
std::string FormatConstantForDisplay(Extended x);
// A text that starts with "[" and ends with "]" loses both.
std::string StripUnitTextBrackets(std::string_view units);
// Units with raised exponents: "m2" -> "m", byte 5, "2", byte 6; with
// subscripts off the text is left as it is.
std::string FormatUnitsForDisplay(std::string_view units, Boolean showSubscripts);
