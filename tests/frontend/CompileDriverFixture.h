// Whole-model compiles: the text-pass fixture plus an editor that counts what
// a pass does to it, a front-end host with a scripted compile window, and the
// driver and stream state put back after every test.
#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "compiler/CompilerState.h"
#include "core/CompileSummary.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "solver/SolverState.h"
#include "tests/support/RecordingUi.h"

class CountingEditor : public TMemoryEditorText {
 public:
  void LockRedraw() override { ++locks; }
  void UnlockRedraw() override { ++unlocks; }
  void SetHiddenForCompile(Boolean hidden) override { hidden ? ++hides : ++shows; }
  int locks = 0, unlocks = 0, hides = 0, shows = 0;
};

// Keeps the help context every error was reported with.
class HelpRecordingEnvironment : public FrontEndEnvironment {
 public:
  void ReportError(Integer id, Integer start, Integer stop, Integer lineNo) override {
    helps.push_back(ErrorHelpContext);
    TCompileEnvironment::ReportError(id, start, stop, lineNo);
  }
  std::vector<Integer> helps;
};

class ScriptedHost : public TFrontEndHost {
 public:
  bool CompileWindowUsable() override { return windowUsable; }
  void ShowCompileWindow() override { ++windowShown; }
  void HideCompileWindow() override { ++windowHidden; }
  void SetCompileWindowLine(Integer line) override { lines.push_back(line); }
  CompileWindowInput TakeCompileWindowInput() override {
    if (inputs.empty()) return CompileWindowInput::None;
    CompileWindowInput next = inputs.front();
    inputs.pop_front();
    return next;
  }
  void SetArraysTableSize(Integer rows, Integer columns) override {
    arraysRows = rows;
    arraysColumns = columns;
  }

  bool windowUsable = false;
  int windowShown = 0, windowHidden = 0;
  std::vector<Integer> lines;
  std::deque<CompileWindowInput> inputs;
  Integer arraysRows = -1, arraysColumns = -1;
};

class CompileDriverFixture : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    SetCompileEnvironment(&env);
    SetEquationEditor(&editor);
    SetFrontEndHost(&host);
    ResetDriverState();
  }
  void TearDown() override {
    SetFrontEndHost(nullptr);
    ResetDriverState();
    FrontEndTest::TearDown();
  }

  static void ResetDriverState() {
    CompileOnly = false;
    QuietMode = false;
    ModelSolved = false;
    CompiledModelCurrent = false;
    CompileSummarySuppressed = false;
    KeepValuesOnCompile = false;
    RecompilingDoLast = false;
    DoLastPresent = InDoLastSection = false;
    DoLastStatements.reset();
    ConditionalActive = true;
    ConditionalStack.clear();
    PendingStatements.clear();
    DiagramStringInputs.clear();
    PendingReleased = false;
    MacroSetVariables.clear();
    DiagramLists.Clear();
    DiagramVisible = false;
    DiagramInputsRequested = false;
    DiagramAnimation = false;
    HideWindows = false;
    TableRunNo = 0;
    TracedCount = 0;
    Compiling.ShowIt = false;
    AbortFlag = false;
    CompilePassNo = 1;
  }

  // Puts the text in the editor and compiles it the way Check does, without
  // the summary.
  void CompileText(const std::string& text) {
    editor.SetText(text);
    CompileOnly = true;
    CompileModel(false, false);
  }

  static VariableHndl Var(const std::string& name) { return MainVariable(name); }

  HelpRecordingEnvironment env;
  CountingEditor editor;
  ScriptedHost host;
};

// Whole models compiled and solved with the windows hidden, with the helpers
// the model tests share.
class ModelFixture : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    HideWindows = true;
  }
  void TearDown() override {
    HideWindows = false;
    CompileDriverFixture::TearDown();
  }

  // Compiles and solves the lines (joined with CR) the way Solve does.
  void Solve(const std::vector<std::string>& lines) {
    editor.SetText(Join(lines));
    CompileOnly = false;
    CompileModel(false, false);
  }
  // Compiles only.
  void Check(const std::vector<std::string>& lines) { CompileText(Join(lines)); }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r";
    return text;
  }
  static FunctionRec* Function(const std::string& name) {
    for (Integer k = 1; k <= NFunctions; ++k)
      if (FunctionTable[k] && FunctionTable[k]->UCName.view() == name) return FunctionTable[k];
    return nullptr;
  }
  static double Value(const std::string& name) {
    VariableRec* v = Var(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? static_cast<double>(v->Value) : NAN;
  }
  std::string Message() const { return GetMessageText(ErrorNo); }

  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};
