#include "core/Globals.h"

#include <unordered_set>

#include "core/AddressSanitizer.h"
#include "core/LinkedList.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "platform/Process.h"

std::vector<BlockRec*> BlockList;
BlockRec* MainBlock = nullptr;
BlockRec* CurrentBlock = nullptr;

EquationRecHndl CurrentEqnHndl = nullptr;
Integer CurrentFunctionNo = 0;
FunctionRecHndl FunctionTable[MaxFunctions + 1] = {};
Integer NFunctions = 0;
TGForm* WindowTable[MaxWindowNo + 1] = {};
std::unique_ptr<std::deque<TracebackRec>> WarningList;

namespace {
// The list owns its blocks to the end of the process: the engine may run
// without a window, so no window's end can take them. Defined after the list
// and the call trace, so it goes before them; the list is emptied first, so
// that freeing a block finds no slot to clear.
struct BlockListOwner {
  ~BlockListOwner() {
    std::vector<BlockRec*> blocks;
    blocks.swap(BlockList);
    MainBlock = CurrentBlock = nullptr;
    for (BlockRec* block : blocks) delete block;
  }
} blockListOwner;
}  // namespace

Integer MaxVars = MaxVarsLimit;

const char* IFBlockWord(SmallInt code) {
  static const char* const kWords[] = {"Single", "Const",    "Diagram", "MinMax",
                                       "Macro",  "VarInfo",  "Table",   "Input",
                                       "Common", "Integral", "Import"};
  if (code > IFBlockSingle || code < IFBlockImport) return nullptr;
  return kWords[IFBlockSingle - code];
}

namespace {

void FreePropertyObjectChain(PropertyObject*& p) {
  while (p) {
    PropertyObject* next = p->NextObject;
    p->Done();
    p = next;
  }
}

}  // namespace

LoopEqnRec::~LoopEqnRec() {
  if (LoopEqnHndl) {
    LoopEqnHndl->NextEqn = nullptr;
    delete LoopEqnHndl;
    LoopEqnHndl = nullptr;
  }
  FreeLinkedList(LoopIndexInfo);
}

long LiveEquationRecords = 0;
long LiveBlockRecords = 0;

EquationRec::EquationRec() { ++LiveEquationRecords; }

EquationRec::~EquationRec() {
  --LiveEquationRecords;
  ForgetFreedEquation(this);
  delete extras_;
  extras_ = nullptr;
  FreeLinkedList(FirstFuncRefHndl);
  FreePropertyObjectChain(FirstPropFunc);
  FreeLinkedList(FirstIntegral);
}

const EquationExtrasRec EquationRec::NoEquationExtras{};
const VariableExtrasRec VariableRec::NoVariableExtras{};

namespace {

// Freed extras records of one thread, each holding the next.
struct KeptExtras {
  void* First = nullptr;
  std::size_t Count = 0;
  KeptExtras() = default;
  KeptExtras(const KeptExtras&) = delete;
  KeptExtras& operator=(const KeptExtras&) = delete;
  ~KeptExtras();
  void Release() noexcept {
    while (First != nullptr) {
      void* next = *static_cast<void**>(First);
      ::operator delete(First);
      First = next;
    }
    Count = 0;
  }
};
thread_local KeptExtras keptExtras;
// Records freed after the thread's list is gone (at the program's end) go
// straight back.
thread_local bool keptExtrasGone = false;
KeptExtras::~KeptExtras() {
  keptExtrasGone = true;
  Release();
}
// A model of this many listed variables keeps them all.
constexpr std::size_t MostKeptExtras = std::size_t{1} << 17;

void GiveBackKeptExtras() { keptExtras.Release(); }
// The idle trim gives back what the GUI thread keeps.
[[maybe_unused]] const bool KeptExtrasTrimmed = (AddTrimTask(&GiveBackKeptExtras), true);

// Under the address sanitizer every record is its own block, so that a use
// after its free is still seen.
constexpr bool KeepFreedExtras = !AddressSanitizerBuild;

}  // namespace

void* VariableExtrasRec::operator new(std::size_t size) {
  if (KeepFreedExtras && size == sizeof(VariableExtrasRec) && !keptExtrasGone && keptExtras.First != nullptr) {
    void* p = keptExtras.First;
    keptExtras.First = *static_cast<void**>(p);
    --keptExtras.Count;
    return p;
  }
  return ::operator new(size);
}

void VariableExtrasRec::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (KeepFreedExtras && size == sizeof(VariableExtrasRec) && !keptExtrasGone && keptExtras.Count < MostKeptExtras) {
    *static_cast<void**>(p) = keptExtras.First;
    keptExtras.First = p;
    ++keptExtras.Count;
    return;
  }
  ::operator delete(p);
}

std::size_t KeptVariableExtras() { return keptExtras.Count; }

EquationExtrasRec& EquationRec::EditExtras() {
  if (extras_ == nullptr) extras_ = new EquationExtrasRec;
  return *extras_;
}

EquationExtrasRec::~EquationExtrasRec() {
  delete TestHndl;
  TestHndl = nullptr;
  delete LoopEqnInfo;
  LoopEqnInfo = nullptr;
  FreeLinkedList(FirstNArgFuncRefHndl);
  FreeLinkedList(FirstSumProdInfo);
}

BlockRec::BlockRec() {
  ++LiveBlockRecords;
  for (auto& v : CopyBInsOuts) v = NotSetValue;
  Variable.assign(VariableArrayCapacity + 1, nullptr);
  VarNameHashHndl.assign(HashArrayCapacity, 0);
  AlphaVar.assign(VarRefNoArrayCapacity, 0);
  VarRefNo.assign(VarRefNoArrayCapacity, 0);
}

BlockRec::~BlockRec() {
  --LiveBlockRecords;
  ForgetFreedBlock(this);
  for (VariableHndl& v : Variable) {
    delete v;
    v = nullptr;
  }
  FreeLinkedList(FirstEqnHndl, &EquationRec::NextEqn);
  LastEqnHndl = nullptr;
  FreeLinkedList(ModuleFuncStack);
  FreeSparseNodes(*this);
}

void AllocateSolverArrays(BlockRec& block) {
  block.RowHead.assign(SparseMatrixVectorCapacity + 1, nullptr);
  block.ColHead.assign(SparseMatrixVectorCapacity + 1, nullptr);
  block.LSWR.assign(BooleanArrayCapacity + 1, false);
  block.StartElem.assign(IntArrayCapacity, 0);
}

void (*ReleaseSparseNodeHook)(SparseMatrixPointerType node) = nullptr;

void FreeSparseNodes(BlockRec& block) {
  for (SparseMatrixPointerType& head : block.RowHead) {
    if (!ReleaseSparseNodeHook) {
      FreeLinkedList(head, &SparseMatrixRecordType::RowNext);
      continue;
    }
    while (head) {
      SparseMatrixPointerType next = head->RowNext;
      ReleaseSparseNodeHook(head);
      head = next;
    }
  }
  for (SparseMatrixPointerType& head : block.ColHead) head = nullptr;
}

void RejoinElseStatements(EquationRecHndl first) {
  std::unordered_set<EquationRecHndl> chained;
  for (EquationRecHndl e = first; e && chained.insert(e).second; e = e->NextEqn) {}
  for (EquationRecHndl e = first; e; e = e->NextEqn) {
    TestInfoRecHndl t = e->Extras().TestHndl;
    if (!t || !t->ThenEqnHndl || !t->ElseEqnHndl || chained.count(t->ElseEqnHndl)) continue;
    if (!chained.count(t->ThenEqnHndl)) continue;
    EquationRecHndl orphan = t->ElseEqnHndl;
    orphan->NextEqn = t->ThenEqnHndl->NextEqn;
    t->ThenEqnHndl->NextEqn = orphan;
    chained.insert(orphan);
  }
}

FunctionRec::~FunctionRec() {
  RejoinElseStatements(FirstEqnHndl);
  FreeLinkedList(FirstEqnHndl, &EquationRec::NextEqn);
  FreeLinkedList(FirstParHndl);
  for (ParRecHndl& list : ParLists) FreeLinkedList(list);
  FreeLinkedList(CallRefHndl);
}
