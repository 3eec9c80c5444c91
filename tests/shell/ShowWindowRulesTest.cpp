#include <gtest/gtest.h>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/StringPool.h"
#include "frontend/CompilePass.h"
#include "shell/ShowWindowRules.h"

namespace {

TEST(ShowWindowRules, TabsMatchByPrefixPlotsAlsoByNumber) {
  const std::vector<std::string> tabs = {"Main", "Key Variables", "Pump", "pumpkin"};
  EXPECT_EQ(MatchTabByPrefix(tabs, "KEY"), 1);
  EXPECT_EQ(MatchTabByPrefix(tabs, "PUMP"), 2);  // the first that begins with it
  EXPECT_EQ(MatchTabByPrefix(tabs, "PUMPK"), 3);
  EXPECT_EQ(MatchTabByPrefix(tabs, "X"), -1);

  const std::vector<std::string> plots = {"Plot Window 1", "Temperature"};
  EXPECT_EQ(MatchPlotTab(plots, "2"), 1);  // no caption begins with 2: the number decides
  EXPECT_EQ(MatchPlotTab(plots, "TEMP"), 1);
  EXPECT_EQ(MatchPlotTab(plots, "3"), -1);

  const std::vector<std::string> children = {"Inputs", "details", "Details"};
  EXPECT_EQ(MatchChildCaption(children, "DETAILS"), 2);  // the last one that equals it
  EXPECT_EQ(MatchChildCaption(children, "DETAIL"), -1);
}

TEST(ShowWindowRules, NamesAreUpperCasedUnquotedAndResolvedFromStringVariables) {
  CreateMainBlock();
  CurrentBlock = MainBlock;
  AddVariable("T$");
  const Integer varNo = MainBlock->NVars;
  MainBlock->Variable[varNo]->isStringVar = true;
  MainBlock->Variable[varNo]->Value = InternString("Temperature");

  ClearErrorState();
  ShowWindowNames[8] = "T$";
  EXPECT_EQ(ResolveShowWindowName(9), "TEMPERATURE");
  EXPECT_EQ(ShowWindowNames[8], "TEMPERATURE");

  ShowWindowNames[1] = "'key vars'";
  EXPECT_EQ(ResolveShowWindowName(2), "KEY VARS");
  EXPECT_EQ(ErrorNo, 0);

  ShowWindowNames[1] = "'key";
  EXPECT_EQ(ResolveShowWindowName(2), "KEY");
  EXPECT_EQ(ErrorNo, 343);
  ClearErrorState();

  ShowWindowNames[1] = "Missing$";  // no such variable: the name as written
  EXPECT_EQ(ResolveShowWindowName(2), "MISSING$");
  for (auto& n : ShowWindowNames) n.clear();
}

}  // namespace
