/*
 * Supplies the coefficient record of a fluid number, building it from constant tables on first
 * demand and keeping it in one cache shared by all callers. GetFreonPropData asks the cache first,
 * then BuiltInSet, and stores what it builds through SetFreonPropData, which is also the way in
 * for records made elsewhere. The cache owns the records, so callers hold plain pointers they must
 * not delete.
 */
#include "properties/refrigerants/MartinHouData.h"

#include <array>
#include <memory>

#include "core/PropertyTables.h"

namespace {

// The records converted from the published tables.
const MartinHouTableRecord kConverted[] = {
#include "properties/refrigerants/MartinHouRecords.inc"
};

// R11 and R134a_MH as they have always been shipped.
const MartinHouTableRecord kR11 = {
    1,
    {0, 34.57, 57.63811, 43.6322, -42.82356, 36.70663, 0, 0, 42.14702865, -4344.343807, -12.84596753, 0.0040083725,
     0.0313605356, 862.07, 0.078117, 0.0019, -3.126759, 0.001318523, -35.76999, -0.025341, 4.875121e-05, 1.220367,
     0.001687277, -1.805062e-06, 0, -2.35893e-05, 2.448303e-08, -0.0001478379, 105750400, -94721.03, 0, 4.5, 580, 0,
     0.023815, 0.0002798823, -2.123734e-07, 5.999018e-11, -336.80703, 50.5418, -0.0918395, 639.5, 848.07, 0.028927,
     292.824, 0},
    {1, 200, 380, 4.3547e-07, 0.000511161, -0.050128, 0, 230, 500, 17578, -151.49, 0.44774, -0.00044568},
    {2, 270, 420, 0.00597101, 2.28456e-05, 0, 0, 235, 450, 0.311445649, -0.001532608, 3.742682e-06, -3.7448037e-09}};

// The lists are shorter than their arrays; the remaining elements are zero.
const MartinHouTableRecord kR134aMH = {
    9,
    {0, 31.976, 51.16709, 63.9001, -72.21399, 49.30054, 0, 0, -6036.23, 16.4299, -0.00161558, 2.78366, 0, 0,
     0.1051781, 0.005535127, -4.447446, 0.002352, -131.4301, 0.08630833, -2.961652e-05, 3.856549, -0.001001713, 0, 0,
     -1.063691e-06, 1.079076e-08, -0.0003137839, 0, 0, 0, 5.475, 0, 0, 0.02597217, 0.00033646, -9.37488e-08, 0, 0,
     50.373666, -0.094348, 589.8, 673.65, 0.03127346, 305.73, 0},
    {2, 230, 475, -746310, 43317, 0.044895, -0.013643, 230, 375, 3902, -25.827, 0.059549, -4.7095e-05},
    {2, 230, 475, -0.024142, 0.00017633, -1.6387e-07, -6.7929e-13, 230, 375, 0.17091, 0.00015035, -2.274e-06,
     2.8021e-09}};

// HFE7500: constants and the vapour-pressure curve only.
const MartinHouTableRecord kHFE7500 = {
    28,
    {0, 0, 0, 0, 0, 0, 0, 0, -10.2265104, 8.22750577, -17.9462271, 23.7330022, 0, 0, 0.02593, 0.00569934, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5.475, 0, 0, 0, 0, 0, 0, 0, 0, 0, 224.808, 961.47, 0.0282, -999, 0},
    {2, -999, -999, 0, 0, 0, 0, 270, 420, 0, 0, 0, 0},
    {2, -999, -999, 0, 0, 0, 0, 270, 420, 0, 0, 0, 0}};

// Being local to the function, the array is constructed on first use. The fluid number is the
// index directly, so slot 0 stays unused.
std::array<std::unique_ptr<FreonPropDataRec>, MaxFreonPropData + 1>& Cache() {
  static std::array<std::unique_ptr<FreonPropDataRec>, MaxFreonPropData + 1> cache;
  return cache;
}

// The three separate records are tried first and so take precedence over a converted record with
// the same number.
const MartinHouTableRecord* BuiltInSet(Integer fluidNo) {
  if (fluidNo == 1) return &kR11;
  if (fluidNo == 9) return &kR134aMH;
  if (fluidNo == 28) return &kHFE7500;
  for (const MartinHouTableRecord& r : kConverted)
    if (r.FluidNo == fluidNo) return &r;
  return nullptr;
}

// Indexed by fluid number, with an empty entry for 0, so the order must not change.
const char* const kFluidNames[29] = {"",           "R11",        "R12",         "R13",          "R14",
                                     "R22_MH",     "R114",       "R500",        "R502",         "R134a_MH",
                                     "Ammonia_MH", "R123",       "Nitrogen",    "CarbonDioxide_MH", "Oxygen_MH",
                                     "Propane_MH", "Helium_MH",  "Methane_MH",  "Butane",       "R32",
                                     "R141b",      "R407C",      "R410A",       "R404A",        "R507A",
                                     "R508B",      "R423A",      "R1234yf_MH",  "HFE7500"};

}  // namespace

FreonPropDataRecPtr FreonPropData(Integer n) {
  return n >= 1 && n <= MaxFreonPropData ? Cache()[n].get() : nullptr;
}

void SetFreonPropData(Integer n, FreonPropDataRecPtr rec) {
  // Ownership is taken before the range check, so a record with an unusable number is freed.
  // Replacing an entry invalidates pointers handed out for it earlier. Never pass the pointer
  // already stored under n, as it would be freed while still held.
  std::unique_ptr<FreonPropDataRec> owned(rec);
  if (n >= 1 && n <= MaxFreonPropData) Cache()[n] = std::move(owned);
}

FreonPropDataRecPtr GetFreonPropData(Integer fluidNo) {
  // This also finds user fluids above 28, and a record stored under a built-in number replaces the
  // built-in data.
  if (FreonPropDataRecPtr rec = FreonPropData(fluidNo)) return rec;
  if (fluidNo > 28) return nullptr;
  const MartinHouTableRecord* set = BuiltInSet(fluidNo);
  if (set == nullptr) return nullptr;
  // Callers get a copy, so changes to a record never reach the constant tables.
  auto rec = std::make_unique<FreonPropDataRec>();
  for (int i = 0; i < 66; ++i) rec->QQ[i] = set->QQ[i];
  for (int i = 0; i < 16; ++i) {
    rec->VisCoef[i] = set->VisCoef[i];
    rec->ConCoef[i] = set->ConCoef[i];
  }
  rec->NoEquationOfState = fluidNo == 28;
  SetFreonPropData(fluidNo, rec.release());
  // Read back from the cache, because release has emptied rec.
  return FreonPropData(fluidNo);
}

std::string MartinHouFluidName(Integer fluidNo) {
  if (fluidNo >= 1 && fluidNo <= 28) return kFluidNames[fluidNo];
  // The substance table can be shorter than the highest fluid number, so its size is checked too;
  // names are cut to 30 characters.
  if (fluidNo >= 29 && fluidNo <= MaxFreonPropData && fluidNo < static_cast<Integer>(SubstanceTable.size()))
    return std::string(SubstanceTable[fluidNo].Name.view()).substr(0, 30);
  return {};
}
