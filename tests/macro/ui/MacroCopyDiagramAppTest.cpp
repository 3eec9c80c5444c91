// COPY DIAGRAM in the running program: the picture Edit > Copy of the
// Diagram window gives with nothing selected.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "support/DiagramWindowFixture.h"
#include "app/QtMacroHost.h"
#include "core/ErrorState.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/ui/DiagramPainter.h"
#include "macro/MacroInterpreter.h"

namespace {

// Registers its own macro host with the interpreter for the length of each test, puts boxes
// straight into DiagramLists, runs the copy statement as a macro and reads the system clipboard
// back. The host is a member, so TearDown unregisters it before it is destroyed.
class MacroCopyDiagramAppTest : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    SetMacroHost(&host);
  }
  void TearDown() override {
    SetMacroHost(nullptr);
    OpenDiagramTest::TearDown();
  }
  // The object lives on the heap, owned by its ObjectList entry, so the returned reference
  // outlasts later calls that grow the list.
  PlotObjectRec& AddBox(SmallRect r) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PBox;
    o->theRect = r;
    o->LineNo = 1;
    o->AspectRatio = 1;
    DiagramLists.ObjectList.push_back(std::move(o));
    return *DiagramLists.ObjectList.back();
  }
  TQtMacroHost host;
};

TEST_F(MacroCopyDiagramAppTest, CopiesTheWholeDiagramAsPicturesWhateverIsSelected) {
  AddBox({20, 30, 120, 90});
  PlotObjectRec& second = AddBox({200, 50, 260, 150});
  second.Selected = true;

  for (const char* line : {"COPY DIAGRAM", "Copy DiagramWindow"}) {
    SCOPED_TRACE(line);
    // Replaces the picture of the pass before, so the second spelling cannot pass on what the
    // first one copied.
    QGuiApplication::clipboard()->setText("before");
    RunMacroText({line}, temp.Path("run.zmf"));
    ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
    const QMimeData& m = *QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(m.hasFormat("image/png"));
    EXPECT_TRUE(m.hasFormat("image/svg+xml"));
    // The picture, never the selected items themselves.
    EXPECT_FALSE(m.hasFormat(DiagramObjectsMimeType));
    // The expected size is the extent of both boxes plus 20 in each direction: 300 by 200 would
    // give 320 by 220.
    DiagramPaintContext ctx = diagramForm->PaintContext();
    ctx.DiagramOrigin = {0, 0};
    const QRect extent = DiagramExtent(DiagramLists, ctx);
    const QImage whole = QImage::fromData(m.data("image/png"), "PNG");
    EXPECT_EQ(whole.size(), extent.size() + QSize(20, 20));
    // The selection stays as it was.
    EXPECT_TRUE(second.Selected);
    EXPECT_FALSE(DiagramLists.ObjectList[0]->Selected);
  }
}

}  // namespace
