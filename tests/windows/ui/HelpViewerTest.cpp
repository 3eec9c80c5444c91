// Help texts: compiled-help topics in the help viewer from an HTML folder,
// web pages handed to the browser, text files and library help blocks in the
// help window, and the program's own help by context number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextDocument>
#include <string>
#include <vector>

#include "core/Folders.h"
#include "core/SystemFiles.h"
#include "support/TempFolder.h"
#include "uikit/HelpViewer.h"
#include "uikit/TGForm.h"
#include "windows/ui/TAddHelpDlg.h"

namespace {

// Sets up folder P with pages and a table from context numbers to pages, and replaces the external
// opener with one that records each URL, so no browser starts. Setting openerWorks to false makes
// the opener report failure.
class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetExternalOpener([this](const QUrl& url) {
      opened.push_back(url);
      return openerWorks;
    });
    temp.Write("P/index.html", "<html><head><title>Contents</title></head><body>index</body></html>");
    temp.Write("P/contexts.txt", "5\tstart.html\n120\tpumps.html#curve\n");
    temp.Write("P/pumps.html",
               "<html><head><title>Pumps</title></head><body><h1>Pumps</h1><p>A pump raises the head.</p>"
               "<a name=\"curve\"></a><p>The curve.</p><a href=\"https://example.org/x\">more</a></body></html>");
  }
  void TearDown() override {
    // The opener captures this, so it must be removed before the fixture is destroyed.
    SetExternalOpener({});
    if (LastHelpViewer()) LastHelpViewer()->close();
    QApplication::processEvents();
    ProgramFolder = heldProgramFolder;
    LibraryFolders = heldFolders;
  }

  TempFolder temp;
  std::vector<QUrl> opened;
  bool openerWorks = true;
  // A new fixture is built for each test, so these initialisers save the global folders before the
  // test can change them; TearDown puts them back.
  std::string heldProgramFolder = ProgramFolder;
  std::vector<std::string> heldFolders = LibraryFolders;
};

TEST_F(HelpViewerTest, CompiledHelpTopicOpensInTheViewer) {
  TAddHelpDlg dlg;
  // There is no file P.CHM, only the folder P beside where it would be. The number after @ is
  // looked up in P/contexts.txt: 120 gives pumps.html#curve, hence the page and the fragment
  // checked below.
  dlg.FileName = temp.Path("P.CHM") + "@120";
  dlg.FuncName = "PUMP";
  dlg.SetupWindow();
  EXPECT_TRUE(dlg.isWindowsHLP);
  THelpViewer* viewer = LastHelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->source().toLocalFile().toStdString(), temp.Path("P/pumps.html"));
  EXPECT_EQ(viewer->source().fragment(), "curve");
  EXPECT_TRUE(viewer->toPlainText().contains("A pump raises the head."));
  EXPECT_EQ(viewer->windowTitle(), "Pumps");
  viewer->resize(520, 260);
  EXPECT_TRUE(viewer->grab().toImage().save("/tmp/help-viewer.png"));
  // Web links go to the browser, never into the viewer.
  viewer->setSource(QUrl("https://example.org/x"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/x");
  EXPECT_EQ(viewer->source().toLocalFile().toStdString(), temp.Path("P/pumps.html"));

  // The program's help by context number; a new request replaces the viewer.
  ProgramFolder = temp.Root();
  temp.Write("help/index.html", "<html>program help</html>");
  temp.Write("help/contexts.txt", "5\tsolve.html\n");
  temp.Write("help/solve.html", "<html>Solving</html>");
  // Context 5 is in both tables: P/contexts.txt gives start.html, help/contexts.txt gives
  // solve.html. Getting solve.html shows that the table below ProgramFolder was used.
  ShowHelpContext(5);
  QApplication::processEvents();
  ASSERT_NE(LastHelpViewer(), nullptr);
  EXPECT_NE(LastHelpViewer(), viewer);
  EXPECT_EQ(LastHelpViewer()->source().toLocalFile().toStdString(), temp.Path("help/solve.html"));
}

TEST_F(HelpViewerTest, WebPagesGoToTheBrowserAndTextsToTheWindow) {
  TAddHelpDlg dlg;
  // The tag on the third line is enough to treat a .txt file as a web page. In late.txt below it
  // comes on the sixth line, and the file is shown as plain text with the tag visible.
  dlg.FileName = temp.Write("page.txt", "one\ntwo\n <html>\n");
  dlg.FuncName = "X";
  dlg.SetupWindow();
  EXPECT_TRUE(dlg.isWindowsHLP);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), dlg.FileName);

  dlg.FileName = temp.Write("late.txt", "1\n2\n3\n4\n5\n<html>\n");
  dlg.SetupWindow();
  EXPECT_FALSE(dlg.isWindowsHLP);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(dlg.windowTitle(), "Help for X");
  EXPECT_TRUE(dlg.HelpMemo->toPlainText().contains("<html>"));

  // A compiled-help file without its folder goes to the desktop; when that
  // fails too, the window says so.
  dlg.FileName = temp.Write("Q.chm", "binary");
  dlg.SetupWindow();
  EXPECT_TRUE(dlg.isWindowsHLP);
  EXPECT_EQ(opened.back().toLocalFile().toStdString(), dlg.FileName);
  // The same file again, now with the opener reporting failure: the window falls back to its own
  // message and isWindowsHLP turns false.
  openerWorks = false;
  dlg.SetupWindow();
  EXPECT_FALSE(dlg.isWindowsHLP);
  EXPECT_EQ(dlg.HelpMemo->toPlainText().toStdString(),
            "Help information is not available for X in file " + dlg.FileName + ".");
}

TEST_F(HelpViewerTest, LibraryBlockAndOwnText) {
  TAddHelpDlg dlg;
  dlg.FileName = temp.Write("lib.lib", "{$FAN moves air.\nat a speed}\n");
  dlg.FuncName = "FAN";
  dlg.LibFile = true;
  dlg.SetupWindow();
  EXPECT_FALSE(dlg.isWindowsHLP);
  // The braces and the $FAN marker are gone from the text: a blank and a line break stand before
  // it, and a blank takes the place of the closing brace.
  EXPECT_EQ(dlg.HelpMemo->toPlainText().toStdString(), " \n moves air.\nat a speed ");
  dlg.HelpMemo->setPlainText("Copper\nk = 401");
  // With this name no file is read: SetupWindow keeps the text already in the memo and only sets
  // the title, so the text must be put in first.
  dlg.FileName = "SLREFERENCE";
  dlg.FuncName = "COPPER";
  dlg.SetupWindow();
  EXPECT_EQ(dlg.windowTitle(), "Reference Information for COPPER");
  EXPECT_EQ(dlg.HelpMemo->toPlainText(), "Copper\nk = 401");
}

}  // namespace
