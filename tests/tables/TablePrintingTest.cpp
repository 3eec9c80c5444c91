// Printing tables: the label column, column bands, the printed block of a
// selection, the sum row and row colours, on a recording print target.
#include "tables/TablePrinting.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "reports/records/PrintEngine.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingPrintTarget.h"

namespace {

class TablePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.LineSpaceInd = 0;
    ActiveFormatInfo.ShowSum = false;
    ActiveFormatInfo.ShowSubscripts = false;
    CreateMainBlock();
    ClearErrorState();
    SetPrintTarget(&target);
    PrintAllPages = true;
  }
  void TearDown() override {
    if (PrintJobActive) EndPrintJob();
    SetPrintTarget(nullptr);
    CloseAllTableStores();
    DisposeAllModelRecords();
    ActiveFormatInfo = held_;
    ClearErrorState();
  }

  // Table 1 of rows runs over T [C] (entered 10, 20, ...) and P [kPa] (computed).
  TTableStore* Parametric(Integer rows) {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", rows, 0);
    p->AppendColumn(t, "T", AddMainVariable("T", "C", DecForm{1, 0}));
    const Integer pressure = AddMainVariable("P", "kPa", DecForm{1, 0});
    MainBlock->Variable[static_cast<std::size_t>(pressure)]->AutoSetUnits = true;
    p->AppendColumn(t, "P", pressure);
    p->AppendColumn(t, "Q", AddMainVariable("Q", "", DecForm{1, 0}));
    p->SelectTable(1);
    for (Integer r = 1; r <= rows; ++r) {
      p->SetmyCell(1, 1, 10.0L * r, r, 1, 1);
      p->SetmyCell(1, 1, 100.0L + r, r, 2, 0);
      p->SetmyCell(1, 1, r, r, 3, 0);
    }
    for (Integer c = 1; c <= 3; ++c) p->FillSumAvg(c);
    return p;
  }

  void Print(Integer kind, const TableSelection* sel = nullptr, Integer tableNo = 0) {
    ASSERT_TRUE(BeginPrintJob("t", 1));
    PrintTable(kind, tableNo, sel);
    EndPrintJob();
  }

  // Every text drawn, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : target.texts) out.push_back(t.S);
    return out;
  }
  const RecordingPrintTarget::Text* Find(const std::string& s) const {
    for (const auto& t : target.texts)
      if (t.S == s) return &t;
    return nullptr;
  }
  Integer Count(const std::string& s) const {
    Integer n = 0;
    for (const auto& t : target.texts) n += t.S == s;
    return n;
  }

  RecordingPrintTarget target;
  FormatInfoRec held_;
};

TEST_F(TablePrintingTest, LayoutRules) {
  for (auto [rows, digits] : std::vector<std::pair<Integer, Integer>>{{1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3},
                                                                       {999, 3}, {1000, 4}, {50000, 4}})
    EXPECT_EQ(PrintLabelDigits(rows), digits) << rows;
  // "Run " 40, "9" 10, gaps of 40: 12 rows give 40 + 2 * 10 + 2 * 40.
  EXPECT_EQ(PrintLabelWidth(40, 10, 12, 40), 140);

  const std::vector<Integer> w{100, 700, 100, 100, 100};
  EXPECT_EQ(PrintBandEnd(w, 0, 4, 600), 1);  // the next one does not fit
  EXPECT_EQ(PrintBandEnd(w, 1, 4, 600), 2);  // wider than the page: alone
  EXPECT_EQ(PrintBandEnd(w, 2, 4, 600), 5);
  EXPECT_EQ(PrintBandEnd(w, 2, 3, 600), 4);  // never past the range
  EXPECT_EQ(PrintBandEnd(w, 2, 4, 300), 5);  // exactly full still fits

  auto chars = [](std::string_view s) { return static_cast<Integer>(10 * s.size()); };
  EXPECT_EQ(PrintTextWidth("x_12", false, chars), 40);
  EXPECT_EQ(PrintTextWidth("x_12", true, chars), 10 + 8 + 8);
  EXPECT_EQ(PrintTextWidth("m^2_a", true, chars), 10 + 8 + 8);

  const std::string d = std::string(55, 'a') + " " + std::string(10, 'b') + "+" + std::string(20, 'c') + "-" +
                        std::string(80, 'd') + "   tail";
  const auto lines = PrintDescriptionLines(d, [](std::string_view s) { return s.size() <= 70; });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(55, 'a') + " " + std::string(10, 'b'));
  // Nothing fits: up to the first break at character 50 or later.
  EXPECT_EQ(lines[1], "+" + std::string(20, 'c') + "-" + std::string(80, 'd'));
  EXPECT_EQ(lines[2], "tail");
}

TEST_F(TablePrintingTest, LabelColumnHeaderRowsAndSum) {
  ActiveFormatInfo.ShowSum = true;
  ActiveFormatInfo.PrintHiliteTable = {1, 2};
  ActiveFormatInfo.PrintColor = false;
  Parametric(12);
  Print(TableKindParametric);
  // The label column's rule: left margin + "Run " + two digits + two gaps - one gap.
  const Integer edge = PrintLeftMargin + 40 + 2 * 10 + 2 * 40 - 40;
  Integer vertical = 0;
  for (const auto& l : target.lines) vertical += l.X0 == edge && l.X1 == edge;
  EXPECT_EQ(vertical, 1 + 13);  // under the header and beside every line
  EXPECT_NE(Find("Parametric Table"), nullptr);
  EXPECT_EQ(Find("Parametric Table")->Font.Underline, true);
  for (const char* s : {"T", "P", "Q", "[C]", "[kPa]", "Run 1", "Run 12", "120 ", "112 "})
    EXPECT_NE(Find(s), nullptr) << s;
  EXPECT_TRUE(Find("T")->Font.Bold);
  EXPECT_EQ(Find("[C]")->Rgb, 0x0000FFu);
  EXPECT_EQ(Find("[kPa]")->Rgb, 0x800080u);  // set by the program, as the grid shows it
  // Entered cells bold, computed italic; the sum row bold after the last run.
  EXPECT_TRUE(Find("120 ")->Font.Bold);
  EXPECT_TRUE(Find("112 ")->Font.Italic);
  const auto* sum = Find("Sum");
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->Font.Bold);
  EXPECT_GT(sum->Y, Find("Run 12")->Y);
  const auto* total = Find("780 ");  // 10 + 20 + ... + 120
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->Font.Bold);
  EXPECT_EQ(total->Y, sum->Y);
  // Cells end at the same right edge, names centred over them.
  EXPECT_EQ(Find("120 ")->X + 40, Find("10 ")->X + 30);
}

// Heads print their names' accents over the base letter, as the grid shows
// them: dots as small squares, a bar and a hat as lines.
TEST_F(TablePrintingTest, NameAccentsPrintOverTheirBase) {
  ActiveFormatInfo.ShowSubscripts = true;
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 1, 0);
  for (const char* name : {"V_dot", "W_ddot", "x_bar", "y_hat"}) p->AppendColumn(t, name, AddMainVariable(name));
  p->SelectTable(1);
  Print(TableKindParametric);
  struct Case {
    const char* base;
    std::size_t dots, lines;
  } cases[] = {{"V", 1, 0}, {"W", 2, 0}, {"x", 0, 1}, {"y", 0, 2}};
  for (const Case& c : cases) {
    const auto* name = Find(c.base);
    ASSERT_NE(name, nullptr) << c.base;
    // Over the letter: between its left and right edge, above its middle.
    auto over = [&](Integer x0, Integer x1, Integer y) {
      return x0 >= name->X && x1 <= name->X + 11 && y >= name->Y - 5 && y < name->Y + name->Font.Height / 2;
    };
    std::size_t dots = 0, lines = 0;
    for (const auto& f : target.fills) dots += over(f.X0, f.X1, f.Y0);
    for (const auto& l : target.lines) lines += over(std::min(l.X0, l.X1), std::max(l.X0, l.X1), std::min(l.Y0, l.Y1));
    EXPECT_EQ(dots, c.dots) << c.base;
    EXPECT_EQ(lines, c.lines) << c.base;
  }
}

// An Arrays column whose array took its units automatically prints them in
// their colour, as the grid shows them; units the user gave stay blue.
TEST_F(TablePrintingTest, ArraysColumnsPrintAutomaticUnitsInTheirColour) {
  const Integer x = AddMainVariable("X[1]", "m"), y = AddMainVariable("Y[1]", "s");
  MainBlock->Variable[static_cast<std::size_t>(x)]->AutoSetUnits = true;
  // As the Arrays table's rebuild leaves them: each array knows its column.
  MainBlock->AlphaVar = {0, static_cast<SmallInt>(x), static_cast<SmallInt>(y)};
  MainBlock->NAlphaVar = 2;
  MainBlock->Variable[static_cast<std::size_t>(x)]->ColNo = 1;
  MainBlock->Variable[static_cast<std::size_t>(y)]->ColNo = 2;
  TTableStore* a = OpenTableStore(TableKindArrays);
  a->AddTable("Main", 2, 2);
  TDataLink* l = a->FirstDataLink;
  l->Title = "X[i]\r[m]";
  l->Next->Title = "Y[i]\r[s]";
  a->SelectTable(1);
  Print(TableKindArrays);
  ASSERT_NE(Find("[m]"), nullptr);
  EXPECT_EQ(Find("[m]")->Rgb, 0x800080u);
  ASSERT_NE(Find("[s]"), nullptr);
  EXPECT_EQ(Find("[s]")->Rgb, 0x0000FFu);
}

TEST_F(TablePrintingTest, RowColourPrintsOnlyUnderABorder) {
  TTableStore* p = Parametric(4);
  p->ManageRowInfo();
  MultipleTableRec* t = p->Table(1);
  t->RowInfo[0].ColorNo = 3;  // coloured, no border
  t->RowInfo[2].ColorNo = 1;
  t->RowInfo[2].Border = 1;
  Print(TableKindParametric);
  ASSERT_EQ(target.fills.size(), 1u);
  EXPECT_EQ(target.fills[0].Rgb, 0x00FFFFu);  // aqua
  const auto* run3 = Find("Run 3");
  ASSERT_NE(run3, nullptr);
  EXPECT_LT(target.fills[0].Y0, run3->Y + PrintLineHeight);
  EXPECT_GT(target.fills[0].Y1, run3->Y);
  Integer rules = 0;
  for (const auto& l : target.lines) rules += l.Y0 == l.Y1 && l.Y0 == target.fills[0].Y1;
  EXPECT_EQ(rules, 1);
}

TEST_F(TablePrintingTest, SelectionPrintsItsBlock) {
  Parametric(10);
  const TableSelection sel{2, 5, 3, 8};
  Print(TableKindParametric, &sel, 1);
  EXPECT_NE(Find("Parametric Table: Table 1"), nullptr);
  for (const char* s : {"P", "Q", "Run 5", "Run 8", "105 ", "8 "}) EXPECT_NE(Find(s), nullptr) << s;
  for (const char* s : {"T", "Run 4", "Run 9", "50 ", "104 ", "109 "}) EXPECT_EQ(Find(s), nullptr) << s;
}

TEST_F(TablePrintingTest, WideColumnPrintsAloneInItsBand) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 3);
  TTableStore* s = TableStores[TableKindLookup];
  s->theDataLink(1)->Title = "A";
  s->theDataLink(2)->Title = std::string(70, 'W');
  s->theDataLink(3)->Title = "C";
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 1; c <= 3; ++c) s->SetmyCell(1, 0, r * 10 + c, r, c, 1);
  s->Table(1)->Description = "Steel grades";
  s->Table(1)->PrintDescription = true;
  Print(TableKindLookup);
  // Three bands, each with its title, header and every row.
  EXPECT_EQ(Count("Lookup Table"), 3);
  EXPECT_EQ(Count("Row 1"), 3);
  // Every band's header shows the description.
  EXPECT_EQ(Count("Steel grades"), 3);
  const auto* a = Find("A");
  const auto* w = Find(std::string(60, 'W'));  // plain headers are cut to 60 characters
  const auto* c = Find("C");
  ASSERT_TRUE(a && w && c);
  EXPECT_LT(a->Y, w->Y);
  EXPECT_LT(w->Y, c->Y);
}

TEST_F(TablePrintingTest, LongDescriptionTakesThreeLines) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 1, 1);
  MultipleTableRec* t = TableStores[TableKindLookup]->Table(1);
  // The page leaves 70 characters (850 - 3 margins of 50, 10 per character).
  const std::string first = std::string(52, 'a') + " " + std::string(12, 'b');
  const std::string second = "+" + std::string(60, 'c');
  t->Description = first + second + "   " + std::string(90, 'd');
  t->PrintDescription = false;
  Print(TableKindLookup);
  EXPECT_EQ(Find(first), nullptr);
  target.texts.clear();
  t->PrintDescription = true;
  Print(TableKindLookup);
  const auto* a = Find(first);
  const auto* b = Find(second + "  ");  // the longest beginning before a blank
  const auto* c = Find(std::string(90, 'd'));
  ASSERT_TRUE(a && b && c) << ::testing::PrintToString(Texts());
  EXPECT_EQ(b->Y - a->Y, PrintLineHeight);
  EXPECT_EQ(c->Y - b->Y, PrintLineHeight);
  EXPECT_GT(Find("Lookup Table")->Y + PrintLineHeight, a->Y - 1);
}

}  // namespace
