// The plot and window commands of macros in the running program: the plot
// window's tabs follow them and MODIFYAXIS goes through the modify-axis
// dialog, unseen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/QtMacroHost.h"
#include "app/QtMacroPlotHost.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileIO.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableStore.h"
#include "support/ReplacingWriteFault.h"
#include "support/RunningProgramFixture.h"

namespace {

using Lines = std::vector<std::string>;

class MacroPlotAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&macros);
    SetMacroPlotHost(&plots);
    ASSERT_TRUE(MakeDataLookupTable(*main));
  }
  void TearDown() override {
    SetMacroPlotHost(nullptr);
    SetMacroHost(nullptr);
    ClosePlotWindow();
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    RunningProgramTest::TearDown();
  }
  void Run(const Lines& lines) { RunMacroText(lines, temp.Path("run.zmf")); }

  TQtMacroHost macros;
  TQtMacroPlotHost plots;
};

TEST_F(MacroPlotAppTest, ThePlotWindowFollowsThePlotCommands) {
  Run({"NEWPLOT TABLE='Data' X=x Y=y", "NEWPLOT NAME='Second' TABLE='Data' X=x Y=z",
       "OVERLAYPLOT NAME='Second' TABLE='Data' X=x Y=y RIGHT", "SHOW PLOT 'plot 1'"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  TPlotForm* form = PlotForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TabCaptions(), (Lines{"Plot 1", "Second"}));
  EXPECT_EQ(CurrentPlotNo, 1);
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(PlotList[1]->PlotWInfo.FirstPlotInfo->next->YScale, 2);

  Run({"MODIFYAXIS Y NAME='Plot 1' MIN=0 MAX=50 INT=10 FORMAT=F2 GRIDS=ON", "MODIFYPLOT WIDTH=15 CM HEIGHT=3 IN"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  const PlotInfoRec* curve = PlotList[0]->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(curve->MinV[1], 0);
  EXPECT_EQ(curve->MaxV[1], 50);
  EXPECT_EQ(curve->Interval[1], 10);
  EXPECT_EQ(curve->PlotDigits[1], 2);
  const SmallRect r = PlotList[0]->PlotWInfo.PlotClipRect;
  EXPECT_EQ(r.Right - r.Left, std::lround(15 / 2.54 * static_cast<double>(form->FudgeH) * plots.PixelsPerInch()));
  EXPECT_EQ(r.Bottom - r.Top, std::lround(3 * static_cast<double>(form->FudgeV) * plots.PixelsPerInch()));

  Run({"DUPLICATEPLOT 'second' 'Copy'", "RENAMEPLOT 1 'First'", "DELETEPLOT 'SECOND'"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  EXPECT_EQ(form->TabCaptions(), (Lines{"First", "Copy"}));
  Lines captions;
  for (const auto& plot : PlotList) captions.push_back(plot->UserCaption.str());
  EXPECT_EQ(captions, (Lines{"First", "Copy"}));
  Run({"HIDE PLOT"});
  EXPECT_FALSE(form->IsVisible);
}

// MODIFYAXIS rescales a plot whose window has not drawn the macro's texts
// yet: the legends and the text keep their places on the plot, as on a plot
// the window had drawn, and none grows past it.
TEST_F(MacroPlotAppTest, ModifyAxisMovesUndrawnTextsAsDrawnOnes) {
  const auto play = [this](const std::string& name, bool drawnFirst) {
    Run({"NEWPLOT NAME='" + name + "' TABLE='Data' X=x Y=y LEGEND",
         "OVERLAYPLOT NAME='" + name + "' TABLE='Data' X=x Y=z LEGEND", "ADDPLOTTEXT 0 0.5 0.5 'Note'"});
    EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
    if (drawnFirst) PlotForm()->Picture();
    Run({"MODIFYAXIS Y Min=0 Max=100"});
    EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
    std::vector<SmallRect> texts;
    for (const auto& t : PlotWork.Lists->PlotTextList) texts.push_back(t->theRect);
    return texts;
  };
  const std::vector<SmallRect> undrawn = play("Undrawn", false);
  const std::vector<SmallRect> drawn = play("Drawn", true);
  ASSERT_EQ(undrawn.size(), drawn.size());
  ASSERT_GE(undrawn.size(), 3u);
  const PlotWorkingCopy& w = PlotWork;
  for (std::size_t i = 0; i < undrawn.size(); ++i) {
    const SmallRect& u = undrawn[i];
    const SmallRect& d = drawn[i];
    // The same places; the extents as a picture measures them, within a
    // pixel or two of the window's.
    EXPECT_EQ(u.Left, d.Left) << "text " << i;
    EXPECT_EQ(u.Top, d.Top) << "text " << i;
    EXPECT_NEAR(u.Right, d.Right, 3) << "text " << i;
    EXPECT_NEAR(u.Bottom, d.Bottom, 3) << "text " << i;
    EXPECT_GE(u.Top, w.PlotWInfo.PlotClipRect.Top) << "text " << i;
  }
}

// A 3-D plot saved and reopened, its window never shown, gives the picture it
// gave in the run that made it.
TEST_F(MacroPlotAppTest, AReopened3DPlotSavesTheSamePicture) {
  main->hide();
  const std::string doc = temp.Path("surface.zov");
  Run({"NEWCONTOURPLOT TABLE='Data' X=x Y=y Z=z TYPE=Surface", "SAVEPLOT 1 '" + temp.Path("made.bmp") + "'",
       "SAVE '" + doc + "'"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->PlotType, Plot3D);
  Run({"OPEN '" + doc + "'", "SAVEPLOT 1 '" + temp.Path("reopened.bmp") + "'"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  const QImage made(QString::fromStdString(temp.Path("made.bmp")));
  const QImage reopened(QString::fromStdString(temp.Path("reopened.bmp")));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made.size(), QSize(900, 645));
  EXPECT_EQ(reopened.size(), made.size());
  EXPECT_TRUE(reopened == made);
}

// SAVEPLOT writes the picture its name's extension asks for under exactly
// that name, or nothing: beside a user's own p.svg, a name whose kind is
// not written (or that has no extension) leaves every file as it was.
TEST_F(MacroPlotAppTest, SavePlotWritesUnderTheNameGivenOrNotAtAll) {
  temp.Write("p.svg", "mine");
  Run({"NEWPLOT TABLE='Data' X=x Y=y"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  for (const char* name : {"p.pdf", "p.xyz", "p"}) {
    Run({"SAVEPLOT 1 '" + temp.Path(name) + "'"});
    EXPECT_EQ(ErrorNo, NotSavedError) << name;
    EXPECT_EQ(temp.Read("p.svg"), "mine") << name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temp.Path(name)))) << name;
  }
  // A name of a kind written: that kind, under that name and letter case.
  Run({"SAVEPLOT 1 '" + temp.Path("q.SVG") + "'", "SAVEPLOT 1 '" + temp.Path("q.jpeg") + "'"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  EXPECT_EQ(temp.Read("p.svg"), "mine");
  EXPECT_NE(temp.Read("q.SVG").find("<svg"), std::string::npos);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(temp.Path("q.svg"))));
  EXPECT_EQ(temp.Read("q.jpeg").substr(0, 3), "\xFF\xD8\xFF");
}

// A picture saved into a file of several names is written in place: a write
// that cannot end names the whole copy of the picture.
TEST_F(MacroPlotAppTest, ASavePlotInPlaceThatCannotEndNamesTheWholeCopy) {
  const std::string file = temp.Write("linked.svg", "old");
  ASSERT_EQ(link(file.c_str(), temp.Path("other.svg").c_str()), 0);
  Run({"NEWPLOT TABLE='Data' X=x Y=y"});
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    Run({"SAVEPLOT 1 '" + file + "'"});
  }
  const std::vector<std::string> copies = CutWriteCopiesOf(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(temp.Read(std::filesystem::path(copies[0]).filename().string()).find("<svg"), std::string::npos);
  EXPECT_EQ(ErrorNo, NotSavedError);
  EXPECT_NE(GetMessageText(ErrorNo).find("input/output error; it is left unfinished, its whole new version kept "
                                         "beside it as " +
                                         std::filesystem::path(copies[0]).filename().string() + "."),
            std::string::npos)
      << GetMessageText(ErrorNo);
}

}  // namespace
