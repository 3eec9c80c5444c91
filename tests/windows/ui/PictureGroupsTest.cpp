// The picture groups of the function information window: offered where the
// library tree holds catalogues, browsed entry by entry.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <string>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "platform/FileNames.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TFuncInfoDlg.h"

namespace {

// Writes catalogue files into a temporary library tree and checks which picture groups the
// function information window offers and what it shows for each entry. A catalogue chosen in the
// first box fills the section box, and the scroll bar then steps through the entries of the
// section. Catalogues must be written before the window is constructed, because the group buttons
// are enabled or disabled by then. The fixture moves both folder globals to the temporary tree and
// restores them afterwards.
class PictureGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    heldProgram_ = ProgramFolder;
    heldWorking_ = WorkingFolder;
    ProgramFolder = NameFromNative(program.Root());
    WorkingFolder = ProgramFolder;
  }
  void TearDown() override {
    ProgramFolder = heldProgram_;
    WorkingFolder = heldWorking_;
    DisposeAllModelRecords();
    ClearErrorState();
  }
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string heldProgram_, heldWorking_;
};

// The buttons are read straight after construction, without showing or activating the window.
TEST_F(PictureGroupsTest, NoCataloguesNoGroups) {
  TFuncInfoDlg dlg;
  EXPECT_FALSE(dlg.HeatTransferRB->isEnabled());
  EXPECT_FALSE(dlg.MachineDesignRB->isEnabled());
  EXPECT_FALSE(dlg.UserRB->isEnabled());
}

TEST_F(PictureGroupsTest, EntriesWithTheirPicturesAndExamples) {
  const std::string dir = program.MakeFolder("USERLIB/Heat");
  // One picture is larger than the space for it and one narrower, so that both the scaling and the
  // centring are exercised below.
  ASSERT_TRUE(QImage(300, 200, QImage::Format_RGB32).save(QString::fromStdString(dir + "/wide.bmp")));
  ASSERT_TRUE(QImage(120, 160, QImage::Format_RGB32).save(QString::fromStdString(dir + "/tall.bmp")));
  // In this catalogue the second line is -1, where the value tables below have 1. Four text lines
  // follow for the ID labels, then sections opened by ">" and entries split by "|": title,
  // library, help file, picture and example.
  program.Write("USERLIB/Heat/Conduction.TOC",
                "Conduction\r\n-1\r\nShape factors\r\nA\r\nB\r\nno link\r\n"
                ">Walls\r\n"
                "Wall|COND.LIB|COND.HTM|wide.bmp|R=Wall(L)\r\n"
                "Slab|COND.LIB|COND.HTM|tall.bmp|R=Slab(L)\r\n"
                ">--\r\n"
                ">Pipes\r\n"
                "Pipe|COND.LIB|COND.HTM|missing.bmp|R=Pipe(D)\r\n");
  program.Write("USERLIB/Heat/Empty.TOC", "E\r\n-1\r\na\r\nb\r\nc\r\nd\r\n");
  program.Write("USERLIB/Heat/RValues.TOC", "Rvalue\r\n1\r\n");     // a value table
  program.Write("USERLIB/Heat/Emissivity.TOC", "Emissivity\r\n1\r\n");

  TFuncInfoDlg dlg;
  dlg.show();
  ASSERT_TRUE(dlg.HeatTransferRB->isEnabled());
  EXPECT_FALSE(dlg.MachineDesignRB->isEnabled());
  dlg.HeatTransferRB->click();
  // One item per catalogue file in the Heat folder, in alphabetical order: Conduction, Emissivity,
  // Empty, RValues.
  ASSERT_EQ(dlg.PicLibBox->count(), 4);
  EXPECT_EQ(dlg.PicLibBox->itemText(0), "Conduction");
  EXPECT_EQ(dlg.ID[0]->text(), "Shape factors");
  // The fourth text line, "no link", names no program and its label stays empty; the next test
  // puts a path there and gets a link.
  EXPECT_TRUE(dlg.ID[3]->text().isEmpty());
  EXPECT_EQ(dlg.PicGroup->title(), "Wall");
  // The 300 by 200 picture is shrunk by 0.71 in both directions, which gives 213 by 142 and keeps
  // its proportions.
  EXPECT_EQ(dlg.PicLibImage->geometry(), QRect(8, 28, 213, 142));
  // COND.LIB is not loaded, so this notice takes the place of the entry's own example, R=Wall(L).
  EXPECT_EQ(dlg.Example->text(), "****  This function has not been loaded. ****");
  EXPECT_TRUE(dlg.PicLibScroll->isVisible());
  dlg.PicLibScroll->setValue(1);
  EXPECT_EQ(dlg.PicGroup->title(), "Slab");
  // This one keeps its size and is centred on the same area, fractions dropped: 8 + (213 - 120) /
  // 2 = 54 and 28 + (142 - 160) / 2 = 19.
  EXPECT_EQ(dlg.PicLibImage->geometry(), QRect(54, 19, 120, 160));

  // The separator gives way to the section after it, whose one entry needs no scroll.
  dlg.PicLibSubMenuBox->setCurrentIndex(1);
  dlg.PicLibSubMenuBoxChange();
  EXPECT_EQ(dlg.PicLibSubMenuBox->currentText(), "Pipes");
  // No missing.bmp was written, yet the entry still appears under its title.
  EXPECT_EQ(dlg.PicGroup->title(), "Pipe");
  EXPECT_FALSE(dlg.PicLibScroll->isVisible());

  // A catalogue without entries hides the picture.
  dlg.PicLibBox->setCurrentIndex(2);
  // The first line of that file is "E", so the name offered comes from the file name and not from
  // its contents.
  EXPECT_EQ(dlg.PicLibBox->currentText(), "Empty");
  dlg.PicLibBox1Change();
  EXPECT_FALSE(dlg.PicGroup->isVisible());
  EXPECT_TRUE(dlg.Example->text().isEmpty());

  // A value table shows its grid in place of the picture.
  dlg.PicLibBox->setCurrentIndex(3);
  dlg.PicLibBox1Change();
  EXPECT_TRUE(dlg.GridGroup->isVisible());
  EXPECT_EQ(dlg.GridGroup->title(), "Rvalue");
  EXPECT_FALSE(dlg.PicGroup->isVisible());

  // Back to the lists: the picture controls go.
  dlg.Mathfunctions->click();
  EXPECT_FALSE(dlg.PicLibBox->isVisible());
  EXPECT_FALSE(dlg.GridGroup->isVisible());
}

TEST_F(PictureGroupsTest, InfoIndexAndTheLinkLine) {
  program.MakeFolder("USERLIB/Heat");
  // This catalogue has no ">" line: its one entry directly follows the four text lines.
  program.Write("USERLIB/Heat/Conduction.TOC",
                "Conduction\r\n-1\r\nShape factors\r\nA\r\nB\r\nC:\\nothere\\tool.exe\r\n"
                "Wall|COND.LIB|COND.TXT@25|wide.bmp|R=Wall(L)\r\n");
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  std::vector<std::string> files, names;
  // Two windows are expected, one for the info button and one for the index button, in the order
  // of the clicks below.
  for (int k = 0; k < 2; ++k)
    dialogs.Expect("AddHelpDlg", [&](QDialog& d) {
      auto& help = static_cast<TAddHelpDlg&>(d);
      files.push_back(help.FileName);
      names.push_back(help.FuncName);
      return int(QDialog::Accepted);
    });
  {
    TFuncInfoDlg dlg;
    dlg.show();
    dlg.HeatTransferRB->click();
    EXPECT_TRUE(dlg.HelpPicLib->isVisible());
    EXPECT_FALSE(dlg.IndexLabel->isVisible());  // no state index for a picture entry
    EXPECT_TRUE(dlg.IndexBtn->isVisible());
    dlg.HelpPicLib->click();
    dlg.IndexBtn->click();
    ASSERT_EQ(files.size(), 2u);
    // Just the ends are compared, because the temporary folder in front differs from run to run.
    // The info button keeps the entry's "@25", while the index button opens the same file with
    // "@1".
    EXPECT_EQ(files[0].substr(files[0].size() - 11), "COND.TXT@25");
    EXPECT_EQ(files[1].substr(files[1].size() - 10), "COND.TXT@1");
    EXPECT_EQ(names[0], "Wall");

    // The fourth line is a link: a program that is not there is reported.
    EXPECT_TRUE(dlg.ID[3]->text().contains("tool.exe"));
    ui.texts.clear();
    // The signal is emitted directly in place of a mouse click on the link text.
    emit dlg.ID[3]->linkActivated("#");
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find("was not found"), std::string::npos) << ui.texts[0];
  }
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

}  // namespace
