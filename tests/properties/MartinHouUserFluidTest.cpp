// User fluid files (.QXV): a built-in record written out and read back, and
// the files the reader refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "solver/PropertyCallCodes.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"

namespace {

// Tries 15 significant digits first and keeps them if they parse back to the same double;
// otherwise it takes 17, which are enough for any double. Values read back can therefore be
// compared with EXPECT_EQ, and a value such as 31.976 keeps the short form the tests search for.
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  if (std::strtod(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The file of a record: pure layout, or the blend layout with seven vaporization values.
std::string QxvText(const FreonPropDataRec& r, const std::string& name, double mw, bool blend) {
  // The header takes four lines: remark, name with its description after the bar, molar mass and
  // layout marker. In the pure layout QQ[i] therefore stands on line i + 4. The tests below cut
  // and replace by these positions, so another header line would shift them.
  std::string t = "// a user fluid\r\n" + name + "|written by a test\r\n" + Number(mw) + "\r\n";
  t += blend ? "400\r\n" : "0\r\n";
  if (!blend) {
    for (int i = 1; i <= 45; ++i) t += Number(r.QQ[i]) + "\r\n";
  } else {
    for (int i = 1; i <= 7; ++i) t += Number(r.QQ[i]) + "\r\n";
    for (int i = 8; i <= 13; ++i) t += Number(r.QQ[i]) + " " + Number(r.QQ[i + 40]) + "\r\n";
    for (int i = 14; i <= 44; ++i) t += Number(r.QQ[i]) + "\r\n";
    t += "7\r\n";
    for (int i = 55; i <= 61; ++i) t += Number(r.QQ[i]) + "\r\n";
  }
  for (int i = 0; i <= 12; ++i) t += Number(r.VisCoef[i]) + "\r\n";
  for (int i = 0; i <= 12; ++i) t += Number(r.ConCoef[i]) + "\r\n";
  return t;
}

// Position just after the line-break of the n-th line of text.
std::size_t AfterLine(const std::string& text, int n) {
  // n must not exceed the number of line breaks: a failed find gives npos, and npos + 1 wraps to
  // 0, which restarts the search at the top. With n = 0 the result is the start of the text.
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return at;
}

// Runs the tests in English units with an absolute temperature scale. The units are global, so
// SetUp saves them before overwriting and TearDown puts them back.
class MartinHouUserFluidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::KR;
    BuildPropertyTables();
    InstallPropertyLibrary();
    ClearErrorState();
  }
  void TearDown() override {
    ActiveUnitInfo = keptUnits_;
    ClearErrorState();
  }
  // Enters the file as a substance and creates its object; the error number tells the outcome.
  std::unique_ptr<PropertyObject> Load(const std::string& file, const std::string& text, Integer& n) {
    // The error state is cleared once, before both calls, so ErrorNo may afterwards come from
    // entering the file or from creating the object. Callers use n even when the record was
    // refused; the returned pointer owns the object.
    WriteFileText(temp.Path(file), text);
    ClearErrorState();
    n = AddSubstanceFile(temp.Path(file));
    EXPECT_GT(n, NBuiltInSubstances) << ErrorNo;
    PropertyObject* obj = nullptr;
    CreatePropertyObject(n, obj);
    return std::unique_ptr<PropertyObject>(obj);
  }
  TempFolder temp;
  UnitInfoRec keptUnits_;
};

TEST_F(MartinHouUserFluidTest, AFileOfR134aMHGivesItsCheckStates) {
  NSubstances = 149;  // the file becomes substance 150
  Integer n = 0;
  auto obj = Load("R134aCopy.qxv", QxvText(*GetFreonPropData(9), "R134aCopy", 102.03, false), n);
  ASSERT_EQ(n, 150);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(dynamic_cast<UserFluid*>(obj.get()), nullptr);
  EXPECT_EQ(MartinHouFluidName(150), "R134aCopy");
  EXPECT_EQ(obj->MolarMass(), 102.03);
  obj->NIndVar = 2;
  obj->VarType[1] = 1;
  obj->VarType[2] = 2;
  // Each row holds temperature, pressure, then the expected volume, enthalpy and entropy. The
  // volume limit is relative, the other two are absolute.
  const double states[3][5] = {{505.24, 27.693, 1.817848904, 110.153926, 0.2349091916},
                               {639.97, 321.148, 0.1472398538, 125.7649474, 0.2217359002},
                               {808.38, 648.780, 0.1028098481, 167.1998339, 0.268927299}};
  for (const auto& s : states) {
    PropInfoItems v;
    v[1] = s[0];
    v[2] = s[1];
    EXPECT_NEAR(static_cast<double>(obj->Volume(v)), s[2], 1e-9 * s[2]);
    EXPECT_NEAR(static_cast<double>(obj->Enthalpy(v)), s[3], 2e-6);
    EXPECT_NEAR(static_cast<double>(obj->Entropy(v)), s[4], 1e-8);
  }
  EXPECT_EQ(ErrorNo, 0);
  // Without surface tension, dipole or fusion data.
  obj->Checking = false;
  obj->diPoleF();
  EXPECT_EQ(ErrorNo, 215);

  // A later object reuses the record, even with the file gone.
  std::filesystem::remove(temp.Path("R134aCopy.qxv"));
  ClearErrorState();
  PropertyObject* again = nullptr;
  // A second read would end in error 355, as the removed file in FilesTheReaderRefuses does, so
  // ErrorNo 0 shows that the held record was used.
  CreatePropertyObject(n, again);
  std::unique_ptr<PropertyObject> owned(again);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(again->MolarMass(), 102.03);
}

TEST_F(MartinHouUserFluidTest, BlendLayoutAndMarkers) {
  const FreonPropDataRec& r404a = *GetFreonPropData(23);
  Integer n = 0;
  auto blend = Load("Blend.QXV", QxvText(r404a, "MyBlend", 97.6, true), n);
  ASSERT_EQ(ErrorNo, 0);
  FreonPropDataRecPtr rec = FreonPropData(n);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->QQ[45], 1);
  EXPECT_EQ(rec->QQ[0], 97.6);
  // These three values sit where a misread would show: QQ[48] is the second number on a line,
  // QQ[61] ends the vaporization set and ConCoef[12] ends the file.
  EXPECT_EQ(rec->QQ[48], r404a.QQ[48]);
  EXPECT_EQ(rec->QQ[61], r404a.QQ[61]);
  EXPECT_EQ(rec->ConCoef[12], r404a.ConCoef[12]);
  EXPECT_TRUE(static_cast<R11*>(blend.get())->isBlend);

  // 400.0005 marks a blend, 400.002 does not.
  std::string text = QxvText(r404a, "Almost", 97.6, true);
  const std::size_t marker = text.find("\r\n400\r\n") + 2;
  // The rest of the text keeps the blend layout, so just the flag is checked here, not the values.
  auto pure = Load("Almost.QXV", text.replace(marker, 3, "400.002"), n);
  EXPECT_FALSE(static_cast<R11*>(pure.get())->isBlend);
}

TEST_F(MartinHouUserFluidTest, FilesTheReaderRefuses) {
  const FreonPropDataRec& r = *GetFreonPropData(9);
  const std::string good = QxvText(r, "Fluid", 102.03, false);
  const std::string blend = QxvText(*GetFreonPropData(23), "Fluid", 97.6, true);
  // Accepted texts stand in the same table with error 0. With a leading remark the expected line
  // is one less than the physical one: 41 lines kept give 40. Past the blend's vaporization set it
  // is two less: 56 kept give 54.
  struct Case {
    const char* what;
    std::string text;
    Integer error;
    const char* line;
  } cases[] = {
      {"comment after the name", "Fluid\r\n// no\r\n102\r\n", 336, "2"},
      {"decimal comma", std::string(good).replace(good.find("\r\n31.976") + 2, 6, "31,976"), 336, "4"},
      {"ends after line 40", good.substr(0, AfterLine(good, 41)), 336, "40"},
      {"blend ends after its vaporization set", blend.substr(0, AfterLine(blend, 56)), 336, "54"},
      {"blend ends after its first conductivity value", blend.substr(0, AfterLine(blend, 70)), 336, "68"},
      {"no line break after the last value", good.substr(0, good.size() - 2), 0, ""},
      {"ends with the last line break", good, 0, ""},
      {"a remark after a value", std::string(good).replace(good.find("\r\n31.976") + 8, 0, " lbm/ft3"), 0, ""},
  };
  int k = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Integer n = 0;
    const std::string name = "F" + std::to_string(k++);
    std::string text = c.text;
    // The search is case-sensitive, so it passes over "fluid" in the leading remark and hits the
    // name line. Each case gets its own name and file.
    text.replace(text.find("Fluid"), 5, name);
    auto obj = Load(name + ".QXV", text, n);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.error == 0) {
      EXPECT_NE(FreonPropData(n), nullptr);
      continue;
    }
    EXPECT_EQ(std::string(ErrorArgs[2]), c.line);
    EXPECT_EQ(FreonPropData(n), nullptr) << "no record is kept";
    // The next object reads the file again and meets the same error.
    ClearErrorState();
    PropertyObject* again = nullptr;
    CreatePropertyObject(n, again);
    delete again;
    EXPECT_EQ(ErrorNo, c.error);
  }

  // A file that has gone: error 355 with the system's code 2.
  Integer n = 0;
  auto obj = Load("Gone.QXV", good, n);
  ASSERT_EQ(ErrorNo, 0);
  // Dropping the held record forces the next object to go back to the file; otherwise the missing
  // file would go unnoticed.
  SetFreonPropData(n, nullptr);
  std::filesystem::remove(temp.Path("Gone.QXV"));
  ClearErrorState();
  PropertyObject* missing = nullptr;
  CreatePropertyObject(n, missing);
  std::unique_ptr<PropertyObject> owned(missing);
  EXPECT_EQ(ErrorNo, 355);
  EXPECT_EQ(std::string(ErrorArgs[1]), "2");
  // A number entered afresh forgets a record held under it.
  SetFreonPropData(NSubstances + 1, new FreonPropDataRec());
  Integer next = 0;
  auto fresh = Load("Fresh.QXV", good, next);
  // The blank record was planted under NSubstances + 1, so the file must land on exactly that
  // number for the QQ[42] comparison to prove the blank was replaced.
  ASSERT_EQ(next, n + 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(FreonPropData(next)->QQ[42], r.QQ[42]);
  // An object without its record answers nothing.
  ClearErrorState();
  // missing was created while its file was gone: the failed creation still handed back an object,
  // which reports -999 and error 215.
  EXPECT_EQ(missing->Tcrit(), -999);
  EXPECT_EQ(ErrorNo, 215);
}

TEST_F(MartinHouUserFluidTest, LfCrLfAndCrLineEndsReadAlike) {
  const FreonPropDataRec& r = *GetFreonPropData(9);
  int k = 0;
  for (const LineEnd& e : LineEnds) {
    SCOPED_TRACE(e.What);
    const std::string name = "Ends" + std::to_string(k++);
    const std::string text = WithLineEnds(QxvText(r, name, 102.03, false), "\r\n", e.End);
    Integer n = 0;
    auto obj = Load(name + ".QXV", text, n);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_EQ(SubstanceTable[n].Name.str(), name);
    ASSERT_NE(FreonPropData(n), nullptr);
    EXPECT_EQ(FreonPropData(n)->QQ[42], r.QQ[42]);
    EXPECT_EQ(FreonPropData(n)->ConCoef[12], r.ConCoef[12]);
  }
}

// Numbers that cannot be what they stand for stop the read on their counted
// line like a number that cannot be read.
TEST_F(MartinHouUserFluidTest, ValuesThatCannotBeAFluidAreRefused) {
  const std::string good = QxvText(*GetFreonPropData(9), "Fluid", 102.03, false);
  const std::string blend = QxvText(*GetFreonPropData(23), "Fluid", 97.6, true);
  // The text with physical line n (1-based) replaced.
  auto withLine = [](std::string text, int n, const std::string& value) {
    // The range runs from the start of line n to just before its CR LF, so the line break survives
    // and later line numbers stay put. For n = 3 it covers the molar mass.
    const std::size_t from = AfterLine(text, n - 1), to = AfterLine(text, n) - 2;
    return text.replace(from, to - from, value);
  };
  const struct {
    const char* what;
    std::string text;
    const char* line;
  } cases[] = {
      {"an endless value", std::string(good).replace(good.find("\r\n31.976") + 2, 6, "1e999"), "4"},
      {"no molar mass", withLine(good, 3, "0"), "2"},
      {"a negative molar mass", withLine(good, 3, "-102.03"), "2"},
      {"no critical temperature", withLine(good, 46, "0"), "45"},
      {"no critical volume", withLine(good, 47, "-1e-3"), "46"},
      {"blend without the seven vaporization values", withLine(blend, 49, "6"), "48"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Integer n = 0;
    const std::string name = "V" + std::to_string(k++);
    std::string text = c.text;
    text.replace(text.find("Fluid"), 5, name);
    auto obj = Load(name + ".QXV", text, n);
    EXPECT_EQ(ErrorNo, 336);
    EXPECT_EQ(std::string(ErrorArgs[2]), c.line);
    EXPECT_EQ(FreonPropData(n), nullptr);
  }
}

}  // namespace
