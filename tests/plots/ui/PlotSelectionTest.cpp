// Objects on a plot in the running program: the press selects texts and
// objects (Shift adds or removes, a press on a selected object keeps the
// group), selected texts show their frame; and the Qt canvas mixes
// transparent objects and draws stored pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/Folders.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/drawing/PlotObjects.h"
#include "uikit/QtPlotCanvas.h"

namespace {

PlotObjectRec& AddObject(MultiplePlotRec& plot, PlotObjecttype type, SmallRect r, TColor color) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = type;
  o->theRect = r;
  o->LineNo = 1;
  o->LineColor = color;
  plot.PlotObjectList.push_back(std::move(o));
  return *plot.PlotObjectList.back();
}

class PlotSelection : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    MultiplePlotRec& plot = AddLinePlot(10);
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "Selected text";
    t->theRect = {300, 250, 999, 999};
    t->SizeNo = 14;
    t->FontNo = 1;
    plot.PlotTextList.push_back(std::move(t));
    AddObject(plot, PBox, {120, 120, 220, 200}, 0x0000FF);
    AddObject(plot, PCircle, {250, 120, 350, 200}, 0xFF0000);
    plot.PlotWInfo.ShowToolBar = true;
    plot.PlotWInfo.ToolBar_Left = 560;
    plot.PlotWInfo.ToolBar_Top = 300;
    ShowPlots();
    form_->Picture();  // texts measure themselves when first drawn
  }
  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view_->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, mods);
    QApplication::sendEvent(view_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view_->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, mods);
    QApplication::sendEvent(view_, &release);
  }
  std::vector<Boolean> Selection() const {
    std::vector<Boolean> s;
    for (const auto& t : PlotWork.Lists->PlotTextList) s.push_back(t->Selected);
    for (const auto& o : PlotWork.Lists->PlotObjectList) s.push_back(o->Selected);
    return s;
  }
  QPoint TextMiddle() const {
    const SmallRect& r = PlotWork.Lists->PlotTextList[0]->theRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

};

using Sel = std::vector<Boolean>;

TEST_F(PlotSelection, ClicksSelectTextsAndObjects) {
  ASSERT_TRUE(form_->ToolBarShown());
  ASSERT_LT(PlotWork.Lists->PlotTextList[0]->theRect.Right, 999);
  Click({150, 160});
  EXPECT_EQ(Selection(), (Sel{false, true, false}));
  EXPECT_EQ(PlotWork.FirstSelected, 0);
  EXPECT_EQ(PlotHit.SelectionKind, 3);
  Click({300, 160}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (Sel{false, true, true}));
  // A press on a selected member keeps the group; Shift takes one out.
  Click({150, 160});
  EXPECT_EQ(Selection(), (Sel{false, true, true}));
  Click({300, 160}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (Sel{false, true, false}));
  // A text: the objects go, the text is framed over the picture.
  Click(TextMiddle());
  EXPECT_EQ(Selection(), (Sel{true, false, false}));
  EXPECT_EQ(PlotHit.SelectionKind, 1);
  EXPECT_EQ(PlotWork.FirstSelectedText, PlotWork.Lists->PlotTextList[0].get());
  const SmallRect tr = PlotWork.Lists->PlotTextList[0]->theRect;
  const QImage shown = view_->grab().toImage();
  int red = 0;
  for (int x = tr.Left - 4; x <= tr.Right + 4; ++x)
    for (int y : {int(tr.Top), int(tr.Bottom), tr.Top - 3, tr.Bottom + 3}) {
      const QColor c = shown.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_GT(red, 10);
  // The plot itself carries no frame: the picture of the plot is unchanged by it.
  const QImage plain = form_->Picture();
  EXPECT_NE(plain.pixelColor(tr.Left, tr.Top), QColor(255, 0, 0));
  // A grip leaves its object alone selected, even with Shift.
  Click({300, 160}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (Sel{true, false, true}));
  Click({220, 200}, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (Sel{false, true, false}));
  EXPECT_EQ(PlotHit.ObjectID, TObjectID::Box5);
  // Nothing under the press deselects everything.
  Click({500, 100});
  EXPECT_EQ(Selection(), (Sel{false, false, false}));
  EXPECT_EQ(PlotWork.FirstSelected, -1);
  // Without the tool bar objects cannot be picked, and texts are left alone.
  form_->ToggleToolBar();
  ASSERT_FALSE(form_->ToolBarShown());
  Click({150, 160});
  Click(TextMiddle());
  EXPECT_EQ(Selection(), (Sel{false, false, false}));
  EXPECT_TRUE(ui.dialogs.empty());
}

QImage Paint(PlotObjectRec& o, Boolean raster, TColor fill) {
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TQtPlotCanvas canvas(p, raster);
  canvas.SetPen({clBlack, 3, PlotPenStyle::Solid, PlotPenMode::Copy});
  canvas.MoveTo(30, 0);
  canvas.LineTo(30, 60);  // the curve under the box
  o.FillColor = fill;
  PlotPass pass(canvas, PlotDrawContext{});
  DrawPlotObject(pass, o, {0, 0, 60, 60});
  return image;
}

TEST(PlotObjectPainting, TransparentBoxesShowTheCurveAndPicturesDrawOrMarkTheirPlace) {
  PlotObjectRec box;
  box.ObjectType = PBox;
  box.theRect = {10, 10, 50, 50};
  box.LineNo = 1;
  box.FillStyleNo = 1;
  const TColor yellow = 0x00FFFF;
  QImage opaque = Paint(box, true, yellow);
  EXPECT_EQ(opaque.pixelColor(30, 30), opaque.pixelColor(20, 30));  // hidden
  box.isTransparent = true;
  QImage mixed = Paint(box, true, yellow);
  EXPECT_NE(mixed.pixelColor(30, 30), mixed.pixelColor(20, 30));    // shows through
  EXPECT_EQ(mixed.pixelColor(20, 30), QColor(255, 255, 0));
  // A target without pixels draws the outline only.
  QImage outline = Paint(box, false, yellow);
  EXPECT_EQ(outline.pixelColor(30, 30), QColor(0, 0, 0));
  EXPECT_EQ(outline.pixelColor(20, 30), QColor(255, 255, 255));

  PlotObjectRec pic;
  pic.ObjectType = PMeta;
  pic.theRect = {5, 5, 55, 55};
  const char svg[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' "
      "fill='#00ff00'/></svg>";
  pic.Picture.assign(svg, svg + sizeof svg - 1);
  QImage drawn = Paint(pic, true, 0);
  EXPECT_EQ(drawn.pixelColor(15, 20), QColor(0, 255, 0));
  pic.Picture = {0x01, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00};  // a metafile of an old document
  QImage placeholder = Paint(pic, true, 0);
  EXPECT_EQ(placeholder.pixelColor(15, 20), QColor(255, 255, 255));
  EXPECT_NE(placeholder.pixelColor(5, 20), QColor(255, 255, 255));  // the frame
  EXPECT_EQ(pic.Picture.size(), 8u);
}

}  // namespace
