// The library manager dialog: the check list of the list file and its OK.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <string>

#include "core/Folders.h"
#include "platform/FileNames.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "windows/ui/TLibMangDlg.h"

namespace {

// Writes a list file with an ordinary library and one under ZOV_SYSTEM, opens the manager on it
// and reads the file back after OK. Each line holds a path and Y or N, which become a row and its
// tick. The two folder globals are put back by hand at the end, as there is no fixture.
TEST(LibMangDlgTest, TicksFollowTheFileAndOkWritesThem) {
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  const std::string heldProgram = ProgramFolder, heldWorking = WorkingFolder;
  ProgramFolder = NameFromNative(program.Root());
  WorkingFolder = ProgramFolder;
  const std::string list = config.Write("config/zov/USERLIB/LibraryManager.txt",
                                        "/L/B.LIB N\r\n/L/ZOV_SYSTEM/S.DLF Y\r\n");
  {
    TLibMangDlg dlg;
    ASSERT_EQ(dlg.ListBox->count(), 2);
    EXPECT_EQ(dlg.ListBox->item(0)->text(), "/L/B.LIB");
    EXPECT_EQ(dlg.ListBox->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dlg.HelpBtn->isEnabled());
    dlg.NoneButton->click();
    EXPECT_EQ(dlg.ListBox->currentRow(), 0);  // the choice outlives the ticks
    EXPECT_EQ(dlg.ListBox->item(1)->checkState(), Qt::Checked);  // the system folder's stays
    EXPECT_FALSE(dlg.ListBox->item(1)->flags() & Qt::ItemIsEnabled);
    // None left this row unticked, so the new tick is what turns its N into Y in the file.
    dlg.ListBox->item(0)->setCheckState(Qt::Checked);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(ReadFileText(list), "/L/B.LIB Y\r\n/L/ZOV_SYSTEM/S.DLF Y\r\n");
  // Neither opening nor saving may have raised a message.
  EXPECT_TRUE(ui.texts.empty());
  ProgramFolder = heldProgram;
  WorkingFolder = heldWorking;
}

}  // namespace
