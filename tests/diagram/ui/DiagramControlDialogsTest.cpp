// The check box, radio group and hot area dialogs in the running program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "support/DiagramWindowFixture.h"
#include "core/VariableLookup.h"
#include "diagram/ui/ControlDialogs.h"
#include "diagram/ui/DiagramItemDialogs.h"

namespace {

// Runs the item dialogs by script: a test registers what to do in a dialog, then calls the edit
// function that opens it. The script fills the fields and presses OK or Delete, and the test
// afterwards checks the records in DiagramLists and the variables they refer to. A script has to
// be registered before its dialog opens. Problems noted by the dialog support are checked in
// TearDown, so they fail the test even if its own checks pass.
class DiagramControlDialogsTest : public OpenDiagramTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    OpenDiagramTest::TearDown();
  }
  // Gives 0 for a name that is not known, which the checks below rely on. The current block is set
  // each time because the lookup is to be made in the main block.
  static Integer Var(const char* name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  template <class D>
  void Script(const char* name, std::function<int(D&)> act) {
    // The action is captured by copy because it runs after Script has returned. The cast is
    // unchecked, so the name given must belong to a dialog of type D.
    dialogs.Expect(name, [act](QDialog& d) { return act(static_cast<D&>(d)); });
  }
  HotAreaRec& Area(const char* name, SmallRect r) {
    auto a = std::make_unique<HotAreaRec>();
    a->Name = std::string(name);
    a->theRect = r;
    // Numbered before the push, so the first area gets window 1 and the second 2.
    a->WindowNo = Integer(DiagramLists.HotAreaList.size()) + 1;
    DiagramLists.HotAreaList.push_back(std::move(a));
    return *DiagramLists.HotAreaList.back();
  }
};

TEST_F(DiagramControlDialogsTest, ACheckBoxRefusesBadFieldsThenTakesItsStatements) {
  Script<TCheckBoxDlg>("CheckBoxDlg", [](TCheckBoxDlg& d) {
    EXPECT_EQ(d.LeftE->text(), "10");
    EXPECT_EQ(d.SpinSize->value(), 12);
    EXPECT_TRUE(d.BoldB->isChecked());
    EXPECT_TRUE(d.DeleteBtn->isHidden());
    struct Bad {
      QLineEdit* field;
      const char* text;
    };
    // The caption is filled first, so that an empty caption cannot be the reason for the other
    // refusals.
    d.myCaption->setText("Heated");
    for (const Bad& bad : {Bad{d.LeftE, "-1"}, Bad{d.TopE, "x"}, Bad{d.LeftE, "70000"}, Bad{d.myCaption, ""},
                           Bad{d.NameEdit, "a.b"}}) {
      const QString held = bad.field->text();
      bad.field->setText(bad.text);
      d.OKBtnClick();
      EXPECT_EQ(d.result(), 0) << bad.text;
      // Each bad value is put back before the next, so every refusal comes from one field alone.
      bad.field->setText(held);
    }
    d.LeftE->setText("40");
    d.NameEdit->setText("Heater");
    d.Memo1->setPlainText("Q = 0");
    d.Memo2->setPlainText("Q = 100\nT = 5");
    d.ExecuteB->setChecked(true);
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditCheckBox(*diagramForm, nullptr));
  ASSERT_EQ(DiagramLists.CheckButtonList.size(), 1u);
  const TmyCheckBox& box = *DiagramLists.CheckButtonList[0];
  EXPECT_EQ(box.Caption, "Heated");
  EXPECT_EQ(box.HoldLeft, 40);
  EXPECT_EQ(box.HoldTop, 10);
  // Memo1 holds the statements for the unticked box and Memo2 those for the ticked one; each line
  // becomes one entry.
  EXPECT_EQ(box.DowhenNotChecked, (std::vector<std::string>{"Q = 0"}));
  EXPECT_EQ(box.DoWhenChecked, (std::vector<std::string>{"Q = 100", "T = 5"}));
  EXPECT_TRUE(box.ExecuteonChange);
  EXPECT_GT(box.Width, 0);
  EXPECT_EQ(box.VarNo[0], Var("Heater.left"));
  EXPECT_EQ(box.HideVarNo, Var("Heater.hide"));
  // The refused name a.b must not have left variables behind.
  EXPECT_EQ(Var("a.b.left"), 0);

  // Reopened it shows its name; Delete removes it.
  Script<TCheckBoxDlg>("CheckBoxDlg", [](TCheckBoxDlg& d) {
    EXPECT_EQ(d.NameEdit->text(), "Heater");
    EXPECT_EQ(d.Memo2->toPlainText(), "Q = 100\nT = 5");
    d.DeleteBtn->click();
    return d.result();
  });
  // Given an existing record, the dialog can delete it; the reference box above must not be used
  // after this call.
  EXPECT_TRUE(EditCheckBox(*diagramForm, DiagramLists.CheckButtonList[0].get()));
  EXPECT_TRUE(DiagramLists.CheckButtonList.empty());
}

TEST_F(DiagramControlDialogsTest, ARadioGroupsPreviewAndStatementsPerButton) {
  Script<TRadioDlg>("RadioDlg", [](TRadioDlg& d) {
    EXPECT_EQ(d.WidthE->text(), "457");
    EXPECT_EQ(d.Preview.Items, (std::vector<std::string>{"Button 1", "Button 2", "Button 3"}));
    EXPECT_EQ(d.ButtonGroup->title(), "Radio Button 1");
    d.SpinButtons->setValue(8);
    EXPECT_EQ(d.HeightE->text(), "203");
    EXPECT_EQ(d.Preview.Items.back(), "Button 8");
    // Eight buttons and back to three must give the first height again: 112, 203, 112.
    d.SpinButtons->setValue(3);
    EXPECT_EQ(d.HeightE->text(), "112");
    d.Memo1->setPlainText("Fluid$ = 'Water'");
    // Changing the button stores the memo under the button being left, so the Water line stays
    // with button 1.
    d.SelectButton(2);
    EXPECT_EQ(d.ButtonGroup->title(), "Radio Button 2");
    EXPECT_EQ(d.Memo1->toPlainText(), "{add ZOV commands that will be executed when button 2 is clicked}");
    d.ButtonCaption->setText("Air");
    // setText does not emit textEdited, which Qt sends only for typing by the user, so the signal
    // is sent by hand.
    emit d.ButtonCaption->textEdited("Air");
    d.SelectButton(3);
    d.Memo1->setPlainText("Fluid$ = 'R134a'");
    // Button 3 is still the one shown, so OK itself has to store its memo.
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditRadioGroup(*diagramForm, nullptr));
  ASSERT_EQ(DiagramLists.RadioGroupList.size(), 1u);
  const TmyRadioGroup& g = *DiagramLists.RadioGroupList[0];
  EXPECT_EQ(g.Items, (std::vector<std::string>{"Button 1", "Air", "Button 3"}));
  ASSERT_EQ(g.DowhenChecked.size(), 3u);
  EXPECT_EQ(g.DowhenChecked[0], (std::vector<std::string>{"Fluid$ = 'Water'"}));
  EXPECT_TRUE(g.DowhenChecked[1].empty());  // the placeholder is no statement
  EXPECT_EQ(g.DowhenChecked[2], (std::vector<std::string>{"Fluid$ = 'R134a'"}));
  EXPECT_EQ(g.Height, 112);
  EXPECT_EQ(g.WindowNo, 0);
}

TEST_F(DiagramControlDialogsTest, AHotAreaTakesNumbersOrVariablesAndItsDeleteRenumbers) {
  // The reference stays good when PUMP is added, because the list holds pointers to the records.
  HotAreaRec& tank = Area("TANK", SmallRect{10, 20, 60, 90});
  Area("PUMP", SmallRect{100, 20, 150, 60});
  Script<TModifyHotAreaDlg>("ModifyHotAreaDlg", [](TModifyHotAreaDlg& d) {
    EXPECT_EQ(d.WidthBox->text(), "50");
    EXPECT_EQ(d.HeightBox->text(), "70");
    EXPECT_EQ(d.AccessedFromBox->count(), 2);  // the main window and PUMP
    d.LeftBox->setText("100");
    // An expression is neither a number nor a single variable name, so OK leaves the dialog open.
    d.TopBox->setText("a+b");
    d.OKBtnClick();
    EXPECT_EQ(d.result(), 0);
    d.TopBox->setText("20");
    d.WidthBox->setText("200");
    d.HeightBox->setText("AH");
    d.OKBtnClick();
    return d.result();
  });
  ASSERT_TRUE(EditHotArea(*diagramForm, 1));
  // The right edge is 100 + 200 = 300. The height now comes from AH, which starts at the old 90 -
  // 20 = 70, so the bottom stays at 90.
  EXPECT_EQ(tank.theRect, (SmallRect{100, 20, 300, 90}));
  const Integer ah = Var("AH");
  ASSERT_GT(ah, 0);
  EXPECT_EQ(tank.VarNo[3], ah);
  EXPECT_DOUBLE_EQ(double(MainBlock->Variable[ah]->Value), 70.0);  // starts at the height shown

  auto link = std::make_unique<TPlotButton>();
  link->ButtonType = LinkBButton;
  link->LinkButtonNo = 4;
  // The link names PUMP's window, 2. Once TANK is deleted PUMP becomes window 1, and the link has
  // to follow it.
  link->LinkButtonFileName = "2";
  DiagramLists.ButtonList.push_back(std::move(link));
  Script<TModifyHotAreaDlg>("ModifyHotAreaDlg", [](TModifyHotAreaDlg& d) {
    d.Delete->click();
    return d.result();
  });
  ASSERT_TRUE(EditHotArea(*diagramForm, 1));
  ASSERT_EQ(DiagramLists.HotAreaList.size(), 1u);
  EXPECT_EQ(DiagramLists.HotAreaList[0]->Name.str(), "PUMP");
  EXPECT_EQ(DiagramLists.HotAreaList[0]->WindowNo, 1);
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.ButtonList[0]->LinkButtonFileName.str(), "1");
}

}  // namespace
