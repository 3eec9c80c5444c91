/*
 * Runs the min/max search over small functions with known optima and checks what surrounds the
 * search: how calls are counted and logged, how failed solves are penalised, when the user is
 * asked for more calls, and how errors end a run. Most tests go through the fixture's Run; those
 * that call the evaluators or the line search directly build a TMinMaxRun themselves, and Prepare
 * must come before the evaluators. Results are read from the model and from globals such as
 * MinMaxBest, MinMaxSign and ErrorNo, which the next run overwrites, so they are checked right
 * after each run.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "analysis/MinMaxFixture.h"
#include "platform/FileIO.h"
#include "support/KeptWarnings.h"
#include "support/TempFolder.h"

namespace {

// The top is 5 at x = 2, well inside the bounds [0, 10] used below; at the start, x = 5, the value
// is -4.
Extended Hill(const FunctionModel::Point& x) { return 5 - (x[0] - 2) * (x[0] - 2); }

// Splits at each CR LF. Text after the last one is not returned but fails the check, since start
// then stops short of the end.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return out;
}

}  // namespace

// The width is fixed: a sign or blank, one digit, the point, 14 decimals, E, the exponent's sign
// and four digits make 23. Four exponent digits are needed because Extended reaches far beyond
// E+999.
TEST(MinMaxLogFormat, NumbersAreTwentyThreeCharactersWithFourExponentDigits) {
  struct Case { Extended value; const char* text; } cases[] = {
      {15, " 1.50000000000000E+0001"},
      {-0.25L, "-2.50000000000000E-0001"},
      {0, " 0.00000000000000E+0000"},
      {-5, "-5.00000000000000E+0000"},
      {1.23456789012345678E-300L, " 1.23456789012346E-0300"},
      {9.99E+3998L, " 9.99000000000000E+3998"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMinMaxLogNumber(c.value), c.text);
  // NaN has no digits to show but must still fill the column.
  EXPECT_EQ(FormatMinMaxLogNumber(NAN).size(), 23u);
  EXPECT_EQ(MinMaxLogHeader("y", {"x"}, false), "y\tx\tFunction Calls");
  EXPECT_EQ(MinMaxLogHeader("y", {"a", "b"}, true), "y\ta\tb\tFunction Calls\tGeneration");
}

TEST_F(MinMaxTest, TheLogIsNeverAppendedThroughAnotherUsersLink) {
  TempFolder temp;
  const std::string log = temp.Path("run.log");
  const std::string victim = temp.Write("victim.txt", "secret\n");
  ASSERT_EQ(OpenMinMaxLog(log, MinMaxLogHeader("y", {"x"}, false)), 0);
  // Swapped for a link by someone else while the run goes on.
  std::filesystem::remove(log);
  ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
  ScopedKeptWarnings kept;
  // The link was made by this very process, so the file layer is told it runs under a different
  // user id; only then does the link count as someone else's.
  SetFileUserIdForTest(static_cast<std::int64_t>(geteuid()) + 1);
  WriteMinMaxLogRunLine(1);
  CloseMinMaxLog();
  SetFileUserIdForTest(-1);
  EXPECT_EQ(temp.Read("victim.txt"), "secret\n");
  EXPECT_FALSE(MinMaxLogIsOpen());
  EXPECT_EQ(CompileEnv().Warnings, std::vector<std::string>{log + " is a symbolic link that belongs to another user.  It was not written."});
}

TEST_F(MinMaxTest, GoldenSectionMaximisesTheHillAndLogsEveryNegatedValue) {
  TempFolder temp;
  const std::string log = temp.Path("run.log");
  ASSERT_EQ(OpenMinMaxLog(log, MinMaxLogHeader("y", {"x"}, false)), 0);
  MinMaxSettings.LogMode = 1;
  FunctionModel model(Hill, {0}, {10}, {5});
  Run(model, 1, true);
  CloseMinMaxLog();

  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MinMaxSettings.CallCount, 27);
  EXPECT_NEAR(static_cast<double>(model.Values[0]), 2.0, 1E-4);
  EXPECT_NEAR(static_cast<double>(model.Objective), 5.0, 1E-8);
  // The one-variable search only minimises, so maximising negates the objective. MinMaxBest and
  // the log of this method hold the negated value, while the model keeps the real one.
  EXPECT_EQ(MinMaxSign, -1);

  const std::vector<std::string> lines = LogLines(ReadFileText(log));
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], "y\tx\tFunction Calls");
  // At x = 5 the hill is 5 - 9 = -4, logged as 4, followed by x and the call number.
  EXPECT_EQ(lines[1], FormatMinMaxLogNumber(-(5 - 9.0L)) + "\t" + FormatMinMaxLogNumber(5) + "\t1");
  const std::string& last = lines.back();
  EXPECT_NEAR(std::strtod(last.c_str(), nullptr), -5.0, 1E-7);
  EXPECT_EQ(last.substr(last.rfind('\t') + 1), "27");

  // Best points only: each line lower than the one before; the genetic
  // method's lines show the objective itself and the generation.
  ASSERT_EQ(OpenMinMaxLog(log, MinMaxLogHeader("y", {"x"}, false)), 0);
  MinMaxSettings.LogMode = 2;
  FunctionModel again(Hill, {0}, {10}, {5});
  Run(again, 1, true);
  MinMaxSettings.LogMode = 1;
  MinMaxSettings.Individuals = 4;
  MinMaxSettings.Generations = 1;
  FunctionModel pair([](const FunctionModel::Point& x) { return x[0] + x[1]; }, {0, 0}, {1, 1}, {0.5L, 0.5L});
  WriteMinMaxLogRunLine(3);
  Run(pair, 3, true);
  CloseMinMaxLog();
  const std::vector<std::string> best = LogLines(ReadFileText(log));
  ASSERT_GT(best.size(), 3u);
  std::size_t run = 0;
  while (run < best.size() && best[run] != "Run 3") ++run;
  ASSERT_LT(run, best.size());
  for (std::size_t i = 2; i < run; ++i)
    EXPECT_LT(std::strtod(best[i].c_str(), nullptr), std::strtod(best[i - 1].c_str(), nullptr));
  // The first individual is the model's current point: 0.5 + 0.5 = 1 with its sign unchanged, call
  // 1, generation 0 for the initial population.
  EXPECT_EQ(best[run + 1], FormatMinMaxLogNumber(1) + "\t" + FormatMinMaxLogNumber(0.5L) + "\t" +
                               FormatMinMaxLogNumber(0.5L) + "\t1\t0");
  EXPECT_EQ(best.back().substr(best.back().rfind('\t') + 1), "1");
}

TEST_F(MinMaxTest, QuadraticSearchFindsTheHillTopAndTakesABoundThatIsLower) {
  FunctionModel hill(Hill, {0}, {10}, {5});
  Run(hill, 2, true);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(hill.Values[0]), 2.0, 1E-4);
  EXPECT_NEAR(static_cast<double>(hill.Objective), 5.0, 1E-8);

  // A slope: the lower bound itself is the minimum.
  FunctionModel slope([](const FunctionModel::Point& x) { return x[0]; }, {1}, {3}, {2.5L});
  Run(slope, 2);
  // Exact equality is right here: the result is the bound itself, not a point close to it.
  EXPECT_EQ(slope.Values[0], 1);
  EXPECT_EQ(slope.Objective, 1);
  // The golden section only comes near it.
  FunctionModel golden([](const FunctionModel::Point& x) { return x[0]; }, {1}, {3}, {2.5L});
  Run(golden, 1);
  EXPECT_NEAR(static_cast<double>(golden.Values[0]), 1.0, 1E-4);
}

TEST_F(MinMaxTest, CallLimitAsksToDoubleAndNoKeepsTheBestPoint) {
  MinMaxSettings.MaxCalls = 10;
  FunctionModel model(Hill, {0}, {10}, {5});
  ui_.answers = {mrNo};
  Run(model, 1, true);
  ASSERT_EQ(ui_.SolvesWhenAsked.size(), 1u);
  // Ten counted calls and the uncounted solve at the guess. After a Yes the limit is 20, so the
  // next question comes at 21 solves.
  EXPECT_EQ(ui_.SolvesWhenAsked[0], 11u);
  EXPECT_EQ(ui_.dialogs[0].text, GetMessageText(239));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MinMaxSettings.CallCount, 10);
  // The best of the search's solves, the one at the guess not counted.
  Extended best = -1E30L, at = 0;
  for (std::size_t i = 1; i < model.Solved.size(); ++i)
    if (model.Results[i] > best) {
      best = model.Results[i];
      at = model.Solved[i][0];
    }
  EXPECT_EQ(model.Values[0], at);
  EXPECT_EQ(model.Objective, best);

  MinMaxSettings.MaxCalls = 10;
  FunctionModel again(Hill, {0}, {10}, {5});
  ui_.SolvesWhenAsked.clear();
  ui_.answers = {mrYes, mrNo};
  Run(again, 1, true);
  ASSERT_EQ(ui_.SolvesWhenAsked.size(), 2u);
  EXPECT_EQ(ui_.SolvesWhenAsked[1], 21u);
  EXPECT_EQ(MinMaxSettings.MaxCalls, 20);
  EXPECT_EQ(MinMaxSettings.CallCount, 20);

  // A limit of 0 (an old document's) grows with each Yes.
  MinMaxSettings.MaxCalls = 0;
  FunctionModel none(Hill, {0}, {10}, {5});
  ui_.SolvesWhenAsked.clear();
  ui_.answers = {mrYes, mrYes, mrYes, mrNo};
  Run(none, 1, true);
  ASSERT_EQ(ui_.SolvesWhenAsked.size(), 4u);
  // Doubling 0 would stay at 0, so the first Yes makes it 1 and the next two 2 and 4.
  EXPECT_EQ(MinMaxSettings.MaxCalls, 4);
  EXPECT_EQ(MinMaxSettings.CallCount, 4);
}

TEST_F(MinMaxTest, FailedOrUnconvergedSolvesReturnPenalties) {
  FunctionModel model([](const FunctionModel::Point& x) { return x[0] + x[1]; }, {0, 0}, {10, 10}, {1, 1});
  model.Fails = [](const FunctionModel::Point& x) { return x[0] > 8; };
  model.ResidualTooLarge = [](const FunctionModel::Point& x) { return x[1] > 8; };
  MinMaxSettings.IndepCount = 2;
  TMinMaxRun run(model);
  run.Prepare();

  EXPECT_EQ(run.EvaluateObjectiveVector({0, 2, 3}), 5);
  EXPECT_EQ(MinMaxBest, 5);
  // Clamped into the bounds; the caller's vector is a copy.
  EXPECT_EQ(run.EvaluateObjectiveVector({0, -4, 1}), 1);
  EXPECT_EQ(MinMaxBestPoint[1], 0);
  // The penalty is the best so far plus ten times its size, here 1 + 10 = 11, so a failed point
  // cannot win. The error itself is cleared and only its text is kept, in FailedText.
  EXPECT_EQ(run.EvaluateObjectiveVector({0, 9, 1}), 1 + 10 * 1);  // failed solve
  EXPECT_TRUE(run.FailedFlag);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_EQ(run.FailedText.substr(0, 9), "Call 3: T");
  EXPECT_EQ(run.EvaluateObjectiveVector({0, 1, 9}), 1 + 10 * 1);  // residual too large
  EXPECT_EQ(run.EvaluateObjectiveVector({0, 0, 1}), 1);           // a tie keeps the earlier best
  EXPECT_EQ(MinMaxBestPoint[1], 0);
  // Failed and tied evaluations count as calls too.
  EXPECT_EQ(MinMaxSettings.CallCount, 5);

  // The scaled form maximises and clips to [0, 1]; its log lines show the
  // objective itself, or that the solve did not converge, and the generation.
  TempFolder temp;
  const std::string log = temp.Path("scaled.log");
  ASSERT_EQ(OpenMinMaxLog(log, MinMaxLogHeader("f", {"x1", "x2"}, true)), 0);
  MinMaxSettings.LogMode = 1;
  MinMaxGeneration = 7;
  // The scaled form looks for the largest value, so "no best yet" has to be the negative marker.
  MinMaxBest = -MinMaxNotSet;
  // A failed solve leaves the last objective value, returned as it is
  // while no best exists.
  EXPECT_EQ(run.EvaluateObjectiveScaled({0, 0.95L, 0.5L}), 1);
  EXPECT_TRUE(run.NotConverged);
  EXPECT_EQ(MinMaxBest, 1);
  EXPECT_EQ(run.EvaluateObjectiveScaled({0, -3, 0.5L}), 5);
  EXPECT_FALSE(run.NotConverged);
  EXPECT_EQ(model.Values[0], 0);
  EXPECT_EQ(MinMaxBestPoint[2], 5);
  // 1.5 is clipped to 1, so the second variable becomes 10 and the residual is too large. When
  // maximising the penalty is subtracted: 5 - 50 = -45.
  EXPECT_EQ(run.EvaluateObjectiveScaled({0, 0.5L, 1.5L}), 5 - 10 * 5);
  EXPECT_EQ(model.Values[1], 10);
  EXPECT_EQ(MinMaxBest, 5);
  CloseMinMaxLog();
  MinMaxSettings.LogMode = 0;
  const std::vector<std::string> lines = LogLines(ReadFileText(log));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "***DID NOT CONVERGE***\t" + FormatMinMaxLogNumber(9.5L) + "\t" + FormatMinMaxLogNumber(5) + "\t6\t7");
  EXPECT_EQ(lines[2], FormatMinMaxLogNumber(5) + "\t" + FormatMinMaxLogNumber(0) + "\t" + FormatMinMaxLogNumber(5) + "\t7\t7");
  EXPECT_EQ(lines[3].substr(0, 23), "***DID NOT CONVERGE***\t");

  // While an error is pending nothing is solved.
  const std::size_t solves = model.Solved.size();
  SetError(65);
  MinMaxBest = MinMaxNotSet;
  // A solve at (3, 3) would give 6; the objective the model already holds comes back instead.
  EXPECT_EQ(run.EvaluateObjectiveVector({0, 3, 3}), model.Objective);
  EXPECT_EQ(model.Solved.size(), solves);
}

TEST_F(MinMaxTest, StopIfErrorEndsTheRunWithTheCallNumberAndTheFirstSentence) {
  MinMaxSettings.StopIfError = true;
  FunctionModel model(Hill, {0}, {10}, {5});
  model.Fails = [](const FunctionModel::Point& x) { return x[0] > 7; };
  TableRunNo = 4;
  // Minimising the hill drives the search towards x = 10, so it soon enters the failing region
  // above 7.
  Run(model, 1);
  TableRunNo = 0;
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorHelpContext, 46);
  const std::string text = ErrorText.str();
  const std::string expected = "Run 4, Call " + std::to_string(model.Solved.size()) + ": The problem failed to converge";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.back(), '.');
  // The first full stop is also the last character, so just one sentence of the message was taken
  // over.
  EXPECT_EQ(text.find('.'), text.size() - 1);
  EXPECT_LT(model.Solved.size(), 6u);

  // Esc: the solve reports the cancel, the stop flag is set and 58 stays.
  ClearErrorState();
  FunctionModel cancelled(Hill, {0}, {10}, {5});
  cancelled.Fails = [](const FunctionModel::Point& x) { return x[0] > 7; };
  cancelled.FailError = 58;
  MinMaxSettings.Method = 1;
  MinMaxSettings.IndepCount = 1;
  TMinMaxRun run(cancelled);
  run.Prepare();
  run.RunAttempts();
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(run.StopFlag);
  // Even after a cancel the model shows the best value found, turned back to its own sign.
  EXPECT_EQ(cancelled.Objective, MinMaxBest * MinMaxSign);
}

TEST_F(MinMaxTest, LineStepClipSkipsCoordinatesTheLineDoesNotMove) {
  FunctionModel model([](const FunctionModel::Point& x) { return x[0]; }, {0, 0}, {1, 1}, {0.5L, 0.5L});
  TMinMaxRun run(model);
  // Entry 0 is unused. The first coordinate starts at 0.5 in [0, 1], so steps may run from -0.5 to
  // 0.5; the second has direction 0 and must not limit them, though 3 is out of bounds.
  run.Base = {0, 0.5L, 3};  // the second coordinate lies outside its bounds
  run.Direction = {0, 1, 0};
  EXPECT_EQ(run.ClipLineStep(0.25L, 0), 0.25L);
  EXPECT_EQ(run.ClipLineStep(2, 0), 0.5L);
  EXPECT_EQ(run.ClipLineStep(-1, 0), -0.5L);
  // Negative zero counts as not negative, unlike with std::copysign.
  EXPECT_EQ(SignOfExt(2, -0.0L), 2);
  EXPECT_EQ(SignOfExt(2, -1), -2);

  // A zero direction: no evaluation, the best plus one.
  run.Direction = {};
  MinMaxBest = 7;
  Extended fret = 0;
  run.LineMinimize(2, fret);
  // One more than the best, 7 + 1, so the caller cannot take the line for an improvement.
  EXPECT_EQ(fret, 8);
  EXPECT_TRUE(model.Solved.empty());
}
