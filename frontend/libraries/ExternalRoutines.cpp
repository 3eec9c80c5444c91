/*
 * Keeps the heads and load counters of the two lists of external routines. Discarding them closes
 * a shared object through the one record that owns it, deletes every record and restarts the
 * numbering, so the next load gets number 1.
 */
#include "frontend/libraries/ExternalRoutines.h"

#include "platform/DynamicLibrary.h"

ExternalFunctionRec* ExternalFunctionList = nullptr;
Integer ExternalFunctionCount = 0;
ExternalProcedureRec* ExternalProcedureList = nullptr;
Integer ExternalProcedureCount = 0;

void DiscardExternalRoutines() {
  while (ExternalFunctionList != nullptr) {
    ExternalFunctionRec* r = ExternalFunctionList;
    ExternalFunctionList = r->Next;
    if (r->OwnsLibrary) CloseSharedObject(r->LibHandle);
    delete r;
  }
  while (ExternalProcedureList != nullptr) {
    ExternalProcedureRec* r = ExternalProcedureList;
    ExternalProcedureList = r->Next;
    if (r->OwnsLibrary) CloseSharedObject(r->LibHandle);
    delete r;
  }
  ExternalFunctionCount = 0;
  ExternalProcedureCount = 0;
}
