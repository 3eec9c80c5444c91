// Shared set-up of the text pass, comment and range tests: an empty main
// block, the in-memory editor holding the model text, a recording compile
// environment with user constants, and the pass state of a first pass.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/Comments.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/DiagramInputs.h"
#include "frontend/FrontEndHost.h"
#include "frontend/TextPass.h"
#include "support/CompilerFixture.h"

class FrontEndEnvironment : public TCompileEnvironment {
 public:
  std::vector<std::pair<std::string, Extended>> Constants{{"N#", 3.0L}, {"BIG#", 1e30L}};
  bool ThrowOnConstant = false;
  Integer FindUserConstant(std::string_view ucName) override {
    if (ThrowOnConstant) throw std::runtime_error("boom");
    for (size_t k = 0; k < Constants.size(); ++k)
      if (Constants[k].first == ucName) return static_cast<Integer>(k);
    return -1;
  }
  Extended ConstantValue(Integer k, std::string& unitText) override {
    unitText.clear();
    return Constants.at(k).second;
  }
};

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    SetEquationEditor(&editor_);
    ResetPassState();
  }
  void TearDown() override {
    SetEquationEditor(nullptr);
    SetCompileEnvironment(nullptr);
    SetDecimalSeparator('.');
    ResetPassState();
    QuietMode = false;
    NewTableCompile = false;
    DisposeCommentList();
    SaveCommentOffsets();  // frees the saved list (the compile list is empty)
    EndCompilerModel();
  }

  static void ResetPassState() {
    CompilePassNo = 1;
    SecondPassRequested = false;
    CompileOnly = false;
    ConditionalActive = true;
    ConditionalStack.clear();
    InactiveIfDepth = 0;
    SkippedStatements.clear();
    DoLastPresent = InDoLastSection = false;
    DoLastStatements.reset();
    OpenDuplicate = nullptr;
    StatementRemainder.clear();
    RemainderStart = RemainderStop = 0;
    StatementStart = StatementStop = 0;
    CurrentLineNo = 0;
    ContinuationCount = 0;
    FromPendingQueue = FromVarInfoList = false;
    ReadingIncludedFile = false;
    LibraryLoading = false;
    CommentDepth = 0;
    CommentState = 0;
    CommentScanOffset = 0;
    CommentStart = 0;
    IncludedCommentRest.clear();
    EquationsText.clear();
    EquationsTextLen = 0;
    LastGoodStatementStart = 0;
    AbortFlag = false;
    CurrentEqnHndl = nullptr;
    ReportAlertPrefix.clear();
    CountMismatchBlock = nullptr;
    DebugMismatchShown = false;
  }

  // Runs the model text through the text pass the way the compile pass cuts
  // it: one line at a time (positions and 0-based line set), then the pieces
  // after statement separators. The pass hands a remainder back without
  // emptying it.
  void Feed(const std::string& text) {
    editor_.SetText(text);
    EquationsText = text + "\r";
    EquationsTextLen = static_cast<Integer>(EquationsText.size());
    Integer pos = 1, line = 0;
    while (pos < EquationsTextLen && ErrorNo <= 0 && !AbortFlag) {
      std::size_t end = EquationsText.find('\r', pos - 1);
      std::string statement = EquationsText.substr(pos - 1, end - (pos - 1));
      if (statement.empty()) {
        ++pos;
        ++line;
        continue;
      }
      StatementStart = pos;
      StatementStop = pos + static_cast<Integer>(statement.size());
      CurrentLineNo = line;
      pos += static_cast<Integer>(statement.size()) + 1;
      ++line;
      TextPass(statement);
      while (!StatementRemainder.empty() && ErrorNo <= 0 && !AbortFlag) {
        StatementStart = RemainderStart;
        StatementStop = RemainderStop;
        TextPass(StatementRemainder);
      }
    }
  }

  FrontEndEnvironment env_;
  TMemoryEditorText editor_;
};
