// The engine state compiler, front-end and solver tests start from and leave
// behind, and the small look-ups they share: compile a line, read its code,
// find a variable of the main block.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "compiler/CompileHooks.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/SolvePasses.h"

// An empty main block made current, the compiler state of a fresh compile, no
// error, the fallback letter defaults, "." as the decimal separator and the
// solver's single-equation solve installed, as a compile pass would; the
// built-in function table as well unless withBuiltIns is false.
inline void StartCompilerModel(bool withBuiltIns = true) {
  SetSingleEquationSolver(SolveOneEquation);
  CreateMainBlock();
  ResetCompilerState();
  ClearErrorState();
  SetFallbackDefaultVarInfo();
  if (withBuiltIns) BuildBuiltInFunctionTable();
  SetDecimalSeparator('.');
}

// Frees what the compiler and the model hold (no current equation after it)
// and clears the error state.
inline void EndCompilerModel() {
  ResetCompilerState();
  ClearErrorState();
  CurrentEqnHndl = nullptr;
  DisposeAllModelRecords();
}

class CompilerFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartCompilerModel(); }
  void TearDown() override { EndCompilerModel(); }
};

using PostfixElements = std::vector<Integer>;
// An expected code element: a number, or the name of a variable of the
// current block whose number stands there.
using CodeItem = std::variant<Integer, const char*>;

// The code of the record as far as its count goes; empty without a record.
inline PostfixElements CodeOf(EquationRecHndl e) {
  if (e == nullptr) return {};
  return PostfixElements(e->PolArray.begin(), e->PolArray.begin() + e->NPols);
}

inline PostfixElements ExpectedCode(std::initializer_list<CodeItem> items) {
  PostfixElements code;
  for (const CodeItem& i : items)
    code.push_back(std::holds_alternative<Integer>(i) ? std::get<Integer>(i) : FindVariable(std::get<const char*>(i)));
  return code;
}

// Frees the equations of the current block so that the next line starts its
// chain afresh. A line compiled with no current equation becomes the block's
// first: clearing CurrentEqnHndl alone would orphan the chain before it.
inline void StartEquationChainAfresh() {
  CurrentEqnHndl = nullptr;
  if (CurrentBlock == nullptr) return;
  DisposeEquationChain(CurrentBlock->FirstEqnHndl);
  CurrentBlock->LastEqnHndl = nullptr;
}

// Compiles one line of the main program as the front end does; the current
// equation after it.
inline EquationRecHndl CompileOneLine(std::string text, Integer lineNo = 1) {
  CompileLine(text, 1, 0, lineNo);
  return CurrentEqnHndl;
}

// The variable of the main block with that name, whatever block is current;
// nullptr when none.
inline VariableRec* MainVariable(const std::string& name) {
  Integer n = 0;
  {
    CurrentBlockScope scope(MainBlock);
    n = FindVariable(name);
  }
  if (n < 1 || n > MainBlock->NVars) return nullptr;
  return MainBlock->Variable[static_cast<std::size_t>(n)];
}

// The equations of the main block in chain order.
inline std::vector<EquationRecHndl> MainEquations() {
  std::vector<EquationRecHndl> list;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) list.push_back(e);
  return list;
}

// The unknowns of the current block in their VarRefNo order.
inline std::vector<Integer> VarRefOrder() {
  std::vector<Integer> order;
  for (Integer i = 1; i <= CurrentBlock->NVarRefNo; ++i) order.push_back(CurrentBlock->VarRefNo[i]);
  return order;
}

// A user function F in slot 1 whose only local is its result, made the
// function being compiled.
inline FunctionRec* EnterUserFunctionF() {
  auto* f = new FunctionRec;
  f->Name = "F";
  f->UCName = "F";
  f->FirstParHndl = new ParRec;
  f->FirstParHndl->Name = "F";
  f->FirstParHndl->UCName = "F";
  f->FirstParHndl->inFuncNo = 1;
  FunctionTable[1] = f;
  NFunctions = 1;
  CurrentFunctionNo = 1;
  return f;
}
