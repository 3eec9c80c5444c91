/*
 * Runs the model text held in the ZZMODEL environment variable through RunModel and prints the
 * outcome, then the equation records reached afterwards through BlockList and FunctionTable. It
 * asserts nothing, so its output is its only report, and without the variable it returns before
 * any model is run.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "core/Globals.h"
#include "core/StringPool.h"
#include "core/PropertyObject.h"
#include "fuzz/FuzzCore.h"
namespace fuzz { Result RunModel(const std::string& text); }
TEST(ZZDebug, Dump) {
  fuzz::PrepareProcess();
  const char* env = getenv("ZZMODEL");
  if (!env) return;
  std::string t = env;
  // Model lines are separated by carriage returns, so "a=1|b=2" reaches RunModel as two lines; a
  // literal '|' cannot be passed.
  for (char& c : t) if (c == '|') c = '\r';
  auto r = fuzz::RunModel(t);
  printf("result %d %s\n", (int)r.What, r.Note.c_str());
  std::vector<EquationRec*> firsts;
  for (BlockRec* b : BlockList) if (b) firsts.push_back(b->FirstEqnHndl);
  // Entries are read from 1 up to and including NFunctions. A null first equation may be pushed;
  // the walk below then prints nothing for it.
  for (int f = 1; f <= NFunctions; ++f) if (FunctionTable[f]) firsts.push_back(FunctionTable[f]->FirstEqnHndl);
  for (EquationRec* first : firsts) {
    for (EquationRec* e = first; e; e = e->NextEqn) {
      printf("EQN [%s] pols:", e->PEqn.c_str());
      for (int i = 0; i < e->NPols; ++i) printf(" %d", (int)e->PolArray[i]);
      printf("\n  cons:");
      for (auto c : e->ConArray) printf(" %Lg", (long double)c);
      printf("\n  strs:");
      for (auto s : e->StrArray) printf(" '%s'", PooledString(s).c_str());
      for (auto* p = e->FirstPropFunc; p; p = p->NextObject) printf("\n  prop code %d sub %d nind %d vt %d %d", (int)p->CodeCharNo, (int)p->SubstanceNo, (int)p->NIndVar, (int)p->VarType[1], (int)p->VarType[2]);
      for (auto* s = e->FirstSumProdInfo; s; s = s->next) printf("\n  sum term[%s] %s..%s idx %s", s->Term.str().c_str(), s->FirstS.str().c_str(), s->LastS.str().c_str(), s->Index.str().c_str());
      for (auto* f = e->FirstFuncRefHndl; f; f = f->next) printf("\n  ref %s nins %d nouts %d nargs %d nact %d", f->FuncName.str().c_str(), (int)f->NIns, (int)f->NOuts, (int)f->NArgs, (int)f->NActualArgs);
      for (auto* f = e->FirstNArgFuncRefHndl; f; f = f->next) { printf("\n  nref %s nargs %d:", f->FuncName.str().c_str(), (int)f->NArgs); for (int i=0;i<f->NArgs;i++) printf(" %d", (int)f->ArgArray[i]); }
      printf("\n");
    }
  }
}
