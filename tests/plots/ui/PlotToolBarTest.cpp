// The plot window's tool bar in the running program: alignment, polylines
// and polygons drawn with the mouse and their vertex items, the plot-item
// clipboard through the Edit menu, and the wheel.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/Messages.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotItemClipboard.h"
#include "uikit/TAllignDlg.h"
#include "reports/records/PrintEngine.h"

namespace {

// Works the plot window through made-up mouse, key and wheel events, tool bar clicks, menu
// commands and clipboard contents, and checks the records and settings they leave. The helpers put
// texts and objects straight into a plot's lists, and the fixture shows the first of two line
// plots. Selection, active window, clipboard, Ctrl state and collected messages are shared state,
// so tests set or clear them before the step that reads them. Dialog answers are registered before
// the click that opens the dialog, and geometry that depends on drawing is read after the picture
// has been made.
PlotObjectRec& AddObject(MultiplePlotRec& plot, PlotObjecttype type, SmallRect r) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = type;
  o->theRect = r;
  o->LineNo = 1;
  plot.PlotObjectList.push_back(std::move(o));
  return *plot.PlotObjectList.back();
}

// Pts gets its full capacity at once while NPts counts the vertices in use, so pts may hold at
// most PolyLinePointCount points.
PlotObjectRec& AddPolyLine(MultiplePlotRec& plot, std::initializer_list<TPoint> pts) {
  PlotObjectRec& o = AddObject(plot, PPolyLine, {});
  o.SingleArrow = true;
  o.Pts.assign(PolyLinePointCount, TPoint{});
  for (const TPoint& p : pts) o.Pts[static_cast<std::size_t>(o.NPts++)] = p;
  // The rectangle is derived from the points, so it can only be set once they are all in.
  UpdatePolyLineRect(o);
  return o;
}

// The list holds pointers, so the returned reference survives later additions but not the removal
// of the text.
PlotTextRec& AddText(MultiplePlotRec& plot, const char* text, SmallRect r) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text;
  t->theRect = r;
  plot.PlotTextList.push_back(std::move(t));
  return *plot.PlotTextList.back();
}

class PlotToolBar : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    AddLinePlot(1);
    // The second plot gives pasting another target and shows that a resize with Ctrl reaches plots
    // that are not in front.
    AddLinePlot(2);
    ShowPlots();
    // The command is a toggle; without the test it would hide a tool bar that is already shown.
    if (!form_->ToolBarShown()) form_->ToggleToolBar();
    // The clipboard outlives a test, so an earlier test's contents could otherwise be pasted here.
    QGuiApplication::clipboard()->clear();
  }
  // Follows the tab in front: after SelectTab(1) it is the second plot, while references taken
  // earlier still point into the first.
  MultiplePlotRec& Plot() { return *PlotWork.Lists; }
  QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(name); }
  // A click at p as the window gets it, at time ms.
  void Send(QEvent::Type type, QPoint p, ulong ms, Qt::KeyboardModifiers mods = Qt::NoModifier,
            Qt::MouseButton button = Qt::LeftButton) {
    // Qt counts a button as held on its press but no longer on its release. Moves are sent with no
    // button down, as when the band follows a free pointer.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(p), view_->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, mods);
    // The time is set by the caller, so the spacing of clicks does not depend on how fast the test
    // runs.
    e.setTimestamp(ms);
    QApplication::sendEvent(view_, &e);
  }
  void Click(QPoint p, ulong ms, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, p, ms, mods);
    Send(QEvent::MouseButtonRelease, p, ms + 10, mods);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view_, &e);
  }
  QAction* PopupAction(const char* name) { return form_->PopupMenu()->findChild<QAction*>(name); }
  // Asked for anew each time, because the clipboard owns the data and drops it when its contents
  // change.
  const QMimeData* Clip() { return QGuiApplication::clipboard()->mimeData(); }
  // The sums are int, and braces do not allow narrowing, hence the casts to SmallInt.
  static SmallRect Moved(SmallRect r, SmallInt d) {
    return {SmallInt(r.Left + d), SmallInt(r.Top + d), SmallInt(r.Right + d), SmallInt(r.Bottom + d)};
  }
};

TEST_F(PlotToolBar, AlignSpacesEquallyAndCentresOneTextOnThePlotArea) {
  // The boxes are 20, 40 and 20 wide and c, added last, lies between the other two, so spacing has
  // to go by position and not by list order.
  PlotObjectRec& a = AddObject(Plot(), PBox, {10, 200, 30, 220});
  PlotObjectRec& b = AddObject(Plot(), PBox, {50, 240, 90, 260});
  PlotObjectRec& c = AddObject(Plot(), PBox, {20, 300, 40, 330});
  for (PlotObjectRec* o : {&a, &b, &c}) o->Selected = true;
  // The selection is made without the mouse, so the first selected item has to be named by hand.
  PlotWork.FirstSelected = 0;
  PlotWork.FirstSelectedType = PObject;
  dialogs.Expect("AllignDlg", [](QDialog& d) {
    auto& dlg = static_cast<TAllignDlg&>(d);
    EXPECT_EQ(dlg.NSelected, 3);
    EXPECT_TRUE(dlg.Button(0, 0)->isChecked());
    EXPECT_TRUE(dlg.Button(0, 4)->isEnabled());
    dlg.Button(0, 4)->setChecked(true);
    dlg.OKBtnClick();
    return int(QDialog::Accepted);
  });
  Button("AlignButton")->click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(a.theRect.Left, 10);
  // From 10 to 90 there are 80 pixels, and the widths 20, 20 and 40 use them all up. The equal gap
  // is therefore 0, and c moves from 20 to 30 while a and b stay.
  EXPECT_EQ(c.theRect.Left, 30);
  EXPECT_EQ(b.theRect.Left, 50);
  EXPECT_EQ(b.theRect.Top, 240);  // vertically unchanged
  EXPECT_FALSE(Button("AlignButton")->isChecked());
  EXPECT_EQ(NObjectItemsSelected(), 0);
  // Undo puts them back.
  form_->doUndo();
  // Read from the list again, so the check does not depend on undo keeping the same record.
  EXPECT_EQ(Plot().PlotObjectList[2]->theRect.Left, 20);

  // One horizontal text: "Center wrt X-axis" comes chosen, the sides are off.
  ::UnselectAll();
  PlotTextRec& t = AddText(Plot(), "Title", {40, 60, 100, 80});
  form_->Picture();  // measured as drawn
  const SmallRect before = t.theRect;
  t.Selected = true;
  PlotWork.FirstSelected = 0;
  PlotWork.FirstSelectedType = PText;
  dialogs.Expect("AllignDlg", [](QDialog& d) {
    auto& dlg = static_cast<TAllignDlg&>(d);
    EXPECT_TRUE(dlg.Button(0, 5)->isChecked());
    EXPECT_TRUE(dlg.Button(1, 0)->isChecked());
    // A single item has no other item to line up with or to be spaced between.
    EXPECT_FALSE(dlg.Button(0, 1)->isEnabled());
    EXPECT_FALSE(dlg.Button(0, 4)->isEnabled());
    dlg.OKBtnClick();
    return int(QDialog::Accepted);
  });
  Button("AlignButton")->click();
  const SmallRect area = PlotWork.PlotWInfo.PlotClipRect;
  // Only the middle is compared; the next two checks make sure the text was moved sideways and
  // neither stretched nor shifted vertically.
  EXPECT_EQ((t.theRect.Left + t.theRect.Right) / 2, (area.Left + area.Right) / 2);
  EXPECT_EQ(t.theRect.Right - t.theRect.Left, before.Right - before.Left);
  EXPECT_EQ(t.theRect.Top, before.Top);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(PlotToolBar, APolylineIsDrawnClickByClickAndEndsWithADoubleClick) {
  const std::size_t before = Plot().PlotObjectList.size();
  QToolButton* button = Button("PolylineButton");
  button->click();
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(form_->AddingPolyLine());
  // Taken before the first click, to compare with the picture that has the band on it.
  const QImage plain = view_->grab().toImage();
  Click({100, 100}, 1000);
  // The band follows the pointer over the kept picture of the plot.
  Send(QEvent::MouseMove, {180, 100}, 1200);
  const QImage band = view_->grab().toImage();
  // (140, 100) lies on the band from (100, 100) to (180, 100), while (140, 140) lies well off it.
  EXPECT_NE(band.pixel(140, 100), plain.pixel(140, 100));
  EXPECT_EQ(band.pixel(140, 140), plain.pixel(140, 140));
  // Shift: dx 40, dy -30 runs at 45 degrees.
  Click({140, 70}, 2000, Qt::ShiftModifier);
  Click({200, 60}, 3000);
  // The double click's second release on the same spot adds nothing.
  Send(QEvent::MouseButtonDblClick, {200, 60}, 3100);
  // Qt sends a double click in place of the second press, and its release still follows.
  Send(QEvent::MouseButtonRelease, {200, 60}, 3150);
  EXPECT_FALSE(form_->AddingPolyLine());
  EXPECT_FALSE(button->isChecked());
  ASSERT_EQ(Plot().PlotObjectList.size(), before + 1);
  const PlotObjectRec& o = *Plot().PlotObjectList.back();
  EXPECT_EQ(o.ObjectType, PPolyLine);
  // SingleArrow tells the two kinds apart: true for an open polyline, false for a polygon.
  EXPECT_TRUE(o.SingleArrow);
  ASSERT_EQ(o.NPts, 3);
  EXPECT_EQ(o.Pts[0], (TPoint{100, 100}));
  // The click was at (140, 70). Shift keeps dx at 40 and makes dy as long, -40 instead of -30, so
  // the vertex goes to y 60.
  EXPECT_EQ(o.Pts[1], (TPoint{140, 60}));
  EXPECT_EQ(o.Pts[2], (TPoint{200, 60}));
  // The smallest rectangle around the vertices: x from 100 to 200, y from 60 to 100.
  EXPECT_EQ(o.theRect, (SmallRect{100, 60, 200, 100}));
  EXPECT_EQ(o.WindowNo, PlotWork.PlotWindowNo);
  // Undo takes it away.
  form_->doUndo();
  EXPECT_EQ(Plot().PlotObjectList.size(), before);
}

TEST_F(PlotToolBar, PolygonsCloseOnTheirStartAndCancellingLeavesThePlotAsItWas) {
  const std::size_t before = Plot().PlotObjectList.size();
  Button("polygonButton")->click();
  Click({100, 100}, 1000);
  Click({200, 100}, 2000);
  Click({200, 200}, 3000);
  // Two pixels off the start in each direction is near enough to close the polygon.
  Click({102, 98}, 4000);
  ASSERT_EQ(Plot().PlotObjectList.size(), before + 1);
  const PlotObjectRec& o = *Plot().PlotObjectList.back();
  EXPECT_FALSE(o.SingleArrow);
  // The closing vertex is stored as well, so a triangle has four points, the last equal to the
  // first.
  ASSERT_EQ(o.NPts, 4);
  EXPECT_EQ(o.Pts[3], o.Pts[0]);

  // Esc, the right button, or a first press on the tool bar: nothing added.
  const QPoint onToolBar = Button("TextButton")->mapTo(view_, QPoint(1, 1));
  const std::function<void()> cancels[] = {
      [&] { Key(Qt::Key_Escape); },
      [&] { Send(QEvent::MouseButtonPress, {150, 150}, 9000, Qt::NoModifier, Qt::RightButton); },
      [&] { Send(QEvent::MouseButtonPress, onToolBar, 9000); },
  };
  for (std::size_t i = 0; i < std::size(cancels); ++i) {
    SCOPED_TRACE(i);
    Button("PolylineButton")->click();
    // The tool bar case has to be the first press, so no vertices are drawn before it. The other
    // two draw a full segment, which must not be left behind.
    if (i < 2) {
      Click({50, 50}, 5000);
      Click({90, 50}, 6000);
    }
    cancels[i]();
    EXPECT_FALSE(form_->AddingPolyLine());
    EXPECT_FALSE(Button("PolylineButton")->isChecked());
    // The one extra object is the polygon from above.
    EXPECT_EQ(Plot().PlotObjectList.size(), before + 1);
  }

  // Nothing starts while the plot is printed.
  PrintJobActive = true;
  Button("PolylineButton")->click();
  // Reset before the checks, so a failure cannot leave the flag set for later tests.
  PrintJobActive = false;
  EXPECT_FALSE(form_->AddingPolyLine());
  EXPECT_FALSE(Button("PolylineButton")->isChecked());
}

TEST_F(PlotToolBar, The501stVertexIsRefusedWithMessage810) {
  Button("PolylineButton")->click();
  // x alternates between 20 and 60 and y grows by 1, as in (20, 20), (60, 21), (20, 22). No two
  // clicks share a spot, and they come a second apart, so none looks like a double click.
  for (int i = 0; i < PolyLinePointCount; ++i) Click({20 + i % 2 * 40, 20 + i}, 1000ul * ulong(i + 1));
  // Filling the last place does not end the drawing; only the click after it does.
  ASSERT_TRUE(form_->AddingPolyLine());
  EXPECT_TRUE(ui.texts.empty());
  Click({300, 300}, 999'000'000ul);
  EXPECT_FALSE(form_->AddingPolyLine());
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], GetMessageText(810));
  ASSERT_FALSE(Plot().PlotObjectList.empty());
  // The refused click ends the drawing but keeps the vertices drawn so far.
  EXPECT_EQ(Plot().PlotObjectList.back()->NPts, PolyLinePointCount);
}

TEST_F(PlotToolBar, PopupAddsAndDeletesTheGrabbedVertex) {
  PlotObjectRec& o = AddPolyLine(Plot(), {{100, 100}, {200, 100}, {200, 200}});
  form_->SInvalidate();
  // A press on vertex 3 grabs it.
  Click({200, 200}, 1000);
  ASSERT_EQ(PlotHit.SelectedObjectPtr, &o);
  // Vertices are numbered from 1 here, so 3 is Pts[2].
  ASSERT_EQ(o.SelectedPt, 3);
  QMenu* popup = form_->PopupMenu();
  // The popup is never opened, so its signal is sent by hand to bring the items up to date with
  // the grabbed vertex.
  emit popup->aboutToShow();
  QAction* add = PopupAction("AddPoint1");
  QAction* del = PopupAction("DeletePoint1");
  ASSERT_TRUE(add && del);
  EXPECT_TRUE(add->isEnabled());
  EXPECT_TRUE(del->isEnabled());
  add->trigger();
  ASSERT_EQ(o.NPts, 4);
  // The middle of the segment from (200, 100) to (200, 200) is (200, 150); the new vertex stands
  // 10 right of it and 10 below. It goes in before the grabbed vertex, which moves up to Pts[3].
  EXPECT_EQ(o.Pts[2], (TPoint{210, 160}));
  EXPECT_EQ(o.Pts[3], (TPoint{200, 200}));
  del->trigger();  // the grabbed vertex 3 is now the inserted one
  ASSERT_EQ(o.NPts, 3);
  EXPECT_EQ(o.Pts[2], (TPoint{200, 200}));

  // A one-vertex polyline has no segment to put a point beside.
  PlotObjectRec& one = AddPolyLine(Plot(), {{300, 300}});
  Click({300, 300}, 2000);
  ASSERT_EQ(PlotHit.SelectedObjectPtr, &one);
  emit popup->aboutToShow();
  EXPECT_FALSE(add->isEnabled());
  // Triggered all the same, it must neither add a point nor raise a message.
  add->trigger();
  EXPECT_EQ(one.NPts, 1);
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(PlotToolBar, EditMenuCopiesCutsAndPastesPlotItems) {
  PlotTextRec& t = AddText(Plot(), "Label", {60, 60, 120, 80});
  PlotObjectRec& box = AddObject(Plot(), PBox, {150, 150, 200, 200});
  PlotObjectRec& poly = AddPolyLine(Plot(), {{300, 100}, {340, 140}});
  // Drawing measures the text, so its rectangle is read only afterwards.
  form_->Picture();
  const SmallRect textRect = t.theRect;
  QAction* copy = main->findChild<QAction*>("Copy1");
  QAction* cut = main->findChild<QAction*>("Cut1");
  QAction* paste = main->findChild<QAction*>("Paste1");
  ASSERT_TRUE(copy && cut && paste);
  // The Edit menu acts on the active child window, which is set by hand because nothing here
  // activates it.
  ActiveChildWindow = form_;

  // Texts alone: only the texts block.
  t.Selected = true;
  // Brings the captions and states of the menu items up to date, as opening the menu would.
  main->Edit1Click();
  EXPECT_EQ(copy->text(), "&Copy Text");
  EXPECT_EQ(cut->text(), "Cu&t Text");
  main->Copy1Click();
  ASSERT_NE(Clip(), nullptr);
  EXPECT_TRUE(Clip()->hasFormat(PlotTextsMimeType));
  EXPECT_FALSE(Clip()->hasFormat(PlotItemsMimeType));
  // The Paste caption depends on the clipboard, so it is refreshed again after the copy.
  main->Edit1Click();
  EXPECT_EQ(paste->text(), "&Paste Text");
  EXPECT_TRUE(paste->isEnabled());
  // Pasted into the same plot: 10 pixels right and down, nothing selected.
  main->Paste1Click();
  ASSERT_EQ(Plot().PlotTextList.size(), 2u);
  EXPECT_EQ(Plot().PlotTextList[1]->theRect, Moved(textRect, 10));
  // With nothing left selected, the next copy holds only what is selected below.
  EXPECT_EQ(NTextItemsSelected() + NObjectItemsSelected(), 0);

  // Objects alone: only the items block; a polyline lands 5 off, its
  // rectangle following its points.
  box.Selected = poly.Selected = true;
  main->Edit1Click();
  EXPECT_EQ(copy->text(), "&Copy Object");
  main->Copy1Click();
  EXPECT_FALSE(Clip()->hasFormat(PlotTextsMimeType));
  ASSERT_TRUE(Clip()->hasFormat(PlotItemsMimeType));
  main->Paste1Click();
  // The two originals come first, then the copies in the same order: box at 2, polyline at 3.
  ASSERT_EQ(Plot().PlotObjectList.size(), 4u);
  EXPECT_EQ(Plot().PlotObjectList[2]->theRect, Moved(box.theRect, 10));
  EXPECT_EQ(Plot().PlotObjectList[3]->Pts[0], (TPoint{305, 105}));
  EXPECT_EQ(Plot().PlotObjectList[3]->theRect, Moved(poly.theRect, 5));

  // Into another plot the box keeps its place.
  form_->SelectTab(1);
  // The tab index counts from 0, while this is the number given to AddLinePlot.
  ASSERT_EQ(CurrentPlotNo, 2);
  main->Paste1Click();
  ASSERT_EQ(Plot().PlotObjectList.size(), 2u);
  EXPECT_EQ(Plot().PlotObjectList[0]->theRect, (SmallRect{150, 150, 200, 200}));
  // Unlike the box, a polyline is moved by 5 in another plot too.
  EXPECT_EQ(Plot().PlotObjectList[1]->theRect, Moved(poly.theRect, 5));

  // Cut takes the selection out; Select All picks every text and no object.
  form_->SelectTab(0);
  main->SelectAll1Click();
  // "Label" and its pasted copy.
  EXPECT_EQ(NTextItemsSelected(), 2);
  EXPECT_EQ(NObjectItemsSelected(), 0);
  main->Cut1Click();
  EXPECT_TRUE(Plot().PlotTextList.empty());
  EXPECT_EQ(Plot().PlotObjectList.size(), 4u);
  EXPECT_TRUE(Clip()->hasFormat(PlotTextsMimeType));
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(PlotToolBar, AFaultyBlockPastesNothingAndSaysSo) {
  PlotTextRec& t = AddText(Plot(), "Label", {60, 60, 120, 80});
  t.Selected = true;
  AddObject(Plot(), PBox, {150, 150, 200, 200}).Selected = true;
  const PlotClipBlocks good = CopyPlotItems(Plot());
  ::UnselectAll();
  // QByteArray copies the bytes, so the clipboard does not depend on the vectors.
  auto bytes = [](const std::vector<Byte>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); };
  // A sound texts block with an items block that announces more objects
  // than it holds: neither part is pasted.
  std::vector<Byte> bad = good.Items;
  // The block holds one object; this raises the number it announces.
  bad[4] = 9;
  // Made with new because the clipboard takes ownership of it.
  auto* m = new QMimeData;
  m->setData(PlotTextsMimeType, bytes(good.Texts));
  m->setData(PlotItemsMimeType, bytes(bad));
  QGuiApplication::clipboard()->setMimeData(m);
  ActiveChildWindow = form_;
  main->Paste1Click();
  // The texts block alone would have pasted, so an unchanged count shows that both blocks are
  // checked before either is used.
  EXPECT_EQ(Plot().PlotTextList.size(), 1u);
  EXPECT_EQ(Plot().PlotObjectList.size(), 1u);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("Nothing was pasted"), std::string::npos);

  // A sound block from elsewhere pastes at its own coordinates.
  auto* ok = new QMimeData;
  ok->setData(PlotItemsMimeType, bytes(good.Items));
  QGuiApplication::clipboard()->setMimeData(ok);
  main->Paste1Click();
  ASSERT_EQ(Plot().PlotObjectList.size(), 2u);
  // No shift of 10 here, although the box was copied from this very plot.
  EXPECT_EQ(Plot().PlotObjectList[1]->theRect, (SmallRect{150, 150, 200, 200}));
}

// A picture from another program: SVG kept as drawn, PNG decoded; larger
// than the window it shrinks to fit (not with Ctrl); the paste takes it off
// the clipboard. Copied and pasted again it is still a picture.
TEST_F(PlotToolBar, EditMenuPastesAPictureFromAnotherProgram) {
  ActiveChildWindow = form_;
  form_->resize(700, 500);
  // Read after the resize, since the expected sizes follow from it.
  const QSize client = form_->findChild<QScrollArea*>("PlotScroll")->viewport()->size();
  auto svg = [](int w, int h) {
    return QString("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>"
                   "<rect width='%1' height='%2' fill='red'/></svg>").arg(w).arg(h).toUtf8();
  };
  auto png = [](int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes into bytes, which therefore has to live as long as it does.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
  };
  const int wide = client.width() * 2;
  struct Case {
    const char* what;
    const char* type;
    QByteArray bytes;
    bool ctrl;
    SmallRect rect;
  };
  // Every picture lands at (20, 20), so 120 by 80 gives a right edge of 140 and a bottom of 100.
  // At twice the window's width both sides are halved: the width becomes the window's and the
  // height 100 becomes 50, with the bottom at 70. Ctrl keeps the full size.
  const Case cases[] = {
      {"small SVG", "image/svg+xml", svg(120, 80), false, {20, 20, 140, 100}},
      {"PNG", "image/png", png(30, 40), false, {20, 20, 50, 60}},
      {"SVG twice the window's width", "image/svg+xml", svg(wide, 100), false,
       {20, 20, SmallInt(20 + client.width()), SmallInt(20 + std::lround(100.0 * client.width() / wide))}},
      {"the same with Ctrl", "image/svg+xml", svg(wide, 100), true, {20, 20, SmallInt(20 + wide), 120}},
  };
  QAction* paste = main->findChild<QAction*>("Paste1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* m = new QMimeData;
    m->setData(c.type, c.bytes);
    QGuiApplication::clipboard()->setMimeData(m);
    main->Edit1Click();
    EXPECT_TRUE(paste->isEnabled());
    ui.ctrl = c.ctrl;
    const std::size_t before = Plot().PlotObjectList.size();
    main->Paste1Click();
    // Reset before the ASSERT below, which would leave the test with Ctrl still down.
    ui.ctrl = false;
    ASSERT_EQ(Plot().PlotObjectList.size(), before + 1);
    const PlotObjectRec& o = *Plot().PlotObjectList.back();
    EXPECT_EQ(o.ObjectType, PMeta);
    EXPECT_EQ(o.theRect, c.rect);
    EXPECT_FALSE(o.Selected);
    EXPECT_EQ(o.WindowNo, PlotWork.PlotWindowNo);
    EXPECT_EQ(o.aMetaSize, static_cast<Integer>(o.Picture.size()));
    // Picture holds an encoded file, not raw pixels, so Qt must be able to read it back.
    EXPECT_FALSE(QImage::fromData(o.Picture.data(), int(o.Picture.size())).isNull());
    // Taken off the clipboard: a second Paste does nothing.
    main->Paste1Click();
    // Pasting again would otherwise add the same picture a second time.
    EXPECT_EQ(Plot().PlotObjectList.size(), before + 1);
  }
  EXPECT_TRUE(ui.texts.empty());

  // Copied and pasted, a picture comes back as a picture with its bytes.
  PlotObjectRec& first = *Plot().PlotObjectList[0];
  first.Selected = true;
  main->Copy1Click();
  ASSERT_TRUE(Clip()->hasFormat(PlotItemsMimeType));
  main->Paste1Click();
  const PlotObjectRec& copy = *Plot().PlotObjectList.back();
  EXPECT_EQ(copy.ObjectType, PMeta);
  // The bytes are carried over unchanged and not encoded anew.
  EXPECT_EQ(copy.Picture, first.Picture);
  EXPECT_EQ(copy.theRect, Moved(first.theRect, 10));
}

// Clipboard pictures are untrusted: bytes that do not decode, or a PNG
// whose header claims a huge picture, paste nothing and say so.
TEST_F(PlotToolBar, APictureThatCannotBeReadPastesNothing) {
  ActiveChildWindow = form_;
  static const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0";
  // The length is given because the bytes contain zeros; the 1 taken off is the literal's own end
  // mark.
  QByteArray huge(header, sizeof header - 1);
  struct Case {
    const char* what;
    const char* type;
    QByteArray bytes;
  } cases[] = {
      {"SVG that is no SVG", "image/svg+xml", "<svg><unclosed"},
      {"PNG cut short", "image/png", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"PNG of 100000 pixels a side", "image/png", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so exactly one message can be expected below.
    ui.texts.clear();
    auto* m = new QMimeData;
    m->setData(c.type, c.bytes);
    QGuiApplication::clipboard()->setMimeData(m);
    main->Paste1Click();
    EXPECT_TRUE(Plot().PlotObjectList.empty());
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find("Nothing was pasted"), std::string::npos);
  }
}

TEST_F(PlotToolBar, OneWheelNotchScrolls120PixelsTowardTheTop) {
  auto* scroll = form_->findChild<QScrollArea*>("PlotScroll");
  ASSERT_NE(scroll, nullptr);
  // Small enough that the plot overflows the window and there is something to scroll.
  form_->resize(300, 200);
  QScrollBar* bar = scroll->verticalScrollBar();
  // Starting at 240 with room on both sides, the bar cannot reach its result by stopping at an
  // end.
  ASSERT_GT(bar->maximum(), 240);
  bar->setValue(240);
  // Qt reports one notch of a usual wheel as an angle of 120, positive when turned away from the
  // user.
  QWheelEvent forward(QPointF(50, 50), view_->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_, &forward);
  // 240 less 120.
  EXPECT_EQ(bar->value(), 120);
}

TEST_F(PlotToolBar, CtrlResizeGivesEveryPlotTheWindowAndToolBarAndTheFreeAreaDragsTheToolBar) {
  QWidget* bar = form_->findChild<QWidget*>("ToolBar");
  ASSERT_NE(bar, nullptr);
  // A press on the tool bar's free area drags it.
  const QPoint grip(50, 135);
  const QPoint start = bar->pos();
  // The place before the drag is kept, because the bar moves under the pointer and its own
  // coordinates move with it.
  const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
  // p: where the pointer is, from the tool bar's place before the drag.
  auto send = [&](QEvent::Type type, QPoint p) {
    // The local position is worked out at each send, from where the bar stands at that moment.
    QMouseEvent e(type, QPointF(bar->mapFromGlobal(origin + p)), QPointF(origin + p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  send(QEvent::MouseButtonPress, grip);
  EXPECT_TRUE(form_->MoveToolBar);
  // Two moves, each measured from the start: the bar must end at (-40, 30) and not at their sum
  // (-60, 40).
  send(QEvent::MouseMove, grip + QPoint(-20, 10));
  send(QEvent::MouseMove, grip + QPoint(-40, 30));
  send(QEvent::MouseButtonRelease, grip + QPoint(-40, 30));
  EXPECT_FALSE(form_->MoveToolBar);
  EXPECT_EQ(bar->pos(), start + QPoint(-40, 30));
  EXPECT_EQ(PlotList[0]->PlotWInfo.ToolBar_Left, start.x() - 40);

  // Without Ctrl a resize stores nothing in the plots; with Ctrl every plot
  // takes the window's size and the tool bar's place.
  form_->resize(640, 480);
  EXPECT_NE(PlotList[1]->PlotWInfo.PlotWindowWidth, 640);
  ui.ctrl = true;
  // Differs from the size before, since a resize to the same size would send no event.
  form_->resize(700, 500);
  ui.ctrl = false;
  for (const auto& plot : PlotList) {
    EXPECT_EQ(plot->PlotWInfo.PlotWindowWidth, 700);
    EXPECT_EQ(plot->PlotWInfo.PlotWindowHeight, 500);
    EXPECT_TRUE(plot->PlotWInfo.ShowToolBar);
    // The second plot was not in front during the drag, so it can only have this place from the
    // resize with Ctrl.
    EXPECT_EQ(plot->PlotWInfo.ToolBar_Left, start.x() - 40);
    EXPECT_EQ(plot->PlotWInfo.ToolBar_Top, start.y() + 30);
  }
}

TEST_F(PlotToolBar, TheReturnButtonGoesBackToTheCallingWindow) {
  form_->SetCallingDiagram(equations);
  auto* back = form_->findChild<QWidget*>("ReturntoDiagramBtn");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isHidden());
  form_->resize(600, 400);
  // A QRect's last pixel is its left plus its width less 1, so in a 600 by 400 window the corner
  // is (599, 399).
  EXPECT_EQ(back->geometry().bottomRight(), QPoint(599, 399));
  // Hidden first, so that the last check shows the return button bringing it back.
  equations->Hide();
  form_->ReturntoDiagramBtnClick();
  EXPECT_TRUE(back->isHidden());
  EXPECT_FALSE(form_->IsVisible);
  EXPECT_TRUE(equations->IsVisible);
}

}  // namespace
