// A model's warnings come out the same whether the main window's Solve runs it
// or the engine's compile driver runs it with no window at all: both reach
// the one warnings list through one road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/Messages.h"
#include "core/Warnings.h"
#include "frontend/CompileDriver.h"
#include "support/ScopedSettings.h"

namespace {

// A warning of each kind: a function's WARNING statement while it is
// evaluated, the compiler's note on "--", and a property called outside its
// range (673 K).
const std::string WarningModel =
    "FUNCTION sq(x)\r"
    "  CALL WARNING('sq of XXXA3', x)\r"
    "  sq := x*x\r"
    "END\r"
    "y = sq(3)\r"
    "a = --b\r"
    "b = 2\r"
    "s = SurfaceTension(Steam, T=400)";

class WarningsRoadTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ActiveUnitInfo = UnitInfoRec{};  // C and kPa
    ActiveFormatInfo.ShowWarnings = true;
  }
  ScopedActiveSettings settings_;
};

Integer Containing(const std::vector<std::string>& lines, const std::string& part) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(part) != std::string::npos) return static_cast<Integer>(i);
  return -1;
}

TEST_F(WarningsRoadTest, AHeadlessRunListsTheWarningsOfTheWindowRunInItsOrder) {
  equations->Editor->SetPlainText(WarningModel);
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  const std::vector<std::string> windowLines = WarningsList().Lines;
  ASSERT_EQ(windowLines.size(), 3u) << ::testing::PrintToString(windowLines);
  EXPECT_GE(Containing(windowLines, "two sequential negative signs"), 0);
  EXPECT_GE(Containing(windowLines, "sq of 3"), 0);
  EXPECT_GE(Containing(windowLines, "673"), 0);

  // No window, no installed host or environment: the engine alone.
  main.reset();
  TMemoryEditorText editor(WarningModel);
  SetEquationEditor(&editor);
  ClearErrorState();
  WarningsList().SetupForWarnings();
  CompileOnly = false;
  CompileModel(false, true);
  SetEquationEditor(nullptr);
  ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(WarningsList().Lines, windowLines);
  WarningsList().SetupForWarnings();
}

}  // namespace
