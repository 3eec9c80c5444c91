/*
 * Keeps the loaded routines in two singly linked lists, finds records by position or load number,
 * and unlinks and frees them. A procedure is found by its place, so removing one shifts the
 * numbers of those behind it, whereas a function keeps its RoutineNo. Freeing a record closes its
 * library only when OwnsLibrary is set.
 */
#include "core/ExternalRoutines.h"

#include "platform/DynamicLibrary.h"
#include "platform/FileNames.h"

ExternalFunctionRec* ExternalFunctionList = nullptr;
Integer ExternalFunctionCount = 0;
ExternalProcedureRec* ExternalProcedureList = nullptr;
Integer ExternalProcedureCount = 0;

ExternalProcedureRec* ExternalProcedureAt(Integer procNo) {
  if (procNo < 1) return nullptr;
  ExternalProcedureRec* r = ExternalProcedureList;
  // A number past the end runs off the list and leaves r null.
  for (Integer i = 1; r != nullptr && i < procNo; ++i) r = r->Next;
  return r;
}

std::string ExternalProcedureNameAt(Integer procNo) {
  const ExternalProcedureRec* r = ExternalProcedureAt(procNo);
  return r != nullptr ? r->Name.str() : std::string();
}

std::string ExternalFunctionNameOf(Integer routineNo) {
  for (const ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next)
    if (r->RoutineNo == routineNo) return r->Name.str();
  return {};
}

void DiscardExternalRoutines() {
  while (ExternalFunctionList != nullptr) {
    ExternalFunctionRec* r = ExternalFunctionList;
    // The head moves on first, because r->Next cannot be read after the delete.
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

namespace {

template <class Rec>
Boolean DiscardFromList(Rec*& list, const std::string& path) {
  Boolean found = false;
  // link addresses the pointer that leads to the current record, either the head or a Next field,
  // so removing the first record needs no special case. After a removal link stays put, as it
  // already leads to the following record.
  for (Rec** link = &list; *link != nullptr;) {
    Rec* r = *link;
    if (!SameTextNoCase(std::string(r->FilePath.view()), path)) {
      link = &r->Next;
      continue;
    }
    *link = r->Next;
    if (r->OwnsLibrary) CloseSharedObject(r->LibHandle);
    delete r;
    found = true;
  }
  return found;
}

}  // namespace

Boolean DiscardExternalRoutinesOf(const std::string& path, Boolean procedures) {
  return procedures ? DiscardFromList(ExternalProcedureList, path) : DiscardFromList(ExternalFunctionList, path);
}
