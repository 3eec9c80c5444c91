#include <gtest/gtest.h>

#include <string>

#include "core/ErrorState.h"
#include "core/Separators.h"
#include "units/UnitConversionFactor.h"

namespace {

class UnitConversionFactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    ClearErrorState();
    UnitsList.clear();
    SearchFromTail = false;
    Add("m", 1, {{1, 1}}, "Length ");
    Add("ft", 0.3048L, {{1, 1}}, "Length ");
    Add("kg", 1, {{2, 1}}, "Mass ");
    Add("ton", 907.18474L, {{2, 1}}, "Mass ");
    Add("kJ", 1000, {{1, 2}, {2, 1}, {3, -2}}, "Energy ");
    Add("J", 1, {{1, 2}, {2, 1}, {3, -2}}, "Energy ");
    Add("kW", 1000, {{1, 2}, {2, 1}, {3, -3}}, "Power ");
    Add("ton", 3516.853L, {{1, 2}, {2, 1}, {3, -3}}, "Power ");
    Add("rad", 1, {{5, 1}}, "Angles ");
    Add("deg", 0.0174532925199L, {{5, 1}}, "Angles ");
    Add("mm", 0.001L, {{1, 1}}, "Length ");
    Add("km", 1000, {{1, 1}}, "Length ");
    Add("kJ/kg-K", 1000, {{1, 2}, {3, -2}, {4, -1}}, "Specific heat ");
  }
  void TearDown() override {
    UnitsList.clear();
    SearchFromTail = false;
    ClearErrorState();
  }
  static void Add(const char* name, Extended factor, std::initializer_list<std::pair<int, Extended>> dims,
                  const char* group) {
    UnitDefRec u;
    u.Name = name;
    u.Factor = factor;
    for (auto [i, e] : dims) u.Dims[i] = e;
    u.Group = group;
    UnitsList.push_back(u);
  }
};

TEST_F(UnitConversionFactorTest, FactorAndItsText) {
  struct Case {
    const char* from;
    const char* to;
    Extended factor;
    const char* text;
  };
  const Case cases[] = {
      {"kJ", "J", 1000, "1000"},
      {"ft", "m", 0.3048L, "0.3048"},
      {"m", "ft", 1 / 0.3048L, "3.2808399"},
      {"[kJ]", "'J'", 1000, "1000"},
      {"KJ", "j", 1000, "1000"},
      {"m", "m", 1, "1"},
      {"kgs", "kg", 1, "1"},
      {"deg", "-", 0.0174532925199L, "0.017453293"},
      {"km", "m", 1000, "1000"},
      {"mm", "km", 1E-6L, "1E-06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ClearErrorState();
    Extended f = 0;
    String255 text;
    GetConversionFactor(c.from, c.to, f, text);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_NEAR(static_cast<double>(f), static_cast<double>(c.factor), 1E-12 * static_cast<double>(c.factor));
    EXPECT_EQ(text.str(), c.text);
  }
  Extended f = 0;
  String255 text;
  Add("Gm", 3.6E9L, {{1, 1}}, "Length ");
  GetConversionFactor("Gm", "m", f, text);
  EXPECT_EQ(text.str(), "3.6E09");
}

TEST_F(UnitConversionFactorTest, DifferentDimensionsAreInconsistent) {
  Extended f = 5;
  String255 text = "x";
  GetConversionFactor("m", "kg", f, text);
  EXPECT_EQ(ErrorNo, 352);
  EXPECT_EQ(ErrorArgs[1].str(), "m");
  EXPECT_EQ(ErrorArgs[2].str(), "(L)");
  EXPECT_EQ(ErrorArgs[3].str(), "kg");
  EXPECT_EQ(ErrorArgs[4].str(), "(M)");
  EXPECT_EQ(ErrorHelpContext, 181);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(text.str(), "1");

  ClearErrorState();
  GetConversionFactor("kJ/kg-K", "m", f, text);
  EXPECT_EQ(ErrorNo, 352);
  EXPECT_EQ(ErrorArgs[2].str(), "(L^2/T^2-D)");
}

TEST_F(UnitConversionFactorTest, AmbiguousNameIsRetriedFromTheOtherEnd) {
  Extended f = 0;
  String255 text;
  // ton is found first as a mass; the power entry fits kW.
  GetConversionFactor("ton", "kW", f, text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(f), 3.516853, 1E-9);
  EXPECT_TRUE(SearchFromTail);
  // The direction stays; ton to kg fails once from the tail and flips back.
  GetConversionFactor("ton", "kg", f, text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(f), 907.18474, 1E-9);
  EXPECT_FALSE(SearchFromTail);
}

TEST_F(UnitConversionFactorTest, UnknownUnitsAndQuotesEndInAMessageWithoutAResult) {
  struct Case {
    const char* from;
    const char* to;
    Integer error;
    const char* arg;
    Integer help;
  };
  const Case cases[] = {
      {"furlong", "m", 346, "furlong", 182},
      {"m", "kg*m", 347, "kg*m", 182},
      {"'m", "m", 343, nullptr, 0},
      {"m", "'m'm'", 343, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ClearErrorState();
    Extended f = 7;
    String255 text = "seven";
    GetConversionFactor(c.from, c.to, f, text);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.arg != nullptr) {
      EXPECT_EQ(ErrorArgs[1].str(), c.arg);
    }
    EXPECT_EQ(ErrorHelpContext, c.help);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(text.str(), "seven");
  }
  // A pending error: nothing is looked up, nothing written.
  ClearErrorState();
  SetError(3);
  Extended f = 7;
  String255 text = "seven";
  GetConversionFactor("kJ", "J", f, text);
  EXPECT_EQ(ErrorNo, 3);
  EXPECT_EQ(f, 7);
  EXPECT_EQ(text.str(), "seven");
}

TEST_F(UnitConversionFactorTest, NoUnitsKnownIsNoGuess) {
  UnitsList.clear();
  Extended f = 0;
  String255 text;
  GetConversionFactor("kJ", "J", f, text);
  EXPECT_EQ(ErrorNo, 346);
  EXPECT_EQ(ErrorArgs[1].str(), "kJ");
}

}  // namespace
