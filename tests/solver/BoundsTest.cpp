// Guesses and bounds of the unknowns: link resolution, crossed bounds, the
// guess warning, clamping of trial values and the names used in messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "solver/Bounds.h"
#include "solver/SolverState.h"
#include "support/WarningRecorder.h"

namespace {

// Keeps the warnings with the equation they were attributed to.
class BeepCounter : public UiHost {
 public:
  // The beeps are counted rather than sounded, so a test can tell how many calls really got
  // through to the host.
  void Beep() override { ++Beeps; }
  int Beeps = 0;
};

// Errors, solver state, blocks, host and tick source are globals, so each test starts from a fresh
// main block and puts everything back afterwards. Whatever a new test changes beyond what TearDown
// resets, it must restore itself.
class BoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    ResetSolverState();
    AbortFlag = false;
    // The recorder is a member of the fixture, so the global pointer to it has to be withdrawn in
    // TearDown, before the fixture is destroyed.
    SetCompileEnvironment(&warnings_);
  }
  void TearDown() override {
    SetCompileEnvironment(nullptr);
    // A host or tick source set by a test refers to that test's own locals. Both are taken out
    // here, ahead of the disposal of the model.
    SetUiHost(nullptr);
    SetTickSource({});
    WarningEquation = nullptr;
    TracedCount = 0;
    TracedVarNos.clear();
    TraceHistory.clear();
    DisposeAllModelRecords();
    ClearErrorState();
  }

  // A variable of block with the given value and bounds; returns its number.
  static Integer AddVar(BlockRec& block, const std::string& name, Extended value,
                        Extended lower = DefaultLowerBound, Extended upper = DefaultUpperBound) {
    // Numbers start at 1 because the count is raised before it is used as an index. Adding a name
    // a second time makes a second variable with its own number, which the table tests rely on:
    // they add a new X for each case and go by the returned number.
    Integer n = ++block.NVars;
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(name);
    v->Value = value;
    v->Lower = lower;
    v->Upper = upper;
    v->DisplayF = DecForm{1, 0};
    // The value 1 makes the variable an unknown. Tests that need a known one overwrite it with
    // InUseKnown afterwards.
    v->InUse = 1;
    block.Variable[static_cast<std::size_t>(n)] = v;
    return n;
  }
  static VariableRec& Var(BlockRec& block, Integer n) { return *block.Variable[static_cast<std::size_t>(n)]; }
  // Blocks are numbered in the order they are made, the main block not counted: the first Sub is
  // block 1 and the second block 2, which the names in DisplayNameOfModuleVariables depend on.
  // Name and UCName get the same text, so pass it in upper case.
  static BlockRec& Sub(const std::string& name) {
    BlockRec* b = NewBlockRec();
    b->Name = name;
    b->UCName = name;
    b->inUse = true;
    b->isSubProgram = true;
    return *b;
  }

  // An empty model and no warnings, for a case of a table.
  void StartAfresh() {
    // This frees the records of the previous case, so no reference to one of its blocks or
    // variables may be used after the call. Results to be compared later must be copied out first.
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
    warnings_.Added.clear();
    warnings_.AttributedTo.clear();
  }

  // Added and AttributedTo run in parallel: entry i of the second is the equation the warning in
  // entry i of the first was given to.
  WarningRecorder warnings_;
};

TEST_F(BoundsTest, GuessOutsideTheBoundsIsMovedOntoTheNearerBoundWithAWarning) {
  struct Case {
    Extended guess;
    Boolean takeGuess;
    Extended valueBefore, guessAfter, valueAfter;
    const char* warning;  // nullptr: none
  };
  // The value takes the guess as it was before the move. With bounds 0 to 10 and a guess of 20,
  // Value becomes 20 while Guess is moved to 10. A guess equal to a bound counts as inside and
  // gives no warning.
  const Case cases[] = {
      {20, true, 7, 10, 20,
       "The guess value for X (20) is not within the specified lower (0) and upper (10) limits.  The guess value "
       "was changed to the value of the lower or upper limit."},
      {-3, true, 7, 0, -3,
       "The guess value for X (-3) is not within the specified lower (0) and upper (10) limits.  The guess value "
       "was changed to the value of the lower or upper limit."},
      // Without taking the guess the message shows the value the variable has.
      {20, false, 7, 10, 7,
       "The guess value for X (7) is not within the specified lower (0) and upper (10) limits.  The guess value "
       "was changed to the value of the lower or upper limit."},
      {10, true, 7, 10, 10, nullptr},
      {0, false, 7, 0, 7, nullptr},
  };
  for (const Case& c : cases) {
    warnings_.Added.clear();
    warnings_.AttributedTo.clear();
    Integer x = AddVar(*MainBlock, "X", c.valueBefore, 0, 10);
    Var(*MainBlock, x).Guess = c.guess;
    EquationRec someEquation;
    // An equation is set as the current one for warnings to show two things: the warning about a
    // guess is not attributed to it, and the pointer is back in place after the call. It is a
    // local, so the pointer is cleared before the pass ends.
    WarningEquation = &someEquation;

    ApplyVariableBounds(x, c.takeGuess);

    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(Var(*MainBlock, x).Guess, c.guessAfter) << static_cast<double>(c.guess);
    EXPECT_EQ(Var(*MainBlock, x).Value, c.valueAfter) << static_cast<double>(c.guess);
    if (c.warning) {
      ASSERT_EQ(warnings_.Added.size(), 1u);
      EXPECT_EQ(warnings_.Added[0], c.warning);
      EXPECT_EQ(warnings_.AttributedTo[0], nullptr);  // a warning of no equation
    } else {
      EXPECT_TRUE(warnings_.Added.empty());
    }
    EXPECT_EQ(WarningEquation, &someEquation);
    WarningEquation = nullptr;
  }
}

TEST_F(BoundsTest, LinkedBoundsAndGuessesTakeTheLinkedValues) {
  BlockRec& m = *MainBlock;
  Integer notComputed = AddVar(m, "A", NotComputedValue);
  Integer belowOwnBound = AddVar(m, "B", 3, 5, 100);  // taken as 5
  Integer g = AddVar(m, "G", 42);
  Integer x = AddVar(m, "X", 7, -1, 1);
  Var(m, x).LowerVarNo = static_cast<SmallInt>(notComputed);
  Var(m, x).UpperVarNo = static_cast<SmallInt>(belowOwnBound);
  Var(m, x).GuessVarNo = static_cast<SmallInt>(g);

  // X's own bounds of -1 and 1 are replaced. A is not computed, so the lower bound becomes the
  // default. B holds 3, is first raised to its own lower bound 5, and gives 5 as the upper bound.
  // G gives the guess 42, taken although takeGuess is false, and the guess is then moved down to
  // 5.
  ApplyVariableBounds(x, false);

  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var(m, x).Lower, DefaultLowerBound);
  EXPECT_EQ(Var(m, belowOwnBound).Value, 5);
  EXPECT_EQ(Var(m, x).Upper, 5);
  // A linked guess is always taken, and then lies above the upper bound.
  EXPECT_EQ(Var(m, x).Value, 42);
  EXPECT_EQ(Var(m, x).Guess, 5);
  // The one warning is for X's guess of 42. Raising B from 3 to 5 on the way adds none.
  EXPECT_EQ(warnings_.Added.size(), 1u);

  // A link beyond the block's variables is no link; a guess of -9999 is not taken.
  Integer y = AddVar(m, "Y", 2, 0, 10);
  Var(m, y).LowerVarNo = 999;
  Var(m, y).Guess = NotComputedValue;
  ApplyVariableBounds(y, true);
  EXPECT_EQ(Var(m, y).Lower, 0);
  EXPECT_EQ(Var(m, y).Value, 2);
}

TEST_F(BoundsTest, CrossedBoundsAreAnErrorExceptWhenLinkedInASubprogram) {
  struct Case {
    Boolean inSubprogram, linked;
    Integer error;
  };
  // Crossed bounds written directly are an error in a subprogram too; it takes both the links and
  // the subprogram to let them pass.
  const Case cases[] = {{false, false, 225}, {false, true, 225}, {true, false, 225}, {true, true, 0}};
  BlockRec& sub = Sub("SUB");
  for (const Case& c : cases) {
    ClearErrorState();
    BlockRec& block = c.inSubprogram ? sub : *MainBlock;
    // ApplyVariableBounds is given a number and no block, so CurrentBlock decides whose variable
    // is meant.
    CurrentBlock = &block;
    Integer x = AddVar(block, "Q", 1, 0, 10);
    if (c.linked) {
      // X's own bounds of 0 and 10 are in order. They cross only once the links are resolved to 8
      // and 2, so the check has to come after the resolution.
      Var(block, x).LowerVarNo = static_cast<SmallInt>(AddVar(block, "LOW", 8));
      Var(block, x).UpperVarNo = static_cast<SmallInt>(AddVar(block, "HIGH", 2));
    } else {
      Var(block, x).Lower = 8;
      Var(block, x).Upper = 2;
    }
    ApplyVariableBounds(x, true);
    EXPECT_EQ(ErrorNo, c.error) << c.inSubprogram << c.linked;
    if (c.error) {
      EXPECT_EQ(GetMessageText(225), "The lower bound for Q must be set to a value that is lower than the upper bound.");
    }
  }
}

TEST_F(BoundsTest, NothingHappensInABlockNotInUseOrForAStringVariable) {
  Integer s = AddVar(*MainBlock, "S$", 1, 0, 10);
  Var(*MainBlock, s).isStringVar = true;
  // The guess of 20 lies above the bound of 10, so a numeric variable would take it and give a
  // warning. The check for no warnings at the end of the test covers this part as well.
  Var(*MainBlock, s).Guess = 20;
  ApplyVariableBounds(s, true);
  EXPECT_EQ(Var(*MainBlock, s).Value, 1);

  BlockRec& idle = Sub("IDLE");
  idle.inUse = false;
  CurrentBlock = &idle;
  // Bounds of 8 and 2 without links would be error 225 in a block in use, so an ErrorNo of 0 shows
  // that the block is passed over before its bounds are compared.
  Integer x = AddVar(idle, "X", 1, 8, 2);
  ApplyVariableBounds(x, true);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(warnings_.Added.empty());
}

TEST_F(BoundsTest, ClampMovesValuesStrictlyInsideTheBounds) {
  struct Case {
    Extended lower, upper, value, expected;
    Boolean clamped;
    Integer error;
  };
  // A value beyond a bound is moved 1e-100 inside it, which disappears next to 5 or 10 but remains
  // next to 0. Equal bounds are an error only if the value already lies on them: with 3 and 3, a
  // value of 2 is moved to 3 without an error.
  const Case cases[] = {
      {5, 10, 5, 5, false, 0},         // equal to a bound: not moved
      {5, 10, 10, 10, false, 0},
      {5, 10, 4.9L, 5, true, 0},       // the 1e-100 is lost in rounding
      {5, 10, 10.5L, 10, true, 0},
      {5, 10, 7, 7, false, 0},
      {0, 10, -1, 1E-100L, true, 0},   // but not next to zero
      {3, 3, 3, 3, false, 225},        // equal bounds and nothing to move
      {3, 3, 2, 3, true, 0},
      {DefaultLowerBound, DefaultUpperBound, -1E+300L, -1E+300L, false, 0},  // no bounds
      {DefaultLowerBound, DefaultUpperBound, 1E+3999L, 1E+3999L, false, 0},
      {DefaultLowerBound, DefaultUpperBound, 2E+3999L, 1E+3999L, true, 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Integer x = AddVar(*MainBlock, "X", 0, c.lower, c.upper);
    Extended value = c.value;
    // The flag starts as the opposite of what is expected, so the case fails unless ClampToBounds
    // sets it, to false as well as to true.
    Boolean clamped = !c.clamped;
    ClampToBounds(x, value, clamped);
    EXPECT_EQ(value, c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(clamped, c.clamped) << static_cast<double>(c.value);
    EXPECT_EQ(ErrorNo, c.error) << static_cast<double>(c.value);
    if (c.error) {
      EXPECT_EQ(GetMessageText(225), "The lower bound for X must be set to a value that is lower than the upper bound.");
    }
  }
}

TEST_F(BoundsTest, ClampReadsLinkedBoundsAndBeepsForABadVariableNumber) {
  BlockRec& m = *MainBlock;
  Integer low = AddVar(m, "LOW", 2);
  Integer high = AddVar(m, "HIGH", NotComputedValue);
  Integer x = AddVar(m, "X", 0, 0, 1);
  Var(m, x).LowerVarNo = static_cast<SmallInt>(low);
  Var(m, x).UpperVarNo = static_cast<SmallInt>(high);
  Extended value = 1000;
  Boolean clamped = true;
  // The links replace X's own bounds of 0 and 1 before the value is compared. The lower becomes 2
  // and the upper the default, as HIGH is not computed, so 1000 stays where the old upper bound
  // would have cut it to 1.
  ClampToBounds(x, value, clamped);
  EXPECT_EQ(Var(m, x).Lower, 2);
  EXPECT_EQ(Var(m, x).Upper, DefaultUpperBound);
  EXPECT_EQ(value, 1000);
  EXPECT_FALSE(clamped);

  BeepCounter ui;
  SetUiHost(&ui);
  Cardinal now = 100000;
  SetTickSource([&now] { return now += 5000; });  // past the beep throttle
  ActiveFormatInfo.Sounds[4] = 1;
  value = 5;
  // The numbers 0 and NVars + 1 lie just outside the valid range of 1 to NVars. Each gives one
  // beep and leaves the value and ErrorNo alone.
  ClampToBounds(0, value, clamped);
  ClampToBounds(m.NVars + 1, value, clamped);
  EXPECT_EQ(ui.Beeps, 2);
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(clamped);
  EXPECT_EQ(ErrorNo, 0);
  // The sounds are global and TearDown does not reset them, so they go back to their defaults
  // here.
  ActiveFormatInfo.Sounds = FormatInfoRec().Sounds;
}

TEST_F(BoundsTest, ClampRecordsATracedVariableInsideItsBoundsToo) {
  BlockRec& m = *MainBlock;
  Integer x = AddVar(m, "X", 4, 0, 10);
  TracedCount = 1;
  // Traced variables are counted from 1, so place 0 is a filler. In each history, element 0 holds
  // the place of the next entry: it starts at 1 here, so the first clamp writes element 1 and the
  // second element 2.
  TracedVarNos = {0, x};
  TraceHistory.assign(2, {});
  TraceHistory[1].assign(4, 0);
  TraceHistory[1][0] = 1;
  Boolean clamped = true;
  ClampToBounds(x, Var(m, x).Value, clamped);
  EXPECT_FALSE(clamped);
  EXPECT_EQ(TraceHistory[1][1], 4);
  // The trial value of 12 is above the bound of 10, and the history gets the value after clamping,
  // not the 12.
  Var(m, x).Value = 12;
  ClampToBounds(x, Var(m, x).Value, clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(TraceHistory[1][2], 10);
}

TEST_F(BoundsTest, DisplayNameOfModuleVariables) {
  Sub("FIRST");
  Sub("PUMP");
  struct Case {
    const char* name;
    const char* shown;
  };
  // The number after the @ picks the block, and what follows the backslash loses its part up to
  // the first dot, if it has one: A.B.C becomes B.C and T stays T. A name without a number or a
  // backslash is shown unchanged.
  const Case cases[] = {
      {"X", "X"},
      {"@2\\A.B", "B in module PUMP"},
      {"@2\\A.B.C", "B.C in module PUMP"},
      {"@1\\T", "T in module FIRST"},
      {"@9\\A.B", "@9\\A.B"},  // no such block
      {"@2", "@2"},
      {"@\\A", "@\\A"},
  };
  for (const Case& c : cases) {
    VariableRec v;
    v.Name = c.name;
    EXPECT_EQ(VariableDisplayName(v), c.shown) << c.name;
  }
}

TEST_F(BoundsTest, AllBoundsOfEveryBlockInUseAreApplied) {
  BlockRec& m = *MainBlock;
  BlockRec& used = Sub("USED");
  BlockRec& idle = Sub("IDLE");
  idle.inUse = false;
  auto addRef = [](BlockRec& block, Integer varNo) {
    // The list of references is counted from 1 like the variables. ApplyAllVariableBounds goes by
    // this list, so U, which is in a block in use but not on the list, keeps its value of 0.
    block.VarRefNo[static_cast<std::size_t>(++block.NVarRefNo)] = static_cast<SmallInt>(varNo);
  };
  Integer a = AddVar(m, "A", 0, 0, 10);
  Var(m, a).Guess = 3;
  addRef(m, a);
  Integer b = AddVar(used, "B", 0, 0, 10);
  Var(used, b).Guess = 4;
  addRef(used, b);
  Integer c = AddVar(idle, "C", 0, 0, 10);
  Var(idle, c).Guess = 5;
  addRef(idle, c);
  Integer unreferenced = AddVar(m, "U", 0, 0, 10);
  Var(m, unreferenced).Guess = 6;
  // The walk has to make each block current in turn. Starting from a block it passes over shows
  // that it puts the caller's block back, also when an error ends it.
  CurrentBlock = &idle;

  ApplyAllVariableBounds();

  EXPECT_EQ(Var(m, a).Value, 3);
  EXPECT_EQ(Var(used, b).Value, 4);
  EXPECT_EQ(Var(idle, c).Value, 0);
  EXPECT_EQ(Var(m, unreferenced).Value, 0);
  EXPECT_EQ(CurrentBlock, &idle);

  // The first error ends the walk.
  Var(m, a).Lower = 20;
  // A's lower bound of 20 is now above its upper bound of 10, which is error 225 in the main
  // block. B comes later in the walk, so it keeps 4 and does not take the 9.
  Var(used, b).Guess = 9;
  ApplyAllVariableBounds();
  EXPECT_EQ(ErrorNo, 225);
  EXPECT_EQ(Var(used, b).Value, 4);
  EXPECT_EQ(CurrentBlock, &idle);
}

TEST_F(BoundsTest, BoundsOfAnEquationAreThoseOfItsUnknowns) {
  BlockRec& m = *MainBlock;
  std::vector<Integer> v;
  // C to F are there to fill numbers 3 to 6, so that W gets number 7, the same as the code of the
  // equal sign. The assertion below guards this; without the match the test would no longer catch
  // a misread operand.
  for (const char* name : {"X", "K", "C", "D", "E", "F", "W", "Z"}) {
    v.push_back(AddVar(m, name, 0, 0, 10));
    Var(m, v.back()).Guess = 2;
  }
  const Integer x = v[0], known = v[1], w = v[6], z = v[7];
  ASSERT_EQ(w, OpEquals);
  Var(m, known).InUse = InUseKnown;
  EquationRec e;
  // X - K = <main variable 2 read through a local code>: the local's operand
  // -2 followed by code 7 must not be read as variable 7 (W). Nothing after
  // the binding section counts.
  e.PolArray = {CodeVariable, x, CodeVariable, known, OpSubtract, CodeLocal, CodeVariable, OpEquals,
                CodeBindingStart, CodeVariable, z};
  e.NPols = static_cast<Integer>(e.PolArray.size());

  ApplyBoundsOfEquation(&e);

  EXPECT_EQ(Var(m, x).Value, 2);
  EXPECT_EQ(Var(m, known).Value, 0);
  EXPECT_EQ(Var(m, w).Value, 0);
  EXPECT_EQ(Var(m, z).Value, 0);
}

// The bounds of an equation's operands come by a short road for unknowns
// with nothing to resolve or report; every variable gets what
// ApplyVariableBounds(v, true) gives it, those the short road must refuse
// included.
TEST_F(BoundsTest, BoundsOfOperandsMatchThoseAppliedOneByOne) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  struct Case {
    const char* what;
    Extended guess, lower, upper;
    Integer link;  // 1 lower, 2 upper, 3 guess, 4 lower beyond the block
    Boolean isString, inSubprogram, blockInUse;
  };
  const Case cases[] = {
      {"inside", 4, 0, 10, 0, false, false, true},
      {"on the bounds", 10, 10, 10, 0, false, false, true},
      {"not computed", NotComputedValue, DefaultLowerBound, DefaultUpperBound, 0, false, false, true},
      {"below", -3, 0, 10, 0, false, false, true},
      {"above", 20, 0, 10, 0, false, false, true},
      {"crossed", 5, 8, 2, 0, false, false, true},
      {"crossed in a subprogram", 5, 8, 2, 0, false, true, true},
      {"NaN guess", nan, 0, 10, 0, false, false, true},
      {"NaN bound", 4, nan, 10, 0, false, false, true},
      {"linked lower", 4, 0, 10, 1, false, false, true},
      {"linked upper", 4, 0, 10, 2, false, false, true},
      {"linked guess", 4, 0, 10, 3, false, false, true},
      {"link beyond the block", 4, 0, 10, 4, false, false, true},
      {"string", 4, 0, 10, 0, true, false, true},
      {"block not in use", 20, 0, 10, 0, false, true, false},
  };
  struct Outcome {
    Extended value, guess, lower, upper, linkedValue;
    Integer error;
    std::vector<std::string> warnings;
  };
  // Builds the same model anew for either road and returns copies of what it leaves, since the
  // next run frees the records.
  auto run = [&](const Case& c, Boolean asOperands) {
    StartAfresh();
    BlockRec& block = c.inSubprogram ? Sub("SUB") : *MainBlock;
    block.inUse = c.blockInUse;
    CurrentBlock = &block;
    const Integer x = AddVar(block, "X", 7, c.lower, c.upper);
    const Integer other = AddVar(block, "L", 12, DefaultLowerBound, DefaultUpperBound);
    const Integer known = AddVar(block, "K", 1, 0, 10);
    Var(block, known).InUse = InUseKnown;
    Var(block, known).Guess = 5;
    VariableRec& v = Var(block, x);
    v.Guess = c.guess;
    v.isStringVar = c.isString;
    // L holds 12, beyond X's upper bound of 10, so the links have an effect that can be seen: as a
    // lower bound it crosses the upper one, and as a guess it lies outside the bounds.
    if (c.link == 1) v.LowerVarNo = static_cast<SmallInt>(other);
    if (c.link == 2) v.UpperVarNo = static_cast<SmallInt>(other);
    if (c.link == 3) v.GuessVarNo = static_cast<SmallInt>(other);
    if (c.link == 4) v.LowerVarNo = 999;
    if (asOperands) {
      // X twice, once imaginary, and a known variable: only the real unknown counts.
      TEquationOperands ops;
      ops.vars = {x, known, x, x};
      ops.imaginary = {0, 0, 1, 0};
      ApplyBoundsOfOperands(ops);
    } else {
      // Two calls match the two real X among the operands, and the second is not idle. With a
      // guess of -3 the first call makes Value -3, moves Guess to 0 and warns; the second takes
      // the 0 and gives no warning.
      ApplyVariableBounds(x, true);
      ApplyVariableBounds(x, true);
    }
    EXPECT_EQ(Var(block, known).Value, 1) << c.what;
    return Outcome{v.Value, v.Guess, v.Lower, v.Upper, Var(block, other).Value, ErrorNo, warnings_.Added};
  };
  // A NaN is unequal to itself, so the cases with a NaN guess or bound need it counted as a match.
  auto same = [](Extended a, Extended b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const Case& c : cases) {
    const Outcome old = run(c, false);
    const Outcome now = run(c, true);
    EXPECT_TRUE(same(now.value, old.value)) << c.what;
    EXPECT_TRUE(same(now.guess, old.guess)) << c.what;
    EXPECT_TRUE(same(now.lower, old.lower)) << c.what;
    EXPECT_TRUE(same(now.upper, old.upper)) << c.what;
    EXPECT_EQ(now.linkedValue, old.linkedValue) << c.what;
    EXPECT_EQ(now.error, old.error) << c.what;
    EXPECT_EQ(now.warnings, old.warnings) << c.what;
  }
}

// A variable met again among an equation's operands: its guess is taken
// again whenever something between may have moved it (a bound or guess of
// another variable taken from it, a guess moved onto its bound), exactly as
// one ApplyVariableBounds per real unknown operand takes it; an operand met
// before only as an imaginary part counts as new.
TEST_F(BoundsTest, RepeatedOperandsApplyAsOneByOne) {
  struct Operand {
    char name;
    unsigned char imaginary;
  };
  struct Case {
    const char* what;
    std::vector<Operand> ops;
  };
  const Case cases[] = {
      {"own guess thrice", {{'X', 0}, {'X', 0}, {'X', 0}}},
      {"imaginary first", {{'X', 1}, {'X', 0}}},
      {"imaginary between", {{'Y', 1}, {'X', 0}, {'Y', 0}, {'Y', 1}}},
      {"guess outside twice", {{'Y', 0}, {'Y', 0}}},
      {"linked guess between", {{'X', 0}, {'Z', 0}, {'X', 0}, {'Z', 0}}},
      {"outside, own, outside, own", {{'Y', 0}, {'X', 0}, {'Y', 0}, {'X', 0}}},
      {"known among them", {{'K', 0}, {'X', 0}, {'K', 0}, {'X', 0}}},
      // Beyond the operands looked back over.
      {"a long sum",
       {{'X', 0}, {'Y', 0}, {'Z', 0}, {'K', 0},
        {'X', 0}, {'Y', 0}, {'Z', 0}, {'K', 0},
        {'X', 0}, {'Y', 0}, {'Z', 0}, {'K', 0},
        {'X', 0}, {'Y', 0}, {'Z', 0}, {'K', 0},
        {'X', 0}, {'Y', 0}, {'Z', 0}, {'K', 0}}},
  };
  struct Outcome {
    std::vector<Extended> values, guesses;
    Integer error;
    std::vector<std::string> warnings;
  };
  auto run = [&](const Case& c, Boolean asOperands) {
    StartAfresh();
    BlockRec& block = *MainBlock;
    CurrentBlock = &block;
    const Integer x = AddVar(block, "X", 7, 0, 10);
    const Integer y = AddVar(block, "Y", 7, 0, 10);
    const Integer z = AddVar(block, "Z", 7, 0, 10);
    const Integer k = AddVar(block, "K", 1, 0, 10);
    Var(block, x).Guess = 4;
    // Y shows whether a repeat is really applied: its value is -3 after the first time and 0 after
    // the second, its guess having been moved onto the bound. Z's guess of 2 gives way to its link
    // and follows X's value, so Z depends on what was applied to X before it.
    Var(block, y).Guess = -3;
    Var(block, z).Guess = 2;
    Var(block, z).GuessVarNo = static_cast<SmallInt>(x);
    Var(block, k).Guess = 5;
    Var(block, k).InUse = InUseKnown;
    const Integer numbers[] = {x, y, z, k};
    TEquationOperands ops;
    for (const Operand& o : c.ops) {
      ops.vars.push_back(numbers[o.name == 'X' ? 0 : o.name == 'Y' ? 1 : o.name == 'Z' ? 2 : 3]);
      ops.imaginary.push_back(o.imaginary);
    }
    if (asOperands) {
      ApplyBoundsOfOperands(ops);
    } else {
      // The operands are taken in their order, because a guess taken earlier can change what a
      // later one reads.
      for (std::size_t i = 0; i < ops.vars.size(); ++i)
        if (!ops.imaginary[i] && Var(block, ops.vars[i]).InUse > 0) ApplyVariableBounds(ops.vars[i], true);
    }
    Outcome out{{}, {}, ErrorNo, warnings_.Added};
    for (Integer n : numbers) {
      out.values.push_back(Var(block, n).Value);
      out.guesses.push_back(Var(block, n).Guess);
    }
    return out;
  };
  for (const Case& c : cases) {
    const Outcome one = run(c, false);
    const Outcome now = run(c, true);
    // The vectors can be compared directly, as these cases contain no NaN.
    EXPECT_EQ(now.values, one.values) << c.what;
    EXPECT_EQ(now.guesses, one.guesses) << c.what;
    EXPECT_EQ(now.error, one.error) << c.what;
    EXPECT_EQ(now.warnings, one.warnings) << c.what;
  }
}

}  // namespace

