// The records of a compiled model and the global model state.
//
// A model is a list of program blocks (BlockRec), each with its variables
// (VariableRec) and its chain of compiled equations (EquationRec) with their
// side records; user functions and procedures live in the function table
// (FunctionRec) with their local variables (ParRec). The compiler and the
// front end fill these records; the solver, the unit check, the result windows
// and the documents read them. Every field keeps the name, type and meaning
// every other part of the program refers to.
//
// Memory conventions:
// - A ...Hndl of a record is a plain pointer to it; nil is nullptr.
// - A field that held a growable or fixed array (code, constants, hash, the
//   variables of a block, the solver arrays) is a std::vector. An empty
//   vector stands for "nil" (for example RowHead of a block that was never
//   called). Vectors of 1-based tables are allocated with the extra slot 0 so
//   that they are indexed as numbered (Variable[1..NVars]).
// - The byte-count fields (ConArraySize, PolArraySize, ArgArraySize,
//   SizeHoldGuesses, ...) are not kept: the vector knows its size. The counts
//   of used elements (NCons, NPols, NStrs, NArgs, ...) are kept and equal the
//   number of elements stored.
// - Ownership follows the records: a block owns its variables, equations,
//   module stack entry and sparse nodes; an equation owns its side records
//   (function references, test, SUM/PRODUCT, loop and integral records,
//   substance objects) but not the equation after it (NextEqn) nor the targets
//   of GoToHndl, TestHndl and FirstDParHndl; a function-table entry owns its
//   equations, ParRec lists and call reference. Destroying a record frees what
//   it owns; chains are freed by the disposers of core/ModelLifecycle.h.
// - Fixed record arrays of the form "index 1..n" are declared [n + 1] and used
//   from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ConstantArray.h"
#include "core/NameSlotIndex.h"
#include "core/RecordPool.h"
#include "core/Settings.h"
#include "core/SlimArray.h"
#include "core/Types.h"

class PropertyObject;  // core/PropertyObject.h: the substance object of a property call
class TGForm;          // the base form of the main child windows (user interface)
struct TDataLink;      // a table column record (tables)

// ---- capacities ---------------------------------------------------------------------

constexpr Integer MaxVarsLimit = 12000;           // variables of one block
constexpr Integer VarNameHashSlots = 16000;       // slots 1..16000 of a block's name hash
constexpr Integer MaxBlockInsOuts = 300;          // inputs, and outputs, of one block
constexpr Integer MaxFunctions = 750;             // slots of FunctionTable
constexpr Integer MaxWindowNo = 14;               // window numbers of WindowTable
constexpr Integer MaxIntegralGroups = 15;         // integration variables of one block
constexpr Integer MaxParLists = 10;               // further ParRec lists of a FunctionRec
constexpr Integer MaxFunctionRefArgs = 300;       // ArgCount entries of a FunctionRefRec
constexpr Integer NBlockExtras = 6;               // ExtraB, ExtraI, ExtraE of a block

// Declared capacities of the shared array types. The counts are checked
// limits; the arrays themselves are std::vector.
constexpr Integer ExtendedarrayCapacity = 12000;  // Extendedarray: held guesses of a block
constexpr Integer DataarrayCapacity = 9000;       // Dataarray: constants of an equation, column data
constexpr Integer HashArrayCapacity = 16001;      // HashArray: slots 0..16000
constexpr Integer IntArrayCapacity = 12001;       // IntArray: StartElem of the solver
constexpr Integer BooleanArrayCapacity = 12000;   // BooleanArray: LSWR of the solver
constexpr Integer VarRefNoArrayCapacity = 12001;  // VarRefNoArray: lists of variable numbers
constexpr Integer VariableArrayCapacity = 12000;  // VariableArray: the variables of a block
constexpr Integer SparseMatrixVectorCapacity = 12000;  // row and column heads of the Jacobian
constexpr Integer BigIntCapacity = 32766;         // BigInt: postfix code, string and unit indexes
constexpr Integer BigBooleanCapacity = 32767;     // BigBoolean: flags by variable number
constexpr Integer BlockVarNoArrayCapacity = 300;  // BlockVarNoArray, index 1..300
constexpr Integer BlockParArrayCapacity = 300;    // BlockParArray, index 1..300
constexpr Integer AnsiCharStringCapacity = 256;   // ansiCharString: zero-terminated search text
// DefaultVarArray (the 26 defaults by first letter) is declared with the
// settings in core/Settings.h; InfoArray, PropInfoItems, VarTypeArray and
// XYArray belong to the substance objects (core/PropertyObject.h).

using Extendedarray = std::vector<Extended>;
using Dataarray = std::vector<Extended>;
using HashArray = std::vector<SmallInt>;
using IntArray = std::vector<SmallInt>;
// Byte flags: a bit vector would cost a shift and a mask at each mark.
using BooleanArray = std::vector<Byte>;
using VarRefNoArray = std::vector<SmallInt>;
using BigInt = std::vector<Integer>;
using BigBoolean = std::vector<Boolean>;
using ansiCharString = std::array<char, AnsiCharStringCapacity>;
// The code arrays of an equation record; its constants are a ConstantArray.
using CodeArray = SlimArray<Integer>;

// ---- markers stored in extended values -------------------------------------------------------

// A variable, constant or table cell without a value; an unset bound or
// uncertainty. Prints as "infinity".
constexpr Extended NotSetValue = 9.99E+3998L;
// Default bounds of a variable.
constexpr Extended DefaultLowerBound = -1E+3999L;
constexpr Extended DefaultUpperBound = 1E+3999L;
// A local variable or parameter of a user function that has no value yet.
constexpr Extended ParNotSetValue = -9.99999E-997L;
// A block variable whose value is not computed yet during a compile.
constexpr Extended NotComputedValue = -9999;
// ArrayNo of a variable or parameter in no array table column.
constexpr SmallInt NoArrayNo = -32766;
// UncertaintyPos of a new variable.
constexpr SmallInt NewUncertaintyPos = -32760;

// ---- codes of VariableRec.InUse below 0: the value is supplied -----------------------------------

constexpr SmallInt InUseKnown = -1;        // constant equation, Diagram input, block input, lookup variable
constexpr SmallInt InUseTableRow = -2;     // the current row of a parametric table run
constexpr SmallInt InUseIntegration = -3;  // an integration variable
constexpr SmallInt InUseSetOutside = -4;   // set by a macro or an automation client
constexpr SmallInt InUseImported = -5;     // read by $IMPORT
constexpr SmallInt InUseTableWork = -9;    // working variable of a table-column equation

// ---- codes of VariableRec.IFBlock (Computational Flow window) ---------------------------------

constexpr SmallInt IFBlockSingle = -101;
constexpr SmallInt IFBlockConst = -102;
constexpr SmallInt IFBlockDiagram = -103;
constexpr SmallInt IFBlockMinMax = -104;
constexpr SmallInt IFBlockMacro = -105;
constexpr SmallInt IFBlockVarInfo = -106;
constexpr SmallInt IFBlockTable = -107;
constexpr SmallInt IFBlockInput = -108;
constexpr SmallInt IFBlockCommon = -109;
constexpr SmallInt IFBlockIntegral = -110;
constexpr SmallInt IFBlockImport = -111;
constexpr SmallInt IFBlockNotPlaced = -9999;

// The word the Computational Flow window shows for a source code -101..-111
// ("Single" ... "Import"); nullptr for any other value.
const char* IFBlockWord(SmallInt code);

// ---- small shared types ------------------------------------------------------------------------

struct TRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
  Integer X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Which part of a complex quantity a variable or equation stands for.
enum RealImagType : Byte { realPart = 0, imagPart = 1, realOnly = 2 };

struct BlockRec;
struct EquationRec;
struct VariableRec;
struct ParRec;
struct FunctionRec;
struct FunctionRefRec;
struct TestInfoRec;
struct SumProdInfoRec;
struct LoopEqnRec;
struct LoopIndexRec;
struct CommentInfoRec;
struct SparseMatrixRecordType;
struct IntegralRec;

using VariableHndl = VariableRec*;
using ParRecHndl = ParRec*;
using FunctionRecHndl = FunctionRec*;
using FunctionRefHndl = FunctionRefRec*;
using TestInfoRecHndl = TestInfoRec*;
using SumProdInfoRecHndl = SumProdInfoRec*;
using LoopEqnRecHndl = LoopEqnRec*;
using LoopIndexRecHndl = LoopIndexRec*;
using CommentInfoRecHndl = CommentInfoRec*;
using SparseMatrixPointerType = SparseMatrixRecordType*;
using IntegralRecPtr = IntegralRec*;

using VariableArray = std::vector<VariableHndl>;
using SparseMatrixVector = std::vector<SparseMatrixPointerType>;

// ---- side records of an equation ----------------------------------------------------------------

// An IF statement: the first equation of its THEN and of its ELSE branch.
struct TestInfoRec {
  EquationRecHndl ThenEqnHndl = nullptr;
  EquationRecHndl ElseEqnHndl = nullptr;
};

// One SUM or PRODUCT term.
struct SumProdInfoRec {
  String255 Term;          // the term text
  VariableString FirstS;   // first index text
  VariableString LastS;    // last index text
  VariableString Index;    // the index name
  SumProdInfoRecHndl next = nullptr;
};

// One DUPLICATE loop.
struct LoopIndexRec {
  VariableString LoopVar;
  String255 LowLoopS;      // bounds as text
  String255 HighLoopS;
  Boolean didInsert = false;
  LoopIndexRecHndl next = nullptr;
};

// The loop information of an equation: the loop's own equation and its
// indexes, both owned.
struct LoopEqnRec {
  EquationRecHndl LoopEqnHndl = nullptr;
  LoopIndexRecHndl LoopIndexInfo = nullptr;
  // The loop's own equation is compiled apart from its block: the names of
  // its variable numbers, entry 0 unused.
  std::vector<VariableString> LoopEqnNames;

  LoopEqnRec() = default;
  LoopEqnRec(const LoopEqnRec&) = delete;
  LoopEqnRec& operator=(const LoopEqnRec&) = delete;
  ~LoopEqnRec();
};

// One call of a user or external function or procedure inside an equation
// (also the header description of a function and the call entry of a module).
struct FunctionRefRec {
  VariableString FuncName;   // name as called
  Integer theFuncNo = -1;    // slot in FunctionTable; -1 until resolved, -3 built-in family
                             // or external function, -20 subprogram or module
  Integer NIns = 0, NOuts = 0;
  Integer NArgs = 0;         // elements in ArgArray
  // One element per argument value: 0 a plain argument, a positive string-pool
  // index for the first value of an array range, -1 for each further value.
  BigInt ArgArray;
  Integer NActualArgs = 0;   // number of arguments
  // Values of each argument, index 1..300; the entry after the last argument
  // holds 9999.
  SmallInt ArgCount[MaxFunctionRefArgs + 1] = {};
  FunctionRefHndl next = nullptr;  // next call of the same equation
};

// One integral term of an equation, chained from EquationRec.FirstIntegral.
// The solver's integral code reads and writes the stepping state.
struct IntegralRec {
  Integer Number = 0;            // 88881, 88882, ... within the equation
  Integer VarNo = 0;             // the integration variable (key of its group)
  Integer TableColumn = 0;       // Parametric-table column of the integrand (table integrals)
  TDataLink* TableLink = nullptr;  // that column's record (table integrals; not owned)
  Extended PrevIntegrand = 0;    // integrand at the last committed point
  Extended CurIntegrand = 0;     // integrand at the current point
  Extended Step = 0;             // current point minus the last committed point
  Extended Integral = 0;         // value accumulated up to the last committed point
  IntegralRecPtr next = nullptr;
  Boolean TableIntegral = false; // over the rows of the Parametric table
  Boolean StepControl = false;   // asked for automatic step control
  SmallInt Group = 0;            // 1..15
  Integer Steps = 0;             // committed points
  Extended Difference = 0;       // last difference of the two step-doubling increments
  Extended SavedIntegral = 0;
  Extended SingleIncrement = 0;
  Extended HalvesSum = 0;
  Integer Stage = 0;             // 0..4, step-doubling state
  Integer IndexInGroup = 0;      // 1-based position among the integrals of its group
  Integer Calls = 0;             // evaluations since the last committed point
  Integer CutCounter = 100;
  Extended LastPoint = 0;        // integration variable at the last committed point
};

// One integration group of a block (one per integration variable).
struct IntegralGroupRec {
  Integer VarNo = 0;             // the integration variable
  Integer FirstBlock = 32766;    // range of equation blocks that use the variable
  Integer LastBlock = 0;
  Boolean Automatic = false;     // the step is a fraction of the interval
  Boolean Halving = false;       // the current interval is redone in half steps
  Extended CurrentValue = 0, PreviousValue = 0, Step = 0, Start = 0, Stop = 0;
  Extended Fraction = 0;         // the step as a fraction of Stop - Start
  Integer NTableColumns = 0;     // columns written to the Integral table
  std::vector<SmallInt> TableColumnVarNos;  // their variables, the integration variable first
  Extended OutputInterval = 0;   // spacing of Integral-table rows
  Integer RowsWritten = 0;
  Boolean TablePrepared = false;
  Boolean ReStep = false;        // the current interval must be redone
  Boolean ProgressHidden = false;
  Integer Count = 0;             // integrals in the group
  Extended RecordedStart = NotSetValue;  // limits as first registered by the integral function
  Extended RecordedStop = NotSetValue;
  Boolean OutputEveryStep = false;
  Boolean OtherBlock = false;    // the group belongs to a block other than the main program
};

// ---- EquationRec ---------------------------------------------------------------------------------

// Equation and block records alive now: a model compiled or solved again
// and again must not pile them up.
extern long LiveEquationRecords;
extern long LiveBlockRecords;

// The fields of an equation that ordinary lines leave at their defaults,
// kept apart so that a big model of plain lines does not carry them: the
// links of IF, GOTO, SUM/PRODUCT and DUPLICATE statements, the calls of
// built-ins with a variable argument count, the statement label, the last
// warning and the place of the equation in the Formatted and Debug windows.
// Owned by its equation, with the chains it links (not the GOTO target).
struct EquationExtrasRec {
  TestInfoRecHndl TestHndl = nullptr;   // THEN and ELSE targets of an IF statement
  EquationRecHndl GoToHndl = nullptr;   // target of a GOTO
  SumProdInfoRecHndl FirstSumProdInfo = nullptr;
  LoopEqnRecHndl LoopEqnInfo = nullptr;
  FunctionRefHndl FirstNArgFuncRefHndl = nullptr; // built-ins with a variable argument count
  TRect FormatEqnRect;
  Integer EqnLabel = 0;          // statement label, 0 = none
  Integer CountUseWarning = 0;   // CountUse when the last warning was issued
  SmallInt OffsetX = 0, OffsetY = 0;
  SmallInt ExtraER = 0;
  Boolean FormatEqnSelected = false;

  EquationExtrasRec() = default;
  EquationExtrasRec(const EquationExtrasRec&) = delete;
  EquationExtrasRec& operator=(const EquationExtrasRec&) = delete;
  ~EquationExtrasRec();
};

// One compiled equation or statement. New records start with Res and RelRes
// not set, OneUnknown true, every link nil and every other field 0; the
// creator sets LineNo, SelBeg, SelEnd, DoCheckUnits, EHide and DoWarning.
struct EquationRec {
  ZOV_POOLED_RECORD(EquationRec)
  // What every evaluation reads or writes comes first, together: a block
  // solve sweeps thousands of records. The rest is grouped by type so that
  // no field pads the next (tens of thousands of records in a big model).
  Extended Res = NotSetValue;    // residual
  Extended LHS = 0;              // value of the left-hand side
  Extended RelRes = NotSetValue; // relative residual
  Integer CountUse = 0;          // evaluations since the record was created
  Integer IterationNo = 0;
  Integer Block = 0;             // equation block of the solver's blocking
  Integer NCons = 0;
  // The solver's compact form of the code (solver/CompactCode.h), made at the
  // first block solve after a compile: 0 none made yet. Whoever changes
  // PolArray or ConArray of a record calls CodeChanged.
  std::uint32_t CompactForm = 0;
  Boolean Skip = false;
  Boolean OneUnknown = true;     // may be solved for one unknown by itself
  RealImagType EType = realPart;
  Boolean CallsFunction = false;
  PropertyObject* FirstPropFunc = nullptr;    // substance objects, chained by NextObject
  ParRecHndl FirstDParHndl = nullptr;   // first local read by the current evaluation
  IntegralRecPtr FirstIntegral = nullptr;     // integral terms
  std::string PEqn;              // equation text ("" stands for nil); a leading "~"
                                 // marks a record compiled afresh at every compile
  ConstantArray ConArray;        // constants, pushed by code -1 in order
  // Per constant the pool index of its unit text, 0 = none; shorter than
  // ConArray (empty in a line without units): the rest have none.
  CodeArray ConUnitsArray;
  CodeArray StrArray;            // string constants as pool indexes, pushed by code -5
  CodeArray PolArray;            // the postfix code
  Integer NStrs = 0;
  Integer NPols = 0;
  FunctionRefHndl FirstFuncRefHndl = nullptr;     // calls of user and external functions
  EquationRecHndl NextEqn = nullptr;
  Integer SelBeg = 0, SelEnd = 0;  // character range in the Equations window
  Integer LineNo = 0;
  Integer ResPVPos = 0;          // row in the Residuals window
  Integer CallBlockNo = 0;       // block called by a CALL statement
  SmallInt DuplicateInd = 0;     // 1 loop start, -1 loop bookkeeping, 2 loop end, 0 other
  SmallInt UnitsOK = 0;          // result of the unit check
  Boolean DoCheckUnits = false;
  Boolean IsLoopEqn = false;
  Boolean EHide = false;
  Boolean isDiagramEqn = false;
  Boolean RealonLeft = false, ImagonLeft = false;
  Boolean isVarInfoEqn = false;
  Boolean DoWarning = false;

  EquationRec();
  EquationRec(const EquationRec&) = delete;
  EquationRec& operator=(const EquationRec&) = delete;
  // Frees what the record owns; not NextEqn.
  ~EquationRec();

  // The fields of EquationExtrasRec: read through Extras (the defaults when
  // the record has none), written through EditExtras, which makes them.
  const EquationExtrasRec& Extras() const { return extras_ != nullptr ? *extras_ : NoEquationExtras; }
  EquationExtrasRec* ExtrasIfAny() const { return extras_; }
  EquationExtrasRec& EditExtras();
  // Writes one field; a record without extras keeps none for a default value.
  template <class T, class U>
  void SetExtra(T EquationExtrasRec::*field, const U& value) {
    if (extras_ == nullptr && value == NoEquationExtras.*field) return;
    EditExtras().*field = value;
  }

 private:
  EquationExtrasRec* extras_ = nullptr;
  static const EquationExtrasRec NoEquationExtras;
};

// Set in EquationRec::CompactForm when the code changed: the form, if any,
// no longer describes it and is made again before its next use.
constexpr std::uint32_t CompactFormOutOfDate = 0x80000000u;
inline void CodeChanged(EquationRec& e) { e.CompactForm |= CompactFormOutOfDate; }

// The pool index of the unit text of constant k (0-based), 0 for none.
inline Integer UnitsOfConstant(const EquationRec& e, std::size_t k) {
  return k < e.ConUnitsArray.size() ? e.ConUnitsArray[k] : 0;
}

// ---- VariableRec ------------------------------------------------------------------------------

// The fields of a variable that ordinary variables leave at their defaults,
// kept apart so that a big model of plain unknowns does not carry them: the
// uncertainty, the place in the Solution window and its display code, the key
// order, the COMMON and complex partners, the Computational Flow source, and
// a hash key other than the name's own.
struct VariableExtrasRec {
  Extended Uncertainty = NotSetValue;
  TRect SolnRect;
  // Display code: complex style * 1000 + text colour * 100 + background * 10 +
  // highlight (0 hidden); negative while selected in the Solution window.
  SmallInt Show = 1;
  SmallInt KeyVarNo = 0;         // order among the key variables, 0 = none
  SmallInt CommonVarNo = 0;      // main-block variable it is shared with
  SmallInt UncertaintyPos = NewUncertaintyPos;
  SmallInt UCXTra = 0;
  SmallInt PVarNo = 0;           // the other part of a complex pair
  SmallInt IntegralColWidth = 0;
  SmallInt IFBlock = 0;          // equation block, or IFBlock... source code
  SmallInt IFXTRA = 0;
  SmallInt IFVarNo = 0;
  Boolean RelativeUC = false;
  Boolean showedWarning = false;
  Boolean inStatus = false;      // referred to by a DUPLICATE template statement
  // The hash key when it is not the name's own (VariableRec::Key).
  Boolean HasOwnKey = false;
  VariableString OwnKey;

  friend bool operator==(const VariableExtrasRec&, const VariableExtrasRec&) = default;

  // A long Solution listing makes one for each of thousands of variables and
  // [NEW] frees them all: the freed ones are kept for the next listing, until
  // the program is idle.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};
// Freed extras records this thread keeps (tests).
std::size_t KeptVariableExtras();

// Owns at most one T; a copy owns a copy of it.
template <class T>
class OwnedCopy {
 public:
  OwnedCopy() = default;
  OwnedCopy(const OwnedCopy& o) : p_(o.p_ != nullptr ? new T(*o.p_) : nullptr) {}
  OwnedCopy(OwnedCopy&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  OwnedCopy& operator=(const OwnedCopy& o) {
    if (this != &o) {
      if (o.p_ == nullptr) {
        delete p_;
        p_ = nullptr;
      } else if (p_ != nullptr) {
        *p_ = *o.p_;
      } else {
        p_ = new T(*o.p_);
      }
    }
    return *this;
  }
  OwnedCopy& operator=(OwnedCopy&& o) noexcept {
    if (this != &o) {
      delete p_;
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~OwnedCopy() { delete p_; }

  void Reset() {
    delete p_;
    p_ = nullptr;
  }

  T* get() const { return p_; }
  T& Make() {
    if (p_ == nullptr) p_ = new T;
    return *p_;
  }

 private:
  T* p_ = nullptr;
};

// One variable of a block. A model document stores Name, Value, Guess, Lower,
// Upper, DidJCCalc, InUse, DisplayF, Units, GuessVarNo, LowerVarNo,
// UpperVarNo, KeyVarNo, ArrayNo, ColNo and Show, in that order
// (documents/VariableRecIO.h); the order of the fields here is free.
//
// Extra is a working field shared by several users, each for the time it
// needs it: the solver's blocking keeps the number of the equation block
// that determines the variable; between compile passes it holds a copy of
// InUse; module calls keep the number of the variable's copy in the calling
// block; the guess update keeps a main-block variable whose value seeds the
// guess; the text export keeps a table column number.
struct VariableRec {
  ZOV_POOLED_RECORD(VariableRec)
  // What a Newton step reads of every unknown comes first, together.
  Extended Value = NotSetValue;
  Extended Lower = DefaultLowerBound;
  Extended Upper = DefaultUpperBound;
  SmallInt GuessVarNo = 0, LowerVarNo = 0, UpperVarNo = 0;
  Boolean isStringVar = false;   // its value is a string-pool index
  // What the partition reads and writes of every variable follows at once.
  Boolean DidJCCalc = false;     // its Jacobian column is computed
  // Above 0: position in the block's VarRefNo (an unknown); 0: not referenced;
  // below 0: its value is supplied (InUseKnown ...).
  SmallInt InUse = 0;
  SmallInt DebugUse = 0, DebugBlock = 0;
  SmallInt Extra = 0;            // see above
  // The rest is grouped so that no field pads the next: tens of thousands of
  // records in a big model. Every field here is one that a plain variable,
  // solved again and again or shown in the Arrays window, may change.
  Extended Guess = 1;
  Extended HoldValue = NotSetValue;
  // Writing Name changes Key unless the key was set apart: code that must
  // keep the key (the name hash still finds the variable under it) renames
  // through RenameKeepingKey.
  VariableString Name;
  Boolean AutoSetUnits = false;
  UnitString Units;
  RealImagType EType = realPart;
  DecForm DisplayF;
  SmallInt ArrayNo = NoArrayNo;
  SmallInt ColNo = 0;

  // The key of the name hash: UpperCaseName(Name), or the key SetKey set
  // apart from the name (as while a rename waits in the Variable
  // Information dialog). HasKey(k) is Key() == k without making the key.
  VariableString Key() const;
  bool HasKey(std::string_view key) const;
  void SetKey(std::string_view key);
  // Name := name with Key as it was.
  void RenameKeepingKey(std::string_view name);

  // The fields of VariableExtrasRec: read through Extras (the defaults when
  // the record has none), written through EditExtras, which makes them.
  const VariableExtrasRec& Extras() const { return extras_.get() != nullptr ? *extras_.get() : NoVariableExtras; }
  VariableExtrasRec* ExtrasIfAny() const { return extras_.get(); }
  VariableExtrasRec& EditExtras() { return extras_.Make(); }
  // Writes one field; a record without extras keeps none for a default value.
  template <class T, class U>
  void SetExtra(T VariableExtrasRec::*field, const U& value) {
    const T v = static_cast<T>(value);
    if (extras_.get() == nullptr && v == NoVariableExtras.*field) return;
    extras_.Make().*field = v;
  }

 private:
  OwnedCopy<VariableExtrasRec> extras_;
  static const VariableExtrasRec NoVariableExtras;
};

// ---- ParRec -----------------------------------------------------------------------------------

// One variable or parameter of a user function, procedure, module or table.
struct ParRec {
  VariableString Name, UCName;
  Extended Value = ParNotSetValue;
  Extended ExtraV1 = 0, ExtraV2 = 0;
  UnitString Units;
  DecForm DisplayF{3, 4};        // style 4 for a string variable
  SmallInt Show = 1;
  Integer ParVarNo = 0;          // number in its function; minus the main-block
                                 // variable number for a COMMON entry
  Integer InUse = 0;             // -1 once a constant value is set while compiling
  Integer inFuncNo = 0;          // FunctionTable slot of the owner
  SmallInt ArrayNo = NoArrayNo;
  SmallInt ColNo = 0;
  Boolean IsStringVar = false;
  Boolean AutoSetUnits = false, SetUnits = false, Selected = false;
  Boolean ExtraB1 = false, ExtraB2 = false;
  TRect SolnRect;
  ParRecHndl next = nullptr;
};

// ---- records of the windows and of the solver ---------------------------------------------------

// One comment of the equations text for the Formatted Equations window.
struct CommentInfoRec {
  Integer Start = 0, Stop = 0;   // character range
  Boolean ShowinFormat = false, FormatSelected = false;
  TRect Box;
  CommentInfoRecHndl next = nullptr;
  Integer Code = 0, OffsetX = 0, OffsetY = 0, CommentTypeNo = 0;
};

// One bookmark of the Equations window.
struct BookMarkRec {
  String255 Caption;
  Integer LineNo = 0, VPos = 0;  // line and vertical scroll position
  Boolean Used = false;
};

// The value of a Jacobian entry in the 10 bytes of the x87 long double that
// hold it, not the 16 of its size: an entry then fits 32 bytes. Reads and
// writes go straight through the FPU (fldt, fstpt), as those of a long double
// do; a copy through memcpy would round-trip the stack on every access.
struct TSparseValue {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  static constexpr std::size_t Size = 10;
  unsigned char Bytes[Size] = {};  // all zero: +0
  [[gnu::always_inline]] operator Extended() const {
    using TLoose [[gnu::may_alias, gnu::aligned(1)]] = Extended;
    return *reinterpret_cast<const TLoose*>(Bytes);
  }
  // fstpt stores the 10 bytes and nothing past them, whichever way the
  // compiler would have copied a long double.
  [[gnu::always_inline]] TSparseValue& operator=(Extended v) {
    asm("fstpt %0" : "=m"(Bytes) : "t"(v) : "st");
    return *this;
  }
#else
  static constexpr std::size_t Size = sizeof(Extended);
  Extended V = 0;
  operator Extended() const { return V; }
  TSparseValue& operator=(Extended v) {
    V = v;
    return *this;
  }
#endif
  TSparseValue() = default;
  TSparseValue(const TSparseValue&) = default;
  TSparseValue& operator=(const TSparseValue&) = default;
};
static_assert(sizeof(TSparseValue) == TSparseValue::Size);

// One non-zero of the Jacobian. A block owns its nodes through the row chains
// (RowHead, RowNext); the column chains link the same nodes. VarNo 0 marks a
// fill-in; the equation of any other node is its row's (BlockRec::RowEqn),
// which would cost every node a pointer and 16 bytes. Rows and columns stay
// within the heads (SparseMatrixVectorCapacity) and variable numbers within
// a block's (NVars): 16 bits hold each.
struct SparseMatrixRecordType {
  SparseMatrixPointerType RowNext = nullptr, ColNext = nullptr;
  TSparseValue Value;  // after the links: 16-byte aligned in a slab of them
  SmallInt Row = 0, Col = 0;
  SmallInt VarNo = 0;
};
static_assert(SparseMatrixVectorCapacity <= INT16_MAX);
// A large model holds tens of thousands of them: never let it grow back.
#if defined(__x86_64__)
static_assert(sizeof(SparseMatrixRecordType) <= 32);
#endif

// ---- BlockRec ---------------------------------------------------------------------------------

// One program block: the main program, a subprogram or module, or a function
// or procedure with a block of its own. Created by CreateMainBlock and
// FindOrAddBlock (core/ModelLifecycle.h).
//
// N is shared too: besides the size of the system being solved it is the
// scratch row of the array census of the compile driver.
struct BlockRec {
  VariableString Name;
  Boolean isExternal = false;    // comes from a library
  Boolean inUse = false;         // referenced by the current model
  Boolean HasColon = true;       // header separates inputs from outputs with ":"
  Boolean AppendtoMain = false;  // a module whose equations join the caller's system
  Boolean isSubProgram = false;
  Boolean isPrivate = false;
  Boolean holdDoComplex = false;
  SmallInt Tag = 0;              // position in BlockList (0 = main block)
  SmallInt CalledBy = 0;         // Tag of the calling block
  SmallInt NIns = 0, NOuts = 0;  // at most 300 each
  SmallInt NEqns = 0;
  SmallInt NVars = 0;            // at most MaxVars
  Integer StartPos = 0, EndPos = 0;  // character range of the block's text
  Boolean ExtraB[NBlockExtras] = {};
  SmallInt ExtraI[NBlockExtras] = {};
  Extended ExtraE[NBlockExtras] = {NotSetValue, NotSetValue, NotSetValue,
                                   NotSetValue, NotSetValue, NotSetValue};
  VariableString UCName;
  Extendedarray HoldGuesses;     // guesses held between solutions (empty = none)
  String255 inFileName{"Main"};  // file the block came from
  String255 HeaderLine;
  String255 HelpFile;
  EquationRecHndl FirstEqnHndl = nullptr, LastEqnHndl = nullptr;
  SmallInt CallNo = 0;           // call number of a module instance
  SmallInt VarNoIns[MaxBlockInsOuts + 1] = {};   // 1..300, 0 when unused
  SmallInt VarNoOuts[MaxBlockInsOuts + 1] = {};
  VariableArray Variable;        // 1..NVars (slot 0 unused)
  HashArray VarNameHashHndl;     // slots 0..16000: variable number, 0 empty, -1 removed
  // Index over VarNameHashHndl kept by core/VariableLookup.cpp: the slot of
  // each name and the next empty slot from any slot, so that long probe runs
  // cost nothing. Code that empties VarNameHashHndl calls
  // ResetVariableNameIndex (core/VariableLookup.h).
  NameSlotIndex VarNameSlots;
  std::vector<SmallInt> VarNameNextFree;  // empty: not built yet
  Integer VarNameUsedSlots = 0;           // slots that are not empty
  SmallInt NAlphaVar = 0, HoldNAlphaVar = 0;
  VarRefNoArray AlphaVar;        // variables in use, in display order (1-based)
  SmallInt NVarRefNo = 0;
  VarRefNoArray VarRefNo;        // variables referenced by the equations, in first-use order
  SmallInt Blocks = 0, FirstBlock = 0;
  SparseMatrixVector RowHead, ColHead;  // empty until the block is first called (main: at creation)
  // The equation of each row of RowHead, for its nodes other than fill-in;
  // moves with the row lists. Empty until the first node is made.
  std::vector<EquationRecHndl> RowEqn;
  BooleanArray LSWR;
  IntArray StartElem;
  SmallInt RowStart = 0, RowStop = 0;
  Extended CopyBInsOuts[MaxBlockInsOuts + 1];    // 1..300, not set when unused
  SmallInt HeaderOffsetX = 0, HeaderOffsetY = 0, FooterOffsetX = 0, FooterOffsetY = 0;
  Boolean FormatHeaderSelected = false, FormatFooterSelected = false;
  Boolean CanShowResiduals = false;
  Boolean HasError = false;
  Boolean inEqnWindow = false;
  Boolean orderB = false;
  IntegralGroupRec IntegralInfo[MaxIntegralGroups + 1];  // 1..15
  Integer IntegralOrder[MaxIntegralGroups + 1] = {};     // 1..15
  Integer NEqnIntegralVars = 0;
  Boolean ProcessedFirstEqn = false;
  Integer Iteration = 0;
  Extended MaxRes = 0, LastMaxRes = 0;
  Extended MaxChange = 0;
  Integer MaxChangeVarNo = 0;
  Integer N = 0;                 // see above
  Integer Block = 0;             // equation block being solved
  Boolean doComplex = false;
  Integer NAt = 0;
  std::vector<std::string> CallStatementList;
  FunctionRefHndl ModuleFuncStack = nullptr;  // owned
  Integer theLineNo = 0;
  std::vector<SmallInt> CommonVarList;        // COMMON variables
  Integer NCalls = 0, HoldNCalls = 0;
  Integer LineNoStart = 0;
  Boolean AutoUpdateGuesses = false;
  Integer AccumulatedTime = 0;   // milliseconds spent solving
  Cardinal TickStart = 0;
  Integer Occurence = 0;
  std::vector<std::string> VarInfoEqnList;
  Boolean UseArrayTable = false;
  std::string IntegralTableS;

  // A whole block as created: Variable, hash, AlphaVar and VarRefNo
  // allocated, no solver arrays, CopyBInsOuts and ExtraE not set.
  BlockRec();
  BlockRec(const BlockRec&) = delete;
  BlockRec& operator=(const BlockRec&) = delete;
  // Frees the variables, the equation chain, the module stack entry and the
  // sparse nodes.
  ~BlockRec();
};

// Allocates RowHead and ColHead (nil entries), LSWR and StartElem of a block.
void AllocateSolverArrays(BlockRec& block);
// Frees the Jacobian nodes of a block (through its row chains) and empties
// the heads; the arrays stay allocated.
void FreeSparseNodes(BlockRec& block);
// Takes back one node FreeSparseNodes lets go of; nullptr: the node is
// deleted. The solver's pool sets it: its nodes are cut from larger blocks.
extern void (*ReleaseSparseNodeHook)(SparseMatrixPointerType node);

// ---- FunctionRec ----------------------------------------------------------------------------

// A file its PRINT statements wrote, with the append flag of the entry.
struct PrintFileEntry {
  std::string FileName;
  Boolean Append = false;
};

// One entry of the function table: a user FUNCTION, PROCEDURE, subprogram or
// module, or a routine of an equation library. Made with every field 0 except
// where an initialiser says otherwise.
struct FunctionRec {
  VariableString Name;
  String255 HeaderText;          // the whole header statement as written
  EquationRecHndl FirstEqnHndl = nullptr;   // compiled statements of the body
  ParRecHndl FirstParHndl = nullptr;        // result variable, then parameters and locals
  Integer NIns = 0, NOuts = 0;   // a function has NOuts 0
  Integer NArgs = 0, NOutArgs = 0;
  Boolean NameAssigned = false;
  Integer HeaderPos = 0, HeaderEnd = 0, LineNo = 0, EndPos = 0;
  Integer ColonPos = -1;
  // Further ParRec lists, 1..10: the result cache, each slot a copy of the
  // routine's variables from one call.
  ParRecHndl ParLists[MaxParLists + 1] = {};
  Boolean isExternal = false;    // from a library
  Boolean isPrivate = false, UseArrayTable = false;
  std::string LibraryFile;       // library file that defined the entry ("" = none)
  std::string HelpFile;          // its help file ("" = none)
  VariableString UCName;         // key of every lookup
  // Variable index (core/VariableLookup.h): NameHashHndl has NameHashSize + 1
  // slots (0 = no slot), ParVarArrayHndl the NParVars ParRec handles in list order.
  Integer NameHashSize = 0;
  std::vector<ParRecHndl> NameHashHndl;
  FunctionRefHndl CallRefHndl = nullptr;    // the header's argument list (owned)
  String255 CommonText;          // the function's COMMON list
  Boolean IsFunctionHeader = false, Called = false;
  Integer CallCount = 0;         // calls while solving, against MaxCalls
  Integer MaxCalls = INT32_MAX;  // limit of the MAXCALLS directive
  Integer RequiredOuts = 0;      // outputs a CALL must supply, 0 = all
  Integer LoopCount = 0;         // labels handed out to DUPLICATE loops
  Integer NParVars = 0;
  std::vector<ParRecHndl> ParVarArrayHndl;
  Boolean HasNegativeParVarNo = false;  // a COMMON entry exists
  std::vector<std::string> CallTexts;   // texts of its calls in the current compile

  // Used by the evaluator, the COMMON handling, the windows and the reports.
  Boolean HasCommon = false;     // set with COMMON entries; cleared when HasNegativeParVarNo is clear
  Boolean NoCache = false;       // the result cache is not used
  Boolean UsesTableRun = false;  // a statement reads TABLERUN#
  Boolean Warned = false;        // a WARNING ran in the current call
  Boolean DoCheckUnits = false;  // its statements take part in the unit check
  Boolean WorksOnArrays = false; // takes array arguments
  Integer NextCacheSlot = -1;    // ParLists slot to fill next
  Integer LastCacheMatch = -1;   // result of the last cache lookup
  Integer CacheTableRun = -1;    // table run the cache is valid for
  Integer CallCounter = 0;       // every executed call (traceback, warnings)
  Boolean MaxCallsWarned = false;
  Integer AccumulatedTime = 0;   // milliseconds
  Cardinal TickStart = 0;        // start tick of the current call
  SmallInt HeaderOffsetX = 0, HeaderOffsetY = 0, FooterOffsetX = 0, FooterOffsetY = 0;
  Boolean FormatHeaderSelected = false, FormatFooterSelected = false;
  // The files its PRINT statements wrote in this run, each once, by the name
  // in upper case: a PRINT finds its file without reading the others.
  std::unordered_map<std::string, PrintFileEntry> PrintFiles;

  FunctionRec() = default;
  FunctionRec(const FunctionRec&) = delete;
  FunctionRec& operator=(const FunctionRec&) = delete;
  // Frees the equations, every ParRec list and the call reference.
  ~FunctionRec();
};

// The ELSE statement of an IF in a function body is reached only through its
// test (the THEN statement continues after it): puts every such statement
// back into the chain after its THEN statement, so that whoever walks the
// chain (disposal, reuse) meets every record of the body once.
void RejoinElseStatements(EquationRecHndl first);

// ---- call trace -----------------------------------------------------------------------------

// One entry of the call trace: a block or function the evaluator was in.
struct TracebackRec {
  BlockRec* Block = nullptr;     // the block that was current
  Integer FuncNo = 0;            // function number, 0 for a block
  Integer CallCount = 0;         // the block's NCalls or the function's call count at entry
  EquationRecHndl Eqn = nullptr; // equation last evaluated there
  Byte IsExternal = 0;           // library block or function
  Byte IsPrivate = 0;
};

// ---- global model state ------------------------------------------------------------------------

// All blocks, the main block first; a block's Tag is its position.
extern std::vector<BlockRec*> BlockList;
extern BlockRec* MainBlock;      // the main program; never freed while the program runs
extern BlockRec* CurrentBlock;   // the block being compiled, solved or shown
extern EquationRecHndl CurrentEqnHndl;  // the equation being compiled
extern Integer CurrentFunctionNo;  // FunctionTable slot of the function compiled, 0 = none
// User and external functions, slots 1..750; a free slot is nil.
extern FunctionRecHndl FunctionTable[MaxFunctions + 1];
extern Integer NFunctions;       // slots in use
// Windows by number: 1 Equations, 2 Solution, 3 Residuals, 4 Parametric table,
// 5 Formatted Equations, 6 Lookup table, 7 Diagram, 8 Arrays, 9 Plot,
// 10 Integral table, 11 Debug, 12 Report, 14 Computational Flow; nil where
// not created.
extern TGForm* WindowTable[MaxWindowNo + 1];
// The WindowTable numbers by name.
constexpr Integer SolutionWindowNo = 2;
constexpr Integer ResidualsWindowNo = 3;
constexpr Integer ParametricWindowNo = 4;
constexpr Integer LookupWindowNo = 6;
constexpr Integer DiagramWindowNo = 7;
constexpr Integer ArraysWindowNo = 8;
constexpr Integer PlotWindowNo = 9;
constexpr Integer IntegralWindowNo = 10;
constexpr Integer DebugWindowNo = 11;
constexpr Integer ReportWindowNo = 12;
constexpr Integer FlowWindowNo = 14;
// The call trace of the evaluator, newest first (at most 201 entries). Nil
// until the start-up creates it.
extern std::unique_ptr<std::deque<TracebackRec>> WarningList;
extern Integer MaxVars;          // variable limit of a block: 12000
