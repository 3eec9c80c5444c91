#include <gtest/gtest.h>

#include "core/Separators.h"
#include "core/ServiceState.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineUsage.h"
#include "shell/ShellState.h"
#include "support/TempFolder.h"

namespace {

struct CommandLineCase {
  std::vector<std::string> params;
  Byte solveMode;
  bool hidden, startBox, macroStart;
  std::string macroFile, document;
};

TEST(CommandLine, ParseCommandLineFillsTheStartValues) {
  // A macro file's name of any length is a macro file's.
  const std::string longMacro = "/home/u/" + std::string(300, 'm') + "/Run.Zmf";
  const CommandLineCase cases[] = {
      {{"a.zov", longMacro}, 0, false, true, true, longMacro, "a.zov"},
      {{}, 0, false, true, false, "", ""},
      {{"/SOLVE", "/home/u/Pump.zov"}, 1, true, true, false, "", "/home/u/Pump.zov"},
      {{"/solvetable", "/home/u/Pump.zov"}, 2, false, true, false, "", "/home/u/Pump.zov"},
      {{"/home/u/Run.zmf"}, 0, false, true, true, "/home/u/Run.zmf", ""},
      {{"/NOSPLASH", "b.ZMF", "a.zov"}, 0, false, false, true, "b.ZMF", "a.zov"},
      {{"/Hide", "x.zov"}, 0, true, true, false, "", "x.zov"},
      {{"/NOSPLASH"}, 0, false, false, false, "", ""},
      // A path with blanks split by the shell, no switch: joined in the given case.
      {{"/home/u/My", "Models/Pump", "Case.zov"}, 0, false, true, false, "", "/home/u/My Models/Pump Case.zov"},
      // With a switch only the last part counts, its case kept.
      {{"/home/u/My", "/MULT", "Models/Pump.zov"}, 0, false, true, false, "", "Models/Pump.zov"},
      // Index options never become part of a document name.
      {{"/5"}, 0, false, true, false, "", ""},
      {{"/12", "Case.zov"}, 0, false, true, false, "", "Case.zov"},
      // A name reaches the disk as given, its blanks kept.
      {{" lead.zov", "s.zmf"}, 0, false, true, true, "s.zmf", " lead.zov"},
      {{"/SOLVE", " lead.txt"}, 1, true, true, false, "", " lead.txt"},
      {{"ref.zov", " m.zmf"}, 0, false, true, true, " m.zmf", "ref.zov"},
      {{"a.zov  "}, 0, false, true, false, "", "a.zov  "},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.params));
    ResetShellState();
    MacroStart = true;  // parsing starts from nothing
    ParseCommandLine(c.params);
    EXPECT_EQ(StartSolveMode, c.solveMode);
    EXPECT_EQ(StartHidden, c.hidden);
    EXPECT_EQ(ShowStartBox, c.startBox);
    EXPECT_EQ(MacroStart, c.macroStart);
    EXPECT_EQ(CommandLineMacroFile, c.macroFile);
    EXPECT_EQ(CommandLineDocument, c.document);
  }
  MacroStart = false;
}

// A short name whose second character is a digit or a dot is a document:
// only a slash starts the index option.
TEST(CommandLine, AShortNameLikeAnIndexOptionIsADocument) {
  for (const char* name : {"x1", "a.b", "m12", "x.", "a,b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsFileIndexOption(name));
    ResetShellState();
    ParseCommandLine({name});
    EXPECT_EQ(CommandLineDocument, name);
    ParseCommandLine({"/SOLVE", name});
    EXPECT_EQ(CommandLineDocument, name);
    EXPECT_EQ(CommandLineRefusal({"/SOLVE", name, "other.zov"}),
              std::string("One document is opened, and ") + name + " and other.zov were given (a name with blanks "
                                                                    "goes in quotes).");
  }
  const char held = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_FALSE(IsFileIndexOption("a,b"));
  EXPECT_TRUE(IsFileIndexOption("/,"));
  DecimalSeparator = held;
  ResetShellState();
}

// The launcher and main know a run nobody attends from the raw arguments,
// by the test the command line's reading uses.
TEST(CommandLine, ARunNobodyAttendsIsKnownFromTheArgumentsAlone) {
  const std::pair<const char*, bool> cases[] = {
      {"/solve", true},      {" /SolveTable\t", true}, {"run.ZmF", true},  {"/home/u/m.d/Run.zmf ", true},
      {"/SOLVEX", false},    {"/HIDE", false},         {"/x.zmf/m.zov", false}, {"zmf", false},
      {"a\\b.zmf", true},
  };
  for (const auto& [parameter, unattended] : cases) {
    EXPECT_EQ(IsUnattendedRunParameter(parameter), unattended) << parameter;
    EXPECT_EQ(CommandLineRunsUnattended({"m.zov", parameter}), unattended) << parameter;
    char program[] = "zov", model[] = "m.zov";
    std::string given = parameter;
    char* argv[] = {program, model, given.data(), nullptr};
    EXPECT_EQ(ArgumentsRunUnattended(3, argv), unattended) << parameter;
  }
}

TEST(CommandLine, SwitchesAndIndexOptionsAreRecognisedWithoutRegardToCase) {
  EXPECT_TRUE(IsCommandLineSwitch(" /mult "));
  EXPECT_TRUE(IsCommandLineSwitch("/NoSplash"));
  EXPECT_FALSE(IsCommandLineSwitch("/SOLVEX"));
  EXPECT_EQ(CommandLineKey("  abc.zov "), "ABC.ZOV");
  EXPECT_EQ(CommandLineKey(std::string(300, 'a')).size(), 255u);
  EXPECT_TRUE(IsFileIndexOption("/5"));
  EXPECT_TRUE(IsFileIndexOption("/99"));
  EXPECT_FALSE(IsFileIndexOption("/100"));
  EXPECT_FALSE(IsFileIndexOption("/a"));
  const char held = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_TRUE(IsFileIndexOption("/,"));
  DecimalSeparator = held;
}

// Whatever the command line gives is run or refused naming the word: no
// switch, macro file or document is dropped unsaid.
TEST(CommandLine, RefusalNamesTheWordThatCannotRun) {
  const std::string longMacro = "/home/u/" + std::string(300, 'm') + "/run.zmf";
  // A file whose own name holds a backslash cannot be reached by that name
  // (a backslash separates folders): refused saying so, never "not found".
  TempFolder temp;
  const std::string slashed = temp.Write("back\\slash.zov", "x");
  const std::string slashedMacro = temp.Write("run\\it.zmf", "SOLVE");
  const struct {
    std::vector<std::string> params;
    std::string said;  // a part of the refusal; empty: the line runs
  } cases[] = {
      {{}, ""},
      {{"/SOLVE", "g.txt"}, ""},
      {{"g.txt", "r.zmf"}, ""},
      {{"g.txt", longMacro}, ""},
      {{"/NOSPLASH", "/MULT", "/hide", "g.txt", "/5"}, ""},
      // A path with blanks in parts, no switch: one name.
      {{"/home/u/My", "Models/g.txt", "r.zmf"}, ""},
      // Two documents where a person sees which one opened.
      {{"/NOSPLASH", "a.zov", "b.zov"}, ""},
      // An existing path is a document, whatever it looks like.
      {{"/tmp"}, ""},
      {{"/SOLV", "g.txt"}, "/SOLV is no switch of ZOV"},
      {{"/nosplash", "/Solve-Table", "g.txt"}, "/Solve-Table is no switch"},
      {{"/SOLVE", "g.txt", "r.zmf"}, "The macro file r.zmf cannot be given with /SOLVE"},
      {{"r.ZMF", "/solvetable", "g.txt"}, "The macro file r.ZMF cannot be given with /solvetable"},
      {{"/SOLVE", "/SOLVETABLE", "g.txt"}, "/SOLVE and /SOLVETABLE cannot be given together"},
      {{"g.txt", "a.zmf", "b.zmf"}, "Two macro files were given, a.zmf and b.zmf"},
      {{"/SOLVE", "g.txt", "g.txt"}, "g.txt and g.txt were given"},
      {{"/SOLVE", "/home/u/My", "Models/g.txt"}, "/home/u/My and Models/g.txt were given"},
      {{"/HIDE", "a.zov", "b zov.txt", "r.zmf"}, "a.zov and \"b zov.txt\" were given"},
      {{slashed, "r.zmf"}, "The file name " + slashed + " holds a backslash"},
      {{"/SOLVE", slashed}, "The file name " + slashed + " holds a backslash"},
      {{"g.zov", slashedMacro}, "The file name " + slashedMacro + " holds a backslash"},
      // A backslash that names no such file separates folders.
      {{temp.Path("sub\\x.zov"), "r.zmf"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.params));
    const std::string said = CommandLineRefusal(c.params);
    if (c.said.empty())
      EXPECT_EQ(said, "");
    else
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

TEST(CommandLine, ParseFileIndexOptionReadsAtMostThreeDigits) {
  const std::pair<std::vector<std::string>, SmallInt> cases[] = {
      {{}, 1},
      {{"/1000"}, 100},
      {{"/101"}, 1},
      {{"/100"}, 100},
      {{"/5a", "/9"}, 5},  // a non-digit ends the reading
      {{"/0"}, 1},         // not an index option
      {{"/0", "/7"}, 7},
      {{"/7", "/9"}, 9},
      {{"doc.zov", "/42"}, 42},
      {{"/SOLVE"}, 1},
  };
  for (const auto& [params, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(params));
    EXPECT_EQ(ParseFileIndexOption(params), expected);
  }
}

}  // namespace

TEST(CommandLine, UsageIsAskedByHelpOptionsAndUnknownDoubleDashOptions) {
  const struct {
    std::vector<std::string> params;
    UsageRequestType want;
  } cases[] = {
      {{}, UsageRequestType::None},
      {{"/SOLVE", "a.zov"}, UsageRequestType::None},
      {{"-h"}, UsageRequestType::Help},
      {{"a.zov", "--help"}, UsageRequestType::Help},
      {{"--bogus"}, UsageRequestType::Unknown},
      {{"--bogus", "--help"}, UsageRequestType::Help},
      // Options of the toolkit and of a client call are not unknown.
      {{"--platform", "offscreen", "a.zov"}, UsageRequestType::None},
      {{"--style=fusion"}, UsageRequestType::None},
      {{"--send", "SOLVE", "--copy", "2", "--timeout", "5"}, UsageRequestType::None},
      {{"--copy", "2"}, UsageRequestType::Unknown},
      {{"--send", "SOLVE", "-h"}, UsageRequestType::Help},
      // A single dash or a bare "--" is no option of ours.
      {{"-x.zov"}, UsageRequestType::None},
      {{"--"}, UsageRequestType::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.params));
    EXPECT_EQ(CommandLineUsageRequest(c.params), c.want);
  }
}
