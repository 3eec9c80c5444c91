// Macro runs against a model compiled by the front end, with a macro host
// that records what the interpreter asks of the program, a clock of its own,
// and the log in a fresh folder.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"
#include "windows/SolvedModelFixture.h"

class RecordingMacroHost : public TMacroHost {
 public:
  bool OpenDocument(const std::string& path) override {
    calls.push_back("open " + path);
    return true;
  }
  std::string DocumentFileName() override { return documentName; }
  void Solve() override {
    calls.push_back("solve");
    if (!solveAlert.empty()) ShowAlert(solveAlert, 0, false);
  }
  void Exit() override { calls.push_back("exit"); }
  std::vector<std::string> MacroWindowLines() override { return windowLines; }
  void SelectMacroLine(Integer index) override { selectedLine = index; }
  void RepaintWindows() override { ++repaints; }
  int MessageDialog(const std::string& message, const std::vector<std::string>& captions) override {
    dialogs.emplace_back(message, captions);
    return dialogAnswer;
  }
  // The Stop button pressed at the stopAt-th statement.
  void ProcessMessages() override {
    if (++pumped == stopAt) RequestMacroStop();
    if (onPump) onPump();
  }
  bool EscapePressed() override { return escapeAfter > 0 && slept >= escapeAfter; }
  Cardinal TickCount() override { return clock; }
  void Sleep(Cardinal ms) override {
    ++naps;
    clock += ms;
    slept += ms;
  }
  // Ends at ms, or sooner at the Esc the test scripts.
  void WaitForEvents(Cardinal ms) override {
    ++waits;
    const Cardinal step = escapeAfter > slept ? std::min(ms, escapeAfter - slept) : ms;
    clock += step;
    slept += step;
  }

  std::vector<std::string> calls;
  std::string documentName;
  std::string solveAlert;  // Solve shows it
  std::vector<std::string> windowLines;
  Integer selectedLine = -1;
  int repaints = 0;
  int dialogAnswer = 1;
  std::vector<std::pair<std::string, std::vector<std::string>>> dialogs;
  int pumped = 0;
  int stopAt = 0;
  std::function<void()> onPump;
  Cardinal clock = 4000000000u;  // close to the wrap of the count
  Cardinal slept = 0;
  Cardinal escapeAfter = 0;
  int naps = 0, waits = 0;  // Sleep and WaitForEvents calls
};

class MacroTest : public SolvedModelTest {
 protected:
  void SetUp() override {
    SolvedModelTest::SetUp();
    heldFolder_ = GetCurrentFolder();
    SetCurrentFolder(folder.Root());
    SetMacroHost(&host);
    // Nobody sits at the screen unless a test says so.
    ui.showsWindows = false;
    MacroStart = MacroRunning = false;
    MacroLogOpen = false;
    MacroLogFile.clear();
    MacroRun.OnErrorLabel = 0;
    MacroRun.PendingLines.clear();
    MacroRun.Labels.clear();
    SolveText("");
  }
  void TearDown() override {
    SetMacroHost(nullptr);
    MacroStart = MacroRunning = false;
    MacroLogOpen = false;
    MacroLogFile.clear();
    SetCurrentFolder(heldFolder_);
    SolvedModelTest::TearDown();
  }

  // Runs the lines as the macro file run.zmf of the test's folder.
  void Run(const std::vector<std::string>& lines, const std::vector<std::string>& arguments = {}) {
    RunMacroText(lines, JoinFileName(folder.Root(), "run.zmf"), arguments);
  }
  // The lines of the log, without the first and the last (their times vary).
  std::vector<std::string> LogBody(const std::string& name = "ZOVMacro.log") {
    std::vector<std::string> lines = SplitTextLines(ReadFileText(folder.Path(name)));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() < 2) return {"<no log>"};
    EXPECT_TRUE(lines.front().starts_with("Starting execution of ")) << lines.front();
    EXPECT_TRUE(lines.back().starts_with("Stopping at: ")) << lines.back();
    return {lines.begin() + 1, lines.end() - 1};
  }
  Extended Value(const std::string& name) {
    VariableHndl v = MainVariable(name);
    return v ? v->Value : -1;
  }
  static std::string Message() { return ErrorNo == ExplainedError ? ErrorText.str() : GetMessageText(ErrorNo); }
  // The lines the program's recorders take while act runs with recording on.
  static std::vector<std::string> Recorded(const std::function<void()>& act) {
    std::vector<std::string> lines;
    MacroMemoAddHook = [&lines](const std::string& line) { lines.push_back(line); };
    const Boolean held = MacroRecording;
    MacroRecording = true;
    act();
    MacroRecording = held;
    MacroMemoAddHook = nullptr;
    return lines;
  }

  TempFolder folder{"zov-test-", LongFixturePath};
  RecordingMacroHost host;

 private:
  std::string heldFolder_;
};
