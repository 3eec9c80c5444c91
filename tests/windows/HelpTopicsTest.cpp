/*
 * Turns help requests, a file name with a routine name and optional flags, into outcomes that say
 * what to open or which lines to show. SetupHelp picks the kind of outcome; for compiled help its
 * File and Topic then go to HtmlHelpPage, which finds the page in a plain folder beside the .CHM
 * name. The inputs are small files in a temporary folder, so expected results follow from the text
 * in each test.
 */
#include "windows/HelpTopics.h"

#include <gtest/gtest.h>

#include <string>

#include "core/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

// The copy of the global LibraryFolders is taken while the fixture is constructed, before a test
// body runs, so TearDown puts back the list as it was.
class HelpTopicsTest : public ::testing::Test {
 protected:
  void TearDown() override { LibraryFolders = heldFolders_; }
  TempFolder temp;
  std::vector<std::string> heldFolders_ = LibraryFolders;
};

TEST_F(HelpTopicsTest, CompiledHelpTopicsComeFromTheHtmlFolder) {
  temp.Write("P/index.html", "<html>index</html>");
  temp.Write("P/contexts.txt", "7\tintro.html\n120\tpumps.html#curve\n");
  temp.Write("P/pumps.html", "<html>pumps</html>");
  const std::string chm = temp.Path("P.CHM");
  HelpOutcome out = SetupHelp(HelpRequest{chm + "@120", "PUMP"});
  EXPECT_EQ(out.What, HelpOutcome::HtmlHelp);
  EXPECT_TRUE(out.isWindowsHLP);
  EXPECT_EQ(out.Topic, 120);
  EXPECT_EQ(out.File, chm);
  EXPECT_EQ(HtmlHelpPage(out.File, out.Topic), temp.Path("P/pumps.html#curve"));
  EXPECT_EQ(HtmlHelpPage(chm, 0), temp.Path("P/index.html"));
  // 55 is not in contexts.txt, so it falls back to the index page just as topic 0 does.
  EXPECT_EQ(HtmlHelpPage(chm, 55), temp.Path("P/index.html"));
  EXPECT_EQ(HtmlHelpPage(temp.Path("Q.CHM"), 7), "");
  // Without a number: the context file beside it, else the default topic.
  temp.Write("P.CTX", "3 Other routine\n42 PUMP curve\n");
  EXPECT_EQ(SetupHelp(HelpRequest{chm, "PUMP"}).Topic, 42);
  EXPECT_EQ(SetupHelp(HelpRequest{chm, "FAN"}).Topic, 0);
  // A suffix that is no number gives topic 0, even though P.CTX lists PUMP as 42.
  EXPECT_EQ(SetupHelp(HelpRequest{chm + "@x1", "PUMP"}).Topic, 0);
}

TEST_F(HelpTopicsTest, WebPagesGoToTheBrowserOnlyFromTheirFirstFiveLines) {
  const std::string early = temp.Write("early.txt", "a\nb\n   <hTmL>\nd\n");
  HelpOutcome out = SetupHelp(HelpRequest{early, "X"});
  EXPECT_EQ(out.What, HelpOutcome::OpenDocument);
  EXPECT_TRUE(out.Browser);
  EXPECT_TRUE(out.isWindowsHLP);
  EXPECT_EQ(out.File, early);
  const std::string late = temp.Write("late.txt", "a\nb\nc\nd\ne\n<HTML>\n");
  out = SetupHelp(HelpRequest{late, "NEWFEATURES"});
  EXPECT_EQ(out.What, HelpOutcome::Text);
  EXPECT_FALSE(out.isWindowsHLP);
  EXPECT_EQ(out.Caption, "ZOV New Features List");
  ASSERT_GE(out.Lines.size(), 7u);
  // One line precedes the file's own text, so its sixth line has index 6.
  EXPECT_EQ(out.Lines[6], "<HTML>");
  EXPECT_EQ(out.Lines.back(), " ");
}

TEST_F(HelpTopicsTest, LibraryHelpBlocksAndMissingFiles) {
  const std::string lib = temp.Write("lib.txt",
                                     "x = 1\n  {$PUMPCURVE gives the head\nof a pump.\nfor a flow\n"
                                     "ends here} y = 2\n{$FAN}\n");
  HelpRequest r{lib, "PUMP", true};
  HelpOutcome out = SetupHelp(r);
  EXPECT_EQ(out.Caption, "Help for PUMP");
  // The name matches as a prefix: PUMP is cut from PUMPCURVE and CURVE stays. Later lines gain a
  // blank at the end, or two after a full stop, and the text behind the closing brace is dropped.
  EXPECT_EQ(out.Lines, (std::vector<std::string>{" ", "CURVE gives the head", "of a pump.  ", "for a flow ", "ends here "}));
  r.FuncName = "VALVE";
  EXPECT_EQ(SetupHelp(r).Lines.back(), "Help has not been provided for VALVE.");
  r.FileName = temp.Path("missing.txt");
  out = SetupHelp(r);
  ASSERT_EQ(out.Lines.size(), 1u);
  EXPECT_EQ(out.Lines[0], "Help information is not available for VALVE in file " + r.FileName + ".  (Error 2)");
  // A folder is no help file.
  r.FileName = temp.MakeFolder("dir.txt");
  EXPECT_EQ(SetupHelp(r).Lines[0].rfind("Help information is not available for VALVE", 0), 0u);
  // A WinHelp file cannot be shown here.
  r.FileName = temp.Write("old.hlp", "?_xxxx");
  EXPECT_EQ(SetupHelp(r).Lines[0].rfind("Help information is not available for VALVE", 0), 0u);
}

TEST_F(HelpTopicsTest, ListingScrollsToTheSearchText) {
  std::string big;
  for (int i = 1; i <= 20000; ++i) big += "line " + std::to_string(i) + "\n";
  big += "the Target is here\n";
  const std::string lib = temp.Write("big.lib", big);
  HelpRequest r{lib, "BIG", false, true, "target"};
  HelpOutcome out = SetupHelp(r);
  EXPECT_EQ(out.Caption, "Listing of BIG");
  EXPECT_GT(big.size(), 131072u);
  ASSERT_EQ(out.Lines.size(), 20001u);
  // The match ignores case and counts lines from 1: 20000 numbered lines, then the one with
  // "Target".
  EXPECT_EQ(out.ScrollLines, 20001);
}

TEST_F(HelpTopicsTest, ContextFilesOfEveryLineEnd) {
  int k = 0;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string e = end, name = "H" + std::to_string(k++);
    temp.Write(name + "/index.html", "<html>index</html>");
    temp.Write(name + "/contexts.txt", "7\tintro.html" + e + "120\tpumps.html#curve" + e);
    // The doubled line end puts an empty line between the entries, which must not hide the 42
    // after it.
    temp.Write(name + ".CTX", "3 Other routine" + e + e + "42 PUMP curve" + e);
    const std::string chm = temp.Path(name + ".CHM");
    EXPECT_EQ(ContextTopicNumber(chm, "PUMP"), 42);
    EXPECT_EQ(HtmlHelpPage(chm, 120), temp.Path(name + "/pumps.html#curve"));
    EXPECT_EQ(HtmlHelpPage(chm, 7), temp.Path(name + "/intro.html"));
  }
}

}  // namespace
