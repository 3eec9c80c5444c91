#include "reports/ui/LatexRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class LatexRunTest : public ::testing::Test {
 protected:
  std::string Program(std::string_view body) { return temp.WriteScript("bin/latex", body); }
  TempFolder temp;
  std::string tex = temp.Write("out/report.tex", "\\documentclass{article}\n");
};

TEST_F(LatexRunTest, SuccessNeedsExitZeroAndANewPdfAndCleansUp) {
  const std::string program = Program(
      "[ \"$1\" = -interaction=nonstopmode ] && [ \"$2\" = -halt-on-error ] && [ \"$3\" = report.tex ] || exit 9\n"
      "echo log > report.log; echo aux > report.aux; echo pdf > report.pdf");
  const LatexRunResult r = RunLatexProgram(program, tex);
  EXPECT_TRUE(r.Ok) << r.Message;
  EXPECT_TRUE(r.Message.empty());
  EXPECT_TRUE(fs::exists(temp.Path("out/report.pdf")));
  EXPECT_FALSE(fs::exists(temp.Path("out/report.log")));
  EXPECT_FALSE(fs::exists(temp.Path("out/report.aux")));
  EXPECT_TRUE(fs::exists(tex));
}

// A failed run is reported naming its kept .log, and the PDF of an earlier
// run is gone, so nothing stale can be opened.
TEST_F(LatexRunTest, FailureNamesTheKeptLogAndLeavesNoStalePdf) {
  struct Case {
    const char* body;
    const char* says;
  } cases[] = {
      {"echo '! Undefined control sequence.' > report.log; echo aux > report.aux; exit 1", "exit code 1"},
      {"echo log > report.log; exit 0", "made no PDF"},
  };
  for (const Case& c : cases) {
    temp.Write("out/report.pdf", "old");
    const LatexRunResult r = RunLatexProgram(Program(c.body), tex);
    EXPECT_FALSE(r.Ok) << c.body;
    EXPECT_NE(r.Message.find(c.says), std::string::npos) << r.Message;
    EXPECT_NE(r.Message.find(temp.Path("out/report.log")), std::string::npos) << r.Message;
    EXPECT_TRUE(fs::exists(temp.Path("out/report.log"))) << c.body;
    EXPECT_FALSE(fs::exists(temp.Path("out/report.pdf"))) << c.body;
    EXPECT_TRUE(fs::exists(tex));
  }
}

// A program waiting for terminal input gets none; one that never ends is
// stopped at the time limit or by the abort poll.
// What ended each run shows in its result, however busy the machine.
TEST_F(LatexRunTest, ARunCannotHang) {
  LatexRunResult r = RunLatexProgram(Program("read answer; echo log > report.log; exit 1"), tex, 600000);
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.ExitCode, 1);

  r = RunLatexProgram(Program("exec sleep 30"), tex, 300);
  EXPECT_TRUE(r.TimedOut);
  EXPECT_NE(r.Message.find("did not end"), std::string::npos);

  int polls = 0;
  r = RunLatexProgram(Program("exec sleep 600"), tex, 600000, [&] { return ++polls == 3; });
  EXPECT_TRUE(r.Aborted);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_FALSE(r.Ok);
}

TEST_F(LatexRunTest, FindsTheProgramOnPathOrByItsName) {
  const std::string program = Program("exit 0");
  EXPECT_EQ(FindLatexProgram(program), program);
  EXPECT_FALSE(FindLatexProgram("sh").empty());
  EXPECT_TRUE(FindLatexProgram(temp.Path("bin/missing")).empty());
  EXPECT_TRUE(FindLatexProgram(temp.WriteScript("bin/plain", "exit 0", false)).empty());
  EXPECT_TRUE(FindLatexProgram(temp.Path("bin")).empty());
  EXPECT_TRUE(FindLatexProgram("no-such-latex-program-here").empty());
  EXPECT_TRUE(FindLatexProgram("").empty());
}

}  // namespace
