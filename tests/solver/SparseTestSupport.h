// A main block made by hand for the blocking and sparse LU tests: variables,
// equations that only list the variables they use, and entries placed
// directly into the row and column lists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "solver/Blocking.h"
#include "solver/SolverState.h"
#include "solver/SparseLU.h"
#include "solver/SparseWork.h"

class SparseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    AbortFlag = false;
    ResetSolverState();
    ActiveStopCriteria = StopCriteriaRec();
    savedList_ = BlockList;
    savedMain_ = MainBlock;
    savedCurrent_ = CurrentBlock;
    block_ = std::make_unique<BlockRec>();
    tail_ = nullptr;
    AllocateSolverArrays(*block_);
    block_->Name = "Main";
    BlockList = {block_.get()};
    MainBlock = CurrentBlock = block_.get();
  }

  void TearDown() override {
    BlockList = savedList_;
    MainBlock = savedMain_;
    CurrentBlock = savedCurrent_;
    block_.reset();
    ClearSparseNodePool();
    ResetSolverState();
    ClearErrorState();
    AbortFlag = false;
  }

  BlockRec& B() { return *block_; }

  Integer AddVar(const std::string& name) {
    Integer n = ++block_->NVars;
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(name);
    v->Value = 1;
    block_->Variable[n] = v;
    return n;
  }
  VariableRec& Var(Integer n) { return *block_->Variable[n]; }

  // An equation whose code pushes each listed variable (then ends with "=").
  EquationRecHndl AddEqn(const std::vector<Integer>& vars) {
    BigInt code;
    for (Integer v : vars) {
      code.push_back(CodeVariable);
      code.push_back(v);
    }
    code.push_back(OpEquals);
    return AddCode(code);
  }
  EquationRecHndl AddCode(const BigInt& code) {
    auto* e = new EquationRec;
    e->PolArray = code;
    e->NPols = static_cast<Integer>(code.size());
    if (tail_) tail_->NextEqn = e;
    else block_->FirstEqnHndl = e;
    tail_ = e;
    return e;
  }

  // The listed variables become the unknowns, columns in list order; NEqns
  // counts the equations not skipped.
  void SetUnknowns(const std::vector<Integer>& vars) {
    block_->NVarRefNo = static_cast<SmallInt>(vars.size());
    for (std::size_t k = 0; k < vars.size(); ++k) {
      block_->VarRefNo[k + 1] = static_cast<SmallInt>(vars[k]);
      Var(vars[k]).InUse = static_cast<SmallInt>(k + 1);
    }
    SmallInt n = 0;
    for (EquationRecHndl e = block_->FirstEqnHndl; e; e = e->NextEqn)
      if (!e->Skip) ++n;
    block_->NEqns = n;
  }

  // Entries of one row, in list order.
  std::vector<SparseMatrixPointerType> Row(Integer r) {
    std::vector<SparseMatrixPointerType> out;
    for (SparseMatrixPointerType e = block_->RowHead[r]; e; e = e->RowNext) out.push_back(e);
    return out;
  }
  std::vector<SparseMatrixPointerType> Column(Integer c) {
    std::vector<SparseMatrixPointerType> out;
    for (SparseMatrixPointerType e = block_->ColHead[c]; e; e = e->ColNext) out.push_back(e);
    return out;
  }

  // Row and column lists of positions first..last hold the same entries,
  // each numbered by the list it is in.
  void ExpectListsConsistent(Integer first, Integer last) {
    std::size_t inRows = 0, inCols = 0;
    for (Integer r = first; r <= last; ++r)
      for (SparseMatrixPointerType e : Row(r)) {
        EXPECT_EQ(e->Row, r);
        ++inRows;
      }
    for (Integer c = first; c <= last; ++c)
      for (SparseMatrixPointerType e : Column(c)) {
        EXPECT_EQ(e->Col, c);
        EXPECT_GE(e->Row, first);
        EXPECT_LE(e->Row, last);
        ++inCols;
      }
    EXPECT_EQ(inRows, inCols);
  }

 private:
  std::unique_ptr<BlockRec> block_;
  EquationRecHndl tail_ = nullptr;
  std::vector<BlockRec*> savedList_;
  BlockRec* savedMain_ = nullptr;
  BlockRec* savedCurrent_ = nullptr;
};
