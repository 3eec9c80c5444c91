// The information window of one solid or liquid table.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <string>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "documents/TableFiles.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TSolidLiquidInfoDlg.h"

namespace {

// Saves a small table as a lookup file, opens the information window by the table's name and
// checks the rows it builds. The window finds the file through the program folder, so that global
// is redirected before saving and restored at the end. One test covers a table that exists and a
// name without a table, the other the height of the grid and the text of the reference sheet.
// There is no fixture, so each test makes its own main block and disposes of the tables itself.
TEST(SolidLiquidInfoDlgTest, RowsOfTheTableOrTheDesignedWindow) {
  TempFolder program{"zov-program-"};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  CreateMainBlock();
  const std::string heldProgram = ProgramFolder;
  const UnitInfoRec heldUnits = ActiveUnitInfo;
  ProgramFolder = NameFromNative(program.Root());
  ActiveUnitInfo = UnitInfoRec();
  const std::string dir = program.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE");
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Oil", 2, 3);
  ASSERT_NE(t, nullptr);
  const char* titles[] = {"T", "rho", "mu"};
  TDataLink* link = t->FirstLink;
  for (int c = 0; c < 3; ++c, link = link->Next) {
    link->Title = titles[c];
    link->Data[0] = c == 0 ? 300 : 1;
    // The viscosity has a value at 300 but none at 400, and the property must still get its row.
    link->Data[1] = c == 0 ? 400 : (c == 1 ? 2 : NotSetValue);
  }
  ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/Oil.LKT"), TableKindLookup, false, false, false, false, false));
  {
    TSolidLiquidInfoDlg dlg;
    dlg.PropertyName = "Oil";
    dlg.FormActivate();
    EXPECT_EQ(dlg.windowTitle(), "Property Information for Oil");
    ASSERT_EQ(dlg.myGrid->rowCount(), 2);
    EXPECT_EQ(dlg.myGrid->item(0, 0)->text(), "Density");
    // The table holds kelvin and the default units show Celsius: 300 - 273.15 = 26.85.
    EXPECT_EQ(dlg.myGrid->item(0, 2)->text(), "26.85");
    EXPECT_EQ(dlg.myGrid->item(1, 1)->text(), "Viscosity");
    EXPECT_EQ(dlg.myGrid->horizontalHeaderItem(2)->text(), "Lower Limit\n[C]");
  }
  {
    TSolidLiquidInfoDlg dlg;
    // No table is called Water, so the window keeps the title and the five rows it was designed
    // with.
    dlg.PropertyName = "Water";
    dlg.FormActivate();
    EXPECT_EQ(dlg.windowTitle(), "Property Information for XXX");
    EXPECT_EQ(dlg.myGrid->rowCount(), 5);
  }
  CloseAllTableStores();
  DisposeLookupFiles(false);
  DisposeAllModelRecords();
  ActiveUnitInfo = heldUnits;
  ProgramFolder = heldProgram;
  ClearErrorState();
}

TEST(SolidLiquidInfoDlgTest, GridSizedToItsRowsAndTheReferenceSheetShownOnce) {
  TempFolder program{"zov-program-"};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  CreateMainBlock();
  const std::string heldProgram = ProgramFolder;
  ProgramFolder = NameFromNative(program.Root());
  const std::string dir = program.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE");
  const char* titles[] = {"T", "k", "rho", "c", "Reference"};
  // Row r of the reference column belongs to column r of the table. Row 0, beside T, is the
  // general source, row 1 is for k, and the empty ones for rho and c add nothing to the sheet.
  const char* references[] = {"Handbook::  page 12", "Survey", "", ""};
  MultipleTableSetup(TableKindLookup, "Steel", 4, 5);
  TDataLink* link = TableStores[TableKindLookup]->FirstDataLink;
  for (int c = 0; c < 5; ++c, link = link->Next) {
    link->Title = titles[c];
    // Cells are numbers, so a text is interned and its number is stored; an empty reference is
    // stored as a value not set.
    for (std::size_t r = 0; r < 4; ++r)
      link->Data[r] = c == 4 ? (references[r][0] ? InternString(references[r]) : NotSetValue) : Extended(300 + r);
    if (c == 4) {
      // Marks the column as text, so that its numbers are taken as interned strings.
      link->isStrVar = true;
      link->LForm.Style = 4;
    }
  }
  ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/Steel.LKT"), TableKindLookup, false, false, false, false, false));
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  QString shown, caption;
  dialogs.Expect("AddHelpDlg", [&](QDialog& d) {
    auto& help = static_cast<TAddHelpDlg&>(d);
    shown = help.HelpMemo->toPlainText();
    caption = help.windowTitle();
    return int(QDialog::Accepted);
  });
  {
    TSolidLiquidInfoDlg dlg;
    dlg.PropertyName = "Steel";
    dlg.FormActivate();
    ASSERT_EQ(dlg.myGrid->rowCount(), 3);  // k, rho, c: the reference column is no property
    // Sizes are given for 96 dots per inch and grow with the screen: at 120 the scale is 1.25,
    // making the header 50 and a row 30.
    const double scale = dlg.logicalDpiY() / 96.0;
    const int header = int(std::lround(40 * scale)), row = int(std::lround(24 * scale));
    // The count of 4 includes the header, leaving three rows with one pixel of grid line each. At
    // 96 dots per inch that is 40 + 3 * 25 + 1 = 116.
    EXPECT_EQ(TSolidLiquidInfoDlg::GridHeight(header, row, 4), header + 3 * (row + 1) + 1);
    // The widget is taller than its contents by its frame, above and below.
    EXPECT_EQ(dlg.myGrid->height(), TSolidLiquidInfoDlg::GridHeight(header, row, 4) + 2 * dlg.myGrid->frameWidth());
    dlg.ReferenceBtn->click();
  }
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(caption, "Reference Information for Steel");
  // The double colon becomes a colon and a line break, and the blanks after it are dropped.
  // "Survey" stands under the heading of the property in its row.
  EXPECT_EQ(shown, "Handbook:\npage 12\n\nReference for Thermal Conductivity data:\nSurvey\n");
  CloseAllTableStores();
  DisposeLookupFiles(false);
  DisposeAllModelRecords();
  ProgramFolder = heldProgram;
  ClearErrorState();
}

}  // namespace
