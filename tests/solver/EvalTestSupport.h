// Hand-built models for evaluator tests: a main block with variables, an
// optional user function with local variables, and equations written element
// by element.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "solver/Evaluator.h"

// Postfix code of one equation, written in order.
class CodeBuilder {
 public:
  CodeBuilder() : eqn_(std::make_unique<EquationRec>()) {}

  CodeBuilder& Const(Extended v) {
    eqn_->ConArray.push_back(v);
    eqn_->ConUnitsArray.push_back(0);
    eqn_->NCons = static_cast<Integer>(eqn_->ConArray.size());
    return El(CodeConstant);
  }
  CodeBuilder& Str(Integer poolIndex) {
    eqn_->StrArray.push_back(poolIndex);
    eqn_->NStrs = static_cast<Integer>(eqn_->StrArray.size());
    return El(CodeString);
  }
  CodeBuilder& Var(Integer n) { return El(CodeVariable).El(n); }
  CodeBuilder& Local(Integer n) { return El(CodeLocal).El(n); }
  CodeBuilder& Imag(Integer n) { return El(CodeImagVariable).El(n); }
  CodeBuilder& I() { return El(CodeImaginaryUnit); }
  CodeBuilder& Op(Integer code) { return El(code); }
  CodeBuilder& El(Integer element) {
    eqn_->PolArray.push_back(element);
    eqn_->NPols = static_cast<Integer>(eqn_->PolArray.size());
    return *this;
  }
  EquationRec& Rec() { return *eqn_; }
  EquationRecHndl Get() { return eqn_.get(); }

 private:
  std::unique_ptr<EquationRec> eqn_;
};

// A main block made current for the test's lifetime, with the settings the
// evaluator reads set to known values.
class EvalTestModel {
 public:
  EvalTestModel() : block_(std::make_unique<BlockRec>()) {
    ClearErrorState();
    AbortFlag = false;
    MainBlock = CurrentBlock = block_.get();
    ActiveFormatInfo.DontEnhanceConvergence = false;
    ActiveUnitInfo.Trig = TrigType::Radians;
    ActiveUnitInfo.RDConv = 1;
    ActiveStopCriteria.ResidTol = 1E-6L;
    CalculatorExpression = false;
    NegativeErrorEquation = nullptr;
    EvalFunctionNo = 0;
  }
  ~EvalTestModel() {
    for (Integer slot : functions_) {
      delete FunctionTable[slot];
      FunctionTable[slot] = nullptr;
    }
    MainBlock = CurrentBlock = nullptr;
    CurrentEquation = nullptr;
    NegativeErrorEquation = nullptr;
    EvalFunctionNo = 0;
    ActiveUnitInfo = UnitInfoRec();
    ActiveFormatInfo.DontEnhanceConvergence = false;
    CalculatorExpression = false;
    ClearErrorState();
  }
  EvalTestModel(const EvalTestModel&) = delete;
  EvalTestModel& operator=(const EvalTestModel&) = delete;

  BlockRec& Block() { return *block_; }

  // A new variable of the main block; returns its number.
  Integer Var(const std::string& name, Extended value) {
    Integer n = ++block_->NVars;
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(name);
    v->Value = value;
    v->InUse = 1;
    block_->Variable[static_cast<std::size_t>(n)] = v;
    return n;
  }
  void SetVar(Integer n, Extended value) { block_->Variable[static_cast<std::size_t>(n)]->Value = value; }

  // A user routine in FunctionTable slot `slot` whose local variables (number
  // 0 the result, then the others) have the given names, all unassigned.
  FunctionRec& Function(Integer slot, const std::string& name, const std::vector<std::string>& locals,
                        Integer nOuts = 0) {
    auto* f = new FunctionRec;
    f->Name = name;
    f->UCName = name;
    f->NOuts = nOuts;
    ParRecHndl* tail = &f->FirstParHndl;
    Integer k = 0;
    for (const std::string& local : locals) {
      auto* p = new ParRec;
      p->Name = local;
      p->UCName = local;
      p->ParVarNo = k++;
      p->inFuncNo = slot;
      *tail = p;
      tail = &p->next;
      f->ParVarArrayHndl.push_back(p);
    }
    f->NParVars = k;
    FunctionTable[slot] = f;
    functions_.push_back(slot);
    return *f;
  }
  static ParRec& Local(Integer slot, Integer k) {
    return *FunctionTable[slot]->ParVarArrayHndl[static_cast<std::size_t>(k)];
  }

 private:
  std::unique_ptr<BlockRec> block_;
  std::vector<Integer> functions_;
};
