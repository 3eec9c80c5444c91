// Edit > Cut, Copy and Paste of the Diagram window on the system clipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

#include "support/DiagramWindowFixture.h"
#include "core/ModelLifecycle.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramPainter.h"
#include "plots/PlotItemClipboard.h"
#include "uikit/ReportDialogs.h"

namespace {

// Drives Cut, Copy and Paste through the main window's menu and checks both the system clipboard
// and the diagram's lists. A selection is copied as diagram data together with pictures of it,
// while a copy with nothing selected gives pictures only. The tests then paste such data back, or
// put foreign, damaged or oversized data on the clipboard first. The lists and the clipboard are
// shared state, so each test reads the clipboard before replacing its contents.
class DiagramClipboardApp : public OpenDiagramTest {
 protected:
  PlotObjectRec& AddBox(SmallRect r, Integer windowNo = 0) { return AddObject(PBox, r, windowNo); }
  const QMimeData& Clip() { return *QGuiApplication::clipboard()->mimeData(); }
  // The clipboard takes ownership of the object, which is why the tests create it with new and do
  // not delete it. Setting new data ends the life of the old, so a reference from Clip() must not
  // be used afterwards.
  void SetClip(QMimeData* m) { QGuiApplication::clipboard()->setMimeData(m); }
  void Run(const char* command) {
    // Edit1Click stands for opening the Edit menu and brings the enabled states up to date, so it
    // has to come before the check. A failed assertion leaves only this helper; the calling test
    // goes on.
    main->Edit1Click();
    ASSERT_TRUE(main->Action(command)->isEnabled()) << command;
    main->RunMenuCommand(command);
  }
};

TEST_F(DiagramClipboardApp, CopyPasteGivesASelectedCopyTenPixelsOnThatUndoTakesBack) {
  PlotObjectRec& box = AddBox({20, 30, 120, 90});
  box.Selected = true;
  Run("Copy1");
  const QMimeData& m = Clip();
  EXPECT_TRUE(m.hasFormat(DiagramObjectsMimeType));
  EXPECT_FALSE(m.hasFormat(DiagramTextsMimeType));
  EXPECT_TRUE(m.hasFormat("image/svg+xml"));
  EXPECT_TRUE(m.hasFormat("image/png"));
  // The plot window's types are never used for diagram items.
  EXPECT_FALSE(m.hasFormat(PlotItemsMimeType));
  EXPECT_FALSE(m.hasFormat(PlotTextsMimeType));
  // The picture holds the selection alone.
  const QImage selection = QImage::fromData(m.data("image/png"), "PNG");
  // Both edges count: from 20 to 120 is 120 - 20 + 1 = 101 pixels.
  EXPECT_EQ(selection.width(), 101);

  Run("Paste1");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
  const PlotObjectRec& pasted = *DiagramLists.ObjectList[1];
  EXPECT_EQ(pasted.theRect, (SmallRect{30, 40, 130, 100}));
  EXPECT_TRUE(pasted.Selected);
  // The selection moves to the copy, so the original must have lost it.
  EXPECT_FALSE(DiagramLists.ObjectList[0]->Selected);
  EXPECT_FALSE(DocumentUnchanged);

  Run("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
}

TEST_F(DiagramClipboardApp, CopyWithNothingSelectedGivesTheWholeWindowAsPicturesOnly) {
  AddBox({20, 30, 120, 90});
  AddBox({200, 50, 260, 150});
  Run("Copy1");
  const QMimeData& m = Clip();
  EXPECT_FALSE(m.hasFormat(DiagramObjectsMimeType));
  EXPECT_TRUE(m.hasFormat("image/svg+xml"));
  DiagramPaintContext ctx = diagramForm->PaintContext();
  // The extent is measured from a zero origin, so the window's own origin does not enter the
  // comparison.
  ctx.DiagramOrigin = {0, 0};
  const QRect extent = DiagramExtent(DiagramLists, ctx);
  const QImage whole = QImage::fromData(m.data("image/png"), "PNG");
  // The picture is 20 pixels larger than the extent in both directions.
  EXPECT_EQ(whole.size(), extent.size() + QSize(20, 20));
  // This fails only if Cut is enabled and something is selected; either one alone is accepted.
  EXPECT_FALSE(main->Action("Cut1")->isEnabled() && diagramForm->AnySelected());

  // Pasted back through Paste Special, the picture becomes a selected
  // picture object at (20, 20).
  dialogs.Expect("PasteSpecialDlg", [](QDialog& d) {
    auto& dlg = static_cast<TPasteSpecialDlg&>(d);
    const QList<QListWidgetItem*> rows = dlg.ListBox1->findItems("PNG picture", Qt::MatchExactly);
    // Without a PNG row the dialog is rejected, so the object count below fails instead of the
    // script using a missing row.
    if (rows.isEmpty()) return int(QDialog::Rejected);
    dlg.ListBox1->setCurrentItem(rows.front());
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
      if (b->text() == "Paste") b->click();
    return dlg.result();
  });
  Run("Paste1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(DiagramLists.ObjectList.size(), 3u);
  const PlotObjectRec& picture = *DiagramLists.ObjectList[2];
  EXPECT_EQ(picture.ObjectType, PMeta);
  EXPECT_TRUE(picture.Selected);
  EXPECT_FALSE(picture.Picture.empty());
  // The first 20 is the position and the second the extra picture size: an extent 200 wide would
  // end at 20 + 200 + 20 = 240.
  EXPECT_EQ(picture.theRect, (SmallRect{20, 20, SmallInt(20 + extent.width() + 20), SmallInt(20 + extent.height() + 20)}));
}

TEST_F(DiagramClipboardApp, PlotItemsAndDamagedBlocksPasteNothing) {
  AddBox({20, 30, 120, 90});
  auto* plot = new QMimeData;
  plot->setData(PlotItemsMimeType, QByteArray(200, '\1'));
  SetClip(plot);
  main->Edit1Click();
  EXPECT_FALSE(main->Action("Paste1")->isEnabled());
  // Run would stop at its enabled check, so the command is sent directly to show that it pastes
  // nothing even then.
  main->RunMenuCommand("Paste1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);

  // A diagram block that announces more than it holds.
  DiagramLists.ObjectList[0]->Selected = true;
  Run("Copy1");
  // The block is taken as a copy, changed and set as new data, since the clipboard's own data is
  // read-only here. Run still finds Paste1 enabled, so the damage shows only when the block is
  // read.
  QByteArray block = Clip().data(DiagramObjectsMimeType);
  block[0] = 5;
  auto* damaged = new QMimeData;
  damaged->setData(DiagramObjectsMimeType, block);
  SetClip(damaged);
  Run("Paste1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_TRUE(Shown("damaged"));
}

// A picture another program put on the clipboard is untrusted: beyond 8,000
// pixels a side it is not pasted (one colour compresses to nothing, and the
// decoded picture would be taken whole); a small one is.
TEST_F(DiagramClipboardApp, APictureBeyondTheBoundIsNotPasted) {
  auto png = [](int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
  };
  auto* huge = new QMimeData;
  // Only the width is over the bound; 300 pixels of height would pass, so one side too long is
  // enough for refusal.
  huge->setData("image/png", png(8500, 300));
  SetClip(huge);
  EXPECT_FALSE(DiagramPastePicture(*diagramForm, true));
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  auto* small = new QMimeData;
  small->setData("image/png", png(40, 30));
  SetClip(small);
  EXPECT_TRUE(DiagramPastePicture(*diagramForm, true));
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->ObjectType, PMeta);
}

TEST_F(DiagramClipboardApp, CutTakesTheSelectionAndPasteBringsItIntoAChildWindow) {
  AddBox({20, 30, 120, 90}).Selected = true;
  auto t = std::make_unique<DiagramTextRec>();
  t->TextType = justtext;
  t->theText = "Tank";
  t->theRect = {50, 60, 110, 76};
  t->VarNo_Left = 1;
  t->Selected = true;
  DiagramLists.TextList.push_back(std::move(t));
  auto c = std::make_unique<TmyCheckBox>();
  c->Caption = "On";
  c->HoldLeft = 5;
  c->HoldTop = 5;
  c->Width = 60;
  c->Height = 20;
  c->Selected = true;
  DiagramLists.CheckButtonList.push_back(std::move(c));
  Run("Cut1");
  EXPECT_TRUE(DiagramLists.ObjectList.empty());
  EXPECT_TRUE(DiagramLists.TextList.empty());
  EXPECT_TRUE(DiagramLists.CheckButtonList.empty()) << "a selected check box is cut, not copied";
  EXPECT_TRUE(Clip().hasFormat(DiagramTextsMimeType));

  // The hot area with WindowNo 1 is what DiagramChildForm(1) needs in order to give a window to
  // paste into.
  auto h = std::make_unique<HotAreaRec>();
  h->Name = "TANK";
  h->theRect = {300, 300, 340, 340};
  h->WindowNo = 1;
  h->Width = 400;
  h->Height = 300;
  DiagramLists.HotAreaList.push_back(std::move(h));
  TDiagramForm* child = DiagramChildForm(1);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(DiagramPaste(*child));
  ASSERT_EQ(DiagramLists.TextList.size(), 1u);
  const DiagramTextRec& text = *DiagramLists.TextList[0];
  EXPECT_EQ(text.WindowNo, 1);
  // The pasted text takes the child's window number, loses its link to variable 1 and moves ten
  // pixels, from 50 to 60.
  EXPECT_EQ(text.VarNo_Left, 0);
  EXPECT_EQ(text.theRect.Left, 60);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->WindowNo, 1);
}

}  // namespace
