// Plots shown as pictures in the diagram: their place and aspect, renewing
// them from the plots (a plot that is gone keeps its last picture), and
// following the plots when plots are deleted or moved.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "DiagramFixture.h"
#include "diagram/DiagramPlotPictures.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"

namespace {

class DiagramPlotPictures : public DiagramTest {
 protected:
  void TearDown() override {
    DisposeAllPlotRecords();
    DiagramTest::TearDown();
  }
  PlotObjectRec& Picture(Integer plotNo, std::vector<Byte> bytes) {
    PlotObjectRec& o = AddPlotPicture(DiagramLists, 0, plotNo, 10, 10, 100, 50, false, {});
    o.Picture = std::move(bytes);
    return o;
  }
  std::vector<Integer> PlotNumbers() const {
    std::vector<Integer> out;
    for (const auto& o : DiagramLists.ObjectList) out.push_back(o->DiagPlotWindowNo);
    return out;
  }
};

TEST_F(DiagramPlotPictures, PlaceKeepsASizeAndItsAspectWithin16Bits) {
  struct Case {
    Integer l, t, w, h;
    SmallRect rect;
    float aspect;
  } cases[] = {
      {10, 20, 300, 150, {10, 20, 310, 170}, 0.5f},
      {10, 20, 0, 40, {10, 20, 11, 60}, 40.0f},       // no width: one pixel, no division by zero
      {10, 20, -5, -5, {10, 20, 11, 21}, 1.0f},
      {32767, 32767, 200, 100, {32766, 32766, 32767, 32767}, 1.0f},  // at the edge one pixel is left
      {-40000, 0, 100, 50, {-32768, 0, -32668, 50}, 0.5f},
  };
  for (const Case& c : cases) {
    PlotObjectRec o;
    PlacePlotPicture(o, c.l, c.t, c.w, c.h);
    EXPECT_EQ(o.theRect, c.rect) << c.l << " " << c.w;
    EXPECT_EQ(o.myCopyRect, c.rect);
    EXPECT_FLOAT_EQ(o.AspectRatio, c.aspect) << c.l << " " << c.w;
  }
}

TEST_F(DiagramPlotPictures, NewPictureShowsItsPlotAndHoldsItsAspectWhenAsked) {
  Integer asked = 0;
  const PlotObjectRec& o = AddPlotPicture(DiagramLists, 2, 3, 25, 40, 400, 300, true, [&](Integer plotNo) {
    asked = plotNo;
    return std::vector<Byte>{'<', 's', 'v', 'g'};
  });
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(o.ObjectType, PMeta);
  EXPECT_EQ(o.WindowNo, 2);
  EXPECT_EQ(o.DiagPlotWindowNo, 3);
  EXPECT_TRUE(o.SingleArrow);
  EXPECT_EQ(o.theRect, (SmallRect{25, 40, 425, 340}));
  EXPECT_FLOAT_EQ(o.AspectRatio, 0.75f);
  EXPECT_EQ(o.Picture.size(), 4u);
  EXPECT_EQ(o.aMetaSize, 4);
}

TEST_F(DiagramPlotPictures, UpdateRendersEachExistingPlotOnceAndLeavesTheRestAlone) {
  const std::vector<Byte> old = {'o', 'l', 'd'};
  Picture(1, old);
  Picture(2, old);  // its plot renders nothing
  Picture(1, old);
  Picture(3, old);  // its plot is gone
  Picture(0, old);  // an ordinary picture
  std::map<Integer, Integer> calls;
  const Integer renewed = UpdateDiagPlots(DiagramLists, 2, [&](Integer plotNo) {
    ++calls[plotNo];
    return plotNo == 1 ? std::vector<Byte>{'n', 'e', 'w', '1'} : std::vector<Byte>{};
  });
  EXPECT_EQ(renewed, 2);
  EXPECT_EQ(calls, (std::map<Integer, Integer>{{1, 1}, {2, 1}}));
  const std::vector<Byte> fresh = {'n', 'e', 'w', '1'};
  const auto& list = DiagramLists.ObjectList;
  EXPECT_EQ(list[0]->Picture, fresh);
  EXPECT_EQ(list[0]->aMetaSize, 4);
  EXPECT_EQ(list[2]->Picture, fresh);
  for (std::size_t k : {1u, 3u, 4u}) EXPECT_EQ(list[k]->Picture, old) << k;
  // Without a renderer nothing changes.
  EXPECT_EQ(UpdateDiagPlots(DiagramLists, 2, {}), 0);
}

TEST_F(DiagramPlotPictures, PicturesFollowTheirPlotsWhenPlotsAreDeletedOrMoved) {
  for (int i = 0; i < 4; ++i) CreateMPRPtr();
  for (Integer n : {1, 2, 3, 4, 0}) Picture(n, {'p'});
  auto button = std::make_unique<TPlotButton>();
  button->ButtonType = PlotBButton;
  button->Tag = 2;
  DiagramLists.ButtonList.push_back(std::move(button));
  // Deleting plot 2: its picture stays, as an ordinary picture; its button goes.
  DeletePlot(2);
  RemovePlotButtons(2);
  EXPECT_EQ(PlotNumbers(), (std::vector<Integer>{1, 0, 2, 3, 0}));
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  ASSERT_EQ(DiagramLists.ObjectList.size(), 5u);
  EXPECT_EQ(DiagramLists.ObjectList[1]->Picture, (std::vector<Byte>{'p'}));
  // Moving plot 3 to the front: every picture still shows its plot.
  MovePlotInList(3, 1);
  EXPECT_EQ(PlotNumbers(), (std::vector<Integer>{2, 0, 3, 1, 0}));
}

}  // namespace
