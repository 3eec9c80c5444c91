// The information window of one solid or liquid table.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <string>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableFiles.h"
#include "tables/TableStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "windows/ui/TSolidLiquidInfoDlg.h"

namespace {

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
    EXPECT_EQ(dlg.myGrid->item(0, 2)->text(), "26.85");
    EXPECT_EQ(dlg.myGrid->item(1, 1)->text(), "Viscosity");
    EXPECT_EQ(dlg.myGrid->horizontalHeaderItem(2)->text(), "Lower Limit\n[C]");
  }
  {
    TSolidLiquidInfoDlg dlg;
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

}  // namespace
