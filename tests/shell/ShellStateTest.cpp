/*
 * Checks the state that decides whether a shell command may run and whether it is recorded. A
 * running calculation or a diagram animation makes RefuseWhenBusy set error 58, and CommandGuard
 * raises the calculation flag while counting its nesting. The flags and the hook are globals, so
 * the tests reset them before use.
 */
#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/records/DiagramItems.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"

namespace {

TEST(ShellState, NotAvailableYetTextFromACaption) {
  EXPECT_EQ(NotAvailableYetText("&Solve"), "Solve is not available yet.");
  EXPECT_EQ(NotAvailableYetText("Save As..."), "Save As is not available yet.");
  EXPECT_EQ(NotAvailableYetText("  &Preferences"), "Preferences is not available yet.");
  // A doubled ampersand stands for a real one; a single one only marks the access key and is
  // dropped.
  EXPECT_EQ(NotAvailableYetText("Tables && Plots"), "Tables & Plots is not available yet.");

  RecordingUi ui;
  ScopedUiHost host(ui);
  ReportNotAvailableYet("Solve");
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Solve is not available yet.");
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Information);
}

TEST(ShellState, BusyCommandsAreRefusedWithError58) {
  ResetShellState();
  ClearErrorState();
  CalculationInProgress = false;
  DiagramAnimating = false;
  EXPECT_FALSE(RefuseWhenBusy());
  EXPECT_EQ(ErrorNo, 0);
  DiagramAnimating = true;
  EXPECT_TRUE(RefuseWhenBusy());
  EXPECT_EQ(ErrorNo, 58);
  DiagramAnimating = false;
  ClearErrorState();
  {
    CommandGuard outer;
    EXPECT_TRUE(CalculationInProgress);
    {
      // A second guard nests: the depth goes to 2, and leaving this block takes it back to 1 with
      // the shell still busy.
      CommandGuard inner;
      EXPECT_EQ(CommandGuard::Depth(), 2);
    }
    EXPECT_EQ(CommandGuard::Depth(), 1);
    EXPECT_TRUE(RefuseWhenBusy());
  }
  EXPECT_EQ(CommandGuard::Depth(), 0);
  CalculationInProgress = false;
  ClearErrorState();
}

TEST(ShellState, MacroLinesGoToTheHookOnlyWhileRecording) {
  ResetShellState();
  std::vector<std::string> lines;
  // No hook is installed yet, so this line must vanish without a call through an empty function.
  RecordMacroLine("lost");
  MacroMemoAddHook = [&](const std::string& l) { lines.push_back(l); };
  RecordMacroLine("not recording");
  MacroRecording = true;
  RecordMacroLine("ShowWindow EquationWindow");
  EXPECT_EQ(lines, std::vector<std::string>{"ShowWindow EquationWindow"});
  ResetShellState();
  // The reset also removes the hook, which matters because the lambda refers to the local vector
  // lines.
  EXPECT_FALSE(MacroMemoAddHook);
}

}  // namespace
