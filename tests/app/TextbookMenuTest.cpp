// Textbook menus: the book's menu from a .TXB file, its problem index, the
// problem's document and help, and the choice of book at start-up.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <string>

#include "support/RunningProgramFixture.h"
#include "app/TAboutBox.h"
#include "app/TextbookDialogs.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "documents/ModelDocument.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "uikit/HelpViewer.h"

namespace {

// The title, the format number and four heading lines come first, then the menu. One > starts a
// menu item and >> an item of its submenu; the lines below are problems, with name, document, help
// file and figure each closed by a bar. The later fields may be left out, as for Fan. The last
// line has no bars on purpose, for the error case.
const char* BookText =
    "Thermal Systems\r\n"
    "1\r\n"
    "Problems of Thermal Systems\r\n"
    "Second edition\r\n"
    "http://example.org/book\r\n"
    "\r\n"
    ">Chapter 1\r\n"
    ">>Problem 1-1\r\n"
    "Pump head|..\\EXAMPLES\\P1.ZOV|p1.txt|\r\n"
    "Missing one|nowhere.zov|none.txt|fig1.png|\r\n"
    ">>Problem 1-2\r\n"
    "Fan|fan.zov|\r\n"
    ">Chapter 2\r\n"
    "Good|fan.zov|\r\n"
    "broken line\r\n";

// Gives each test an empty choice of books in the running program and points the working folder at
// the temporary folder.
class TextbookMenuTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    heldWorking_ = WorkingFolder;
    WorkingFolder = temp.Root();
    // Links are answered here as if opened, so a test never starts a browser.
    SetExternalOpener([](const QUrl&) { return true; });
  }
  void TearDown() override {
    SetExternalOpener({});
    TextBookFileName.clear();
    TextBookFiles.clear();
    WorkingFolder = heldWorking_;
    RunningProgramTest::TearDown();
  }
  // Asked for anew each time, because loading a book replaces the menu or leaves none; a pointer
  // kept from before a load must not be used again.
  QMenu* Book() const { return main->BookMenu; }
  QMenu* Help() const { return main->findChild<QMenu*>("Help1"); }
  // Chooses problem row of the index dialog and presses OK.
  void ChooseProblem(int row) {
    // The dialog opens only after this function has returned, so the row is captured by value. It
    // must be called before the menu click that opens the index.
    dialogs.Expect("IndexDlg", [row](QDialog& d) {
      auto& index = static_cast<TIndexDlg&>(d);
      index.theList->setCurrentRow(row);
      index.OKBtnClick();
      return int(QDialog::Accepted);
    });
  }

 private:
  std::string heldWorking_;
};

TEST_F(TextbookMenuTest, BookMenuItemsSubmenusTagsAndFormat) {
  TextBookFileName = temp.Write("books/THERMAL.TXB", BookText);
  main->AddTextBookMenu();
  QMenu* book = Book();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->title(), "Thermal Systems");
  EXPECT_EQ(main->menuBar()->actions().back(), book->menuAction());
  const QList<QAction*> items = book->actions();
  ASSERT_EQ(items.size(), 2);
  // Chapter 1 only opens its submenu of two problems.
  ASSERT_NE(items[0]->menu(), nullptr);
  EXPECT_EQ(items[0]->text(), "Chapter 1");
  const QList<QAction*> sub = items[0]->menu()->actions();
  ASSERT_EQ(sub.size(), 2);
  EXPECT_EQ(sub[0]->text(), "Problem 1-1");
  EXPECT_EQ(sub[1]->text(), "Problem 1-2");
  EXPECT_EQ(items[1]->text(), "Chapter 2");
  EXPECT_EQ(items[1]->menu(), nullptr);
  // The tags number the menu lines in file order, chapters and submenu items alike: Chapter 1 is
  // 1, its two problems are 2 and 3, Chapter 2 is 4. TextBookItemClick and TIndexDlg take these
  // numbers.
  EXPECT_EQ(items[0]->property("Tag").toInt(), 1);
  EXPECT_EQ(sub[0]->property("Tag").toInt(), 2);
  EXPECT_EQ(sub[1]->property("Tag").toInt(), 3);
  EXPECT_EQ(items[1]->property("Tag").toInt(), 4);

  // Another format: message 394, and the old book's menu is gone.
  TextBookFileName = temp.Write("books/OTHER.TXB", "Other\r\n2\r\n");
  main->AddTextBookMenu();
  EXPECT_EQ(Book(), nullptr);
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text, "Incorrect textbook file format.");
  EXPECT_EQ(ui.dialogs.back().type, AlertDialogType::Error);

  // File > Load Textbook: the chosen file's menu.
  dialogs.FileNames = {QString::fromStdString(temp.Path("books/THERMAL.TXB"))};
  main->RunMenuCommand("LoadTextbook1");
  ASSERT_NE(Book(), nullptr);
  EXPECT_EQ(Book()->title(), "Thermal Systems");
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].Title, "Load Textbook (.TXB) File");
}

TEST_F(TextbookMenuTest, ProblemsOpenTheirDocumentsAndHelp) {
  TextBookFileName = temp.Write("books/THERMAL.TXB", BookText);
  temp.Write("books/p1.txt", "How to size the pump.\n");
  // Written in other letter case than the textbook names it.
  temp.MakeFolder("examples");
  // Two different texts tell the documents apart later: "head = 12" is in the problem's file,
  // "mine = 1" only in the editor.
  equations->Editor->SetPlainText("head = 12");
  ASSERT_TRUE(SaveModelDocument(temp.Path("examples/p1.zov"), false));
  equations->Editor->SetPlainText("mine = 1");
  main->FileName = temp.Path("mine.zov");
  // Marks the current document as changed, the state in which a save question could come up.
  DocumentUnchanged = false;
  main->AddTextBookMenu();

  // A problem whose document is missing: message 374, the current document
  // and its name stay, and nothing asked to save it.
  ChooseProblem(1);
  // Tag 2 is Problem 1-1, and row 1 of its index is "Missing one". Exactly one message may follow,
  // so a save question would show up as a second one.
  main->TextBookItemClick(2);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  // The document's name is taken relative to the folder of the textbook, not to the working
  // folder.
  EXPECT_EQ(ui.dialogs[0].text, "File " + temp.Path("books/nowhere.zov") + " was not found.");
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_EQ(equations->Editor->PlainText(), "mine = 1");
  EXPECT_EQ(main->FileName, temp.Path("mine.zov"));
  EXPECT_FALSE(DocumentUnchanged);

  // "..\EXAMPLES\P1.ZOV" is found below the working folder.
  DocumentUnchanged = true;
  ui.dialogs.clear();
  ChooseProblem(0);
  // OK shows the chosen problem's help first.
  dialogs.Expect("AddHelpDlg", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Help for Pump head");
    return int(QDialog::Accepted);
  });
  main->TextBookItemClick(2);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(ui.dialogs.empty()) << ui.dialogs[0].text;
  EXPECT_EQ(equations->Editor->PlainText(), "head = 12");
  // The name is compared in its native spelling, since the textbook writes it with backslashes and
  // capitals while the file on disk is examples/p1.zov.
  EXPECT_EQ(NativeSpelling(main->FileName), temp.Path("examples/p1.zov"));
  // Its help file joins the Help menu after the fixed items.
  const QList<QAction*> help = Help()->actions();
  // Ten fixed items, then a separator at 10 and the problem's item at 11. Loading the book again
  // must bring the count back to ten.
  ASSERT_EQ(help.size(), 12);
  EXPECT_TRUE(help[10]->isSeparator());
  EXPECT_EQ(help[11]->text(), "Help for Pump head");
  // Choosing the item opens the help a second time, which needs an answer of its own.
  dialogs.Expect("AddHelpDlg", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Help for Pump head");
    return int(QDialog::Accepted);
  });
  help[11]->trigger();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // Loading the book again removes the problem's Help item.
  main->AddTextBookMenu();
  EXPECT_EQ(Help()->actions().size(), 10);
}

TEST_F(TextbookMenuTest, IndexDialogListsAChapter) {
  TextBookFileName = temp.Write("books/THERMAL.TXB", BookText);
  temp.Write("books/p1.txt", "help");
  // The figure is made larger than the space for it. Scaling 1000 by 500 down to a width of 420
  // keeps the proportions and gives a height of 210.
  QImage figure(1000, 500, QImage::Format_RGB32);
  figure.fill(Qt::green);
  ASSERT_TRUE(figure.save(QString::fromStdString(temp.Path("books/fig1.png"))));
  {
    TIndexDlg index(TextBookFileName, 2, main.get());
    EXPECT_EQ(index.windowTitle(), "Select Problem");
    EXPECT_EQ(index.HelpContext, 192);
    EXPECT_EQ(index.Label1->text(), "Problems of Thermal Systems");
    EXPECT_TRUE(index.Label3->text().contains("href=\"http://example.org/book\""));
    ASSERT_EQ(index.theList->count(), 2);
    // With two problems nothing is selected at first, so OK waits for a choice.
    EXPECT_FALSE(index.OKBtn->isEnabled());
    index.theList->setCurrentRow(0);
    EXPECT_TRUE(index.OKBtn->isEnabled());
    EXPECT_TRUE(index.HelpBtn->isEnabled());
    EXPECT_EQ(index.HlpFile, temp.Path("books/") + "p1.txt");
    EXPECT_TRUE(index.Figure->isHidden());
    index.theList->setCurrentRow(1);
    // The second problem names none.txt, which was not written, so Help is disabled; the first has
    // p1.txt beside the textbook.
    EXPECT_FALSE(index.HelpBtn->isEnabled());
    // Its figure, beside the textbook, shows under the list, scaled to fit.
    EXPECT_FALSE(index.Figure->isHidden());
    EXPECT_EQ(index.Figure->pixmap().size(), QSize(420, 210));
    // The colour shows that the file's own picture is displayed and not an empty pixmap of the
    // right size.
    EXPECT_EQ(index.Figure->pixmap().toImage().pixelColor(10, 10), QColor(Qt::green));
    index.theList->setCurrentRow(0);
    EXPECT_TRUE(index.Figure->isHidden());
    EXPECT_TRUE(index.grab().toImage().save("/tmp/zov-select-problem.png"));
  }
  // A single problem is selected at once.
  TIndexDlg single(TextBookFileName, 3, main.get());
  ASSERT_EQ(single.theList->count(), 1);
  EXPECT_TRUE(single.OKBtn->isEnabled());
  EXPECT_TRUE(ui.dialogs.empty());
  // A line without its bars: message 421, the problems before it stay.
  TIndexDlg broken(TextBookFileName, 4, main.get());
  EXPECT_EQ(broken.theList->count(), 1);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Error in file " + TextBookFileName + ".");
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
}

TEST_F(TextbookMenuTest, StartBoxAsksWhichOfSeveralBooks) {
  // The four empty lines stand for the heading lines, which have to be there even without text so
  // that the menu starts at the right place.
  const std::string first = temp.Write("lib/a/FIRST.TXB", "First book\r\n1\r\n\r\n\r\n\r\n\r\n>One\r\n");
  const std::string second = temp.Write("lib/b/SECOND.TXB", "Second book\r\n1\r\n\r\n\r\n\r\n\r\n>Two\r\n");
  TextBookFiles = {first, second};
  // The current book decides which row is selected when the question opens, here row 1. The script
  // then picks the other one, so the result cannot come from the preselection.
  TextBookFileName = second;
  dialogs.Expect("SelTXB", [](QDialog& d) {
    auto& choose = static_cast<TSelTXB&>(d);
    EXPECT_EQ(choose.windowTitle(), "Select .TXB file");
    EXPECT_EQ(choose.ListBox1->count(), 2);
    EXPECT_EQ(choose.ListBox1->item(0)->text(), "FIRST");
    EXPECT_EQ(choose.ListBox1->currentRow(), 1);
    choose.ListBox1->setCurrentRow(0);
    return int(QDialog::Accepted);
  });
  {
    TAboutBox box(main.get());
    // The question is asked while the start box closes, so FormDestroy is called directly.
    // Afterwards the chosen file is the current book and the list of found books is empty.
    box.FormDestroy();
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_NE(Book(), nullptr);
  EXPECT_EQ(Book()->title(), "First book");
  EXPECT_EQ(TextBookFileName, first);
  EXPECT_TRUE(TextBookFiles.empty());

  // Cancel leaves no book; a single book found loads without a question.
  TextBookFiles = {first, second};
  dialogs.Expect("SelTXB", [](QDialog&) { return int(QDialog::Rejected); });
  TAboutBox(main.get()).FormDestroy();
  // Cancelling also removes the menu of the book loaded before.
  EXPECT_EQ(Book(), nullptr);
  TextBookFiles = {second};
  TextBookFileName = second;
  // No answer is scripted, because a single book must load without the selection dialog.
  TAboutBox(main.get()).FormDestroy();
  ASSERT_NE(Book(), nullptr);
  EXPECT_EQ(Book()->title(), "Second book");
}

}  // namespace
