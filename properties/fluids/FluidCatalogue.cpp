/*
 * Maps a substance number to a row of a fixed table and answers from that row: a new fluid object,
 * the class name, the shared number, or the set of numbers whose reference state must change
 * together. The lookups go through RowOf, which matches either number of a row. Creation first
 * tries the row's own Make and otherwise hands the number to the factory held by FurtherFactory,
 * so that factory has to be registered before the nullptr rows can yield objects.
 */
#include "properties/fluids/FluidCatalogue.h"

#include <new>

#include "core/PropertyTables.h"
#include "properties/fluids/FluidClasses.h"

namespace {

struct CatalogueRow {
  const char* ClassName;
  Integer Number;       // the number written as ID
  Integer OtherNumber;  // the second name's number, 0 when none
  PropertyObject* (*Make)();
};

// Gives constructors of different classes one plain function type, so that the table can hold them
// as pointers. The caller receives the new object.
template <class Fluid>
PropertyObject* Make() {
  return new Fluid();
}

// Classes with Make nullptr are built elsewhere (the registered factory) or
// not yet; their numbers answer "not available" until then.
const CatalogueRow Catalogue[] = {
    {"ammonia", 50, 41, Make<ammonia>},  // "Ammonia", "R717"
    {"Helium", 33, 0, Make<Helium>},
    {"Nitrogen", 28, 0, Make<Nitrogen>},
    {"Argon", 59, 0, Make<Argon>},
    {"Oxygen", 31, 0, Make<Oxygen>},
    {"Air_ha", 74, 0, Make<Air_ha>},
    {"CarbonDioxide", 29, 43, Make<CarbonDioxide>},  // "CarbonDioxide", "R744"
    {"R134a", 47, 0, Make<R134a>},
    {"R22_ha", 57, 0, Make<R22_ha>},  // "R22"
    {"R32", 37, 0, Make<R32>},
    {"R152a", 58, 0, Make<R152a>},
    {"NEON", 55, 0, Make<NEON>},
    {"XENON", 75, 0, nullptr},
    {"KRYPTON", 87, 0, nullptr},
    {"Benzene", 125, 0, nullptr},
    {"Toluene", 91, 0, nullptr},
    {"R227ea", 93, 0, nullptr},
    {"Propane", 52, 39, nullptr},  // "Propane", "R290"
    {"Methane", 51, 0, Make<Methane>},
    {"Ethane", 48, 0, Make<Ethane>},
    {"Isobutane", 53, 0, nullptr},
    {"n_butane", 54, 40, nullptr},  // "n-Butane", "R600"
    {"R23", 49, 0, nullptr},
    {"R123", 17, 0, nullptr},
    {"R124", 86, 0, nullptr},
    {"R125", 73, 0, nullptr},
    {"Fluorine", 90, 0, nullptr},
    {"Ethylene", 34, 0, nullptr},
    {"Propylene", 61, 0, nullptr},
    {"IsoPentane", 60, 0, nullptr},
    {"RC318", 62, 0, nullptr},
    {"Methanol", 64, 0, nullptr},
    {"Pentane", 35, 0, nullptr},  // "n-Pentane"
    {"n_heptane", 84, 0, nullptr},
    {"n_octane", 81, 0, nullptr},
    {"n_nonane", 100, 0, nullptr},
    {"neopentane", 137, 0, nullptr},
    {"isohexane", 138, 0, nullptr},
    {"Butene1", 140, 0, nullptr},
    {"Isobutene", 141, 0, nullptr},
    {"carbonylSulfide", 139, 0, nullptr},
    {"n_decane", 102, 0, nullptr},
    {"n_dodecane", 89, 0, nullptr},
    {"SF6", 83, 0, nullptr},  // "SulfurHexafluoride"
    {"Hydrogen", 65, 0, nullptr},
    {"ParaHydrogen", 104, 0, nullptr},
    {"CarbonMonoxide", 67, 0, nullptr},
    {"Hexane", 68, 0, nullptr},  // "n-Hexane"
    {"Cyclohexane", 78, 0, nullptr},
    {"Deuterium", 79, 0, nullptr},
    {"Ethanol", 80, 0, nullptr},
    {"R142b", 101, 0, nullptr},
    {"R143a", 82, 0, nullptr},
    {"R116", 85, 0, nullptr},
    {"R218", 97, 0, nullptr},
    {"R245fa", 98, 0, nullptr},
    {"R41", 99, 0, nullptr},
    {"H2S", 88, 0, nullptr},  // "HydrogenSulfide"
    {"Siloxane_1", 105, 0, nullptr},
    {"Siloxane_2", 106, 0, nullptr},
    {"Siloxane_3", 127, 0, nullptr},
    {"Acetone", 107, 0, nullptr},
    {"NitrousOxide", 128, 0, nullptr},
    {"R1234yf", 129, 0, nullptr},
    {"R1234ze", 109, 0, nullptr},
    {"SulfurDioxide", 110, 0, nullptr},
    {"DimethylEther", 126, 0, nullptr},
    {"R143m", 130, 0, nullptr},
    {"o_xylene", 131, 0, nullptr},
    {"p_xylene", 133, 0, nullptr},
    {"m_xylene", 134, 0, nullptr},
    {"ethylbenzene", 132, 0, nullptr},
    {"dimethylcarbonate", 135, 0, nullptr},
    {"R161", 136, 0, nullptr},
};

// Returns a reference, so that one function serves both for reading the pointer and for replacing
// it; a later registration replaces the earlier one.
HelmholtzFluidFactory& FurtherFactory() {
  static HelmholtzFluidFactory factory = nullptr;
  return factory;
}

const CatalogueRow* RowOf(Integer n) {
  // 0 marks a row without a second number, so it must be turned away here; otherwise it would
  // match Helium, the first row whose OtherNumber is 0.
  if (n <= 0) return nullptr;
  for (const CatalogueRow& row : Catalogue)
    if (row.Number == n || row.OtherNumber == n) return &row;
  return nullptr;
}

}  // namespace

PropertyObject* CreateHelmholtzFluid(Integer substanceNo) {
  const CatalogueRow* row = RowOf(substanceNo);
  if (row == nullptr) return nullptr;
  // Running out of memory gives nullptr, the same answer as for an unlisted number. Other
  // exceptions pass on to the caller.
  try {
    if (row->Make != nullptr) return row->Make();
    // The number is passed on as asked, not as row->Number: 39 arrives as 39, so the factory must
    // know both numbers of Propane.
    if (HelmholtzFluidFactory further = FurtherFactory()) return further(substanceNo);
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

void RegisterHelmholtzFluidFactory(HelmholtzFluidFactory factory) { FurtherFactory() = factory; }

std::string_view HelmholtzClassName(Integer substanceNo) {
  const CatalogueRow* row = RowOf(substanceNo);
  return row == nullptr ? std::string_view{} : std::string_view{row->ClassName};
}

Integer HelmholtzFluidID(Integer substanceNo) {
  const CatalogueRow* row = RowOf(substanceNo);
  // 41 and 50 both give 50, 28 gives 28, and an unlisted number comes back unchanged.
  return row == nullptr ? substanceNo : row->Number;
}

void SetFluidReferenceState(Integer substanceNo, Integer state) {
  const CatalogueRow* row = RowOf(substanceNo);
  // For 43 the pair is 29 and 43, so both table entries change. An unlisted number is paired with
  // 0, which the test in the loop skips along with numbers beyond the table.
  const Integer numbers[2] = {row == nullptr ? substanceNo : row->Number, row == nullptr ? 0 : row->OtherNumber};
  for (Integer n : numbers)
    if (n > 0 && n < static_cast<Integer>(SubstanceTable.size()))
      SubstanceTable[static_cast<std::size_t>(n)].ReferenceState = static_cast<Byte>(state);
}
