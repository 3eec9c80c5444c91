#include "core/Globals.h"

#include "core/PropertyObject.h"

std::vector<BlockRec*> BlockList;
BlockRec* MainBlock = nullptr;
BlockRec* CurrentBlock = nullptr;
EquationRecHndl CurrentEqnHndl = nullptr;
FunctionRecHndl FunctionTable[MaxFunctions + 1] = {};
Integer NFunctions = 0;
TGForm* WindowTable[MaxWindowNo + 1] = {};
std::unique_ptr<std::deque<TracebackRec>> WarningList;
Integer MaxVars = MaxVarsLimit;

const char* IFBlockWord(SmallInt code) {
  static const char* const kWords[] = {"Single", "Const",    "Diagram", "MinMax",
                                       "Macro",  "VarInfo",  "Table",   "Input",
                                       "Common", "Integral", "Import"};
  if (code > IFBlockSingle || code < IFBlockImport) return nullptr;
  return kWords[IFBlockSingle - code];
}

namespace {

void FreeFunctionRefChain(FunctionRefHndl& h) {
  while (h) {
    FunctionRefHndl next = h->next;
    delete h;
    h = next;
  }
}

void FreeSumProdChain(SumProdInfoRecHndl& h) {
  while (h) {
    SumProdInfoRecHndl next = h->next;
    delete h;
    h = next;
  }
}

void FreeIntegralChain(IntegralRecPtr& h) {
  while (h) {
    IntegralRecPtr next = h->next;
    delete h;
    h = next;
  }
}

void FreeLoopIndexChain(LoopIndexRecHndl& h) {
  while (h) {
    LoopIndexRecHndl next = h->next;
    delete h;
    h = next;
  }
}

void FreePropertyObjectChain(PropertyObject*& p) {
  while (p) {
    PropertyObject* next = p->NextObject;
    p->Done();
    p = next;
  }
}

void FreeEquationChain(EquationRecHndl& h) {
  while (h) {
    EquationRecHndl next = h->NextEqn;
    delete h;
    h = next;
  }
}

void FreeParChain(ParRecHndl& h) {
  while (h) {
    ParRecHndl next = h->next;
    delete h;
    h = next;
  }
}

}  // namespace

LoopEqnRec::~LoopEqnRec() {
  if (LoopEqnHndl) {
    LoopEqnHndl->NextEqn = nullptr;
    delete LoopEqnHndl;
    LoopEqnHndl = nullptr;
  }
  FreeLoopIndexChain(LoopIndexInfo);
}

EquationRec::~EquationRec() {
  delete TestHndl;
  TestHndl = nullptr;
  delete LoopEqnInfo;
  LoopEqnInfo = nullptr;
  FreeFunctionRefChain(FirstNArgFuncRefHndl);
  FreeFunctionRefChain(FirstFuncRefHndl);
  FreePropertyObjectChain(FirstPropFunc);
  FreeIntegralChain(FirstIntegral);
  FreeSumProdChain(FirstSumProdInfo);
}

BlockRec::BlockRec() {
  for (auto& v : CopyBInsOuts) v = NotSetValue;
  Variable.assign(VariableArrayCapacity + 1, nullptr);
  VarNameHashHndl.assign(HashArrayCapacity, 0);
  AlphaVar.assign(VarRefNoArrayCapacity, 0);
  VarRefNo.assign(VarRefNoArrayCapacity, 0);
}

BlockRec::~BlockRec() {
  for (VariableHndl& v : Variable) {
    delete v;
    v = nullptr;
  }
  FreeEquationChain(FirstEqnHndl);
  LastEqnHndl = nullptr;
  FreeFunctionRefChain(ModuleFuncStack);
  FreeSparseNodes(*this);
}

void AllocateSolverArrays(BlockRec& block) {
  block.RowHead.assign(SparseMatrixVectorCapacity + 1, nullptr);
  block.ColHead.assign(SparseMatrixVectorCapacity + 1, nullptr);
  block.LSWR.assign(BooleanArrayCapacity + 1, false);
  block.StartElem.assign(IntArrayCapacity, 0);
}

void FreeSparseNodes(BlockRec& block) {
  for (SparseMatrixPointerType& head : block.RowHead) {
    SparseMatrixPointerType p = head;
    while (p) {
      SparseMatrixPointerType next = p->RowNext;
      delete p;
      p = next;
    }
    head = nullptr;
  }
  for (SparseMatrixPointerType& head : block.ColHead) head = nullptr;
}

FunctionRec::~FunctionRec() {
  FreeEquationChain(FirstEqnHndl);
  FreeParChain(FirstParHndl);
  for (ParRecHndl& list : ParLists) FreeParChain(list);
  FreeFunctionRefChain(CallRefHndl);
}
