// The line, box, polyline and group dialogs on a diagram window's objects:
// names and their variables, the angle, the fixed aspect ratio, Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>

#include "support/DiagramWindowFixture.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "uikit/ObjectDialogs.h"

namespace {

// Runs the object dialogs without a user and checks what they leave in the diagram. A test adds an
// object, registers a script under the dialog's name with Script, then calls EditDiagramObject or
// EditDiagramGroup, which opens the dialog and lets the script type and press buttons. The script
// has to be registered before the edit call. Afterwards the test looks at the object, at the
// variables made in MainBlock and at the undo copy.
class DiagramObjectDialogsTest : public OpenDiagramTest {
 protected:
  void TearDown() override {
    // Failures gathered while the dialogs ran surface here, so a test need not ask for them
    // itself.
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    OpenDiagramTest::TearDown();
  }
  // FindVariable is given only a name, so the block is chosen through the global CurrentBlock,
  // which stays on MainBlock afterwards. The tests read 0 as "no such variable".
  static Integer Var(const std::string& name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  // The list holds pointers, so the returned reference survives later additions, but not a clear
  // of ObjectList. A polyline also gets two points, taken from the corners of r.
  PlotObjectRec& Add(PlotObjecttype kind, SmallRect r) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = kind;
    o->theRect = r;
    o->LineNo = 1;
    o->Selected = true;
    if (kind == PPolyLine) {
      o->Pts = {{r.Left, r.Top}, {r.Right, r.Bottom}};
      o->NPts = 2;
      o->SingleArrow = true;
    }
    DiagramLists.ObjectList.push_back(std::move(o));
    return *DiagramLists.ObjectList.back();
  }
  // The cast is unchecked: D must be the class of the dialog that opens under this name.
  template <class D>
  void Script(const char* name, std::function<int(D&)> act) {
    dialogs.Expect(name, [act](QDialog& d) { return act(static_cast<D&>(d)); });
  }
};

TEST_F(DiagramObjectDialogsTest, ALineNamedTankMakesItsVariablesAtItsPlaceAndComesBackNamed) {
  PlotObjectRec& line = Add(PLine, SmallRect{10, 20, 110, 70});
  Script<TPlotLineDlg>("PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Diagram Line Characteristics");
    EXPECT_FALSE(d.NameGB->isHidden());
    // A fixed screen size makes the limit on typed coordinates independent of the machine.
    d.ScreenWidth = 1920;
    d.ScreenHeight = 1080;
    d.NameEdit->setText("a.b");
    d.OKBtnClick();
    // A result of 0 means OK was refused and the dialog is still open, so the script can go on
    // with a valid name.
    EXPECT_EQ(d.result(), 0);
    d.NameEdit->setText("Tank");
    d.StartXE->setText("9999");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramObject(*diagramForm, line));
  // The typed 9999 is held to ten less than the screen width: 1920 - 10 = 1910.
  EXPECT_EQ(line.theRect.Left, 1910);
  // The refused name must not have left variables behind.
  EXPECT_EQ(Var("a.b.X1"), 0);
  for (const char* suffix : {".X1", ".Y1", ".X2", ".Y2", ".Color", ".Hide", ".Linetype"})
    EXPECT_GT(Var(std::string("Tank") + suffix), 0) << suffix;
  EXPECT_EQ(line.VarNo[0], Var("Tank.X1"));
  EXPECT_EQ(line.HideVarNo, Var("Tank.Hide"));
  // The new variable's guess is the line's own right end, which the dialog did not change.
  EXPECT_DOUBLE_EQ(double(MainBlock->Variable[Var("Tank.X2")]->Guess), 110.0);
  EXPECT_TRUE(HasBackup(DiagramBackup));  // OK is undone in one step

  line.Selected = true;
  Script<TPlotLineDlg>("PlotLineDlg", [](TPlotLineDlg& d) {
    EXPECT_EQ(d.NameEdit->text(), "Tank");
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(EditDiagramObject(*diagramForm, line));
}

TEST_F(DiagramObjectDialogsTest, CancelLeavesNothingToUndo) {
  PlotObjectRec& box = Add(PBox, SmallRect{10, 10, 110, 60});
  // A move with the mouse took the undo copy earlier.
  MakeBackup(DiagramLists, DiagramBackup, 0, 700, 480);
  Script<TPlotBoxDlg>("PlotBoxDlg", [](TPlotBoxDlg& d) {
    d.LeftE->setText("300");
    d.CancelBtn->click();
    return d.result();
  });
  EXPECT_FALSE(EditDiagramObject(*diagramForm, box));
  // Cancel drops the earlier copy as well, so Undo has nothing to offer.
  EXPECT_FALSE(HasBackup(DiagramBackup));
  EXPECT_FALSE(diagramForm->CanUndo());
  EXPECT_EQ(box.theRect.Left, 10);
}

TEST_F(DiagramObjectDialogsTest, TheBoxAngleAndFixedAspectRatio) {
  struct Case {
    const char* typed;
    SmallInt before, after;
    bool accepted;
  };
  // Whole turns come off above 360: 725 - 720 = 5, while 360 itself stays. Letters keep the old
  // angle of 17 and an empty field gives 0. A lone minus sign is refused.
  const Case cases[] = {{"725", 0, 5, true},    {"-30", 0, -30, true}, {"abc", 17, 17, true},
                        {"", 17, 0, true},       {"360", 0, 360, true}, {"-", 17, 17, false}};
  for (const Case& c : cases) {
    DiagramLists.ObjectList.clear();
    PlotObjectRec& box = Add(PBox, SmallRect{10, 10, 110, 60});
    box.Angle = c.before;
    Script<TPlotBoxDlg>("PlotBoxDlg", [&c](TPlotBoxDlg& d) {
      d.AngleEdit->setText(c.typed);
      d.OKBtnClick();
      // After a refused OK the dialog would stay open, so the script leaves by Cancel and the edit
      // reports false.
      if (d.result() == 0) d.CancelBtn->click();
      return d.result();
    });
    EXPECT_EQ(EditDiagramObject(*diagramForm, box), c.accepted) << c.typed;
    EXPECT_EQ(box.Angle, c.after) << c.typed;
  }

  DiagramLists.ObjectList.clear();
  PlotObjectRec& box = Add(PBox, SmallRect{0, 0, 100, 50});
  Script<TPlotBoxDlg>("PlotBoxDlg", [](TPlotBoxDlg& d) {
    EXPECT_TRUE(d.AspectCB->isChecked());
    // The handlers are called directly, in the order a user would cause them: entering the size
    // fields comes before the first change.
    d.SizeEnter();
    d.WidthE->setText("300");
    d.WidthEChange();
    // The box is 100 by 50, so a width of 300 gives 150. A width of 0 gives a height of 1, not 0,
    // and the 2 to 1 ratio survives it: 200 gives 100 again.
    EXPECT_EQ(d.HeightE->text(), "150");
    d.WidthE->setText("0");
    d.WidthEChange();
    EXPECT_EQ(d.HeightE->text(), "1");
    d.WidthE->setText("200");
    d.WidthEChange();
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramObject(*diagramForm, box));
  EXPECT_EQ(box.theRect, (SmallRect{0, 0, 200, 100}));
}

TEST_F(DiagramObjectDialogsTest, AGroupPassesHideAndLockedToItsMembers) {
  PlotObjectRec& member = Add(PBox, SmallRect{10, 10, 50, 50});
  auto text = std::make_unique<DiagramTextRec>();
  DiagramTextRec& label = *text;
  DiagramLists.TextList.push_back(std::move(text));
  PlotObjectRec& group = Add(PGroup, SmallRect{10, 10, 50, 50});
  group.HasGroupList = true;
  GroupMemberEntry a, b;
  // An entry points at either an object or a text. Both belong to DiagramLists, and the group only
  // refers to them.
  a.Object = &member;
  b.Text = &label;
  group.GroupMembers = {a, b};
  Script<TDiagGroupDlg>("DiagGroupDlg", [](TDiagGroupDlg& d) {
    d.HideB->setChecked(true);
    d.LockedB->setChecked(true);
    d.NameEdit->setText("Pump");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditDiagramGroup(*diagramForm, group));
  EXPECT_TRUE(member.Hide && member.Locked && label.Hidden && label.Locked);
  EXPECT_FALSE(member.HoldHidden || label.HoldHidden);
  EXPECT_EQ(group.HideVarNo, Var("Pump.hide"));
  EXPECT_EQ(group.VarNo[0], Var("Pump.left"));
  Script<TDiagGroupDlg>("DiagGroupDlg", [](TDiagGroupDlg& d) {
    EXPECT_EQ(d.NameEdit->text(), "Pump");
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(EditDiagramGroup(*diagramForm, group));
}

}  // namespace
