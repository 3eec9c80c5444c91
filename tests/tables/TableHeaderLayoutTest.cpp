// Column names and units as a header writes them.
#include "tables/TableHeaderLayout.h"

#include <gtest/gtest.h>

#include "core/Separators.h"
#include "core/Settings.h"
#include "tables/TableStore.h"

namespace {

// Checks how a column heading splits into text runs and where its alter icon is drawn and hit. In
// the expected runs the third value is -1 for raised text and 1 for lowered text. The fixture
// saves the global subscript setting, turns it on for each test and then restores it.
class TableHeaderLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held = ActiveFormatInfo.ShowSubscripts;
    ActiveFormatInfo.ShowSubscripts = true;
  }
  void TearDown() override { ActiveFormatInfo.ShowSubscripts = held; }
  Boolean held = false;
};

TEST_F(TableHeaderLayoutTest, UnitsRaiseExponents) {
  auto kg = HeaderUnitsRuns("kg/m3", true);
  ASSERT_EQ(kg.size(), 2u);
  EXPECT_EQ(kg[0], (HeaderRun{"kg/m", 0, 0, false, 0}));
  EXPECT_EQ(kg[1], (HeaderRun{"3", -2, -1, false, 0}));
  EXPECT_EQ(RunsText(HeaderUnitsRuns("kg/m3", false)), "kg/m^3");
  auto s = HeaderUnitsRuns("s-1", true);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1], (HeaderRun{"-1", -2, -1, false, 0}));
  // The 2 is not at the end of the unit, so it is not raised and the unit stays one run.
  EXPECT_EQ(HeaderUnitsRuns("m2/s", true).size(), 1u);
  EXPECT_EQ(RunsText(HeaderUnitsRuns("m2/s", true)), "m2/s");
  auto ohm = HeaderUnitsRuns("ohm", true);
  ASSERT_EQ(ohm.size(), 1u);
  EXPECT_TRUE(ohm[0].Symbol);
}

TEST_F(TableHeaderLayoutTest, NamesLowerTheirSubscripts) {
  auto t1 = HeaderNameRuns("T_1", true);
  ASSERT_EQ(t1.size(), 2u);
  EXPECT_EQ(t1[0], (HeaderRun{"T", 0, 0, false, 0}));
  EXPECT_EQ(t1[1], (HeaderRun{"1", -2, 1, false, 0}));
  auto x = HeaderNameRuns("x_1_2", true);
  ASSERT_EQ(x.size(), 2u);
  // The second underscore becomes the list separator inside the same lowered run.
  EXPECT_EQ(x[1].Text, std::string("1") + ListSeparator + "2");
  auto a = HeaderNameRuns("T[3]", true);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1], (HeaderRun{"3", -2, 1, false, 0}));
  EXPECT_EQ(RunsText(HeaderNameRuns("T_1", false)), "T_1");
  // The literal is split because \xC0 would otherwise take B as another hex digit.
  EXPECT_EQ(RunsText(HeaderNameRuns("A\xC0" "B", false)), "A-B");
}

}  // namespace

TEST(TableAlterIconTest, DrawnButInIntegralTablesAndHitAtTheRightEnd) {
  EXPECT_TRUE(HasAlterIcon(TableKindParametric));
  EXPECT_TRUE(HasAlterIcon(TableKindLookup));
  EXPECT_TRUE(HasAlterIcon(TableKindArrays));
  EXPECT_FALSE(HasAlterIcon(TableKindIntegral));
  // The cases sit on both sides of each limit: x 85 to 100 and y 0 to 12 hit, ends included, while
  // 84, 101, -1 and 13 miss.
  struct Case {
    Integer x, y;
    Boolean in;
  };
  // A header cell whose right edge is at 100 and top at 0.
  for (const Case& c : {Case{85, 0, true}, Case{100, 12, true}, Case{92, 6, true}, Case{84, 5, false},
                        Case{101, 5, false}, Case{90, 13, false}, Case{90, -1, false}})
    EXPECT_EQ(InAlterIconArea(100, 0, c.x, c.y), c.in) << c.x << "," << c.y;
}
