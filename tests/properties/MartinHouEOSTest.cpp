// The Martin-Hou records and their equation of state against the published
// check states, and the converter that builds the records from that text.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "platform/FileIO.h"
#include "properties/refrigerants/MartinHouConverter.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "support/TempFolder.h"

namespace {

const std::string kSource = std::string(ZOV_SOURCE_DIR) + "/scripts/data/martin-hou.md";
const std::string kTable = std::string(ZOV_SOURCE_DIR) + "/properties/refrigerants/MartinHouRecords.inc";

// Loads one fluid's 66 coefficients and its number into the globals that the MH functions work
// from, so it has to run before any of them is called. If the record is null, the assertion ends
// this helper alone: the calling test carries on with the globals still holding the previous
// fluid.
void MakeCurrent(Integer fluidNo) {
  FreonPropDataRecPtr rec = GetFreonPropData(fluidNo);
  ASSERT_NE(rec, nullptr) << fluidNo;
  for (int i = 0; i < 66; ++i) MHCoeffs[i] = rec->QQ[i];
  MHFluidNo = fluidNo;
}

// Equal to the printed digits of a published value.
void ExpectDigits(long double got, double want, const std::string& what) {
  // The tolerance is relative above magnitude 1 and absolute below it: a published 100 may differ
  // by 1e-6, a published 0.2 by 1e-8.
  EXPECT_NEAR(static_cast<double>(got), want, 1e-8 * std::max(1.0, std::fabs(want))) << what;
}

struct CheckBlock {
  Integer fluid = 0;
  std::vector<std::vector<double>> states;  // T, P, v, h, s
  std::string saturation;                   // the "Saturation check" line
};

// Scans the text line by line without the converter. A fluid heading opens a block, and state rows
// and saturation lines go to the block opened last; those standing before the first heading are
// dropped.
std::vector<CheckBlock> CheckBlocks() {
  std::vector<CheckBlock> blocks;
  const std::string text = ReadFileText(kSource);
  std::size_t from = 0;
  const std::regex head(R"(^#{2,3} Fluid (\d+))");
  // The label must be A, B or C, followed by five plain numbers. A number written with a plus
  // sign, such as 1e+5, does not match and its row is passed over; the count of three states per
  // block in the test would then show it.
  const std::regex row(R"(^\| [ABC] \| ([-0-9.e]+) \| ([-0-9.e]+) \| ([-0-9.e]+) \| ([-0-9.e]+) \| ([-0-9.e]+) \|)");
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // A last line without a newline still counts: its end becomes the text size, and from then
    // moves past the size and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    std::smatch m;
    if (std::regex_search(line, m, head)) {
      blocks.push_back({std::stoi(m[1])});
    } else if (!blocks.empty() && std::regex_search(line, m, row)) {
      blocks.back().states.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
    } else if (!blocks.empty() && line.rfind("Saturation check at T = ", 0) == 0) {
      blocks.back().saturation = line;
    }
  }
  return blocks;
}

// Reads the number that follows the first occurrence of key. stod stops at the first character
// that cannot belong to the number, so a unit may follow it. A missing key gives NAN, which fails
// the later comparison too.
double After(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key);
  EXPECT_NE(at, std::string::npos) << key;
  return at == std::string::npos ? NAN : std::stod(line.substr(at + key.size()));
}

TEST(MartinHouRecords, TableIsTheConvertersOutput) {
  std::vector<MartinHouTableRecord> records;
  std::string error;
  ASSERT_TRUE(ReadMartinHouText(ReadFileText(kSource), records, error)) << error;
  ASSERT_EQ(records.size(), 17u);
  // Compared as a bool, so a mismatch prints the hint instead of both whole texts.
  EXPECT_TRUE(ReadFileText(kTable) == MartinHouRecordsSource(records)) << "regenerate MartinHouRecords.inc";
  // Without a transport source the fits read as missing.
  for (const MartinHouTableRecord& r : records)
    if (r.FluidNo == 6 || r.FluidNo == 8)
      for (int i : {1, 2, 7, 8}) {
        EXPECT_EQ(r.VisCoef[i], -1);
        EXPECT_EQ(r.ConCoef[i], -1);
      }

  std::vector<MartinHouTableRecord> none;
  EXPECT_FALSE(ReadMartinHouText("## Fluid 5: X\nQQ:\n```\n3 = abc\n```\n", none, error));
  EXPECT_FALSE(ReadMartinHouText("nothing here", none, error));
}

// An index or a value that is no finite number is refused, not stored: a
// NaN index wrote outside the record.
TEST(MartinHouRecords, ElementsThatAreNoFiniteNumberAreRefused) {
  std::vector<MartinHouTableRecord> none;
  std::string error;
  // The first two and the last have a bad index, the others a good index with a bad value. 1e999
  // is spelled as a number but lies far beyond the range of a double, about 1.8e308.
  for (const char* element : {"nan = 1", "-nan = 1", "3 = nan", "3 = inf", "3 = 1e999", "inf = 2"}) {
    EXPECT_FALSE(ReadMartinHouText(std::string("## Fluid 5: X\nQQ:\n```\n") + element + "\n```\n", none, error))
        << element;
    EXPECT_NE(error.find("bad QQ element"), std::string::npos) << element;
  }
  EXPECT_FALSE(ReadMartinHouText("## Fluid 5: X\nVisCoef (x)\n```\n1,2,3,4,5,6,7,8,9,10,11,12,nan\n", none, error));
}

TEST(MartinHouRecords, NamesAndSharedRecords) {
  EXPECT_EQ(MartinHouFluidName(25), "R508B");
  EXPECT_EQ(MartinHouFluidName(5), "R22_MH");
  EXPECT_EQ(MartinHouFluidName(0), "");
  EXPECT_EQ(MartinHouFluidName(1001), "");
  // Equal pointers: asking twice hands out the same record, not a fresh copy.
  EXPECT_EQ(GetFreonPropData(9), GetFreonPropData(9));
  EXPECT_EQ(GetFreonPropData(2)->QQ[32], 0);
  EXPECT_EQ(GetFreonPropData(12), nullptr);  // no class uses it
  EXPECT_TRUE(GetFreonPropData(28)->NoEquationOfState);
}

TEST(MartinHouEquationOfState, EveryPublishedCheckStateAndSaturationLine) {
  const std::vector<CheckBlock> blocks = CheckBlocks();
  // Counts the fluid headings in the text, which need not equal the 17 records the converter makes
  // from it.
  ASSERT_EQ(blocks.size(), 19u);
  for (const CheckBlock& b : blocks) {
    SCOPED_TRACE("fluid " + std::to_string(b.fluid));
    MakeCurrent(b.fluid);
    ASSERT_EQ(b.states.size(), 3u);
    ClearErrorState();
    for (const auto& s : b.states) {
      const double T = s[0], P = s[1], v = s[2];
      // The volume is solved from T and P, but h and s below take the published v, so an error in
      // the volume search does not spread into them.
      EXPECT_NEAR(static_cast<double>(MHVolume(T, P)), v, 1e-9 * v);
      ExpectDigits(MHEnthalpy(T, v, P), s[3], "h");
      ExpectDigits(MHEntropy(v, T), s[4], "s");
    }
    const std::string& l = b.saturation;
    ASSERT_FALSE(l.empty());
    const double T = After(l, "at T = ");
    // A blend's line names a bubble and a dew pressure where a pure fluid's has one saturation
    // pressure, so the wording decides which keys to look for.
    const bool blend = l.find("bubble pressure") != std::string::npos;
    const double P = After(l, blend ? "bubble pressure (form B) " : "saturation pressure ");
    ExpectDigits(MHSatPressure(T), P, "Psat");
    ExpectDigits(MHSatLiquidDensity(T), After(l, "rho_f "), "rho_f");
    const double vg = After(l, "v_g ");
    EXPECT_NEAR(static_cast<double>(MHVolume(T, P)), vg, 1e-9 * vg);
    const double vf = 1 / static_cast<double>(MHSatLiquidDensity(T));
    ExpectDigits(MHLatentHeat(P, vf, vg, T), After(l, "`MHLatentHeat` "), "hfg");
    ExpectDigits(MHEnthalpy(T, vg, P), After(l, "h(T, v_g, P) "), "hg");
    ExpectDigits(MHEntropy(vg, T), After(l, "s(v_g, T) "), "sg");
    if (blend) {
      const double Pd = After(l, "dew pressure ");
      ExpectDigits(MHDewPressure(T), Pd, "Pdew");
      // After stops at the first match, so the key includes the preceding unit to reach the dew
      // volume and not an earlier number. The h and s keys below do the same.
      const double vd = After(l, "psia, vapour root ");
      EXPECT_NEAR(static_cast<double>(MHVolume(T, Pd)), vd, 1e-9 * vd);
      ExpectDigits(MHEnthalpy(T, vd, Pd), After(l, "ft3/lbm, h "), "h dew");
      ExpectDigits(MHEntropy(vd, T), After(l, "Btu/lbm, s "), "s dew");
    }
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST(MartinHouEquationOfState, SaturationCurvesAndTheirLimits) {
  MakeCurrent(1);
  EXPECT_NEAR(static_cast<double>(MHSatPressure(536.67L)), 15.3195, 5e-5);
  EXPECT_NEAR(static_cast<double>(MHSatPressure(848.07L)), 639.499, 5e-4);
  for (long double T : {0.0L, 20001.0L}) {
    ClearErrorState();
    EXPECT_EQ(MHSatPressure(T), -999);
    EXPECT_EQ(ErrorNo, 210);
  }
  // The saturation temperature gives its pressure back; above the curve's
  // end below Tc the walk stops instead of running on.
  ClearErrorState();
  const long double T = MHSatTemperature(100);
  EXPECT_NEAR(static_cast<double>(MHSatPressure(T)), 100, 0.1);
  EXPECT_EQ(ErrorNo, 0);
  // 639.6 lies above the 639.499 reached at 848.07, so the result is the stopping point, 848.06.
  // The constant is rounded to double before it is widened, since the comparison is exact and
  // 848.07L could differ in its last bits.
  EXPECT_EQ(MHSatTemperature(639.6L), static_cast<long double>(848.07) - 0.01L);
  EXPECT_EQ(ErrorNo, 210);
  ClearErrorState();

  MakeCurrent(9);
  EXPECT_NEAR(static_cast<double>(MHSatPressure(536.67L)), 96.5966, 5e-5);
  // Incompressible liquid just above the curve, the vapour root at or below it.
  const long double Ps = MHSatPressure(500);
  // The switch to liquid lies between 1e-5 and 2e-5 above the saturation pressure. At the smaller
  // offset the volume is still the vapour's, more than ten times the liquid's.
  EXPECT_EQ(MHVolume(500, Ps + 2e-5L), 1 / MHSatLiquidDensity(500));
  EXPECT_GT(MHVolume(500, Ps + 1e-5L), 10 / MHSatLiquidDensity(500));
  EXPECT_GT(MHSatLiquidDensity(700), 0);
  // The liquid density has levelled off by 700: it stays at one positive value, so its reciprocal
  // remains usable as a volume.
  EXPECT_EQ(MHSatLiquidDensity(700), MHSatLiquidDensity(800));

  MakeCurrent(28);  // form C
  EXPECT_NEAR(static_cast<double>(MHSatPressure(560)), 0.3467935078, 1e-9);
  EXPECT_NEAR(static_cast<double>(MHSatPressure(700)), 9.932517971, 1e-8);
}

}  // namespace
