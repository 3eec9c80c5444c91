// Calls of external routines in the formatted equations, headless: a model
// that includes a user library and calls CURVEFIT1D is compiled and typeset,
// and each call shows its routine's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CompiledCodeTrust.h"
#include "core/ExternalRoutines.h"
#include "core/SystemFiles.h"
#include "frontend/CompilePass.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "reports/formatted/FormattedBuilder.h"
#include "tests/reports/FormattedFixture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FormattedRoutineNamesTest : public FormattedFixture {
 protected:
  void SetUp() override {
    FormattedFixture::SetUp();
    // Routines that earlier tests of this process loaded would shift the numbers.
    DiscardExternalRoutines();
    heldFolder_ = CurrentFolderNative();
    heldLibraryFolders_ = LibraryFolders;
    for (const char* library : {"MARKER.DLF", "MYFUNC.DLF"})
      fs::copy_file(fs::path(ZOV_TEST_USERLIBS) / library, dir.Path(library));
    ReloadCompiledCodeTrust();
    AddTrustedFolder(dir.Root());
  }
  void TearDown() override {
    DiscardExternalRoutines();
    SetCurrentFolderNative(heldFolder_);
    LibraryFolders = heldLibraryFolders_;
    IncludeList.clear();
    RemoveTrustedFolder(dir.Root());
    ReloadCompiledCodeTrust();
    FormattedFixture::TearDown();
  }

  // Every equation of the main block typeset in order, as the window does
  // (the outputs of a CALL gather until its last); the lines made.
  std::vector<std::string> Typeset() {
    std::vector<std::string> lines;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
      TFormatBuilder b(measure, settings, state);
      ItemChain chain = b.Format(*e, 100, 0, MainBlock);
      EXPECT_EQ(b.Error(), 0) << e->PEqn;
      if (chain) lines.push_back(Render(chain.get()));
    }
    return lines;
  }

  TempFolder dir{"zov-formatted-lib-"}, config{"zov-config-"};
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.Root()};
  std::string heldFolder_;
  std::vector<std::string> heldLibraryFolders_;
};

TEST_F(FormattedRoutineNamesTest, ExternalProceduresAndFunctionsShowTheirNames) {
  // CURVEFIT1D stands second in the procedure list, MYFUNC has load number 2.
  RegisterRefpropProcedure();
  RegisterCurveFitProcedure();
  Compile({"$INCLUDE " + dir.Path("MARKER.DLF"), "$INCLUDE " + dir.Path("MYFUNC.DLF"), "x[1..3] = [0, 1, 2]",
           "y[1..3] = [1, 3, 5]", "CALL CURVEFIT1D('Linear', x[1..3], y[1..3] : a[1..2], rms)",
           "z = MYFUNC('ab', 3, 4)"});
  ASSERT_EQ(ExternalFunctionNameOf(2), "MYFUNC");
  ASSERT_EQ(ExternalProcedureNameAt(2), "CURVEFIT1D");

  const std::vector<std::string> lines = Typeset();
  std::string call, function;
  for (const std::string& line : lines) {
    if (line.rfind("Call", 0) == 0) call = line;
    if (line.rfind("z =", 0) == 0) function = line;
    EXPECT_EQ(line.find("????"), std::string::npos) << line;
  }
  EXPECT_EQ(call, "Call CURVEFIT1D ( 'Linear' , x_1..3\v , y_1..3\v : a_1..2\v , rms )");
  EXPECT_EQ(function, "z = MYFUNC ( 'ab', 3 , 4 )");
}

}  // namespace
