#include "reports/latex/LatexSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Folders.h"
#include "platform/CodePage1252.h"
#include "support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace {

LatexSettings Changed() {
  LatexSettings s;
  s.PdfLatexProgram = "/opt/tex/bin/pdflatex";
  s.TexFileName = "/work/pump.tex";
  s.Title = "pump";
  s.DiagramWidth = "12.7";
  s.DiagramUnits = "cm";
  s.Equations = false;
  s.LineNumbers = false;
  s.CommentsSeparate = true;
  s.LeftJustify = false;
  s.SolutionCols = 3;
  s.ArrayCols = 4;
  s.ParametricCols = 5;
  s.LookupCols = 6;
  s.IntegralCols = 7;
  s.PlotWidth = "4";
  s.FontSize = 12;
  s.Color = true;
  s.PageNumbers = false;
  s.JpgQuality = 90;
  s.PageUnits = "cm";
  s.TextWidth = "22.86";
  s.TextHeight = "16.51";
  s.Landscape = true;
  s.ShowPdf = false;
  s.DeleteTex = false;
  return s;
}

TEST(LatexSettings, LinesOfTheDefaults) {
  const std::vector<std::string> expected = {
      "1   //Version number: do not change", "pdflatex", "", "", "5.0 in", "1 1 1 0 1 ", "1 2", "1 8", "8", "8", "8",
      "5.0 in", "10 0 1 75", "in 6.5 9 1.0 1.0", "1 1 1 "};
  EXPECT_EQ(LatexSettingsLines(LatexSettings{}), expected);
}

TEST(LatexSettings, RoundTripKeepsEveryChoiceAndLandscapeIsNotSwappedAgain) {
  const LatexSettings saved = Changed();
  const std::vector<std::string> lines = LatexSettingsLines(saved);
  EXPECT_EQ(lines[13], "cm 22.86 16.51 1.0 1.0 L");
  LatexSettings read;
  ASSERT_TRUE(ApplyLatexSettings(lines, "/work/pump.tex", '.', read));
  LatexSettings expected = saved;
  expected.TexFileName = "";  // the dialog's own name, not read back
  expected.SolutionWindows = read.SolutionWindows;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.TextWidth, "22.86");  // landscape width as saved, not swapped
}

// Texts longer than the longest kept are cut; a blank the cut leaves at the
// end is dropped, so the saved file reads back the same.
TEST(LatexSettings, CutTextsReadBackAsTheyWereKept) {
  for (const std::size_t blankAt : {MaxLatexSettingsText - 1, MaxLatexSettingsText - 2}) {
    std::string text(MaxLatexSettingsText + 20, 'p');
    text[blankAt] = ' ';
    text[MaxLatexSettingsText - 1] = ' ';
    std::vector<std::string> lines = LatexSettingsLines(Changed());
    lines[1] = text;
    lines[3] = text;
    LatexSettings read;
    ASSERT_TRUE(ApplyLatexSettings(lines, "/work/pump.tex", '.', read));
    EXPECT_EQ(read.PdfLatexProgram, text.substr(0, std::min(blankAt, MaxLatexSettingsText - 1)));
    EXPECT_EQ(read.Title, read.PdfLatexProgram);
    LatexSettings again;
    LatexSettings kept = read;
    kept.TexFileName = "/work/pump.tex";
    ASSERT_TRUE(ApplyLatexSettings(LatexSettingsLines(kept), "/work/pump.tex", '.', again));
    again.TexFileName = kept.TexFileName;
    again.SolutionWindows = kept.SolutionWindows;
    EXPECT_EQ(again, kept) << blankAt;
  }
}

// A tab parts two values as a blank does: no value keeps one, so what is
// saved reads back the same.
TEST(LatexSettings, ATabAfterAValueIsNoPartOfIt) {
  std::vector<std::string> lines = LatexSettingsLines(LatexSettings{});
  lines[4] = "7\t in";
  lines[13] = "cm 2 6 9 0\t 0";
  LatexSettings read;
  ASSERT_TRUE(ApplyLatexSettings(lines, "", '.', read));
  EXPECT_EQ(read.DiagramWidth, "7");
  EXPECT_EQ(read.TopMargin, "0");
  LatexSettings again;
  ASSERT_TRUE(ApplyLatexSettings(LatexSettingsLines(read), "", '.', again));
  again.SolutionWindows = read.SolutionWindows;
  EXPECT_EQ(again, read);
}

TEST(LatexSettings, TitleOnlyForTheSameTexFile) {
  LatexSettings read;
  read.Title = "from the document";
  ASSERT_TRUE(ApplyLatexSettings(LatexSettingsLines(Changed()), "/work/other.tex", '.', read));
  EXPECT_EQ(read.Title, "from the document");
}

TEST(LatexSettings, PageValuesWithTheOtherDecimalMark) {
  std::vector<std::string> lines = LatexSettingsLines(LatexSettings{});
  lines[13] = "in 6,5 9 1,25 1,0";
  LatexSettings read;
  ASSERT_TRUE(ApplyLatexSettings(lines, "", '.', read));
  EXPECT_EQ(read.TextWidth, "6.5");
  EXPECT_EQ(read.LeftMargin, "1.25");
  lines[13] = "in 6.5 9 1.25 1.0";
  ASSERT_TRUE(ApplyLatexSettings(lines, "", ',', read));
  EXPECT_EQ(read.TextWidth, "6,5");
  EXPECT_EQ(read.TopMargin, "1,0");
}

// A short or damaged file: what was read before the fault stays, the rest
// keeps its defaults.
TEST(LatexSettings, ShortOrBadFileKeepsDefaultsForTheRest) {
  const std::vector<std::string> good = LatexSettingsLines(Changed());
  struct Case {
    std::size_t line;  // 1-based line replaced; 0: the file cut after `keep` lines
    std::string text;
    std::size_t keep;
  };
  const Case cases[] = {
      {0, "", 1},   {0, "", 6},         {0, "", 14},       {7, "1 x", 15},     {7, "1 9", 15},
      {9, "", 15},  {9, "21", 15},      {13, "1 0 1 75", 15}, {13, "12 1 0 200", 15}, {14, "mm 1 2 3 4", 15},
      {14, "in 1 2 x 4", 15}, {14, "in 1 2 3", 15}, {5, "5.0 furlongs", 15}, {6, "1 1 x 0 1", 15},
  };
  const LatexSettings defaults;
  for (const Case& c : cases) {
    std::vector<std::string> lines(good.begin(), good.begin() + c.keep);
    if (c.line) lines[c.line - 1] = c.text;
    LatexSettings read;
    EXPECT_FALSE(ApplyLatexSettings(lines, "/work/pump.tex", '.', read)) << c.line << " " << c.text;
    const std::size_t bad = c.line ? c.line : c.keep + 1;
    // A value from a line before the fault, and one from the last line.
    if (bad > 2) EXPECT_EQ(read.PdfLatexProgram, "/opt/tex/bin/pdflatex") << c.line << " " << c.text;
    if (bad <= 2) EXPECT_EQ(read.PdfLatexProgram, defaults.PdfLatexProgram);
    EXPECT_EQ(read.DeleteTex, defaults.DeleteTex) << c.line << " " << c.text;
    if (bad <= 14) EXPECT_EQ(read.TextWidth, defaults.TextWidth) << c.line << " " << c.text;
    if (bad <= 13) EXPECT_EQ(read.JpgQuality, defaults.JpgQuality) << c.line << " " << c.text;
  }
  // Flags missing from line 13 take their defaults; an empty quality is 75.
  std::vector<std::string> lines = good;
  lines[12] = "11";
  LatexSettings read;
  EXPECT_TRUE(ApplyLatexSettings(lines, "", '.', read));
  EXPECT_EQ(read.FontSize, 11);
  EXPECT_FALSE(read.Color);
  EXPECT_TRUE(read.PageNumbers);
  EXPECT_EQ(read.JpgQuality, 75);
}

TEST(LatexSettings, NoPdfMeansNoDisplayAndAShortLastLineKeepsDelete) {
  std::vector<std::string> lines = LatexSettingsLines(LatexSettings{});
  lines[14] = "0 1";
  LatexSettings read;
  read.DeleteTex = false;
  EXPECT_TRUE(ApplyLatexSettings(lines, "", '.', read));
  EXPECT_FALSE(read.CreatePdf);
  EXPECT_FALSE(read.ShowPdf);
  EXPECT_FALSE(read.DeleteTex);
}

// A title or a file name the code page cannot hold is saved in UTF-8 and
// read back as it was; code page 1252 text alone stays code page 1252.
TEST(LatexSettings, TextsReadBackAsWritten) {
  TempFolder temp;
  ScopedConfigHome config{temp};
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    LatexSettings s = Changed();
    s.Title = "pump " + NameFromUtf8(t.Utf8);
    s.TexFileName = "/work/p" + NameFromUtf8(t.Utf8) + ".tex";
    s.PdfLatexProgram = "/opt/" + NameFromUtf8(t.Utf8) + "/pdflatex";
    ASSERT_EQ(SaveLatexSettings(s), 0);
    const std::string text = ReadFileText(temp.Path("config/zov/ZOV_TEX.ini"));
    EXPECT_NE(text.find("pump " + std::string(t.Bytes) + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x81'), std::string::npos) << text;
    LatexSettings read;
    ASSERT_TRUE(LoadLatexSettings(s.TexFileName, '.', read));
    // The title is taken for the same .tex file only.
    EXPECT_EQ(read.Title, s.Title);
    EXPECT_EQ(read.PdfLatexProgram, s.PdfLatexProgram);
  }
}

TEST(LatexSettings, SavedToTheConfigurationFolderAndReadBack) {
  TempFolder temp;
  ScopedConfigHome config{temp};
  LatexSettings s;
  EXPECT_FALSE(LoadLatexSettings("", '.', s));
  EXPECT_EQ(s, LatexSettings{});
  ASSERT_EQ(SaveLatexSettings(Changed()), 0);
  const std::string text = ReadFileText(temp.Path("config/zov/ZOV_TEX.ini"));
  EXPECT_EQ(text.substr(0, 37), "1   //Version number: do not change\r\n");
  ASSERT_TRUE(LoadLatexSettings("/work/pump.tex", '.', s));
  EXPECT_EQ(s.PdfLatexProgram, "/opt/tex/bin/pdflatex");
  EXPECT_EQ(s.Title, "pump");
  EXPECT_TRUE(s.Landscape);

  // Something that is not a settings file is not read.
  std::filesystem::remove(temp.Path("config/zov/ZOV_TEX.ini"));
  std::filesystem::create_directories(temp.Path("config/zov/ZOV_TEX.ini"));
  LatexSettings untouched;
  EXPECT_FALSE(LoadLatexSettings("", '.', untouched));
  EXPECT_EQ(untouched, LatexSettings{});
}

}  // namespace
