/*
 * Checks how a name given to a show-window command finds its window, and how the diagram window
 * menu is built. ResolveShowWindowName first turns the stored name into upper case without quotes,
 * and the matchers then compare captions with it regardless of case. The menu is made from the hot
 * areas, which say in which window they lie and which window they open.
 */
#include <gtest/gtest.h>

#include <memory>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/DiagramItems.h"
#include "core/StringPool.h"
#include "frontend/CompilePass.h"
#include "shell/DiagramWindowMenu.h"
#include "shell/ShowWindowRules.h"

namespace {

TEST(ShowWindowRules, TabsMatchByPrefixPlotsAlsoByNumber) {
  const std::vector<std::string> tabs = {"Main", "Key Variables", "Pump", "pumpkin"};
  EXPECT_EQ(MatchTabByPrefix(tabs, "KEY"), 1);
  EXPECT_EQ(MatchTabByPrefix(tabs, "PUMP"), 2);  // the first that begins with it
  EXPECT_EQ(MatchTabByPrefix(tabs, "PUMPK"), 3);
  EXPECT_EQ(MatchTabByPrefix(tabs, "X"), -1);

  const std::vector<std::string> plots = {"Plot Window 1", "Temperature"};
  // The number counts from 1 and the result from 0, so "2" gives 1; "3" below has no tab among the
  // two and gives -1.
  EXPECT_EQ(MatchPlotTab(plots, "2"), 1);  // no caption begins with 2: the number decides
  EXPECT_EQ(MatchPlotTab(plots, "TEMP"), 1);
  EXPECT_EQ(MatchPlotTab(plots, "3"), -1);

  const std::vector<std::string> children = {"Inputs", "details", "Details"};
  EXPECT_EQ(MatchChildCaption(children, "DETAILS"), 2);  // the last one that equals it
  // A child caption must be equal as a whole, so a prefix that would find a tab finds nothing
  // here.
  EXPECT_EQ(MatchChildCaption(children, "DETAIL"), -1);
}

TEST(ShowWindowRules, NamesAreUpperCasedUnquotedAndResolvedFromStringVariables) {
  CreateMainBlock();
  CurrentBlock = MainBlock;
  AddVariable("T$");
  // The variables are numbered from 1, so right after AddVariable the count is also the index of
  // the new one.
  const Integer varNo = MainBlock->NVars;
  MainBlock->Variable[varNo]->isStringVar = true;
  MainBlock->Variable[varNo]->Value = InternString("Temperature");

  ClearErrorState();
  ShowWindowNames[8] = "T$";
  // The argument counts from 1 and the array from 0, so 9 reads element 8. The result is also
  // written back there.
  EXPECT_EQ(ResolveShowWindowName(9), "TEMPERATURE");
  EXPECT_EQ(ShowWindowNames[8], "TEMPERATURE");

  ShowWindowNames[1] = "'key vars'";
  EXPECT_EQ(ResolveShowWindowName(2), "KEY VARS");
  EXPECT_EQ(ErrorNo, 0);

  // Without its closing quote the name is still used, but error 343 is set.
  ShowWindowNames[1] = "'key";
  EXPECT_EQ(ResolveShowWindowName(2), "KEY");
  EXPECT_EQ(ErrorNo, 343);
  ClearErrorState();

  ShowWindowNames[1] = "Missing$";  // no such variable: the name as written
  EXPECT_EQ(ResolveShowWindowName(2), "MISSING$");
  // The names are global and would otherwise reach later tests.
  for (auto& n : ShowWindowNames) n.clear();
}

}  // namespace

namespace {

// Child windows are listed under the window holding their hot area, once.
TEST(DiagramWindowMenu, TreeOfChildWindows) {
  std::vector<std::unique_ptr<HotAreaRec>> list;
  // Without hot areas there is no menu at all, not even the entry for the main window.
  EXPECT_TRUE(DiagramWindowMenuItems(list).empty());
  auto add = [&](const char* name, Integer in, Integer window) {
    auto h = std::make_unique<HotAreaRec>();
    h->Name = name;
    // in is the window that holds the hot area, 0 being the main diagram, and window is the one it
    // opens. Blade lies in window 2, which lies in 1, so it is indented three steps of four
    // blanks.
    h->inWindowNo = in;
    h->WindowNo = window;
    list.push_back(std::move(h));
  };
  add("Pump", 0, 1);
  add("Impeller", 1, 2);
  add("Inlet", 0, 3);
  add("Pump", 3, 1);  // a second hot area opening the Pump window
  add("Blade", 2, 5);
  const std::vector<DiagramMenuItem> items = DiagramWindowMenuItems(list);
  std::vector<std::string> captions;
  std::vector<Integer> tags;
  for (const DiagramMenuItem& i : items) {
    captions.push_back(i.Caption);
    tags.push_back(i.Tag);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Main Diagram Window", "    Pump", "        Impeller",
                                                "            Blade", "    Inlet"}));
  EXPECT_EQ(tags, (std::vector<Integer>{0, 1, 2, 5, 3}));

  // A window holding its own hot area does not loop.
  list.clear();
  add("Self", 1, 1);
  add("Top", 0, 1);
  // Only the main entry is left: window 1 is not listed, even though Top in the main window opens
  // it too.
  EXPECT_EQ(DiagramWindowMenuItems(list).size(), 1u);
}

}  // namespace
