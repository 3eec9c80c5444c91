// ZOVREFP6 against a stand-in REFP32.DLL (tests/userlibs/refp32.cc) that logs
// its calls: the library search, the argument checks, mixtures and the
// output maps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/CompiledCodeTrust.h"
#include "core/ExternalRoutines.h"
#include "frontend/libraries/LibraryScan.h"
#include "properties/refprop/RefpropInterface.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Holds what one call leaves behind. The procedure reads and writes both mode and text: a zero
// mode means success, and on failure the fluid text is replaced by the error message.
struct Outcome {
  int32_t mode = 0;
  std::string text;
  std::vector<double> out;
};

class RefpropInterfaceTest : public ::testing::Test {
 protected:
  // The fixture's members are built before this runs, so the environment variables already point
  // at the temporary folders when the trust settings are reloaded. RefpropFolder is global and
  // must start empty, or a folder left by another test could decide which library is found.
  void SetUp() override {
    fs::copy_file(fs::path(ZOV_TEST_USERLIBS) / "REFP32.DLL", dir.Path("REFP32.DLL"));
    for (const char* fluid : {"R134A", "R32", "R125", "A", "B", "C", "D", "E", "F"})
      dir.Write(std::string("fluids/") + fluid + ".fld", "fluid");
    dir.Write("fluids/hmx.bnc", "rules");
    // The text layout is read by line: name, a skipped line, the component count, the component
    // names with or without .FLD, then one mole fraction per component in the same order. The
    // tests ask for r407x and BLEND3 while the files are R407X.mix and blend3.MIX, so the match
    // must ignore case even where the file system does not.
    dir.Write("mixtures/R407X.mix", "R407X\r\nnot used\r\n3\r\nR32.FLD\r\nR125\r\nR134A\r\n0.2\r\n0.4\r\n0.4\r\n");
    // The binary layout: 581-byte header, then 32-byte names.
    std::string bin(581, '\0');
    const std::string name = "BLEND3";
    // Strings in this layout carry their length in the first byte, with the characters after it: 6
    // at offset 1, then BLEND3 from offset 2.
    bin[1] = static_cast<char>(name.size());
    std::memcpy(&bin[2], name.data(), name.size());
    const int16_t count = 3;
    std::memcpy(&bin[257], &count, 2);
    const long double fractions[3] = {0.5L, 0.25L, 0.25L};
    // Each fraction takes 10 bytes, at offsets 309, 319 and 329. Copying the first 10 bytes relies
    // on long double being the x87 80-bit format.
    for (int i = 0; i < 3; ++i) std::memcpy(&bin[309 + 10 * i], &fractions[i], 10);
    for (const std::string component : {"R32", "R125", "R134A"}) {
      std::string entry(32, '\0');
      // The length byte counts the extension too, so R125.FLD gives 8. The rest of the 32-byte
      // entry stays zero, and a name may have at most 31 characters.
      entry[0] = static_cast<char>(component.size() + 4);
      std::memcpy(&entry[1], (component + ".FLD").data(), component.size() + 4);
      bin += entry;
    }
    dir.Write("mixtures/blend3.MIX", bin);
    RefpropFolder.clear();
    ReloadCompiledCodeTrust();
    SetCompiledCodeAsker([](const std::string&, const std::string&) { return CompiledCodeAnswer::Load; });
  }
  void TearDown() override {
    RefpropFolder.clear();
    SetCompiledCodeAsker(nullptr);
    ReloadCompiledCodeTrust();
  }

  // Runs the procedure as a compiled model would see it, through pointers to buffers it may
  // overwrite. Outputs start at 7, so a slot the procedure did not touch can be told from one it
  // set to -999. Fluid text longer than 255 characters would be cut.
  Outcome Call(const std::string& fluid, std::vector<double> inputs, int32_t nOut, int32_t mode = 0) {
    Outcome o;
    char s[256] = {};
    std::snprintf(s, sizeof s, "%s", fluid.c_str());
    // The count must be taken before the padding to 20 values, since the input checks depend on
    // how many the caller really gave.
    int32_t nIn = static_cast<int32_t>(inputs.size());
    inputs.resize(20, 0.0);
    o.out.assign(20, 7.0);
    o.mode = mode;
    CallRefpropProcedure(s, static_cast<int32_t>(std::strlen(s)), &o.mode, &nIn, inputs.data(), &nOut, o.out.data());
    o.text = s;
    return o;
  }
  // Returns the library calls logged since the last reading and deletes the log, so each check
  // sees only its own calls. Removing a log that was never written is not an error.
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(log.Path("calls.log")));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    fs::remove(log.Path("calls.log"));
    return lines;
  }
  std::string Folder() const { return dir.Root() + "/"; }

  // Order matters here: the folders must exist before the variables that hold their paths, and
  // they are destroyed after them.
  TempFolder dir{"zov-refprop-"}, log{"zov-refprop-log-"}, config{"zov-refprop-config-"};
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.Root()};
  ScopedEnvVar logVar{"ZOV_REFP32_LOG", log.Path("calls.log")};
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};

TEST_F(RefpropInterfaceTest, TemplateAndFolderPrefix) {
  // Mode -1 asks for the call's template only; the outputs keep their 7 and the library is not
  // called.
  Outcome t = Call("R134A", {12, 1, 2}, 2, -1);
  EXPECT_EQ(t.text.rfind("Call ZOVREFP6('fluid1+fluid2+...' or 'mixture',Code,V1,V2 : T,P,rho,v,h,s,Q,Cv,Cp,w)", 0), 0u);
  EXPECT_EQ(t.out[0], 7.0);
  EXPECT_TRUE(LogLines().empty());

  Outcome o = Call(Folder() + "R134A", {12, 300, 1000}, 2);
  ASSERT_EQ(o.mode, 0) << o.text;
  EXPECT_TRUE(RefpropFolder.empty());
  const std::vector<std::string> calls = LogLines();
  ASSERT_EQ(calls.size(), 4u);  // set-up, calculation, two molar masses
  const std::string fluidText = Folder() + "fluids/|hmx.bnc|R134A.fld|";
  // The logged fields are the fluid text, its length, a flag that is -1 for set-up and 0 for a
  // calculation, the number of inputs and the inputs. The last 1 in the calculation is the mole
  // fraction of the only component.
  EXPECT_EQ(calls[0], fluidText + "|" + std::to_string(fluidText.size()) + "|-1|3|1,3,1");
  EXPECT_EQ(calls[1], fluidText + "|" + std::to_string(fluidText.size()) + "|0|4|1.01,300,1000,1");
}

// A folder in the model's text is the document's choice: its library runs
// only when the user agrees or trusts the folder.
TEST_F(RefpropInterfaceTest, AModelNamedFolderIsNotLoadedUnasked) {
  int asked = 0;
  // Both answers end in mode 99 but with different messages. The count of 2 after the loop shows
  // one question for each call.
  for (CompiledCodeAnswer answer : {CompiledCodeAnswer::CannotAsk, CompiledCodeAnswer::Refuse}) {
    ReloadCompiledCodeTrust();
    SetCompiledCodeAsker([&asked, answer](const std::string&, const std::string&) {
      ++asked;
      return answer;
    });
    Outcome o = Call(Folder() + "R134A", {12, 300, 1000}, 2);
    EXPECT_EQ(o.mode, 99);
    EXPECT_TRUE(LogLines().empty()) << "the library ran";
    if (answer == CompiledCodeAnswer::CannotAsk)
      EXPECT_NE(o.text.find("is not trusted: REFP32.DLL was not loaded."), std::string::npos) << o.text;
    else
      EXPECT_EQ(o.text, "REFP32.DLL was not loaded.");
  }
  EXPECT_EQ(asked, 2);
  ReloadCompiledCodeTrust();
  ASSERT_TRUE(AddTrustedFolder(dir.Root()));
  // With no asker installed, the call can succeed only through the trusted folder. This also drops
  // the lambda that refers to the local counter.
  SetCompiledCodeAsker(nullptr);
  EXPECT_EQ(Call(Folder() + "R134A", {12, 300, 1000}, 2).mode, 0);
  RemoveTrustedFolder(dir.Root());
}

TEST_F(RefpropInterfaceTest, CodesAndInputChecks) {
  struct Case {
    std::string fluid;
    std::vector<double> inputs;
    int32_t mode;
    std::string text, lastCall;  // the calculation call's inputs, when it ran
  };
  // Code 21 is code 12 with its inputs swapped, so 5, 7 arrives as 7, 5; code 14 passes the
  // reciprocal of its second input, so 4 becomes 0.25. A mixture of n components takes n - 1
  // fractions and the last is the remainder: 0.3 and 0.3 leave 0.4, while 0.7 and 0.5 exceed
  // unity. Mixtures read from a file bring their own fractions and take just three inputs.
  const Case cases[] = {
      {"R134A", {21, 5, 7}, 0, "", "1.01,7,5,1"},
      {"R134A", {14, 300, 4}, 0, "", "2.01,300,0.25,1"},
      {"R32+R125+R134A", {12, 1, 2}, 1, "ZOVREFP6 expects 5 inputs.", ""},
      {"R32+R125+R134A", {12, 1, 2, 0.3, 0.3}, 0, "", "1.01,1,2,0.3,0.3,0.4"},
      {"R32+R125+R134A", {12, 1, 2, 0.7, 0.5}, 2, "Mole fractions must be greater than 0 and sum to unity.", ""},
      {"r407x", {12, 1, 2}, 0, "", "1.01,1,2,0.2,0.4,0.4"},
      {"BLEND3", {12, 1, 2}, 0, "", "1.01,1,2,0.5,0.25,0.25"},
      {"A+B+C+D+E+F", {12, 1, 2}, 3,
       "ZOVREFP6 expects 1 to 5 components to be specified in the first calling parameter.", ""},
      {"R134A+XYZ", {12, 1, 2, 0.5}, 5, "XYZ is not a recognized fluid name.", ""},
      {"R134A", {55, 1, 2}, 99, "ZOVREFP6 does not recognize a calculation code of 55.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fluid + " code " + std::to_string(c.inputs[0]));
    Outcome o = Call(Folder() + c.fluid, c.inputs, 2);
    EXPECT_EQ(o.mode, c.mode) << o.text;
    if (c.mode != 0) EXPECT_EQ(o.text, c.text);
    const std::vector<std::string> calls = LogLines();
    if (!c.lastCall.empty()) {
      ASSERT_GE(calls.size(), 2u);
      // Entry 0 is the set-up call and entry 1 the calculation, whose inputs follow the last bar.
      EXPECT_EQ(calls[1].substr(calls[1].rfind('|') + 1), c.lastCall);
    }
    // From the component check on, failures leave -999 outputs.
    if (c.mode == 3) EXPECT_EQ(o.out[0], -999);
  }
}

TEST_F(RefpropInterfaceTest, OutputMaps) {
  Outcome one = Call(Folder() + "R134A", {1, 1}, 6);
  ASSERT_EQ(one.mode, 0) << one.text;
  // Code 1 has five results here; the sixth output asked for is filled with -999.
  EXPECT_EQ(std::vector<double>(one.out.begin(), one.out.begin() + 6),
            (std::vector<double>{1017, 1018, 1033, 1034, 1047, -999}));
  Outcome full = Call(Folder() + "R134A", {12, 1, 2}, 13);
  ASSERT_EQ(full.mode, 0) << full.text;
  const std::vector<double> expected{1000, 1001, 1002, 1003, 1005, 1006, 0.5, 1007, 1008, 1009, 2.0 / 3, 1031, 1047};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(full.out[i], expected[i], 1e-12) << i;
  Outcome three = Call(Folder() + "R134A", {100}, 3);
  EXPECT_EQ(std::vector<double>(three.out.begin(), three.out.begin() + 3), (std::vector<double>{1000, 1001, 1002}));
  // Code 100 offers three outputs, so asking for a fourth is refused rather than filled.
  Outcome tooMany = Call(Folder() + "R134A", {100}, 4);
  EXPECT_EQ(tooMany.mode, 4);
  EXPECT_EQ(tooMany.text, "ZOVREFP6 expects to return3 (or fewer) outputs.");
}

class RefpropModelTest : public ModelFixture {
 protected:
  void TearDown() override {
    // The test registers the procedure in a global list, which must be emptied so that later tests
    // do not find it.
    DiscardExternalRoutines();
    ModelFixture::TearDown();
  }
};

TEST_F(RefpropModelTest, NoLibraryAnywhereStopsTheSolve) {
  TempFolder home{"zov-refprop-home-"};
  ScopedEnvVar homeVar{"HOME", home.Root()};
  // Points at a folder that is never created. Together with the empty home it keeps a REFPROP
  // installed on the machine from being found.
  ScopedEnvVar prefix{"RPPREFIX", home.Path("none")};
  RefpropFolder.clear();
  RegisterRefpropProcedure();
  Solve({"CALL ZOVREFP6('R134A', 12, 300, 1000 : T, P)"});
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(Message().rfind("Error ", 0), 0u) << Message();
  EXPECT_NE(Message().find(" while reading REFP32.DLL."), std::string::npos) << Message();
}

}  // namespace
