/*
 * Tests saving a plot's look as a text template and applying such a template to the plot in the
 * global PlotWork. The fixture builds a plot with three curves and three texts and hooks it into
 * PlotWork. Tests that edit a template take the plot's own one as lines, replace fields by line
 * index, write the result to a temporary folder and load it. Success is judged by the fields of
 * PlotWork and the texts, failure by a text snapshot taken before and after. A line's index
 * decides its meaning, so a change of the template layout shifts the numbers used here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "platform/FileIO.h"
#include "plots/PlotTemplates.h"
#include "plots/PlotWindowState.h"

namespace {

class PlotTemplatesTest : public ::testing::Test {
 protected:
  PlotTemplatesTest() {
    // The process id keeps parallel runs of the test program apart. Tests within one process share
    // the path, and the destructor removes it after each of them.
    dir = std::filesystem::temp_directory_path() / ("zov-zpt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PlotWInfoRec& w = plot.PlotWInfo;
    w.PlotClipRect = {100, 50, 500, 350};
    w.PlotWindowWidth = 640;
    w.PlotWindowHeight = 480;
    // Font, size, colour and angle differ from axis to axis, so a value taken from the wrong one
    // shows. Index 1 is the lower x axis: font 1, size 11, style 0, colour 5.
    for (int a = 0; a < 4; ++a) {
      w.AxisFontNo[a] = static_cast<SmallInt>(a);
      w.AxisSizeNo[a] = static_cast<SmallInt>(10 + a);
      w.AxisStyleNo[a] = static_cast<SmallInt>(a == 1 ? 0 : 2);
      w.AxisColorNo[a] = static_cast<SmallInt>(a + 4);
      w.Angle[a] = static_cast<SmallInt>(a * 10);
      w.AutoAxisScaling[a] = a % 2 == 0;
    }
    w.GridLineNo = 0;
    w.MajorTickSize = -5;
    w.MinorTickSize = 3;
    for (int i = 0; i < 3; ++i) {
      auto* c = new PlotInfoRec;
      c->SymbolSize = 8;
      c->LineNo = static_cast<SmallInt>(i);
      c->SymbolNo = static_cast<SmallInt>(i + 1);
      c->ColorNo = static_cast<SmallInt>(i + 2);
      plot.AppendCurve(c);
    }
    // Axis titles below and left of the plot rectangle, a legend text inside.
    AddText("\\bTime\\b", {200, 400, 260, 420}, Horizontal, 2);
    AddText("Height", {20, 100, 40, 160}, Vertical, 2);
    AddText("legend", {300, 60, 360, 75}, Horizontal, 5);
    // Copied after the curves are appended, because the tests walk the curves from FirstPlotInfo
    // in PlotWork. Lists points into the fixture, which holds the texts.
    PlotWork.PlotWInfo = plot.PlotWInfo;
    PlotWork.Lists = &plot;
  }
  // PlotWork outlives the fixture, so its record and its pointer to plot are cleared before plot
  // is destroyed. The error_code form of remove_all reports a failure without throwing, and an
  // exception leaving a destructor would end the program.
  ~PlotTemplatesTest() override {
    PlotWork.PlotWInfo = PlotWInfoRec{};
    PlotWork.Lists = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void AddText(const std::string& s, SmallRect r, OrientationType o, SmallInt color) {
    auto t = std::make_unique<PlotTextRec>();
    t->theText = s;
    t->theRect = r;
    t->Orientation = o;
    t->ColorNo = color;
    t->SizeNo = 12;
    plot.PlotTextList.push_back(std::move(t));
  }
  PlotTextRec& Text(std::size_t i) { return *plot.PlotTextList[i]; }
  // The lines of the plot's own template.
  std::vector<std::string> OwnLines() { return SplitTextLines(PlotTemplateText(PlotWork.PlotWInfo, &plot.PlotTextList)); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned. Binary mode keeps the line ends as passed.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return Write(name, bytes);
  }
  // Everything a template can change, as text.
  std::string State() {
    // The template has one entry for the look of the axes, one for titles and one for legends. The
    // values of each axis, curve and text are therefore appended; without them a changed font on
    // axis 3 would go unseen.
    std::string s = PlotTemplateText(PlotWork.PlotWInfo, &plot.PlotTextList);
    const PlotWInfoRec& w = PlotWork.PlotWInfo;
    for (int a = 0; a < 4; ++a)
      s += std::to_string(w.AxisFontNo[a]) + "," + std::to_string(w.AxisSizeNo[a]) + "," +
           std::to_string(w.AxisStyleNo[a]) + "," + std::to_string(w.AxisColorNo[a]) + ";";
    for (const PlotInfoRec* c = w.FirstPlotInfo; c; c = c->next) s += std::to_string(c->SymbolSize) + ";";
    for (const auto& t : plot.PlotTextList)
      s += std::string(t->theText.view()) + "," + std::to_string(t->FontNo) + "," + std::to_string(t->SizeNo) +
           "," + std::to_string(t->StyleNo) + "," + std::to_string(t->ColorNo) + "," +
           std::to_string(t->theRect.Left) + "," + std::to_string(t->theRect.Top) + ";";
    return s;
  }

  std::filesystem::path dir;
  MultiplePlotRec plot;
};

TEST_F(PlotTemplatesTest, TheWrittenFileIsCommentedCrLfTextWithTheLowerXAxisNegated) {
  const std::string path = (dir / "look.ZPT").string();
  ASSERT_EQ(SavePlotTemplate(path), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both searches must hit the same first line break, so its line feed follows a carriage return.
  // With no line break the two sides are npos and 0, and the check fails too.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  const std::vector<std::string> lines = SplitTextLines(bytes);
  // Stops on a short file, because the lines are indexed below without a bounds check.
  ASSERT_GT(lines.size(), 33u);
  EXPECT_EQ(lines[0], "V1    \\\\version number for .zpt file - do not change");
  EXPECT_EQ(lines[3], "400 300  \\\\plot rectangle width and height");
  // The fields go bottom, left, top, right, while the arrays hold these axes at 1, 2, 0 and 3.
  // True, false, true, false in AutoAxisScaling is therefore written as 0 1 1 0, and the angles 0,
  // 10, 20, 30 as 10 20 0 30.
  EXPECT_EQ(lines[4], "0 1 1 0  \\\\auto axis scaling; bottom, left, top, right (0=off, 1=on)");
  // Size 11 of the lower x axis with a minus sign, which asks for centred axis titles on loading.
  EXPECT_EQ(lines[13].substr(0, 5), "-11  ");
  EXPECT_EQ(lines[16].substr(0, 12), "10 20 0 30  ");
  // Axis titles from the first text (its bold code gives style 1), legend from the last.
  EXPECT_EQ(lines[21].substr(0, 3), "1  ");
  // The legend colour 5, negated. The 3 at the next index is the number of curve lines that
  // follow.
  EXPECT_EQ(lines[26].substr(0, 4), "-5  ");
  EXPECT_EQ(lines[27].substr(0, 3), "3  ");
  EXPECT_EQ(lines[30], "2 3 4  \\\\ LineNo, SymbolNo, ColorNo for plot line 3  (See lists below)");
  EXPECT_EQ(lines[31], "-999  \\\\terminator");
  EXPECT_EQ(lines.back(), "\\\\Enter -99 in any field if you do not wish to change that plot characteristic");
}

TEST_F(PlotTemplatesTest, AppliedToItsOwnPlotEveryAxisTakesTheLowerXSettingsAndTitlesAreCentred) {
  const std::string path = (dir / "own.ZPT").string();
  ASSERT_EQ(SavePlotTemplate(path), 0);
  std::string message;
  int repaints = 0;
  PlotTemplateHost host;
  host.Repaint = [&repaints] { ++repaints; };
  ASSERT_TRUE(LoadPlotTemplate(path, host, message)) << message;
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  // The one axis entry goes to all four axes, while angles and auto scaling are stored per axis
  // and come back unchanged.
  for (int a = 0; a < 4; ++a) {
    EXPECT_EQ(w.AxisFontNo[a], 1) << a;
    EXPECT_EQ(w.AxisSizeNo[a], 11) << a;
    EXPECT_EQ(w.AxisStyleNo[a], 0) << a;
    EXPECT_EQ(w.AxisColorNo[a], 5) << a;
    EXPECT_EQ(w.Angle[a], a * 10) << a;
    EXPECT_EQ(w.AutoAxisScaling[a], a % 2 == 0) << a;
  }
  EXPECT_EQ(w.MajorTickSize, -5);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(w.PlotClipRect, (SmallRect{100, 50, 500, 350}));
  // Centring: the bold codes go and the titles move to the middle of their axes.
  EXPECT_EQ(Text(0).theText.view(), "Time");
  // The middle of the x axis is (100 + 500) / 2 = 300, so a title 60 wide spans 270 to 330. For
  // the vertical title the middle is (50 + 350) / 2 = 200, and its height of 60 gives 170 to 230.
  // The distance from the axis stays.
  EXPECT_EQ(Text(0).theRect, (SmallRect{270, 400, 330, 420}));
  EXPECT_EQ(Text(1).theRect, (SmallRect{20, 170, 40, 230}));
  // The legend colour was written negated, so the legend keeps its colour.
  EXPECT_EQ(Text(2).ColorNo, 5);
  EXPECT_EQ(Text(1).ColorNo, 2);
  EXPECT_GE(repaints, 1);
}

TEST_F(PlotTemplatesTest, SymbolSizeIsLimitedAndNonPositiveKeeps) {
  const struct {
    const char* value;
    SmallInt expected;
  } cases[] = {{"2", 4}, {"30", 18}, {"10", 10}, {"-99", 8}, {"0", 8}, {"-3", 8}};
  for (const auto& c : cases) {
    // An earlier case may have left another size, so each one starts from 8; otherwise a kept
    // value could not be told from a leftover.
    for (PlotInfoRec* k = PlotWork.PlotWInfo.FirstPlotInfo; k; k = k->next) k->SymbolSize = 8;
    std::vector<std::string> lines = OwnLines();
    lines[18] = std::string(c.value) + "  \\\\symbol size (4 to 18)";
    std::string message;
    ASSERT_TRUE(LoadPlotTemplate(WriteLines("sym.ZPT", lines), {}, message)) << message;
    for (const PlotInfoRec* k = PlotWork.PlotWInfo.FirstPlotInfo; k; k = k->next)
      EXPECT_EQ(k->SymbolSize, c.expected) << c.value;
  }
}

TEST_F(PlotTemplatesTest, KeepValuesAndOutOfRangeFieldsLeaveThePlotAlone) {
  std::vector<std::string> lines = OwnLines();
  lines[1] = "-99 -99";
  lines[2] = "-99 -99";
  lines[3] = "-99 -99";
  // Bottom and left get 2, which is neither 0 nor 1, and top gets -99, so these three keep their
  // setting. The right axis, index 3, is turned on.
  lines[4] = "2 2 -99 1  \\\\ comments may change";
  lines[8] = "2";
  lines[10] = "-99";
  lines[13] = "-99";
  lines[27] = "1";  // only the first curve
  // Fields of one line are judged one by one: -1 leaves SymbolNo at 1 while 7 and 9 are applied.
  lines[28] = "7 -1 9";
  std::string message;
  bool resized = false;
  PlotTemplateHost host;
  host.ResizePlotRect = [&resized](const SmallRect&) { resized = true; };
  // Keeps indexes 0 to 28. With a curve count of 1, index 28 is the last curve line needed, so the
  // file loads without the terminator and the lists after it.
  ASSERT_TRUE(LoadPlotTemplate(WriteLines("keep.ZPT", std::vector<std::string>(lines.begin(), lines.begin() + 29)),
                               host, message))
      << message;
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  EXPECT_FALSE(resized);
  EXPECT_EQ(w.PlotWindowWidth, 640);
  EXPECT_EQ(w.PlotClipRect, (SmallRect{100, 50, 500, 350}));
  const bool scaling[4] = {true, false, true, true};  // only the right axis set
  for (int a = 0; a < 4; ++a) EXPECT_EQ(w.AutoAxisScaling[a], scaling[a]) << a;
  EXPECT_EQ(w.GridLineNo, 0);
  EXPECT_EQ(w.MajorTickSize, -5);
  for (int a = 0; a < 4; ++a) EXPECT_EQ(w.AxisSizeNo[a], 99);  // -99 there means size 99, centred
  const PlotInfoRec* first = w.FirstPlotInfo;
  EXPECT_EQ(first->LineNo, 7);
  EXPECT_EQ(first->SymbolNo, 1);
  EXPECT_EQ(first->ColorNo, 9);
  EXPECT_EQ(first->next->LineNo, 1);
  EXPECT_EQ(first->next->ColorNo, 3);
}

TEST_F(PlotTemplatesTest, WindowSizeAndPlotRectangleGoThroughTheWindow) {
  std::vector<std::string> lines = OwnLines();
  // Keep values work per field: width 800 with the old height 480, the old left 100 with top 70,
  // and rectangle width 300 with the old height 300.
  lines[1] = "800 -99";
  lines[2] = "-99 70";
  lines[3] = "300 -99";
  SmallRect resizedTo{};
  int width = 0, height = 0;
  PlotTemplateHost host;
  host.ResizePlotRect = [&resizedTo](const SmallRect& r) { resizedTo = r; };
  host.ResizeWindow = [&width, &height](SmallInt w, SmallInt h) { width = w, height = h; };
  std::string message;
  ASSERT_TRUE(LoadPlotTemplate(WriteLines("size.ZPT", lines), host, message)) << message;
  // Right is 100 + 300 = 400 and bottom 70 + 300 = 370, so a new top moves the rectangle instead
  // of stretching it.
  EXPECT_EQ(resizedTo, (SmallRect{100, 70, 400, 370}));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotWindowWidth, 800);
}

// The plot rectangle is {100, 50, 500, 350}. A text starting at 100, 50 counts as inside and gets
// legend font 6; one starting at x 500 or y 350 is outside and gets title font 3.
TEST_F(PlotTemplatesTest, ATextOnTheLeftOrTopEdgeIsALegendTextOneOnTheRightOrBottomEdgeATitle) {
  Text(0).theRect = {100, 50, 140, 60};   // top-left corner of the rectangle
  Text(1).theRect = {500, 100, 520, 140};  // right edge
  Text(2).theRect = {200, 350, 240, 360};  // bottom edge
  std::vector<std::string> lines = OwnLines();
  lines[13] = "11";  // no centring
  lines[19] = "3";
  lines[23] = "6";
  std::string message;
  ASSERT_TRUE(LoadPlotTemplate(WriteLines("edge.ZPT", lines), {}, message)) << message;
  EXPECT_EQ(Text(0).FontNo, 6);
  EXPECT_EQ(Text(1).FontNo, 3);
  EXPECT_EQ(Text(2).FontNo, 3);
}

TEST_F(PlotTemplatesTest, ADamagedOrUnreadableTemplateChangesNothingAndNamesTheFile) {
  const std::vector<std::string> good = OwnLines();
  // Change every value so that a partial apply would show.
  std::vector<std::string> changed = good;
  // This entry stands before the damaged spots below, so applying fields while still reading would
  // show in State.
  changed[1] = "300 200";
  changed[12] = "7";
  changed[13] = "20";
  changed[18] = "15";
  changed[19] = "5";
  // Each case has one defect. resize(29) leaves indexes 0 to 28, so a curve count of 3 is followed
  // by a single curve line; the same length loads when the count is 1.
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"ends-early.ZPT", std::vector<std::string>(changed.begin(), changed.begin() + 15)},
      {"word.ZPT", [&] { auto l = changed; l[16] = "10 20 x 30"; return l; }()},
      {"too-few.ZPT", [&] { auto l = changed; l[4] = "1 1 1"; return l; }()},
      {"huge-number.ZPT", [&] { auto l = changed; l[20] = "99999"; return l; }()},
      {"no-curve-lines.ZPT", [&] { auto l = changed; l.resize(29); return l; }()},
      {"empty.ZPT", {}},
  };
  const std::string before = State();
  for (const auto& c : cases) {
    std::string message;
    const std::string path = WriteLines(c.name, c.lines);
    EXPECT_FALSE(LoadPlotTemplate(path, {}, message)) << c.name;
    EXPECT_NE(message.find(path), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(State(), before) << c.name;
  }
  std::filesystem::create_directories(dir / "folder.ZPT");
  // Here the file itself is the problem: one is missing, one is a folder and one is a single byte
  // longer than PlotTemplateMaxBytes.
  const std::string others[] = {(dir / "missing.ZPT").string(), (dir / "folder.ZPT").string(),
                                Write("big.ZPT", std::string(PlotTemplateMaxBytes + 1, '1'))};
  for (const std::string& path : others) {
    std::string message;
    EXPECT_FALSE(LoadPlotTemplate(path, {}, message)) << path;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(State(), before) << path;
  }
}

TEST_F(PlotTemplatesTest, CancelAfterTwoAppliesRestoresTheSettingsFromBeforeTheFirst) {
  const std::string before = State();
  std::vector<std::string> a = OwnLines();
  a[12] = "6";
  a[13] = "22";
  a[18] = "16";
  a[19] = "4";
  // b starts as a copy of a, so both templates carry symbol size 16 and title font 4.
  std::vector<std::string> b = a;
  b[12] = "2";
  b[23] = "7";
  b[28] = "5 5 5";
  PlotTemplateSession session;
  // Before the first Apply there is nothing to go back to, and Cancel reports false.
  EXPECT_FALSE(session.Cancel());
  std::string message;
  ASSERT_TRUE(session.Apply(WriteLines("a.ZPT", a), message)) << message;
  ASSERT_TRUE(session.Apply(WriteLines("b.ZPT", b), message)) << message;
  EXPECT_NE(State(), before);
  EXPECT_TRUE(session.HasBackup());
  ASSERT_TRUE(session.Cancel());
  // The fixture gave the axes fonts 0 to 3. After Cancel they share font 1, as they do after
  // loading the plot's own template.
  for (int a2 = 0; a2 < 4; ++a2) EXPECT_EQ(PlotWork.PlotWInfo.AxisFontNo[a2], 1);
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->SymbolSize, 8);
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->ColorNo, 2);
  EXPECT_EQ(Text(2).FontNo, 0);
  // No backup file is left anywhere: the session keeps it in memory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 2);
}

}  // namespace
