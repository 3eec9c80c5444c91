// What the PRINT statements of a function write in a solve: the run's text
// replaces the earlier file only once it is whole, and a run nobody attends
// that could not write it ends failed, naming the file and why.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/ModelLifecycle.h"
#include "core/PrintFiles.h"
#include "core/RunOutcome.h"
#include "support/ReplacingWriteFault.h"
#include "support/TempFolder.h"

namespace {

class PrintFilesTest : public ModelFixture {
 protected:
  void TearDown() override {
    SetPrintHoldLimitForTest(0);
    ModelFixture::TearDown();
  }
  // A function that prints its argument, called three times by a loop.
  std::vector<std::string> Model(const std::string& print) const {
    return {"FUNCTION f(a)", "  " + print, "  f := 2*a", "END", "DUPLICATE i=1,3", "  y[i] = f(i)", "END"};
  }
  // Solved as a document opened anew: its function has printed nothing yet
  // (a function's later solves append to what it printed).
  void SolveAnew(const std::vector<std::string>& model) {
    DisposeFunctionTable();
    Solve(model);
  }
  TempFolder dir;
  const std::string file = dir.Path("p.txt");
  const std::string earlier = "\"f(1)\"\t7\n";
};

TEST_F(PrintFilesTest, TheEarlierFileStaysUntilTheRunsTextIsWhole) {
  const std::string lines = "\"f(1)\"\t1\n\"f(2)\"\t2\n\"f(3)\"\t3\n";
  const struct {
    const char* what;
    std::string print;
    std::size_t holdLimit;  // 0: the usual
    std::string after;
  } cases[] = {
      {"the run's text replaces the file", "PRINT '" + file + "' a", 0, lines},
      {"with /A it goes after the file's", "PRINT /A '" + file + "' a", 0, earlier + lines},
      {"a text too large to hold is written and appended to", "PRINT '" + file + "' a", 12, lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileText(file, earlier);
    SetPrintHoldLimitForTest(c.holdLimit);
    CompileEnv().Warnings.clear();
    SolveAnew(Model(c.print));
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Value("y[3]"), 6);
    EXPECT_EQ(ReadFileText(file), c.after);
    EXPECT_TRUE(CompileEnv().Warnings.empty());
  }
}

TEST_F(PrintFilesTest, AFullDiskLeavesTheEarlierFileAndFailsARunNobodyAttends) {
  const std::vector<std::string> model = Model("PRINT '" + file + "' a");
  WriteFileText(file, earlier);
  {
    // A person is warned; the solve goes on to its end.
    const ScopedReplacingWriteFault full(ReplacingWriteStep::Write, ENOSPC);
    CompileEnv().Warnings.clear();
    SolveAnew(model);
    EXPECT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Value("y[3]"), 6);
  }
  EXPECT_EQ(ReadFileText(file), earlier);
  EXPECT_EQ(CompileEnv().Warnings, std::vector<std::string>{"Error in file " + file + "."});

  // Nobody attends: the run goes on, and ends failed with the reason, once.
  TRunScope run(RunRoad::CommandLine, "/m/model.txt");
  testing::internal::CaptureStderr();
  {
    const ScopedReplacingWriteFault full(ReplacingWriteStep::Write, ENOSPC);
    SolveAnew(model);
    EXPECT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Value("y[3]"), 6);
  }
  EXPECT_EQ(run.End(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/model.txt: " + file + " was not saved: the disk is full.\n");
  EXPECT_EQ(ReadFileText(file), earlier);
}

}  // namespace
