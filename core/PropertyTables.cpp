// The property-function and substance tables, the user-library property
// files and the name look-up in NASA.DAT.
#include "core/PropertyTables.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/UiHost.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

struct PropertyFunctionEntry {
  const char* Name;
  Integer InputCode;
  Integer HelpID;
  Byte Code;
  // Code alone does not tell functions apart: Density and Volume share 214 and differ by SubCode,
  // 2 against 1.
  Integer SubCode;
  const char* ResultTemplate;
  Byte Flags[6];
};

// The row order is the numbering: row k becomes PropertyFunctions[k + 1], so MolarMass is 1 and
// IsentropicExponent 51, and a row put in the middle renumbers those after it. Too many rows do
// not compile, but too few would leave rows with a null Name at the end.
const PropertyFunctionEntry kPropertyFunctions[NPropertyFunctions] = {
    {"MolarMass", 0, 180, 217, 1, "MW@", {1, 1, 0, 0, 1, 1}},  // 1
    {"Temperature", 2, 140, 209, 0, "T@", {1, 1, 0, 1, 1, 0}},  // 2
    {"Pressure", 2, 136, 210, 0, "P@", {1, 1, 0, 0, 1, 0}},  // 3
    {"Density", 2, 142, 214, 2, "rho@", {1, 1, 1, 1, 1, 1}},  // 4
    {"Volume", 2, 141, 214, 1, "v@", {1, 1, 1, 1, 1, 1}},  // 5
    {"Enthalpy", 2, 132, 211, 0, "h@", {1, 1, 1, 1, 1, 1}},  // 6
    {"IntEnergy", 2, 135, 212, 0, "u@", {1, 1, 1, 1, 0, 1}},  // 7
    {"Entropy", 2, 133, 213, 0, "s@", {1, 1, 1, 1, 1, 1}},  // 8
    {"Quality", 2, 137, 215, 0, "x@", {1, 0, 0, 0, 0, 0}},  // 9
    {"Conductivity", 2, 130, 216, 3, "k@", {1, 1, 1, 1, 0, 1}},  // 10
    {"SpecHeat", 2, 139, 216, 1, "cp@", {1, 1, 1, 1, 1, 1}},  // 11
    {"Viscosity", 2, 144, 216, 2, "mu@", {1, 1, 1, 1, 0, 1}},  // 12
    {"WetBulb", 3, 143, 219, 0, "wb@", {0, 0, 0, 1, 0, 0}},  // 13
    {"DewPoint", 3, 131, 220, 0, "dp@", {0, 0, 0, 1, 0, 0}},  // 14
    {"HumRat", 3, 134, 221, 0, "omega@", {0, 0, 0, 1, 0, 0}},  // 15
    {"RelHum", 3, 138, 222, 0, "rh@", {0, 0, 0, 1, 0, 0}},  // 16
    {"T_crit", 0, 198, 217, 2, "TC@", {1, 1, 0, 0, 0, 0}},  // 17
    {"P_crit", 0, 199, 217, 3, "PC@", {1, 1, 0, 0, 0, 0}},  // 18
    {"v_crit", 0, 200, 217, 4, "vC@", {1, 1, 0, 0, 0, 0}},  // 19
    {"isIdealGas", 0, 327, 217, 5, "IDEAL@", {0, 0, 0, 0, 0, 0}},  // 20
    {"Prandtl", 2, 326, 216, 4, "Pr@", {1, 1, 1, 0, 0, 0}},  // 21
    {"SoundSpeed", 2, 367, 216, 5, "SS@", {1, 1, 0, 0, 1, 0}},  // 22
    {"SurfaceTension", -1, 333, 216, 6, "sigma@", {1, 0, 0, 0, 0, 1}},  // 23
    {"VolExpCoef", 2, 347, 216, 7, "beta@", {1, 0, 0, 0, 1, 1}},  // 24
    {"Cp", 2, 366, 216, 8, "cp@", {1, 1, 1, 1, 1, 1}},  // 25
    {"Cv", 2, 365, 216, 9, "cv@", {1, 1, 0, 1, 0, 1}},  // 26
    {"AcentricFactor", 0, 394, 217, 6, "omega@", {1, 1, 0, 0, 0, 0}},  // 27
    {"Fugacity", 2, 407, 216, 10, "f@", {1, 1, 0, 0, 1, 0}},  // 28
    {"T_triple", 0, 445, 217, 7, "T_Triple@", {1, 0, 0, 0, 0, 0}},  // 29
    {"Dipole", 0, 455, 217, 8, "D@", {1, 1, 0, 0, 0, 0}},  // 30
    {"T_sat", -2, 458, 218, 1, "T_sat@", {1, 0, 0, 0, 0, 0}},  // 31
    {"P_sat", -1, 457, 218, 2, "P_sat@", {1, 0, 0, 0, 0, 1}},  // 32
    {"Enthalpy_fusion", 0, 474, 217, 9, "HF@", {1, 1, 0, 0, 0, 1}},  // 33
    {"ek_LJ", 0, 532, 217, 10, "ek@", {1, 1, 0, 0, 0, 0}},  // 34
    {"sigma_LJ", 0, 533, 217, 11, "sigma@", {1, 1, 0, 0, 0, 0}},  // 35
    {"Phase$", -2, 158, 216, 11, "P$@", {1, 0, 0, 0, 0, 1}},  // 36
    {"FreezingPt", -2, 612, 223, 1, "T_F@", {0, 0, 1, 0, 0, 1}},  // 37
    {"CompressibilityFactor", 2, 158, 216, 12, "Z@", {1, 1, 0, 1, 1, 0}},  // 38
    {"FluidType$", 0, 639, 217, 12, "FLUIDTYPE$@", {1, 1, 1, 1, 1, 1}},  // 39
    {"ElectricalResistivity", 1, 642, 223, 2, "rho_e@", {0, 0, 0, 0, 0, 1}},  // 40
    {"LinearExpCoef", 1, 643, 223, 3, "alpha@", {0, 0, 0, 0, 0, 1}},  // 41
    {"TotalThermalExp", 1, 644, 223, 4, "", {0, 0, 0, 0, 0, 1}},  // 42
    {"YoungsModulus", 1, 645, 223, 5, "E@", {0, 0, 0, 0, 0, 1}},  // 43
    {"PoissonsRatio", 1, 646, 223, 6, "NU@", {0, 0, 0, 0, 0, 1}},  // 44
    {"UltimateStress", 1, 647, 223, 7, "Su@", {0, 0, 0, 0, 0, 1}},  // 45
    {"YieldStress", 1, 648, 223, 8, "Sy@", {0, 0, 0, 0, 0, 1}},  // 46
    {"Emissivity", 1, 649, 223, 9, "epsilon@", {0, 0, 0, 0, 0, 1}},  // 47
    {"NormalBoilingPt", 0, 641, 217, 13, "T_nb@", {1, 0, 0, 0, 0, 1}},  // 48
    {"Enthalpy_vaporization", 1, 640, 223, 10, "DELTAh_vap@", {1, 0, 0, 0, 0, 1}},  // 49
    {"MolarMass_soln", 1, 653, 223, 11, "MW@", {0, 0, 1, 0, 0, 0}},  // 50
    {"IsentropicExponent", 1, 654, 216, 13, "K_s@", {1, 1, 0, 0, 1, 0}},  // 51
};

// A built-in substance, whose row index is its number; new rows therefore belong at the end, with
// NBuiltInSubstances raised to match. HelpID cannot identify a substance, since names may share
// one, as R290 and Propane_mh share 291.
struct SubstanceEntry {
  const char* Name;
  Integer Kind;
  Integer HelpID;
  const char* Description;
};

// Numbers 0..141; 112..124 are the brines.
const SubstanceEntry kSubstances[NBuiltInSubstances + 1] = {
    {"DEFER", 0, 0, ""},  // 0
    {"Air", 1, 261, ""},  // 1
    {"AirH2O", 3, 262, ""},  // 2
    {"Ammonia_mh", 2, 263, ""},  // 3
    {"CH4", 1, 264, ""},  // 4
    {"C2H6", 1, 265, ""},  // 5
    {"C3H8", 1, 266, ""},  // 6
    {"C4H10", 1, 267, ""},  // 7
    {"CO", 1, 268, ""},  // 8
    {"CO2", 1, 269, ""},  // 9
    {"H2", 1, 270, ""},  // 10
    {"H2O", 1, 271, ""},  // 11
    {"N2", 1, 272, ""},  // 12
    {"NO2", 1, 273, ""},  // 13
    {"O2", 1, 274, ""},  // 14
    {"R11", 2, 275, ""},  // 15
    {"R12", 2, 276, ""},  // 16
    {"R123", -2, 279, ""},  // 17
    {"R13", 2, 277, ""},  // 18
    {"R134a_mh", 2, 280, ""},  // 19
    {"R14", 2, 278, ""},  // 20
    {"R22_mh", 2, 281, ""},  // 21
    {"R114", 2, 282, ""},  // 22
    {"R500", 2, 283, ""},  // 23
    {"R502", 2, 284, ""},  // 24
    {"SO2", 1, 285, ""},  // 25
    {"Steam", 2, 295, ""},  // 26
    {"NO", 1, 287, ""},  // 27
    {"Nitrogen", -2, 288, ""},  // 28
    {"CarbonDioxide", -2, 289, ""},  // 29
    {"Water", 2, 286, ""},  // 30
    {"Oxygen", -2, 290, ""},  // 31
    {"Propane_mh", 2, 291, ""},  // 32
    {"Helium", -2, 292, ""},  // 33
    {"Ethylene", -2, 346, ""},  // 34
    {"n-Pentane", -2, 294, ""},  // 35
    {"Steam_NBS", 2, 295, ""},  // 36
    {"R32", -2, 296, ""},  // 37
    {"R141b", 2, 297, ""},  // 38
    {"R290", -2, 291, ""},  // 39
    {"R600", -2, 316, ""},  // 40
    {"R717", -2, 263, ""},  // 41
    {"R718", 2, 295, ""},  // 42
    {"R744", -2, 298, ""},  // 43
    {"R407C", 2, 299, ""},  // 44
    {"R410A", 2, 300, ""},  // 45
    {"R404A", 2, 301, ""},  // 46
    {"R134a", -2, 302, ""},  // 47
    {"Ethane", -2, 303, ""},  // 48
    {"R23", -2, 345, ""},  // 49
    {"Ammonia", -2, 304, ""},  // 50
    {"Methane", -2, 305, ""},  // 51
    {"Propane", -2, 313, ""},  // 52
    {"Isobutane", -2, 314, ""},  // 53
    {"n-Butane", -2, 316, ""},  // 54
    {"Neon", -2, 317, ""},  // 55
    {"Steam_IAPWS", -2, 331, ""},  // 56
    {"R22", -2, 340, ""},  // 57
    {"R152a", -2, 341, ""},  // 58
    {"Argon", -2, 342, ""},  // 59
    {"Isopentane", -2, 348, ""},  // 60
    {"Propylene", -2, 349, ""},  // 61
    {"RC318", -2, 354, ""},  // 62
    {"R507A", 2, 352, ""},  // 63
    {"Methanol", -2, 353, ""},  // 64
    {"Hydrogen", -2, 363, ""},  // 65
    {"C2H4", 1, 369, ""},  // 66
    {"CarbonMonoxide", -2, 372, ""},  // 67
    {"n-Hexane", -2, 373, ""},  // 68
    {"C2H2", 1, 374, ""},  // 69
    {"C8H18", 1, 375, ""},  // 70
    {"C6H14", 1, 376, ""},  // 71
    {"C2H5OH", 1, 386, ""},  // 72
    {"R125", -2, 404, ""},  // 73
    {"Air_ha", -2, 405, ""},  // 74
    {"Xenon", -2, 406, ""},  // 75
    {"R508B", 2, 410, ""},  // 76
    {"Ice", 2, 295, ""},  // 77
    {"Cyclohexane", -2, 417, ""},  // 78
    {"Deuterium", -2, 424, ""},  // 79
    {"Ethanol", -2, 450, ""},  // 80
    {"n-Octane", -2, 452, ""},  // 81
    {"R143a", -2, 453, ""},  // 82
    {"SulfurHexafluoride", -2, 454, ""},  // 83
    {"n-Heptane", -2, 456, ""},  // 84
    {"R116", -2, 475, ""},  // 85
    {"R124", -2, 476, ""},  // 86
    {"Krypton", -2, 478, ""},  // 87
    {"HydrogenSulfide", -2, 492, ""},  // 88
    {"n-Dodecane", -2, 495, ""},  // 89
    {"Fluorine", -2, 496, ""},  // 90
    {"Toluene", -2, 500, ""},  // 91
    {"C5H12", 1, 501, ""},  // 92
    {"R227ea", -2, 502, ""},  // 93
    {"He", 1, 540, ""},  // 94
    {"R423A", 2, 541, ""},  // 95
    {"Ar", 1, 543, ""},  // 96
    {"R218", -2, 550, ""},  // 97
    {"R245fa", -2, 566, ""},  // 98
    {"R41", -2, 568, ""},  // 99
    {"n-Nonane", -2, 569, ""},  // 100
    {"R142b", -2, 570, ""},  // 101
    {"n-Decane", -2, 572, ""},  // 102
    {"CH3OH", 1, 0, ""},  // 103
    {"ParaHydrogen", -2, 585, ""},  // 104
    {"Siloxane_1", -2, 592, ""},  // 105
    {"Siloxane_2", -2, 593, ""},  // 106
    {"Acetone", -2, 594, ""},  // 107
    {"R1234yf_mh", 2, 595, ""},  // 108
    {"R1234ze", -2, 596, ""},  // 109
    {"SulfurDioxide", -2, 597, ""},  // 110
    {"HFE7500", 2, 598, ""},  // 111
    {"EG", 102, 612, "Ethylene Glycol-Water"},  // 112
    {"PG", 102, 612, "Propylene Glycol-Water"},  // 113
    {"EA", 102, 612, "Ethyl Alcohol-Water"},  // 114
    {"MA", 102, 612, "Methyl Alcohol-Water"},  // 115
    {"GLYC", 102, 612, "Glycerol-Water"},  // 116
    {"NH3W", 102, 612, "Ammonia-Water"},  // 117
    {"K2CO3", 102, 612, "Potassium Carbonate-Water"},  // 118
    {"CaCl2", 102, 612, "Calcium Chloride-Water"},  // 119
    {"MgCl2", 102, 0, "Magnesium Chloride-Water"},  // 120
    {"NaCl", 102, 612, "Sodium Chloride-Water"},  // 121
    {"KAC", 102, 612, "Potassium Acetate-Water"},  // 122
    {"KFO", 102, 612, "Potassium Formate-Water"},  // 123
    {"LiCl", 102, 612, "Lithium Chloride-Water"},  // 124
    {"Benzene", -2, 613, ""},  // 125
    {"Dimethylether", -2, 614, ""},  // 126
    {"Siloxane_3", -2, 616, ""},  // 127
    {"NitrousOxide", -2, 626, ""},  // 128
    {"R1234yf", -2, 599, ""},  // 129
    {"R143m", -2, 629, ""},  // 130
    {"o-Xylene", -2, 630, ""},  // 131
    {"Ethylbenzene", -2, 632, ""},  // 132
    {"p-Xylene", -2, 631, ""},  // 133
    {"m-Xylene", -2, 635, ""},  // 134
    {"dimethylcarbonate", -2, 636, ""},  // 135
    {"R161", -2, 656, ""},  // 136
    {"Neopentane", -2, 657, ""},  // 137
    {"Isohexane", -2, 658, ""},  // 138
    {"CarbonylSulfide", -2, 659, ""},  // 139
    {"butene", -2, 660, ""},  // 140
    {"isobutene", -2, 661, ""},  // 141
};

// Owns the records PropertyFunctions points to. The array never moves, so a pointer taken before
// BuildPropertyTables runs again stays valid and sees the refilled record.
PropertyFunctionRec gPropertyFunctionStorage[NPropertyFunctions];

}  // namespace

PropertyFunctionRec* PropertyFunctions[NPropertyFunctions + 1] = {};
std::vector<SubstanceRec> SubstanceTable;
Integer NSubstances = 0;
std::vector<std::string> SubstanceDescriptions;
SubstanceCacheClearer ClearSubstanceCaches = nullptr;

namespace {
// Built on first use, so a registration from another file's static initialiser finds the list
// ready, whatever the order of initialisation.
std::vector<SteamCacheResetter>& SteamCacheResetters() {
  static std::vector<SteamCacheResetter> list;
  return list;
}
}  // namespace

void AddSteamCacheResetter(SteamCacheResetter reset) {
  auto& list = SteamCacheResetters();
  if (reset != nullptr && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void RemoveSteamCacheResetter(SteamCacheResetter reset) {
  auto& list = SteamCacheResetters();
  list.erase(std::remove(list.begin(), list.end(), reset), list.end());
}

void ResetSteamCache() {
  // Runs over a copy, so a resetter may add or remove entries, itself included, without upsetting
  // the loop; such changes count from the next reset.
  for (SteamCacheResetter reset : std::vector<SteamCacheResetter>(SteamCacheResetters())) reset();
}
PreferenceFolderSource UserLibraryPreferenceFolder = nullptr;

namespace {

// Every number a substance can get has its record from the start, so no
// addition can write past the table.
void EnsureSubstanceTable() {
  if (SubstanceTable.size() < std::size_t(MaxSubstances)) SubstanceTable.resize(MaxSubstances);
}

// Numbers index the table directly and slot 0 is taken, so the last number that can be given is
// MaxSubstances - 1.
bool SubstanceTableFull() { return NSubstances + 1 >= MaxSubstances; }

void SetTableFullError() { SetError(375, {"1000"}); }


// Quicksort of idx[l..r], both ends included and at least one element, by the names the numbers
// stand for; the records themselves stay put. With R12, AIR, CO the pivot is AIR: the first pass
// swaps it with R12 and ends at i = 1, j = 0, so only R12, CO is sorted again, giving AIR, CO,
// R12.
void SortByUCName(std::vector<Integer>& idx, int l, int r) {
  int i = l, j = r;
  const std::string pivot = SubstanceTable[idx[(l + r) / 2]].UCName.str();
  do {
    while (SubstanceTable[idx[i]].UCName.view() < pivot) ++i;
    while (SubstanceTable[idx[j]].UCName.view() > pivot) --j;
    // Equal counts too: when both indexes stop at the same element it must be stepped over, or the
    // loop would never end.
    if (i <= j) {
      std::swap(idx[i], idx[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (l < j) SortByUCName(idx, l, j);
  if (i < r) SortByUCName(idx, i, r);
}

// Counts or adds the files of one pattern of one folder. An error ends the
// pattern; it is shown and cleared so that the next pattern is read afresh.
Integer ScanPattern(const std::string& folder, const char* pattern, bool adding) {
  Integer count = 0;
  for (const std::string& file : ListFolder(folder, pattern, FileKind::File)) {
    if (ErrorNo != 0) break;
    // When adding, an error from one file stops the rest: of three files whose second repeats a
    // known name, the first counts, the third is not read, and the result is 1. When only
    // counting, AddSubstanceFile is not called and the table stays untouched.
    if (!adding || AddSubstanceFile(JoinFileName(folder, file)) > 0) ++count;
  }
  if (ErrorNo > 0) {
    ShowAlert(GetMessageText(ErrorNo), 0, true);
    ClearErrorState();
  }
  return count;
}

Integer ScanFolder(const std::string& folder, bool adding) {
  // A statement of its own, because the operands of + may be evaluated in either order. Read
  // first, the .QXV files get the lower numbers, and a plain name that an .IDG file repeats stays
  // with the .QXV file.
  Integer count = ScanPattern(folder, "*.QXV", adding);
  return count + ScanPattern(folder, "*.IDG", adding);
}

}  // namespace

// Starts from nothing, so user files and NASA gases added since the last call lose their numbers;
// only the built-in ones are fixed. The order matters: user files are numbered after the
// built-ins, and only then can upper-case names and sort positions be worked out for all of them.
void BuildPropertyTables() {
  SubstanceDescriptions.clear();
  SubstanceTable.clear();  // frees the data records read for the old numbers
  SubstanceTable.resize(MaxSubstances);
  for (int i = 0; i <= NBuiltInSubstances; ++i) {
    SubstanceRec& r = SubstanceTable[i];
    r.Name = kSubstances[i].Name;
    r.Kind = kSubstances[i].Kind;
    r.HelpID = kSubstances[i].HelpID;
    r.Description = kSubstances[i].Description;
  }
  // Set before the scan because AddSubstanceFile takes NSubstances + 1: the first user file
  // becomes 142.
  NSubstances = NBuiltInSubstances;

  ScanUserPropertyFiles(true);

  for (int i = 1; i <= NSubstances; ++i) {
    SubstanceRec& r = SubstanceTable[i];
    r.UCName = Cp1252UpperCase(r.Name.view());
    r.ReferenceState = 0;
  }
  std::vector<Integer> order;
  for (int i = 1; i <= NSubstances; ++i) order.push_back(i);
  SortByUCName(order, 0, int(order.size()) - 1);
  for (std::size_t k = 0; k < order.size(); ++k) {
    // order[k] is a substance number, and its rank from 1 goes into its record. With the built-in
    // names alone, Acetone (107) gets 1, Air (1) gets 2, AirH2O (2) gets 3 and Air_ha (74) gets 4,
    // since H sorts before the underscore.
    SubstanceTable[order[k]].SortPos = Integer(k + 1);
    SubstanceTable[order[k]].InUse = false;
  }

  for (int i = 0; i < NPropertyFunctions; ++i) {
    const PropertyFunctionEntry& e = kPropertyFunctions[i];
    PropertyFunctionRec& r = gPropertyFunctionStorage[i];
    r = PropertyFunctionRec();
    r.Name = e.Name;
    r.InputCode = e.InputCode;
    r.HelpID = e.HelpID;
    r.Code = e.Code;
    r.SubCode = e.SubCode;
    r.ResultTemplate = e.ResultTemplate;
    for (int f = 0; f < 6; ++f) r.Flags[f + 1] = e.Flags[f] != 0;
    PropertyFunctions[i + 1] = &r;
  }
  for (int i = 1; i <= NPropertyFunctions; ++i)
    PropertyFunctions[i]->UCName = Cp1252UpperCase(PropertyFunctions[i]->Name.view());
}

// Returns the number of files found or, with adding, the number really added. Holding Ctrl skips
// the adding but not the counting, so a table built that way has the built-in substances only.
Integer ScanUserPropertyFiles(bool adding) {
  if (adding && Ui().CtrlKeyDown()) return 0;
  Integer count = 0;
  // A preference folder that no longer exists is passed over; the user
  // library's own folders are still read.
  const std::string preferred = UserLibraryPreferenceFolder ? UserLibraryPreferenceFolder() : "";
  if (!preferred.empty() && FolderExistsNoCase(preferred)) count += ScanFolder(preferred, adding);
  const std::string userLib = JoinFileName(WorkingFolder, UserLibFolderName);
  if (!FolderExistsNoCase(userLib)) return count;
  count += ScanFolder(userLib, adding);
  const std::string qxvFolder = JoinFileName(userLib, "qxv Property Files");
  if (!FolderExistsNoCase(qxvFolder)) return count;
  return count + ScanFolder(qxvFolder, adding);
}

bool OpenPropertyFile(std::string_view path, std::ifstream& in) {
  std::string native;
  int openErrno = ENOENT;
  if (FindFile(path, native, {}, FileKind::File)) {
    // A stale errno must not pass for the reason of this open. The result is copied right after
    // it, as later calls may change errno.
    errno = 0;
    in.open(native, std::ios::binary);
    openErrno = errno;
  }
  if (in.is_open()) return true;
  SetError(355, {std::to_string(IOResultOfErrno(openErrno, IoFileNotFound)), path});
  return false;
}

// Reads at most maxBytes, so the last line of a longer file may be cut short. The file is opened
// in binary, so SplitTextLines gets its bytes unchanged.
bool ReadPropertyFileLines(std::string_view path, std::size_t maxBytes, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in;
  if (!OpenPropertyFile(path, in)) return false;
  std::string text(maxBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer leaves the stream in a failed state, which is expected; gcount
  // tells how much arrived, and the padding is cut off.
  text.resize(static_cast<std::size_t>(in.gcount()));
  lines = SplitTextLines(text);
  return true;
}

// Returns the new number, or 0 with an error set and NSubstances unchanged. Only the name line is
// used here; the property data in the file is not kept.
Integer AddSubstanceFile(std::string_view path) {
  EnsureSubstanceTable();
  if (SubstanceTableFull()) {
    SetTableFullError();
    return 0;
  }
  const Integer n = NSubstances + 1;
  // The name line is near the top: comment lines above it are few.
  std::vector<std::string> lines;
  if (!ReadPropertyFileLines(path, 1 << 16, lines)) {
    ErrorText = GetMessageText(355);
    return 0;
  }

  NSubstances = n;
  SubstanceRec& r = SubstanceTable[n];
  r = SubstanceRec();
  r.FileName = std::string(path);

  std::string line;
  for (const std::string& l : lines) {
    if (l.compare(0, 2, "//") == 0) continue;
    line = l;
    break;
  }
  // For the line "Brine X|Test mixture" the bar is at 7: Name becomes "Brine X" and "Test mixture"
  // goes to the descriptions.
  const std::size_t bar = line.find('|');
  if (bar != std::string::npos) {
    r.Name = std::string_view(line).substr(0, bar);
    SubstanceDescriptions.push_back(line.substr(bar + 1));
    // A negative HelpID marks a description instead of a help topic: -1 is
    // SubstanceDescriptions[0], -2 the next. Taking the size after the push keeps it from being 0.
    r.HelpID = -Integer(SubstanceDescriptions.size());
  } else {
    r.Name = line;
  }

  // The whole first line is compared, so "name|description" never matches a
  // plain name.
  const std::string ucLine = Cp1252UpperCase(line);
  for (Integer i = 1; i < n; ++i) {
    // Name is upper-cased afresh because UCName of the built-ins is still empty while
    // BuildPropertyTables scans the files.
    if (Cp1252UpperCase(SubstanceTable[i].Name.view()) == ucLine) {
      SetError(651, {line});
      // Blanks the slot and gives the number back, so the next addition takes the same one.
      r = SubstanceRec();
      NSubstances = n - 1;
      return 0;
    }
  }

  r.UCName = Cp1252UpperCase(r.Name.view());
  r.Kind = HasFileExt(path, ".QXV") ? SubstanceRealFluid : SubstanceIdealGas;
  // The last place, not the alphabetical one; only an addition made during BuildPropertyTables has
  // it replaced by the sort.
  r.SortPos = n;
  r.Cache = nullptr;
  // The number may have stood for another substance before a rebuild, and values cached under it
  // would be wrong for this one.
  if (ClearSubstanceCaches) ClearSubstanceCaches(n);
  return n;
}

// Makes no check for duplicates, so a caller should try FindSubstance first: a second record of
// the same name would get a number that look-up does not return.
Integer AddNASASubstance(std::string_view name, Integer recordNo) {
  EnsureSubstanceTable();
  if (SubstanceTableFull()) {
    SetTableFullError();
    return 0;
  }
  const Integer n = ++NSubstances;
  SubstanceRec& r = SubstanceTable[n];
  r = SubstanceRec();
  r.Name = Cp1252UpperCase(name);
  r.UCName = r.Name;
  r.Kind = SubstanceNASAGas;
  // For this kind HelpID carries the record number rather than a help topic.
  r.HelpID = recordNo;
  r.SortPos = n;
  if (ClearSubstanceCaches) ClearSubstanceCaches(n);
  return n;
}

// Calls visit with the number, from 1, and the name of one record after another until it returns
// true; that number is the result. 0 means no match, no file or a read error, and the read error
// also fills ErrorText and sets ErrorNo to 100.
Integer ForEachNASARecordName(Integer maxRecords,
                              const std::function<bool(Integer, std::string_view)>& visit) {
  ErrorText = "";
  std::string native;
  if (!FindFile(JoinFileName(SystemLibFolder(), "NASA.DAT"), native, {}, FileKind::File)) return 0;
  auto readError = [](int code) {
    ErrorText = "Error " + std::to_string(code) + " while reading NASA.DAT";
    ErrorNo = 100;
    return Integer(0);
  };
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in.is_open()) return readError(IOResultOfErrno(errno, IoFileNotFound));

  char record[NASARecordSize];
  for (Integer count = 1; count <= maxRecords; ++count) {
    if (!in.read(record, NASARecordSize)) {
      // A trailing partial record is not a record; anything else is a read error.
      if (in.bad()) return readError(errno > 0 ? errno : 100);
      return 0;
    }
    // The first byte is the length of the name that follows: 5 takes bytes 1 to 5, and 200 is cut
    // to 30.
    std::size_t len = static_cast<unsigned char>(record[0]);
    if (len > 30) len = 30;
    // The view points into record, which the next read overwrites, so visit must copy a name it
    // wants to keep.
    if (visit(count, std::string_view(record + 1, len))) return count;
  }
  return 0;
}

// Returns the record number in NASA.DAT, which is not a number in SubstanceTable, or 0 when there
// is none. Both sides are upper-cased, so case does not matter.
Integer FindNASASubstance(std::string_view name) {
  const std::string key = Cp1252UpperCase(name);
  // A match past the last usable record gives 0 anyway, so reading stops there.
  return ForEachNASARecordName(NASAMaxRecordNo, [&](Integer, std::string_view recName) {
    return Cp1252UpperCase(recName) == key;
  });
}

// Compares whole names with case ignored, lowest number first: r134A gives 47, while R134a_mh (19)
// does not match. No match gives -1, as 0 is the DEFER row. It relies on UCName, so built-ins
// cannot be found until BuildPropertyTables has filled it.
Integer FindSubstance(std::string_view name) {
  const std::string key = Cp1252UpperCase(name);
  for (Integer i = 1; i <= NSubstances && i < Integer(SubstanceTable.size()); ++i)
    if (SubstanceTable[i].UCName == key) return i;
  return -1;
}
