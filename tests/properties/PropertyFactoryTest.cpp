/*
 * Checks how property objects are created from a substance number, and how a name known only at
 * run time replaces an object in an equation's chain. ResolveSubstanceName looks the name up,
 * creates the new object, links it in the old one's place and updates the caller's pointer; on an
 * error the pointer stays as it was. Names come from the substance table, from NASA.DAT or from
 * the list of incompressible fluids. All of these are global, so the fixture builds the table anew
 * and supplies its own program folder and an empty fluid list.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/StringPool.h"
#include "properties/framework/PropertyFactory.h"
#include "support/NASAFixture.h"

namespace {

class PropertyFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    ClearErrorState();
    IncompressibleFluidNames.clear();
    keptProgramFolder_ = ProgramFolder;
    // A program folder of its own, with a NASA.DAT of two gases.
    folder_ = std::filesystem::temp_directory_path() / ("zov-factory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "USERLIB" / "ZOV_System");
    std::ofstream out(folder_ / "USERLIB" / "ZOV_System" / "NASA.DAT", std::ios::binary);
    out << NASAFixtureFile({"ZZGASA", "ZZGASB"});
    // Closing flushes the bytes to disk before a test opens the file by its path.
    out.close();
    ProgramFolder = folder_.string();
  }
  void TearDown() override {
    ProgramFolder = keptProgramFolder_;
    IncompressibleFluidNames.clear();
    ClearErrorState();
    std::filesystem::remove_all(folder_);
  }

  // An equation whose chain holds a placeholder between two other objects,
  // as the compiler leaves a deferred substance.
  void ChainWithPlaceholder() {
    // Substance 0 becomes the placeholder in the middle. With a neighbour on either side, both the
    // link into it and the link out of it can be checked.
    for (Integer n : {30, 0, 47}) {
      PropertyObject* o = nullptr;
      CreatePropertyObject(n, o);
      ASSERT_NE(o, nullptr);
      if (objects_.empty())
        eqn_.FirstPropFunc = o;
      else
        objects_.back()->NextObject = o;
      objects_.push_back(o);
    }
    placeholder_ = objects_[1];
    // Recognisable values that the replacing object has to take over.
    placeholder_->CodeCharNo = 211;
    placeholder_->NIndVar = 2;
    placeholder_->VarType[1] = 1;
    placeholder_->VarType[2] = 8;
  }

  std::string keptProgramFolder_;
  std::filesystem::path folder_;
  // objects_ and placeholder_ merely point into this chain and own nothing.
  EquationRec eqn_;  // frees its chain
  std::vector<PropertyObject*> objects_;
  PropertyObject* placeholder_ = nullptr;
};

TEST_F(PropertyFactoryTest, CreatesAnObjectForEveryTableNumber) {
  struct Case {
    Integer number;
    Integer help;
    bool marked;
  } cases[] = {
      {0, SubstanceTable[0].HelpID, true},   {30, SubstanceTable[30].HelpID, true},
      {79, SubstanceTable[79].HelpID, true}, {80, 0, true},
      {999, 0, true},                        {1000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    PropertyObject* o = nullptr;
    CreatePropertyObject(c.number, o);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->SubstanceNo, c.number);
    EXPECT_EQ(o->HelpContext, c.help);
    EXPECT_EQ(o->NextObject, nullptr);
    // 1000 can be created but has no table entry, so the guard keeps the index inside the table.
    if (c.number < MaxSubstances) EXPECT_TRUE(SubstanceTable[c.number].InUse);
    o->Done();
  }
  EXPECT_NE(SubstanceTable[79].HelpID, 0);
  // Entry 80 does have a help number in the table, so the 0 expected of its object above is a real
  // difference and not an empty entry.
  EXPECT_NE(SubstanceTable[80].HelpID, 0);

  // Numbers outside the table create nothing and leave the variable alone.
  PropertyObject* kept = reinterpret_cast<PropertyObject*>(0x10);
  for (Integer n : {-1, 1001, 32767}) {
    CreatePropertyObject(n, kept);
    // The address 0x10 is only compared, never followed.
    EXPECT_EQ(kept, reinterpret_cast<PropertyObject*>(0x10));
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PropertyFactoryTest, ANameResolvedAtRunTimeReplacesThePlaceholder) {
  ChainWithPlaceholder();
  // Blanks around the name and its lower case must not matter; the object keeps the number of the
  // string as entered.
  const Integer s = InternString("  r134a ");
  PropertyObject* obj = placeholder_;
  ResolveSubstanceName(s, &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(obj, placeholder_);
  EXPECT_EQ(obj->SubstanceNo, 47);
  EXPECT_EQ(obj->ExternalStrNo, s);
  EXPECT_EQ(obj->CodeCharNo, 211);
  EXPECT_EQ(obj->NIndVar, 2);
  EXPECT_EQ(obj->VarType[2], 8);  // not a brine
  EXPECT_EQ(objects_[0]->NextObject, obj);
  EXPECT_EQ(obj->NextObject, objects_[2]);
}

TEST_F(PropertyFactoryTest, ABrineTakesTheConcentrationCode) {
  ChainWithPlaceholder();
  PropertyObject* obj = placeholder_;
  ResolveSubstanceName(InternString("EG"), &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(obj->SubstanceNo, 112);
  EXPECT_EQ(obj->VarType[1], 1);
  // The placeholder's second code 8 is exchanged for 102, while the first code stays.
  EXPECT_EQ(obj->VarType[2], 102);
}

TEST_F(PropertyFactoryTest, TheFirstObjectOfTheChainCanBeReplaced) {
  ChainWithPlaceholder();
  PropertyObject* obj = objects_[0];
  ResolveSubstanceName(InternString("Water"), &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  // The first object has no predecessor whose link could be changed, so the equation's own head
  // pointer must move.
  EXPECT_EQ(eqn_.FirstPropFunc, obj);
  EXPECT_EQ(obj->NextObject, placeholder_);
}

TEST_F(PropertyFactoryTest, GasesOfNasaDatAndIncompressibleFluids) {
  ChainWithPlaceholder();
  const Integer before = NSubstances;
  PropertyObject* obj = placeholder_;
  ResolveSubstanceName(InternString("zzgasb"), &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(NSubstances, before + 1);
  EXPECT_EQ(obj->SubstanceNo, before + 1);
  EXPECT_EQ(SubstanceTable[before + 1].Kind, SubstanceNASAGas);
  // For a NASA gas HelpID holds the record number: ZZGASB is the second gas in the fixture's file.
  EXPECT_EQ(SubstanceTable[before + 1].HelpID, 2);
  // The second time it is in the table.
  ResolveSubstanceName(InternString("ZZGASB"), &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(NSubstances, before + 1);
  EXPECT_EQ(obj->SubstanceNo, before + 1);

  IncompressibleFluidNames = {"Glass", "Oil_X"};
  ResolveSubstanceName(InternString("oil_x"), &eqn_, obj);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(obj->SubstanceNo, 1000);
  // For these fluids ExternalStrNo is the position in the name list counted from 1, so Oil_X gives
  // 2, and not the number of the interned string.
  EXPECT_EQ(obj->ExternalStrNo, 2);
  EXPECT_EQ(obj->HelpContext, 0);

  // No free entry for another gas.
  NSubstances = MaxSubstances - 1;
  PropertyObject* unchanged = obj;
  // ZZGASA has not been entered yet and needs a free entry; ZZGASB would be found in the table and
  // succeed.
  ResolveSubstanceName(InternString("ZZGASA"), &eqn_, obj);
  EXPECT_EQ(ErrorNo, 375);
  EXPECT_EQ(ErrorArgs[1], "1000");
  EXPECT_EQ(obj, unchanged);
  EXPECT_EQ(NSubstances, MaxSubstances - 1);
}

TEST_F(PropertyFactoryTest, UnknownNamesAndLostObjectsAreErrors) {
  ChainWithPlaceholder();
  PropertyObject* obj = placeholder_;
  // The placeholder's own name is never a substance.
  for (const char* name : {"DEFER", "Unobtainium", ""}) {
    SCOPED_TRACE(name);
    ClearErrorState();
    ResolveSubstanceName(InternString(name), &eqn_, obj);
    EXPECT_EQ(ErrorNo, 29);
    EXPECT_EQ(ErrorHelpContext, 360);
    EXPECT_EQ(obj, placeholder_);
  }
  ClearErrorState();
  ResolveSubstanceName(InternString("Unobtainium"), &eqn_, obj);
  EXPECT_EQ(ErrorArgs[1], "UNOBTAINIUM");

  // An object that is not in the equation's chain.
  ClearErrorState();
  PropertyObject* stray = nullptr;
  // The stray has the placeholder's substance number 0, so a search by number would wrongly find a
  // match; only the address tells them apart.
  CreatePropertyObject(0, stray);
  PropertyObject* held = stray;
  ResolveSubstanceName(InternString("Water"), &eqn_, held);
  EXPECT_EQ(ErrorNo, 353);
  EXPECT_EQ(held, stray);
  EXPECT_EQ(objects_[0]->NextObject, placeholder_);
  stray->Done();

  ClearErrorState();
  ResolveSubstanceName(InternString("Water"), nullptr, obj);
  EXPECT_EQ(ErrorNo, 353);
  EXPECT_EQ(obj, placeholder_);
}

}  // namespace
