/*
 * Checks undo snapshots, duplicates, deletion and reordering of plots, which work on the global
 * PlotList and the global working copy PlotWork. A typical test builds a plot, loads it into
 * PlotWork by its number, calls MakeUndo, edits, and calls doUndo. Texts and objects are edited in
 * the record itself, settings through PlotWork, so an undo has to keep both sides in step. doUndo
 * swaps the held state with the shown one, which is why a second call redoes. Since this state
 * outlives a test, the fixture empties it before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"

namespace {

class PlotUndoTest : public ::testing::Test {
 protected:
  // Recording is switched on here so that the duplicate test can compare the macro lines collected
  // in the member macro.
  void SetUp() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    MacroRecording = true;
    MacroMemoAddHook = [this](const std::string& line) { macro.push_back(line); };
  }
  void TearDown() override {
    MacroRecording = false;
    // The hook captured this fixture by pointer, so it has to go before the fixture does; a later
    // macro line would otherwise write into a destroyed object.
    MacroMemoAddHook = nullptr;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
  }
  // A plot with a curve (data and error bars), a text, a polyline and a
  // picture, made current.
  static MultiplePlotRec* FullPlot() {
    // PlotList keeps the ownership; the raw pointer returned here holds only until the records are
    // disposed of.
    MultiplePlotRec* p = CreateMPRPtr();
    auto* c = new PlotInfoRec;
    c->NPts = 3;
    c->XYData[0] = {1, 2, 3};
    c->XYData[1] = {10, 20, 30};
    c->DoUncertainty[1] = true;
    c->Uncertainty[1] = {0.5, 0.5, 0.5};
    c->MUncertainty[1] = {0.25, 0.25, 0.25};
    c->MaxV[0] = 3;
    // The curve chain belongs to the record from here on, so a test must not delete c.
    p->AppendCurve(c);
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "label";
    t->theRect = {10, 20, 60, 35};
    p->PlotTextList.push_back(std::move(t));
    auto poly = std::make_unique<PlotObjectRec>();
    poly->ObjectType = PPolyLine;
    poly->NPts = 2;
    // The point array has the full PolyLinePointCount size although NPts is 2. The deletion test
    // relies on this to see that a duplicate keeps the whole array.
    poly->Pts.assign(PolyLinePointCount, TPoint{});
    poly->Pts[1] = TPoint{40, 50};
    p->PlotObjectList.push_back(std::move(poly));
    auto pic = std::make_unique<PlotObjectRec>();
    pic->ObjectType = PMeta;
    pic->Picture = {'P', 'N', 'G', 1, 2, 3};
    pic->aMetaSize = 6;
    p->PlotObjectList.push_back(std::move(pic));
    // Plots are numbered from 1 and a new one goes to the end, so the list size is its number: 1
    // for the first plot made.
    LoadPlotWorkingCopy(static_cast<Integer>(PlotList.size()));
    return p;
  }
  std::vector<std::string> macro;
};

TEST_F(PlotUndoTest, UndoSwapsTextsAndObjectsAndASecondUndoRedoes) {
  MultiplePlotRec* p = FullPlot();
  p->PlotTextList[0]->Selected = true;
  // This raw pointer leads to a text that the undo swaps out of the shown list. It has to come
  // back null, or it would go on naming a text that is no longer displayed.
  PlotWork.SelectedText = p->PlotTextList[0].get();
  ClearUndo();
  MakeUndo(UPlotText | UPlotObjects);
  EXPECT_EQ(PlotWork.UndoType, UPlotText | UPlotObjects);
  p->PlotTextList[0]->theRect.Left = 110;
  p->PlotObjectList.pop_back();

  // The edits took Left from 10 to 110 and the objects from 2 to 1. The first call brings back 10
  // and 2, and the next one 110 and 1.
  doUndo();
  EXPECT_EQ(p->PlotTextList[0]->theRect.Left, 10);
  EXPECT_EQ(p->PlotObjectList.size(), 2u);
  EXPECT_FALSE(p->PlotTextList[0]->Selected);
  EXPECT_EQ(PlotWork.SelectedText, nullptr);
  doUndo();
  EXPECT_EQ(p->PlotTextList[0]->theRect.Left, 110);
  EXPECT_EQ(p->PlotObjectList.size(), 1u);

  ClearUndo();
  EXPECT_EQ(PlotWork.UndoType, 0);
  // The mask of held parts is kept in the working copy and in the record, and clearing has to
  // reset both.
  EXPECT_EQ(p->UndoType, 0);
  EXPECT_TRUE(p->UndoTextList.empty());
  EXPECT_TRUE(p->UndoObjectList.empty());
  doUndo();  // nothing held: nothing changes
  EXPECT_EQ(p->PlotTextList[0]->theRect.Left, 110);
}

TEST_F(PlotUndoTest, SettingsAndCurvesAreSwappedTogether) {
  MultiplePlotRec* p = FullPlot();
  ClearUndo();
  MakeUndo(UPlotPlots);
  PlotInfoRec* before = PlotWork.PlotWInfo.FirstPlotInfo;
  ASSERT_NE(PlotWork.UndoPlotPtr, nullptr);
  ASSERT_NE(PlotWork.UndoPlotPtr, before);
  // The snapshot needs its own data buffers. With a shared one, writing -1 into the curve below
  // would change the held value 10 as well.
  EXPECT_NE(PlotWork.UndoPlotPtr->XYData[1].data(), before->XYData[1].data());
  // The dialog's change: new scales and data.
  PlotWork.PlotWInfo.BorderColorNo = 12;
  before->MaxV[0] = 99;
  before->XYData[1][0] = -1;

  doUndo();
  const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo;
  // A new plot takes its border colour from the active format, so that is the value from before
  // the edit.
  EXPECT_EQ(PlotWork.PlotWInfo.BorderColorNo, ActiveFormatInfo.BorderColorNo);
  EXPECT_EQ(c->MaxV[0], 3);
  EXPECT_EQ(c->XYData[1][0], 10);
  EXPECT_EQ(c->Uncertainty[1][2], 0.5);
  // The record owns the chain shown and the one held for the redo.
  EXPECT_EQ(p->PlotWInfo.FirstPlotInfo, c);
  EXPECT_EQ(p->UndoPlotPtr, before);

  doUndo();
  EXPECT_EQ(PlotWork.PlotWInfo.BorderColorNo, 12);
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0], 99);
  // The redo puts the very chain that was edited back in place, not a copy of it, so the pointer
  // taken at the start is valid again.
  EXPECT_EQ(p->PlotWInfo.FirstPlotInfo, before);
}

TEST_F(PlotUndoTest, ATabChangeDropsTheSettingsUndoButKeepsTheTextUndo) {
  MultiplePlotRec* p = FullPlot();
  // A second plot is needed as the target of the tab change; plot 1 stays the one in the working
  // copy.
  CreateMPRPtr();
  ClearUndo();
  MakeUndo(UPlotText | UPlotPlots);
  p->PlotTextList[0]->theRect.Left = 110;
  PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0] = 99;
  PlotWindowCapture window;
  MPRFreshen(1, 2, "Plot 1", window);
  ASSERT_TRUE(LoadPlotWorkingCopy(2));
  // Called after both loads, on the way out to plot 2 and on the way back. The mask must lose
  // UPlotPlots while the text bit and its list survive.
  DropSettingsUndo();
  ASSERT_TRUE(LoadPlotWorkingCopy(1));
  DropSettingsUndo();
  EXPECT_EQ(PlotWork.UndoType, UPlotText);
  EXPECT_EQ(p->UndoPlotPtr, nullptr);

  doUndo();
  EXPECT_EQ(p->PlotTextList[0]->theRect.Left, 10);
  // The edit from 3 to 99 stays, because its snapshot is gone; only the text is put back.
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0], 99);
}

TEST_F(PlotUndoTest, ClearUndoFreesACurveCopyThatIsNoLongerNamed) {
  MultiplePlotRec* p = FullPlot();
  MakeUndo(UPlotPlots);
  PlotWork.UndoType = 0;  // as after a table-linked refresh
  // The mask is already 0 while a curve copy is still held, so freeing has to go by the pointer
  // and not by the mask.
  ClearUndo();
  EXPECT_EQ(PlotWork.UndoPlotPtr, nullptr);
  EXPECT_EQ(p->UndoPlotPtr, nullptr);
  // A second snapshot replaces the first rather than leaking it.
  MakeUndo(UPlotPlots);
  MakeUndo(UPlotPlots);
  EXPECT_EQ(p->UndoPlotPtr, PlotWork.UndoPlotPtr);
}

TEST_F(PlotUndoTest, CaptionsAndMacroLinesOfDuplicates) {
  struct Case {
    std::string caption;
    Boolean zoom;
    std::string expected;
    std::vector<std::string> lines;
  };
  // 78 characters plus the 7 of " (copy)" make 85, and a caption holds 80, so just " (" still
  // fits. The macro line carries the uncut name.
  const std::string long78(78, 'c');
  const Case cases[] = {
      {"Plot 1", false, "Plot 1 (copy)", {"DuplicatePlot 'Plot 1' 'Plot 1 (copy)'"}},
      {"Plot 1", true, "Plot 1 (zoom)", {}},
      {long78, false, long78 + " (", {"DuplicatePlot '" + long78 + "' '" + long78 + " (copy)'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + (c.zoom ? " zoom" : " copy"));
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    macro.clear();
    FullPlot()->UserCaption = c.caption;
    const Integer current = CurrentPlotNo;
    MultiplePlotRec* copy = MakeDuplicate(1, c.zoom);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->UserCaption.str(), c.expected);
    EXPECT_EQ(copy->UserCaption.size(), std::min<std::size_t>(80, c.expected.size()));
    EXPECT_EQ(macro, c.lines);
    EXPECT_EQ(PlotList.size(), 2u);
    EXPECT_EQ(copy->PlotWindowNo, 2);
    // Not made current.
    EXPECT_EQ(CurrentPlotNo, current);
    EXPECT_EQ(PlotWork.Lists, PlotList[0].get());
  }
  // The last case left two plots, so number 3 is out of range and gives null.
  EXPECT_EQ(MakeDuplicate(3, false), nullptr);
}

TEST_F(PlotUndoTest, DeletingEitherDuplicateLeavesTheOtherWhole) {
  // Both directions are tried because a buffer shared by source and duplicate would damage
  // whichever of the two is left.
  for (Integer deleted : {1, 2}) {
    SCOPED_TRACE(deleted);
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    MultiplePlotRec* src = FullPlot();
    src->PlotTextList[0]->Selected = true;
    // Gives the source undo data and a selection, neither of which the duplicate may take over.
    MakeUndo(UPlotText | UPlotPlots);
    MakeDuplicate(1, false);
    const MultiplePlotRec& copy = *PlotList[1];
    EXPECT_EQ(copy.UndoType, 0);
    EXPECT_EQ(copy.UndoPlotPtr, nullptr);
    EXPECT_TRUE(copy.UndoTextList.empty());
    EXPECT_FALSE(copy.PlotTextList[0]->Selected);
    // The working copy still points into plot 1, which the first pass deletes, so it is emptied
    // beforehand.
    ClearPlotWorkingCopy();
    DeletePlot(deleted);
    ASSERT_EQ(PlotList.size(), 1u);
    const MultiplePlotRec& left = *PlotList[0];
    const PlotInfoRec* c = left.PlotWInfo.FirstPlotInfo;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->XYData[0], (std::vector<Extended>{1, 2, 3}));
    EXPECT_EQ(c->XYData[1], (std::vector<Extended>{10, 20, 30}));
    EXPECT_EQ(c->Uncertainty[1], (std::vector<Extended>{0.5, 0.5, 0.5}));
    EXPECT_EQ(c->MUncertainty[1], (std::vector<Extended>{0.25, 0.25, 0.25}));
    ASSERT_EQ(left.PlotTextList.size(), 1u);
    EXPECT_EQ(left.PlotTextList[0]->theText.str(), "label");
    ASSERT_EQ(left.PlotObjectList.size(), 2u);
    EXPECT_EQ(left.PlotObjectList[0]->Pts.size(), static_cast<std::size_t>(PolyLinePointCount));
    EXPECT_EQ(left.PlotObjectList[0]->Pts[1].X, 40);
    EXPECT_EQ(left.PlotObjectList[1]->Picture, (std::vector<Byte>{'P', 'N', 'G', 1, 2, 3}));
  }
}

TEST_F(PlotUndoTest, AnObjectCopyKeepsEveryStoredField) {
  // A head whose every byte differs from a fresh object's.
  std::vector<Byte> bytes(static_cast<std::size_t>(PlotObjectRecFileSize()));
  // The values run 3, 10, 17 and so on. As 7 and 256 share no factor, a value recurs only after
  // 256 bytes, so a field taken from a neighbouring place shows up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<Byte>(i * 7 + 3);
  PlotObjectRec src;
  BinaryReader r(bytes);
  ASSERT_TRUE(ReadPlotObjectHead(r, src, PlotObjectRecFileSize()));
  src.HasGroupList = true;
  src.RichText = "{\\rtf1 x}";
  auto nested = std::make_unique<PlotObjectRec>();
  nested->ObjectType = PBox;
  src.NestedObjects.push_back(std::move(nested));
  const auto copy = CopyPlotObject(src);
  // Writing both heads and comparing the bytes covers the stored fields in one go, without a list
  // of them here.
  BinaryWriter a, b;
  WritePlotObjectHead(a, src);
  WritePlotObjectHead(b, *copy);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_EQ(copy->GroupListImage, src.GroupListImage);
  EXPECT_EQ(copy->RichText, src.RichText);
  ASSERT_EQ(copy->NestedObjects.size(), 1u);
  // A nested object must be a copy of its own, since source and copy both own their lists.
  EXPECT_NE(copy->NestedObjects[0].get(), src.NestedObjects[0].get());
  EXPECT_EQ(copy->NestedObjects[0]->ObjectType, PBox);
}

TEST_F(PlotUndoTest, TheOneSelectedItemMovesInTheDrawingOrder) {
  struct Case {
    PlotItemMove how;
    std::size_t selected;
    std::string order;
  };
  // The end of the list is the front of the drawing. From "abc", moving index 1 forward gives
  // "acb"; index 2 is already in front and stays, yet the call still reports true.
  const Case cases[] = {
      {PlotItemMove::Forward, 1, "acb"}, {PlotItemMove::Forward, 2, "abc"},  {PlotItemMove::ToFront, 0, "bca"},
      {PlotItemMove::Backward, 1, "bac"}, {PlotItemMove::Backward, 0, "abc"}, {PlotItemMove::ToBack, 2, "cab"},
  };
  auto order = [](const MultiplePlotRec& p) {
    std::string s;
    for (const auto& t : p.PlotTextList) s += t->theText.str();
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    DisposeAllPlotRecords();
    MultiplePlotRec* p = CreateMPRPtr();
    for (const char* name : {"a", "b", "c"}) {
      p->PlotTextList.push_back(std::make_unique<PlotTextRec>());
      p->PlotTextList.back()->theText = name;
    }
    LoadPlotWorkingCopy(1);
    p->PlotTextList[c.selected]->Selected = true;
    PlotWork.SelectedTextNo = static_cast<Integer>(c.selected);
    EXPECT_TRUE(MoveSelectedPlotItem(c.how));
    EXPECT_EQ(order(*p), c.order);
    // The selected number is an index from 0 and has to follow the item: b goes from 1 to 2 when
    // moved forward.
    EXPECT_EQ(p->PlotTextList[static_cast<std::size_t>(PlotWork.SelectedTextNo)]->theText.str(),
              std::string(1, static_cast<char>('a' + c.selected)));
  }
  // Two texts selected: nothing moves. One object and one text: the object.
  MultiplePlotRec* p = PlotList[0].get();
  p->PlotTextList[1]->Selected = true;
  EXPECT_FALSE(MoveSelectedPlotItem(PlotItemMove::ToFront));
  EXPECT_EQ(order(*p), "cab");
  p->PlotTextList[1]->Selected = false;
  for (int i = 0; i < 2; ++i) p->PlotObjectList.push_back(std::make_unique<PlotObjectRec>());
  PlotObjectRec* first = p->PlotObjectList[0].get();
  first->Selected = true;
  EXPECT_TRUE(MoveSelectedPlotItem(PlotItemMove::ToFront));
  EXPECT_EQ(p->PlotObjectList[1].get(), first);
  EXPECT_EQ(order(*p), "cab");
}

}  // namespace
