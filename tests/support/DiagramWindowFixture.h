// The running program with an empty main diagram in its window, 700 x 480,
// the tool bar moved out of the way of the points the tests click; the
// diagram and its undo copy are emptied again afterwards.
#pragma once

#include <QMdiSubWindow>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/TDiagramForm.h"

class OpenDiagramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    if (HasFatalFailure()) return;
    DiagramLists.Clear();
    DisposeBackup(DiagramBackup);
    diagramForm = MainDiagramForm();
    ASSERT_NE(diagramForm, nullptr);
    main->RunMenuCommand("DiagramWindow1");
    ActiveChildWindow = diagramForm;
    diagramForm->SubWindow()->resize(700, 480);
    diagramForm->ToolBar()->move(600, 15);
  }
  void TearDown() override {
    DiagramLists.Clear();
    DisposeBackup(DiagramBackup);
    RunningProgramTest::TearDown();
  }

  // A graphic object of the window windowNo, black on white.
  PlotObjectRec& AddObject(PlotObjecttype type, SmallRect r, Integer windowNo = 0) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    o->LineNo = 1;
    o->AspectRatio = 1;
    o->WindowNo = static_cast<SmallInt>(windowNo);
    DiagramLists.ObjectList.push_back(std::move(o));
    return *DiagramLists.ObjectList.back();
  }

  // A check box at (40, 160), 120 x 20, that runs its lines on change.
  TmyCheckBox& AddCheckBox(const char* caption, bool checked, std::vector<std::string> whenChecked,
                           std::vector<std::string> whenNotChecked) {
    auto box = std::make_unique<TmyCheckBox>();
    box->Caption = caption;
    box->Checked = checked;
    box->DoWhenChecked = std::move(whenChecked);
    box->DowhenNotChecked = std::move(whenNotChecked);
    box->ExecuteonChange = true;
    box->HoldLeft = 40;
    box->HoldTop = 160;
    box->Width = 120;
    box->Height = 20;
    DiagramLists.CheckButtonList.push_back(std::move(box));
    return *DiagramLists.CheckButtonList.back();
  }

  // A button at (left, top), 90 x 25.
  TPlotButton& AddDiagramButton(TButtonType type, const char* caption, Integer left, Integer top) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = type;
    b->Caption = caption;
    b->Left = b->HoldLeft = left;
    b->Top = b->HoldTop = top;
    b->Width = 90;
    b->Height = 25;
    DiagramLists.ButtonList.push_back(std::move(b));
    return *DiagramLists.ButtonList.back();
  }

  TDiagramForm* diagramForm = nullptr;
};
