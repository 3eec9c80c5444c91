#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotPrinting.h"
#include "plots/PlotSaveNames.h"
#include "plots/PlotWindowState.h"

namespace {

class PlotPrintingTest : public ::testing::Test {
 protected:
  PlotPrintingTest() {
    plot.PlotWInfo.PlotClipRect = {100, 50, 500, 350};
    auto* c = new PlotInfoRec;
    plot.AppendCurve(c);
    PlotWork.PlotWInfo = plot.PlotWInfo;
    PlotWork.Lists = &plot;
    page.Dpi = 600;
    page.Width = 4800;
    page.Margin = 300;
    page.Gutter = 300;
    page.LineHeight = 100;
  }
  ~PlotPrintingTest() override {
    PlotWork.PlotWInfo = PlotWInfoRec{};
    PlotWork.Lists = nullptr;
  }
  PlotTextRec& AddText(SmallRect r) {
    plot.PlotTextList.push_back(std::make_unique<PlotTextRec>());
    plot.PlotTextList.back()->theRect = r;
    return *plot.PlotTextList.back();
  }
  PlotObjectRec& AddObject(SmallRect r, std::vector<TPoint> pts = {}) {
    plot.PlotObjectList.push_back(std::make_unique<PlotObjectRec>());
    PlotObjectRec& o = *plot.PlotObjectList.back();
    o.theRect = r;
    o.Pts = std::move(pts);
    o.NPts = static_cast<SmallInt>(o.Pts.size());
    if (!o.Pts.empty()) o.ObjectType = PPolyLine;
    return o;
  }
  MultiplePlotRec plot;
  PlotPrintPage page;
};

TEST_F(PlotPrintingTest, TheBoxTakesTheItemsOnTheScreenAndTheScaleFitsThePageButNeverExceedsTheFudge) {
  const Extended limit = 600 * 0.8683L / 96;
  // A text far right widens the box, so the plot prints smaller.
  AddText({700, 60, 1400, 80});
  // Off the screen (beyond its width and height, or at negative
  // coordinates): no widening.
  AddText({-40, -30, 1700, 1300});
  AddObject({90, 40, 120, 360});
  PlotPrintLayout l = ComputePlotPrintLayout(PlotWork, 1600, 1200, page, 96);
  EXPECT_EQ(l.Left, 90);
  EXPECT_EQ(l.Top, 40);
  EXPECT_EQ(l.Right, 1400);
  EXPECT_EQ(l.Bottom, 360);
  EXPECT_NEAR(static_cast<double>(l.DeviceScale), (4800.0 - 300 - 600) / 1310, 1e-9);
  EXPECT_LT(l.DeviceScale, limit);
  EXPECT_EQ(l.Lines, static_cast<Integer>(std::lround(320 * static_cast<double>(l.DeviceScale) / 100 + 2)));

  // A small plot is not enlarged beyond 0.8683 times its size on the
  // screen; a description takes three lines more.
  plot.PlotTextList.clear();
  plot.PlotObjectList.clear();
  PlotWork.PlotWInfo.PlotClipRect = {100, 50, 160, 90};
  PlotWork.PlotWInfo.PrintDescription = true;
  for (Integer xDots : {96, 120}) {
    l = ComputePlotPrintLayout(PlotWork, 1600, 1200, page, xDots);
    EXPECT_NEAR(static_cast<double>(l.DeviceScale), 600 * 0.8683 / xDots, 1e-12) << xDots;
    EXPECT_EQ(l.Lines, static_cast<Integer>(std::lround(40 * static_cast<double>(l.DeviceScale) / 100 + 2)) + 3);
  }
}

TEST_F(PlotPrintingTest, MappingToThePageCentresThePlotAndPutsEveryScreenCoordinateBack) {
  PlotTextRec& text = AddText({520, 100, 580, 120});
  PlotObjectRec& box = AddObject({150, 100, 250, 200});
  PlotObjectRec& line = AddObject({110, 60, 300, 300}, {{110, 60}, {300, 300}, {200, 90}});
  PlotWork.H0 = 100, PlotWork.VMax = 50, PlotWork.HMax = 500, PlotWork.V0 = 350;
  const SmallRect textRect = text.theRect, boxRect = box.theRect;
  const std::vector<TPoint> points = line.Pts;
  const PlotPrintLayout layout = ComputePlotPrintLayout(PlotWork, 1600, 1200, page, 96);
  ASSERT_EQ(layout.Right, 580);
  const Extended s = layout.DeviceScale;
  {
    const PlotMappedToPage mapped(PlotWork, layout, page, 1000);
    const SmallRect& r = PlotWork.PlotWInfo.PlotClipRect;
    // The whole box (plot and text) is centred across the page.
    const Integer boxWidth = static_cast<Integer>(std::lround(480 * static_cast<double>(s)));
    const Integer left = static_cast<Integer>(std::trunc(0 * static_cast<double>(s))) + 450;
    EXPECT_EQ(r.Left, (4800 - (boxWidth - left)) / 2 - 75);
    EXPECT_EQ(r.Right - r.Left, static_cast<Integer>(std::trunc(400 * static_cast<double>(s))));
    EXPECT_EQ(r.Top, 1000);
    EXPECT_EQ(r.Bottom, 1000 + static_cast<Integer>(std::trunc(300 * static_cast<double>(s))));
    EXPECT_EQ(PlotWork.H0, r.Left);
    EXPECT_EQ(PlotWork.V0, r.Bottom);
    const Integer shift = r.Left - 450;
    auto x = [&](Integer v) { return static_cast<Integer>(std::trunc((v - 100) * static_cast<double>(s))) + 450 + shift; };
    auto y = [&](Integer v) { return static_cast<Integer>(std::trunc((v - 50) * static_cast<double>(s))) + 1000; };
    EXPECT_EQ(text.theRect, (SmallRect{static_cast<SmallInt>(x(520)), static_cast<SmallInt>(y(100)), 999, 999}));
    EXPECT_EQ(text.myCopyRect, textRect);
    EXPECT_EQ(box.theRect.Right, x(250));
    EXPECT_EQ(box.theRect.Bottom, y(200));
    EXPECT_EQ(line.Pts[2].X, x(200));
    EXPECT_EQ(line.Pts[2].Y, y(90));
    // The page is far wider than the screen plot: the text lands right of
    // the plot, as on the screen.
    EXPECT_GT(text.theRect.Left, r.Right);
  }
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, (SmallRect{100, 50, 500, 350}));
  EXPECT_EQ(PlotWork.H0, 100);
  EXPECT_EQ(PlotWork.V0, 350);
  EXPECT_EQ(text.theRect, textRect);
  EXPECT_EQ(box.theRect, boxRect);
  EXPECT_EQ(line.Pts.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(line.Pts[i].X, points[i].X);
    EXPECT_EQ(line.Pts[i].Y, points[i].Y);
  }
}

TEST_F(PlotPrintingTest, A3DPictureIsCentredAtThePrintersSizeAndItsItemsFollowItsRealScale) {
  // 700 x 500 viewer pixels at 96 dpi on a 600 dpi page: 4375 x 3125.
  const Plot3DPrintLayout l = ComputePlot3DPrintLayout(700, 500, page, 96, false);
  EXPECT_EQ(l.Width, 4375);
  EXPECT_EQ(l.Height, 3125);
  EXPECT_EQ(l.Lines, 33);
  EXPECT_EQ(ComputePlot3DPrintLayout(700, 500, page, 96, true).Lines, 36);

  struct Case {
    Integer ViewerWidth, PageWidth;
    PlacedPicture Expected;
  } cases[] = {
      // Fits: centred, (4800 + 300 - 4375) / 2 from the left.
      {700, 4800, {362, 1000, 4737, 4125, 4375.0L / 700}},
      // Wider than the page: fitted between the margins, keeping its shape;
      // the scale is a real ratio (whole-number division would give 4, not 4.86).
      {700, 4000, {300, 1000, 3700, 1000 + 2429, 3400.0L / 700}},
  };
  for (const Case& c : cases) {
    PlotPrintPage p = page;
    p.Width = c.PageWidth;
    const PlacedPicture got =
        Place3DPrintPicture(ComputePlot3DPrintLayout(c.ViewerWidth, 500, p, 96, false), p, 1000, c.ViewerWidth);
    EXPECT_EQ(got.Left, c.Expected.Left) << c.PageWidth;
    EXPECT_EQ(got.Top, c.Expected.Top) << c.PageWidth;
    EXPECT_EQ(got.Right, c.Expected.Right) << c.PageWidth;
    EXPECT_EQ(got.Bottom, c.Expected.Bottom) << c.PageWidth;
    EXPECT_NEAR(static_cast<double>(got.DeviceScale), static_cast<double>(c.Expected.DeviceScale), 1e-12);
  }

  // Items go where the picture puts them and come back afterwards.
  PlotTextRec& t = AddText({10, 20, 60, 40});
  PlotObjectRec& o = AddObject({100, 100, 200, 150}, {{100, 100}, {150, 120}});
  {
    const PlotItemsMapped mapped(PlotWork, 0, 0, 6.25L, 362, 1000);
    EXPECT_EQ(t.theRect, (SmallRect{362 + 62, 1000 + 125, 999, 999}));
    EXPECT_EQ(o.theRect, (SmallRect{362 + 625, 1000 + 625, 362 + 1250, 1000 + 937}));
    EXPECT_EQ(o.Pts[1].X, 362 + 937);
  }
  EXPECT_EQ(t.theRect, (SmallRect{10, 20, 60, 40}));
  EXPECT_EQ(o.theRect, (SmallRect{100, 100, 200, 150}));
  EXPECT_EQ(o.Pts[1].Y, 120);
}

TEST(PlotDescriptionLines, AtMostThreeLinesBrokenAtBreakCharactersWithNothingLost) {
  PlotPrintPage page;
  page.Width = 1000;
  page.Margin = 100;  // limit 700
  page.LineHeight = 10;
  // Ten pixels a character.
  auto width = [](const std::string& s) { return static_cast<Integer>(s.size()) * 10; };
  auto joined = [](const std::vector<DescriptionLine>& lines) {
    std::string all;
    for (const auto& l : lines) all += l.Text;
    return all;
  };

  // One line that fits: written one row up, the plot two rows further.
  Integer y = 500;
  auto lines = BreakPlotDescription("Pressure drop", page, width, y);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, "Pressure drop");
  EXPECT_EQ(lines[0].Y, 490);
  EXPECT_EQ(y, 520);

  // A long text: three lines on consecutive rows, the first two ending at
  // a break character once wider than the limit; the third holds the rest.
  std::string words;
  for (int i = 0; i < 60; ++i) words += (i % 3 == 0 ? "alpha+" : i % 3 == 1 ? "beta-" : "gamma ");
  y = 500;
  lines = BreakPlotDescription(words, page, width, y);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const char last = lines[i].Text.back();
    EXPECT_TRUE(last == ' ' || last == '+' || last == '-' || last == '^') << lines[i].Text;
    EXPECT_GT(width(lines[i].Text), 700);
    EXPECT_LE(width(lines[i].Text), 700 + 60);
  }
  EXPECT_EQ(lines[0].Y, 490);
  EXPECT_EQ(lines[1].Y, 500);
  EXPECT_EQ(lines[2].Y, 510);
  EXPECT_EQ(y, 530);
  EXPECT_EQ(joined(lines), words);

  // Carriage returns break lines, but never beyond three, and the text
  // before a return is written once.
  const std::string returns = "one\r\ntwo\r\nthree\r\nfour\r\nfive";
  y = 500;
  lines = BreakPlotDescription(returns, page, width, y);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Text, "one");
  EXPECT_EQ(lines[1].Text, "two");
  EXPECT_EQ(lines[2].Text, "three\r\nfour\r\nfive");
  EXPECT_EQ(y, 530);

  // Too wide without a break character: one line holding everything.
  y = 500;
  lines = BreakPlotDescription(std::string(150, 'x'), page, width, y);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text.size(), 150u);
}

TEST(PlotSaveNames, ProposedNamesKindsAndFrameNames) {
  const struct {
    const char* tab;
    const char* proposed;
  } names[] = {
      {"Run 3: T/P \"final\"", "Run 3  TP final"},
      {"Results.BMP", "Results"},
      {"Results.Jpg", "Results"},
      {"Plot 1", "Plot 1"},
      {"v1.5 run", "v1.5 run"},
      {"data.final", "data.final"},
  };
  for (const auto& c : names) EXPECT_EQ(ProposedPlotSaveName(c.tab), c.proposed) << c.tab;
  EXPECT_EQ(ProposedPlotSaveName(std::string(300, 'a')).size(), 255u);

  const struct {
    const char* file;
    Integer kind, quality;
  } kinds[] = {{"a.jpg", 2, 90}, {"a.JPG", 2, 90}, {"a.bmp", 1, 0}, {"a.tif", 4, 0},
               {"a.png", 5, 0},   {"a.PNG", 5, 0},   {"a.svg", 3, 0},
               {"a.wmf", 3, 0},  {"a.emf", 3, 0},  {"a", 3, 0},
               {"a.JPEG", 2, 90}, {"a.tiff", 4, 0}};
  for (const auto& c : kinds) {
    EXPECT_EQ(PlotSaveKindOf(c.file).doBMPorJPG, c.kind) << c.file;
    EXPECT_EQ(PlotSaveKindOf(c.file).Quality, c.quality) << c.file;
  }
}

// A picture is written under the name given or not at all: only the
// extensions of the kinds written pass; any other names its reason.
TEST(PlotSaveNames, OnlyTheExtensionsOfWrittenPicturesPass) {
  for (const char* written : {"p.svg", "p.SVG", "d/p.png", "p.jpg", "p.Jpeg", "p.bmp", "p.tif", "p.TIFF"})
    EXPECT_EQ(UnwrittenPictureText(written), "") << written;
  const std::string tail = "; save the plot as .SVG, .PNG, .JPG, .BMP or .TIF";
  const std::pair<const char*, std::string> refused[] = {
      {"p.pdf", ".PDF pictures are not written" + tail},
      {"p.svg.xyz", ".XYZ pictures are not written" + tail},
      {"p", "the name has no picture extension" + tail},
      {"out.d/p", "the name has no picture extension" + tail},
      {"p.", "the name has no picture extension" + tail},
      {"p.Emf", GetMessageText(MetafileReason)},
  };
  for (const auto& [name, reason] : refused) EXPECT_EQ(UnwrittenPictureText(name), reason) << name;
}

// The help's "Save Plot as" lists exactly the extensions a picture is
// written under, and says of every other extension it names that nothing is
// written.
TEST(PlotSaveNames, TheHelpListsTheExtensionsTheSaveWrites) {
  std::ifstream in(std::string(ZOV_DATA_DIR) + "/help/plot-window.html", std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  const std::string text = page.str();
  const std::size_t from = text.find("<a name=\"save\">");
  ASSERT_NE(from, std::string::npos);
  const std::string section = text.substr(from, text.find("<h2>", from) - from);

  const std::regex extension(R"((?:^|[\s(])(\.[a-z]{2,4})\b)");
  auto extensionsOf = [&](const std::string& part) {
    std::set<std::string> found;
    for (std::sregex_iterator m(part.begin(), part.end(), extension), end; m != end; ++m) found.insert((*m)[1]);
    return found;
  };
  std::vector<std::string> sentences;
  const std::regex sentenceEnd(R"(([a-z)])\.(\s|</p>))");
  std::string marked = std::regex_replace(section, sentenceEnd, "$1.\n");
  for (std::size_t at = 0; at < marked.size();) {
    const std::size_t stop = std::min(marked.find('\n', at), marked.size());
    sentences.push_back(marked.substr(at, stop - at));
    at = stop + 1;
  }

  std::set<std::string> listed;
  for (const std::string& sentence : sentences)
    if (sentence.find("writes the plot as a picture file") != std::string::npos) listed = extensionsOf(sentence);
  std::set<std::string> probes = extensionsOf(section);
  for (const char* e : {".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".png", ".svg", ".gif", ".emf", ".wmf", ".pdf",
                        ".eps", ".webp"})
    probes.insert(e);
  std::set<std::string> written;
  for (const std::string& e : probes)
    if (UnwrittenPictureText("plot" + e).empty()) written.insert(e);
  EXPECT_EQ(listed, written);

  for (const std::string& sentence : sentences)
    for (const std::string& e : extensionsOf(sentence))
      if (!written.contains(e))
        EXPECT_NE(sentence.find("not written"), std::string::npos) << e << " in: " << sentence;
  // A name without an extension is no picture of a kind fixed in advance:
  // the file dialog gives it the chosen type's extension.
  EXPECT_FALSE(UnwrittenPictureText("plot").empty());
  for (const std::string& sentence : sentences)
    if (sentence.find("without an extension") != std::string::npos) {
      EXPECT_TRUE(extensionsOf(sentence).empty()) << sentence;
      EXPECT_NE(sentence.find("type chosen"), std::string::npos) << sentence;
    }
}

}  // namespace
