// One level of undo: a swap, so Undo twice toggles; copies never point into
// the live lists.
#include "diagram/records/DiagramUndo.h"

#include "DiagramFixture.h"
#include "diagram/DiagramArrange.h"
#include "core/BinaryStream.h"
#include "diagram/DiagramQueries.h"

namespace {

// Takes the live DiagramLists and DiagramBackup through one round: MakeBackup copies the live
// side, the test changes it, and RestoreBackup exchanges the two. A second RestoreBackup therefore
// acts as redo, and several tests check both directions. The backup has to be made before the
// change, since a restore brings back whatever was copied then. After a restore the live lists
// hold other records than before, so the checks go through the lists again. Group links are
// compared by address, to show that they stay within one side.
class DiagramUndo : public DiagramTest {
 protected:
  TDiagramView view;
  // Looks the record up at each call. After a restore the live list holds the copy, so a reference
  // taken earlier would name the record on the other side.
  PlotObjectRec& Box() { return *DiagramLists.ObjectList.front(); }
};

}  // namespace

TEST_F(DiagramUndo, MoveUndoUndoGoesBackThenForward) {
  AddObject(PBox, 10, 10, 50, 30);
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // Left goes from 10 to 110, so the first restore must show 10 and the second 110.
  OffsetSmallRect(Box().theRect, 100, 0);
  ASSERT_TRUE(RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350).Restored);
  EXPECT_EQ(Box().theRect.Left, 10);
  ASSERT_TRUE(RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350).Restored);
  EXPECT_EQ(Box().theRect.Left, 110);
  DisposeBackup(DiagramBackup);
  // With the backup disposed there is nothing to swap in, and the call reports this through
  // Restored.
  EXPECT_FALSE(RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350).Restored);
}

TEST_F(DiagramUndo, ControlsSwapWithTheItemsAndTheWindowSizeSwaps) {
  DiagramTextRec& t = AddText(inputvar);
  t.theText = "before";
  // The backup belongs to window 1 at 500 by 250. The window number passed to RestoreBackup is
  // compared with it to decide on Resize.
  MakeBackup(DiagramLists, DiagramBackup, 1, 500, 250);
  t.theText = "after";
  AddButton(5, 5);
  // Undo in another window leaves the size alone.
  TRestoreResult r = RestoreBackup(DiagramLists, DiagramBackup, 0, 640, 480);
  EXPECT_FALSE(r.Resize);
  EXPECT_EQ(DiagramLists.TextList[0]->theText.str(), "before");
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  // The redo half: the added button returns. The stored size is still 500, because neither of
  // these two calls came from window 1.
  RestoreBackup(DiagramLists, DiagramBackup, 0, 640, 480);
  EXPECT_EQ(DiagramLists.ButtonList.size(), 1u);
  // In its own window: the size it had, then the new one again.
  r = RestoreBackup(DiagramLists, DiagramBackup, 1, 800, 250);
  EXPECT_TRUE(r.Resize);
  EXPECT_EQ(r.ClientWidth, 500);
  // The call before left 800 in the backup, so this one hands 800 back while taking in 500.
  r = RestoreBackup(DiagramLists, DiagramBackup, 1, 500, 250);
  EXPECT_TRUE(r.Resize);
  EXPECT_EQ(r.ClientWidth, 800);
}

TEST_F(DiagramUndo, CopiesOfAGroupPointAtTheCopiesOfItsMembers) {
  PlotObjectRec& box = AddObject(PBox, 0, 0, 5, 5);
  DiagramTextRec& text = AddText(justtext);
  TmyCheckBox& check = AddCheckBox(0, 0);
  TPlotButton& button = AddButton(0, 0);
  // One item of each kind is selected, so that the links of all four lists are put to the test.
  box.Selected = text.Selected = check.Selected = button.Selected = true;
  PlotObjectRec* group = GroupSelection(DiagramLists, view);
  ASSERT_NE(group, nullptr);
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  for (const auto& o : DiagramBackup.ObjectList) {
    EXPECT_NE(o.get(), group);
    // The group was added last and the copies keep the list order, so the last object copy is the
    // group's.
    if (o->InGroup) EXPECT_EQ(o->InGroup, DiagramBackup.ObjectList.back().get());
  }
  const PlotObjectRec& groupCopy = *DiagramBackup.ObjectList.back();
  const TGroupMembers m = GroupMembersOf(groupCopy);
  ASSERT_EQ(m.Objects.size(), 1u);
  // The box was the first object added, so its copy stands at the front.
  EXPECT_EQ(m.Objects[0], DiagramBackup.ObjectList.front().get());
  ASSERT_EQ(m.Texts.size(), 1u);
  EXPECT_EQ(m.Texts[0], DiagramBackup.TextList.front().get());
  EXPECT_EQ(DiagramBackup.TextList.front()->inGroup, &groupCopy);
  EXPECT_EQ(m.CheckBoxes, (std::vector<TmyCheckBox*>{DiagramBackup.CheckButtonList.front().get()}));
  EXPECT_EQ(m.Buttons, (std::vector<TPlotButton*>{DiagramBackup.ButtonList.front().get()}));
  EXPECT_EQ(DiagramBackup.CheckButtonList.front()->inGroup, &groupCopy);
  EXPECT_EQ(DiagramBackup.ButtonList.front()->inGroup, &groupCopy);
  EXPECT_EQ(check.inGroup, group);  // the live side is untouched

  // The live group goes; Undo brings it back with its members.
  RemoveObject(DiagramLists, group, &view);
  // Removing a group releases its members and leaves them in their lists. This must be read before
  // the restore, which moves `check` out of the live side.
  EXPECT_EQ(check.inGroup, nullptr);
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  const PlotObjectRec* back = DiagramLists.ObjectList.back().get();
  EXPECT_EQ(back->ObjectType, PGroup);
  EXPECT_EQ(DiagramLists.CheckButtonList.front()->inGroup, back);
  EXPECT_EQ(DiagramLists.ButtonList.front()->inGroup, back);
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  EXPECT_EQ(DiagramLists.CheckButtonList.front()->inGroup, nullptr);  // the redone state has no group
}

TEST_F(DiagramUndo, AControlDeletedAfterTheBackupComesBackInItsGroup) {
  PlotObjectRec& box = AddObject(PBox, 0, 0, 5, 5);
  TPlotButton& button = AddButton(0, 0);
  button.Caption = "Go";
  box.Selected = button.Selected = true;
  GroupSelection(DiagramLists, view);
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // The button's record leaves the live list here, so the checks below fetch the restored one from
  // the list and do not use `button`.
  RemoveButton(DiagramLists, &button);
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  TPlotButton* restored = DiagramLists.ButtonList[0].get();
  EXPECT_EQ(restored->Caption, "Go");
  const PlotObjectRec& group = *DiagramLists.ObjectList.back();
  // The link is checked both ways: the group lists the restored button, and the button points back
  // at the restored group.
  EXPECT_EQ(GroupMembersOf(group).Buttons, (std::vector<TPlotButton*>{restored}));
  EXPECT_EQ(restored->inGroup, &group);
  // Redo: the button is gone again, and the group left then has none.
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  EXPECT_TRUE(GroupMembersOf(*DiagramLists.ObjectList.back()).Buttons.empty());
}

TEST_F(DiagramUndo, FormattedTextControlsLiveWhileEitherSideHoldsThem) {
  PlotObjectRec& rtf = AddObject(PRTF, 0, 0, 100, 50);
  auto control = std::make_shared<int>(7);
  rtf.RichEdit = control;
  std::weak_ptr<int> watch = control;
  // Gives up the test's own share. From here `watch` reports only on the shares held by records.
  control.reset();
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // The live owner goes, but the copy in the backup shares the same control and keeps it alive.
  DiagramLists.ObjectList.clear();
  EXPECT_FALSE(watch.expired());
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // The restore moved the sharing copy to the live side, so dropping the backup must not end the
  // control.
  DisposeBackup(DiagramBackup);
  EXPECT_FALSE(watch.expired());
  // This removes the last share, and the control must go with it.
  DiagramLists.ObjectList.clear();
  EXPECT_TRUE(watch.expired());
}

TEST_F(DiagramUndo, TheBackgroundPictureSwapsWithTheItems) {
  auto pic = std::make_unique<DiagramPicture>();
  pic->Bits = {1, 2, 3};
  DiagramLists.Main.Window.Picture = std::move(pic);
  DiagramLists.Main.Window.DiagramOffset = SmallPoint{4, 5};
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // Picture and offset are both wiped, so the values found after the restore can only have come
  // from the backup.
  DiagramLists.Main.Window.Picture.reset();
  DiagramLists.Main.Window.DiagramOffset = SmallPoint{};
  RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  ASSERT_NE(DiagramLists.Main.Window.Picture, nullptr);
  EXPECT_EQ(DiagramLists.Main.Window.Picture->Bits, (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(DiagramLists.Main.Window.DiagramOffset.X, 4);
}

TEST_F(DiagramUndo, ACopyCarriesEveryStoredField) {
  // The fields below are given marked values, because a field left at its default would compare
  // equal even if the copy missed it.
  PlotObjectRec& o = AddObject(PPolyLine, 1, 2, 3, 4, 3);
  o.LineNo = 5;
  o.LineColor = 0x123456;
  o.FillColor = 0x654321;
  o.Angle = 45;
  o.NPts = 2;
  o.Pts = {{1, 2}, {3, 4}};
  o.Smooth = true;
  o.AspectRatio = 0.5f;
  o.VarNo[2] = 9;
  o.HideVarNo = 8;
  o.FillStyleNo = 3;
  o.Curvature = 7;
  o.RichText = "{\\rtf1}";
  const auto c = CopyDiagramObject(o);
  BinaryWriter a, b;
  // Writing both records out and comparing the bytes covers all the fields of the stored head at
  // once. The points and the rich text get checks of their own.
  WritePlotObjectHead(a, o);
  WritePlotObjectHead(b, *c);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_EQ(c->Pts.size(), 2u);
  EXPECT_EQ(c->RichText, o.RichText);
  DiagramTextRec& t = AddText(inputvar, 4, 7, 8);
  t.DropDown = std::make_unique<TDropDown>();
  t.DropDown->Items = {"a"};
  t.SizeNo = 14;
  t.WithUnits = true;
  const auto tc = CopyDiagramText(t);
  // The drop-down has a single owner, so the copy needs its own object with equal items. Sharing
  // the pointer would tie the two sides together.
  EXPECT_NE(tc->DropDown.get(), t.DropDown.get());
  EXPECT_EQ(tc->DropDown->Items, t.DropDown->Items);
  EXPECT_EQ(tc->SizeNo, 14);
  EXPECT_TRUE(tc->WithUnits);
  EXPECT_EQ(tc->theRect, t.theRect);
}

TEST_F(DiagramUndo, ANewDocumentDropsTheBackupWithTheControlsItNames) {
  PlotObjectRec& box = AddObject(PBox, 0, 0, 5, 5);
  TPlotButton& button = AddButton(0, 0);
  box.Selected = button.Selected = true;
  GroupSelection(DiagramLists, view);
  MakeBackup(DiagramLists, DiagramBackup, 0, 600, 350);
  // Clear is called on the live lists alone, yet the backup must go too. Otherwise Undo would
  // bring items of the old document into the new one.
  DiagramLists.Clear();
  EXPECT_FALSE(HasBackup(DiagramBackup));
  EXPECT_FALSE(RestoreBackup(DiagramLists, DiagramBackup, 0, 600, 350).Restored);
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
}
