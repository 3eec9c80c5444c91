// User libraries built as real shared objects (tests/userlibs), loaded by
// $INCLUDE and called from solved models: the conventions, the caches, the
// refusals and the guard around routines that crash or throw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/CompiledCodeTrust.h"
#include "core/ExternalRoutines.h"
#include "core/SystemFiles.h"
#include "frontend/libraries/LibraryFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/framework/Janaf.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The N2 polynomials (above and below 1000 K) of a public NASA-7 set.
const double N2High[7] = {2.95257626, 1.39690057e-03, -4.92631691e-07, 7.86010367e-11, -4.60755321e-15,
                          -923.948645, 5.87189252};
const double N2Low[7] = {3.53100528, -1.23660987e-04, -5.02999437e-07, 2.43530612e-09, -1.40881235e-12,
                         -1046.97628, 2.96747468};

// A JANAF data file: some leading bytes, the records, the records' offset.
std::string JanafFile(const std::vector<std::string>& names, int32_t offsetShift = 0, int nameLength = -1) {
  // The layout is 4 leading bytes, one 149-byte record per name, then a 4-byte offset to the first
  // record. Every record gets the same N2 coefficients whatever its name. offsetShift and
  // nameLength falsify the trailing offset and the length byte, for the tests of damaged files.
  std::string file = "data";
  const int32_t offset = static_cast<int32_t>(file.size()) + offsetShift;
  for (const std::string& name : names) {
    // 149 bytes are 1 for the name length, 20 for the name, 16 for the temperature range and 56
    // for each of the two coefficient sets. Zero-filling leaves the unused name bytes at 0.
    char record[149] = {};
    record[0] = static_cast<char>(nameLength >= 0 ? nameLength : static_cast<int>(name.size()));
    std::memcpy(record + 1, name.data(), std::min<std::size_t>(name.size(), 20));
    const double range[2] = {200, 6000};
    std::memcpy(record + 21, range, sizeof range);
    std::memcpy(record + 37, N2High, sizeof N2High);
    // The high set starts at byte 37 and holds seven doubles, so the low set starts at 37 + 56 =
    // 93.
    std::memcpy(record + 93, N2Low, sizeof N2Low);
    file.append(record, sizeof record);
  }
  file.append(reinterpret_cast<const char*>(&offset), 4);
  return file;
}

// Each test works on its own temporary copy of the libraries. Loaded routines, the current folder
// and the library folders are global, so SetUp records the folders and TearDown discards the
// routines and puts the folders back.
class ExternalLibrariesTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Routines that earlier tests of this process loaded would shift the numbers.
    DiscardExternalRoutines();
    heldFolder_ = CurrentFolderNative();
    heldLibraryFolders_ = LibraryFolders;
    char cwd[4096];
    processFolder_ = getcwd(cwd, sizeof cwd) ? cwd : "";
    // Copying lets a test put files next to the libraries, such as MYFUNC.pdf or a renamed
    // MYPROC.DLP, without touching the source folder.
    for (const auto& entry : fs::directory_iterator(ZOV_TEST_USERLIBS))
      fs::copy_file(entry.path(), dir.Path(entry.path().filename().string()));
    // The user trusts the folder: its libraries load without a question.
    ReloadCompiledCodeTrust();
    AddTrustedFolder(dir.Root());
  }
  // The members are destroyed after this, so the temporary folders still exist while the routines
  // are discarded and the trust is withdrawn.
  void TearDown() override {
    DiscardExternalRoutines();
    SetCurrentFolderNative(heldFolder_);
    LibraryFolders = heldLibraryFolders_;
    IncludeList.clear();
    RemoveTrustedFolder(dir.Root());
    ReloadCompiledCodeTrust();
    ModelFixture::TearDown();
  }
  // Solves the model with the library included first.
  void SolveWith(const std::string& library, const std::vector<std::string>& lines) {
    // The $INCLUDE line goes first so that the routine is known before the equations that call it.
    std::vector<std::string> all{"$INCLUDE " + dir.Path(library)};
    all.insert(all.end(), lines.begin(), lines.end());
    Solve(all);
  }
  std::string ProcessFolder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
  }

  // The order matters: configVar takes its value from config.Root(), so it must be declared after
  // config. Destruction runs the other way, so the variable goes before the folder it names.
  TempFolder dir{"zov-userlib-"}, config{"zov-config-"};
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.Root()};
  std::string heldFolder_, processFolder_;
  std::vector<std::string> heldLibraryFolders_;
};

TEST_F(ExternalLibrariesTest, ExternalFunctionGetsItsTextAndArguments) {
  dir.Write("MYFUNC.pdf", "help");
  SolveWith("MYFUNC.DLF", {"y = MYFUNC('ab', 3, 4)", "z = myfunc(1, 1)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 16);
  EXPECT_EQ(Value("z"), 4);
  ASSERT_NE(ExternalFunctionList, nullptr);
  EXPECT_EQ(ExternalFunctionList->Name.view(), "MYFUNC");
  // The number is 1 only because SetUp discarded the routines of earlier tests.
  EXPECT_EQ(ExternalFunctionList->RoutineNo, 1);
  // Its help file is offered in the Help menu under the routine's name.
  BuildLibraryHelpFiles();
  ASSERT_EQ(LibraryHelpFiles.size(), 1u);
  EXPECT_EQ(LibraryHelpFiles[0], dir.Path("MYFUNC.pdf"));
  EXPECT_EQ(LibraryHelpCaption(LibraryHelpFiles[0]), "MYFUNC");

  // A text the routine leaves different is its error message.
  Solve({"y = MYFUNC('error', 3, 4)"});
  // This model has no $INCLUDE; the routine loaded by the first solve is still available.
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(Message(), "MYFUNC was asked to fail");
}

TEST_F(ExternalLibrariesTest, ListProcedureRunsOnceForEqualInputs) {
  SolveWith("MYPROC.DLP", {"CALL MYPROC(1, 2 : s, c)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("s"), 3);
  EXPECT_EQ(Value("c"), 1);  // both outputs from one call
  Solve({"CALL MYPROC(1, 2 : s, c)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("c"), 1);  // equal inputs: the routine was not called again
  // A changed second input makes the stored result unusable: s becomes 1 + 5 = 6, and the call
  // counter c goes up to 2.
  Solve({"CALL MYPROC(1, 5 : s, c)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("s"), 6);
  EXPECT_EQ(Value("c"), 2);
}

TEST_F(ExternalLibrariesTest, ArrayProcedureReportsItsErrorCode) {
  SolveWith("MYFDL.FDL", {"CALL MYFDL(3 : y, c)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 6);
  EXPECT_EQ(Value("c"), 1);
  // The input 7 comes back as the routine's own error code, which appears in the message, while
  // ErrorNo is the program's number 324.
  Solve({"CALL MYFDL(7 : y)"});
  EXPECT_EQ(ErrorNo, 324);
  EXPECT_EQ(Message(), "Error 7 in external routine MYFDL.");
}

TEST_F(ExternalLibrariesTest, RoutineLibraryKeepsTheListedNames) {
  SolveWith("MYLIB.DLL", {"y = MyF(2)", "CALL MyP(1 : z)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(Value("y"), 20, 1e-9);
  EXPECT_NEAR(Value("z"), 101, 1e-9);
  // " MyG" is a name of its own, blank and all, and the library lacks it.
  ASSERT_FALSE(ui.texts.empty());
  // The missing name is only an alert; ErrorNo stayed 0 and the other two routines of the library
  // were usable.
  EXPECT_EQ(ui.texts.back(), "Did not find function  MyG");
  ASSERT_NE(ExternalProcedureList, nullptr);
  EXPECT_EQ(ExternalProcedureList->Name.view(), "MyP");
}

TEST_F(ExternalLibrariesTest, RefusedLibrariesSayWhyAndTheModelStillSolves) {
  dir.Write("BAD.DLF", "this is text, not a library\n");
  // The copy has a 27-character base name that no routine in the library carries, so the file can
  // be opened but the lookup by name fails.
  fs::copy_file(dir.Path("MYPROC.DLP"), dir.Path("ABCDEFGHIJKLMNOPQRSTUVWXYZ1.DLP"));
  struct Case {
    std::string file, alert;
  };
  const Case cases[] = {
      {"BAD.DLF", "Unexpected error "},
      {"NOEXP.DLF", "Did not find function NOEXP"},
      {"DATASYM.DLF", "Did not find function DATASYM"},
      {"UNRES.DLF", "Unexpected error "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1.DLP", "Did not find procedure ABCDEFGHIJKLMNOPQRSTUVWXYZ1.DL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Emptied for each case, so that the count of one below covers this library alone.
    ui.texts.clear();
    SolveWith(c.file, {"x = 2"});
    EXPECT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Value("x"), 2);
    ASSERT_EQ(ui.texts.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of an
    // alert, such as the system's own wording after "Unexpected error ", is left open.
    EXPECT_EQ(ui.texts[0].rfind(c.alert, 0), 0u) << ui.texts[0];
  }
  EXPECT_NE(ui.texts.size(), 0u);
  // None of the refused libraries may leave an entry behind in either list.
  EXPECT_EQ(ExternalFunctionList, nullptr);
  EXPECT_EQ(ExternalProcedureList, nullptr);
}

TEST_F(ExternalLibrariesTest, CrashingRoutinesEndInAMessageWithFolderAndRoundingKept) {
  // The two literals join to four blanks after "MYFUNC."; the text for MYPROC below has two. The
  // comparison is exact, so the blanks count.
  const std::string crashText = "An unresolvable error was encountered while trying to access MYFUNC.  "
                                "  Check to ensure that the inputs to this external routine are correct.";
  for (const char* text : {"crash", "throw"}) {
    SCOPED_TRACE(text);
    SolveWith("MYFUNC.DLF", {std::string("y = MYFUNC('") + text + "', 1, 2)"});
    EXPECT_EQ(ErrorNo, 100);
    EXPECT_EQ(Message(), crashText);
    // A routine that is cut short cannot undo its own changes, so the rounding mode and the
    // process folder are checked after each failure.
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(ProcessFolder(), processFolder_);
  }
  SolveWith("MYPROC.DLP", {"CALL MYPROC(-1, 2 : s, c)"});
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(Message(), "An unresolvable error was encountered while trying to access MYPROC.  "
                       "Check to ensure that the inputs to this external routine are correct.");

  ui.texts.clear();
  SolveWith("MYFDL.FDL", {"CALL MYFDL(-1 : y)"});
  // The array procedure fails differently from the other two kinds: ErrorNo is 58 instead of 100,
  // and the text arrives as an alert rather than through Message().
  EXPECT_EQ(ErrorNo, 58);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts[0], "An unresolvable error was encountered while trying to access MYFDL.  ");

  // The program goes on.
  Solve({"y = MYFUNC('ab', 3, 4)"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 16);
}

TEST_F(ExternalLibrariesTest, JanafGivesGasProperties) {
  // N2 is the second record, so the lookup has to step past O2 to reach it.
  dir.Write("JANAF.DLP", JanafFile({"O2", "N2"}));
  SolveWith("JANAF.DLP", {"CALL JANAF('N2', 1500 : cp, h, s)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // 1500 K lies above 1000 K, so the high set applies: its polynomial gives about 4.18146, and
  // times 8.314 that is 34.7646.
  EXPECT_NEAR(Value("cp"), 34.7646, 1e-3);
  EXPECT_NEAR(Value("h"), 38366.6, 0.5);
  EXPECT_NEAR(Value("s"), 241.8415, 1e-3);

  Solve({"CALL JANAF('N2', 100 : cp, h, s)"});
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(Message(), "The data for N2 are valid for temperatures between 200 and 6000 K");
  Solve({"CALL JANAF('N2', 100, 2 : cp, h, s)"});
  EXPECT_EQ(Message(), "Wrong number of inputs for JANAF.");
  Solve({"CALL JANAF('XE', 500 : cp, h, s)"});
  EXPECT_EQ(Message(), "XE was not found in the database.");
}

TEST_F(ExternalLibrariesTest, CurveFittingRunsInsideTheSolve) {
  // The procedure has to be registered before a model can call it, since no $INCLUDE brings it in
  // here.
  RegisterCurveFitProcedure();
  // Least squares in rational arithmetic; the rms divides by N.
  const double y[10] = {1.2, 2.9, 7.1, 13.2, 20.8, 31.1, 43.0, 57.2, 73.1, 90.8};
  std::vector<std::string> model;
  for (int i = 1; i <= 10; ++i) {
    model.push_back("x[" + std::to_string(i) + "] = " + std::to_string(i - 1));
    // std::to_string writes six decimals, which is enough for data with one decimal.
    model.push_back("y[" + std::to_string(i) + "] = " + std::to_string(y[i - 1]));
  }
  model.push_back("CALL CURVEFIT1D('Poly2', x[1..10], y[1..10]: a[1..3], rms, bias, R2)");
  Solve(model);
  ASSERT_EQ(ErrorNo, 0) << Message();
  const std::pair<const char*, double> expected[] = {{"a[1]", 1.071818182}, {"a[2]", 1.004924242},
                                                     {"a[3]", 0.9981060606}, {"rms", 0.1449085396},
                                                     {"R2", 99.99760188}};
  // The tolerance is relative. An expected value of zero would make it zero too, so bias is
  // checked on its own with an absolute one.
  for (const auto& [name, value] : expected) EXPECT_NEAR(Value(name), value, 1e-8 * std::fabs(value)) << name;
  EXPECT_NEAR(Value("bias"), 0, 1e-12);

  // A straight line has two coefficients, and one point cannot determine them.
  Solve({"CALL CURVEFIT1D('Linear', 1, 2 : a)"});
  EXPECT_EQ(ErrorNo, 418);
  EXPECT_EQ(Message(), "You can not fit 2 coefficients to 1 data points.");
}

TEST_F(ExternalLibrariesTest, ShippedJanafDataHoldTheGases) {
  const std::string folder = std::string(ZOV_DATA_DIR) + "/USERLIB/ZOV_System";
  double cp = 0, h = 0, s = 0;
  // An empty string means success; otherwise the returned text is the error message. The
  // lower-case name must find the gas as well.
  ASSERT_EQ(JanafLookup(folder, "n2", 1500, cp, h, s), "");
  EXPECT_NEAR(cp, 34.7646, 1e-3);
  EXPECT_NEAR(h, 38366.6, 0.5);
  EXPECT_NEAR(s, 241.8415, 1e-3);
  // Names a careless reader turns into booleans, and a gas fitted over one range.
  EXPECT_EQ(JanafLookup(folder, "NO", 500, cp, h, s), "");
  EXPECT_EQ(JanafLookup(folder, "Electron", 500, cp, h, s), "");
  // A gas without internal modes has cp = 5/2 R, here 2.5 * 8.314 = 20.785.
  EXPECT_NEAR(cp, 2.5 * 8.314, 1e-9);
}

TEST_F(ExternalLibrariesTest, CorruptJanafFilesAreReadErrors) {
  double cp = 0, h = 0, s = 0;
  // A file with one record is 4 + 149 + 4 = 157 bytes. The offsets become 100004, past the end,
  // and -96, before the start; the third file claims a name of 200 bytes in a 20-byte field.
  for (const std::string& file : {JanafFile({"N2"}, 100000), JanafFile({"N2"}, -100), JanafFile({"N2"}, 0, 200)}) {
    dir.Write("JANAF.DLP", file);
    EXPECT_EQ(JanafLookup(dir.Root(), "N2", 500, cp, h, s), "Error while reading JANAF.DAT");
  }
  // Two bytes cannot even hold the trailing 4-byte offset, and this gives a different message from
  // a bad offset.
  dir.Write("JANAF.DLP", "ab");
  EXPECT_EQ(JanafLookup(dir.Root(), "N2", 500, cp, h, s), "JANAF.DLP was not found or unreadable. ");
}

// A record whose range or coefficients cannot be data is a read error naming
// the record, not cp, h and s that are no numbers.
TEST_F(ExternalLibrariesTest, DamagedJanafRecordsAreReadErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::size_t at;  // byte of the second record
    double value;
  } cases[] = {
      {"low end not a number", 21, nan},       {"range upside down", 29, 100},
      {"zero low end", 21, 0},                 {"endless high end", 29, inf},
      {"high-range coefficient not a number", 37 + 8 * 2, nan},
      {"low-range coefficient endless", 93 + 8 * 6, -inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = JanafFile({"O2", "N2"});
    // 4 leading bytes and the 149 bytes of O2 put the second record at byte 153; c.at counts from
    // there.
    std::memcpy(file.data() + 4 + 149 + c.at, &c.value, sizeof c.value);
    dir.Write("JANAF.DLP", file);
    double cp = 0, h = 0, s = 0;
    // 500 K needs only the low set, yet a bad high coefficient is reported too, so the whole
    // record is checked and not just the part in use.
    EXPECT_EQ(JanafLookup(dir.Root(), "N2", 500, cp, h, s), "Error while reading JANAF.DAT (record 2, N2)");
    // The damage stays confined to its record: O2 in the same file still reads.
    EXPECT_EQ(JanafLookup(dir.Root(), "O2", 500, cp, h, s), "");
  }
  // Sound coefficients that still overflow at this temperature.
  std::string file = JanafFile({"N2"});
  const double huge = 1e300;
  // This is the fifth low coefficient, which multiplies T^4 in cp. At 500 K that is 1e300 *
  // 6.25e10 = 6.25e310, beyond the largest double, although the coefficient itself is finite.
  std::memcpy(file.data() + 4 + 93 + 8 * 4, &huge, sizeof huge);
  dir.Write("JANAF.DLP", file);
  double cp = 0, h = 0, s = 0;
  EXPECT_EQ(JanafLookup(dir.Root(), "N2", 500, cp, h, s), "The JANAF data of N2 give no finite cp, h and s at T = 500 K");
  // cp started at 0, so -999 was written by the failing lookup.
  EXPECT_EQ(cp, -999);
}

}  // namespace
