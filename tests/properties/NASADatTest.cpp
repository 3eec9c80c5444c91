/*
 * Checks the path from the NASA source text through converted records and the bytes of NASA.DAT to
 * the gas objects that read them. One group rebuilds the records and compares them with the
 * shipped file, then looks gases up by name and computes cp, h and s. The other writes small files
 * of its own, some damaged, and checks that errors are reported and repeated. ProgramFolder
 * decides which NASA.DAT is read, so a test sets it before it looks up or constructs a gas, and
 * the fixture restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "platform/FileIO.h"
#include "properties/classic/NASADatConverter.h"
#include "properties/classic/NASAGas.h"
#include "support/NASAFixture.h"
#include "support/TempFolder.h"

namespace {

const std::string kNasaSource = std::string(ZOV_SOURCE_DIR) + "/scripts/data/nasa9-thermo.inp";
const std::string kShipped = std::string(ZOV_DATA_DIR) + "/USERLIB/ZOV_System/NASA.DAT";

std::vector<NASARec> RebuiltRecords() {
  std::vector<NASARec> records;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT needs a void function. After a failed conversion the
  // callers go on with whatever records were filled.
  EXPECT_TRUE(ConvertNASAThermoText(ReadFileText(kNasaSource), records, error)) << error;
  return records;
}

class NASADatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    ClearErrorState();
    keptFolder_ = ProgramFolder;
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Specific = SpecificType::Molar;
    PropertyUnitConversionOn = true;
    WarningsList().SetupForWarnings();
  }
  void TearDown() override {
    ProgramFolder = keptFolder_;
    ActiveUnitInfo = keptUnits_;
    ClearErrorState();
  }
  std::string keptFolder_;
  UnitInfoRec keptUnits_;
};

// Run with --gtest_also_run_disabled_tests to write data/USERLIB/ZOV_System/NASA.DAT afresh.
TEST_F(NASADatTest, DISABLED_RegenerateShippedNASADat) {
  std::filesystem::create_directories(std::filesystem::path(kShipped).parent_path());
  // Overwrites the very file the next test compares with, so a wanted change in the converter
  // needs this run first. The write returns 0 on success.
  ASSERT_EQ(WriteNativeFileReplacing(kShipped, NASADatImage(RebuiltRecords())), 0);
}

TEST_F(NASADatTest, ShippedFileIsTheConvertersOutput) {
  const std::vector<NASARec> records = RebuiltRecords();
  ASSERT_EQ(records.size(), 1249u);
  // Comparing inside EXPECT_TRUE makes a mismatch print the hint instead of two binary files.
  EXPECT_TRUE(ReadFileText(kShipped) == NASADatImage(records)) << "regenerate NASA.DAT";

  // Built-in ideal gases are left out; clashing names are told apart.
  auto has = [&](const std::string& name) {
    for (const NASARec& r : records)
      if (r.Name == name) return true;
    return false;
  };
  for (const char* gone : {"air", "Air", "Ar", "CH4", "N2", "H2O", "CO2"}) EXPECT_FALSE(has(gone)) << gone;
  for (const char* renamed : {"Co(g)", "Co+(g)", "Cs(g)", "Cs2(g)", "Sn(g)", "NaCL(g)", "K2CO3(g)"})
    EXPECT_TRUE(has(renamed)) << renamed;
  for (const char* kept : {"OH", "NH3", "CO+", "CS", "CS2"}) EXPECT_TRUE(has(kept)) << kept;

  // A gas of two ranges keeps its top temperature in the third slot.
  for (const NASARec& r : records) {
    // Must hold before the next line, which indexes with NRanges - 1.
    ASSERT_GE(r.NRanges, 1);
    EXPECT_EQ(r.TMax[2], r.TMax[r.NRanges - 1]) << r.Name;
  }
}

TEST_F(NASADatTest, EveryRecordIsFoundUnderItsOwnNumber) {
  ProgramFolder = ZOV_DATA_DIR;
  const std::vector<NASARec> records = RebuiltRecords();
  // Records are numbered from 1 in the file but from 0 in the vector. Two records with the same
  // name could not both pass, so this also proves the names unique.
  for (std::size_t n = 0; n < records.size(); ++n)
    ASSERT_EQ(FindNASASubstance(records[n].Name), Integer(n + 1)) << records[n].Name;
  EXPECT_EQ(ErrorNo, 0);
}

// Expected molar values at temperature T. A cp that is not positive, such as the -1 of NH3, is not
// compared.
struct NASACase {
  const char* name;
  Extended T, cp, h, s;
};

TEST_F(NASADatTest, GasesOfTheShippedFile) {
  ProgramFolder = ZOV_DATA_DIR;
  const NASACase cases[] = {
      {"OH", 1000, 30.680144L, 58195.849L, 219.719940L},
      {"NH3", 298.15L, -1, -45937.182L, 192.758465L},
  };
  for (const NASACase& c : cases) {
    SCOPED_TRACE(c.name);
    const Integer record = FindNASASubstance(c.name);
    ASSERT_GT(record, 0);
    NASAGAS gas(record);
    ASSERT_EQ(ErrorNo, 0);
    Extended cp, h, s;
    gas.Compute(cp, h, s, c.T);
    if (c.cp > 0) EXPECT_NEAR(cp, c.cp, 5e-7);
    EXPECT_NEAR(h, c.h, 5e-4);
    EXPECT_NEAR(s, c.s, 5e-7);
    // The entropy of the data is referred to 101.3 kPa.
    PropInfoItems in;
    in[1] = c.T;
    in[2] = 101.3L;
    gas.NIndVar = 2;
    gas.VarType[1] = 1;
    gas.VarType[2] = 2;
    // At 101.3 kPa the pressure term vanishes, so the general call must give the same entropy as
    // Compute.
    EXPECT_NEAR(gas.Entropy(in), c.s, 5e-7);
    gas.NIndVar = 1;
    EXPECT_EQ(gas.Viscosity(in), 1);
    EXPECT_EQ(ErrorNo, 215);
    ClearErrorState();
  }
}

// A folder with a NASA.DAT made of the given bytes.
class NASAFileFixture : public NASADatTest {
 protected:
  void WriteDat(const std::string& bytes) {
    temp_.Write("USERLIB/ZOV_System/NASA.DAT", bytes);
    ProgramFolder = temp_.Root();
  }
  // The third slot repeats the second range, as in the converter's records. The data therefore
  // still make sense when a damaged range count is clamped to 3.
  static NASARec TwoRangeGas() {
    NASARec r = NASAFixtureGas("ZGAS");
    r.NRanges = 2;
    r.MW = 20;
    r.TMax[0] = 1000;
    r.TMin[1] = r.TMin[2] = 1000;
    r.A[1][2] = r.A[2][2] = 4.0;  // cp/R 3.5 below 1000 K, 4 above
    return r;
  }
  TempFolder temp_;
};

TEST_F(NASAFileFixture, MissingOrShortFileIsAnErrorNotZeros) {
  ProgramFolder = temp_.Root();
  NASAGAS missing(1);
  EXPECT_EQ(ErrorNo, 355);
  ClearErrorState();
  Extended cp, h, s;
  // The constructor met the missing file and the error was cleared since, so 355 here shows that
  // the object itself remembers its failure.
  missing.Compute(cp, h, s, 500);  // repeated on every use
  EXPECT_EQ(ErrorNo, 355);
  ClearErrorState();

  WriteDat(EncodeNASARecord(TwoRangeGas()));
  NASAGAS beyond(2);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100), "Error while reading NASA.DAT");
}

TEST_F(NASAFileFixture, RangeCountIsClampedAndARefusedTemperatureUsesTheNearestRange) {
  NASARec r = TwoRangeGas();
  std::string bytes = EncodeNASARecord(r);
  const int32_t huge = 70000;
  // Overwrites the four bytes of the range count inside the encoded record. The intact record
  // appended after it is number 2.
  bytes.replace(21, 4, reinterpret_cast<const char*>(&huge), 4);
  WriteDat(bytes + EncodeNASARecord(r));
  NASAGAS clamped(1);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(clamped.theNASARec.NRanges, 3);

  NASAGAS gas(2);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(gas.THigh, 6000);
  Extended cp, h, s;
  // 7000 K lies above the top of 6000 K, so the upper range answers with cp = 4 x 8.314 = 33.256
  // and a warning, while ErrorNo stays 0. Below 200 K the lower range gives 3.5 x 8.314 = 29.099.
  gas.Compute(cp, h, s, 7000);
  EXPECT_NEAR(cp, 4.0L * 8.314L, 1e-12);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_EQ(WarningsList().Lines[0], "The data for ZGAS are valid for temperatures between  200 and 6000 K");
  WarningsList().SetupForWarnings();
  gas.Checking = true;  // a validation call computes without a warning
  gas.Compute(cp, h, s, 8000);
  EXPECT_NEAR(cp, 4.0L * 8.314L, 1e-12);
  EXPECT_TRUE(WarningsList().Lines.empty());
  gas.Checking = false;
  gas.Compute(cp, h, s, 150);
  EXPECT_NEAR(cp, 3.5L * 8.314L, 1e-12);
  EXPECT_EQ(ErrorNo, 0);
  // Zero is not handled by the nearest range: it raises an error.
  gas.Compute(cp, h, s, 0);
  EXPECT_EQ(ErrorNo, 143);
}

// A record whose numbers cannot be a gas is refused naming the file and the
// record, instead of giving cp, h and s that are not numbers.
TEST_F(NASAFileFixture, DamagedRecordsAreRefusedNotComputed) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, so the not-a-number and the
    // infinity are handed in as arguments.
    void (*damage)(NASARec&, double, double);
  } cases[] = {
      {"coefficient not a number", [](NASARec& r, double n, double) { r.A[0][2] = n; }},
      {"endless b1", [](NASARec& r, double, double i) { r.B[0][0] = i; }},
      {"exponent beyond any form", [](NASARec& r, double, double) { r.N[0][4] = 4000; }},
      {"endless exponent", [](NASARec& r, double, double i) { r.N[0][0] = -i; }},
      {"range upside down", [](NASARec& r, double, double) { r.TMin[0] = 7000; }},
      {"range not a number", [](NASARec& r, double n, double) { r.TMax[0] = n; }},
      {"negative temperature", [](NASARec& r, double, double) { r.TMin[0] = -5; }},
      {"enthalpy of formation not a number", [](NASARec& r, double n, double) { r.H0 = n; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NASARec r = TwoRangeGas();
    c.damage(r, nan, inf);
    // The intact record comes first, so the check on record 1 at the end shows that one damaged
    // record does not spoil the file.
    WriteDat(EncodeNASARecord(TwoRangeGas()) + EncodeNASARecord(r));
    ClearErrorState();
    NASAGAS gas(2);
    EXPECT_EQ(ErrorNo, 100);
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(GetMessageText(100).rfind("Error while reading NASA.DAT: record 2 (ZGAS) has no valid", 0), 0u)
        << GetMessageText(100);
    ClearErrorState();
    Extended cp = -1, h = -1, s = -1;
    gas.Compute(cp, h, s, 500);
    EXPECT_EQ(ErrorNo, 100) << "repeated on every use";
    EXPECT_TRUE(std::isfinite(cp) && std::isfinite(h) && std::isfinite(s));
    ClearErrorState();
    NASAGAS sound(1);
    EXPECT_EQ(ErrorNo, 0);
  }
}

}  // namespace
