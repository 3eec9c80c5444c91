/*
 * Checks how a list of unit strings is sorted, extended and merged with the units of a model. The
 * order ignores case, but strings that differ only in case are kept apart, capitals first, so KG
 * stands before kg. The merge tests build real blocks through the global CurrentBlock and start
 * from a new main block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "windows/UnitListRules.h"

namespace {

using List = std::vector<std::string>;

TEST(UnitListRulesTest, AddNewTrimsAndRefusesEmptyOrKnownUnits) {
  List list = {"m", "kg", "K"};
  SortUnitStrings(list);
  const List sorted = {"K", "kg", "m"};
  EXPECT_EQ(list, sorted);

  EXPECT_FALSE(AddUnitString(list, "kg"));
  EXPECT_FALSE(AddUnitString(list, "  kg "));
  EXPECT_FALSE(AddUnitString(list, "   "));
  EXPECT_EQ(list, sorted);

  EXPECT_TRUE(AddUnitString(list, " kJ/kg-K\t"));
  EXPECT_TRUE(AddUnitString(list, "KG"));  // other text, same letters
  const List grown = {"K", "KG", "kg", "kJ/kg-K", "m"};
  EXPECT_EQ(list, grown);
}

class UnitListMergeTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateMainBlock(); }
  void TearDown() override { CreateMainBlock(); }

  // AddVariable works on CurrentBlock, so the block is made current first; the new variable is
  // then the last one, at index NVars.
  static void AddWithUnits(BlockRec* block, const char* name, const char* units) {
    CurrentBlock = block;
    AddVariable(name);
    block->Variable[block->NVars]->Units = units;
  }
};

TEST_F(UnitListMergeTest, MergeTakesTheUnitsOfBlocksInUse) {
  AddWithUnits(MainBlock, "T", " C ");
  AddWithUnits(MainBlock, "P", "kPa");
  AddWithUnits(MainBlock, "x", "");
  AddWithUnits(MainBlock, "y", "m");
  BlockRec* used = FindOrAddBlock("Used");
  used->inUse = true;
  AddWithUnits(used, "h", "kJ/kg");
  BlockRec* unused = FindOrAddBlock("Unused");
  unused->inUse = false;
  AddWithUnits(unused, "q", "psi");
  CurrentBlock = MainBlock;

  List list = {"m"};
  MergeModelUnits(list);
  // C arrives trimmed, m is not doubled, the empty unit is dropped, and psi stays out because its
  // block is not in use.
  const List expected = {"C", "kJ/kg", "kPa", "m"};
  EXPECT_EQ(list, expected);
}

TEST_F(UnitListMergeTest, MergeWithoutUnitsAddsNothing) {
  AddWithUnits(MainBlock, "x", "");
  List list = {"m", "K"};
  MergeModelUnits(list);
  const List expected = {"K", "m"};
  EXPECT_EQ(list, expected);
}

}  // namespace
