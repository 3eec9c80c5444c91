/*
 * Answers the front end's window calls when no windows are there, and keeps the single pointer
 * that decides which host replies. The pointer is read at each access, so a newly installed host
 * serves the next call. The default methods work straight on the table stores and pass the
 * directive lists, with the current run number, to global functions.
 */
#include "frontend/FrontEndHost.h"

#include <chrono>
#include <thread>

#include "core/ErrorState.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"
#include "frontend/CompilePass.h"
#include "frontend/TableDirectives.h"
#include "tables/ArraysTables.h"
#include "tables/TableStore.h"
#include "tables/TraceTable.h"

namespace {
TFrontEndHost headlessHost;
TFrontEndHost* installedHost = nullptr;

}  // namespace

TFrontEndHost& FrontEndHost() { return installedHost ? *installedHost : headlessHost; }

// The pointer is only borrowed, so pass nullptr here before destroying an installed host.
void SetFrontEndHost(TFrontEndHost* host) { installedHost = host; }

void TFrontEndHost::SetArraysTableSize(Integer rows, Integer columns) {
  // An existing table keeps its own counts: they size its columns.
  if (TableStores[TableKindArrays]) return;
  TableRows[TableKindArrays] = rows;
  TableCols[TableKindArrays] = columns;
}

void TFrontEndHost::UpdateArraysTables(bool show) { ::UpdateArraysTables(); }

// The short sleep keeps a loop that waits for the next frame from spinning the processor.
void TFrontEndHost::ProcessAnimationMessages() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool TFrontEndHost::IntegralTableWindowExists() { return TableStores[TableKindIntegral] != nullptr; }

void TFrontEndHost::DoExportDirectives(const std::vector<std::string>& items) {
  ::DoExportDirectives(TableRunNo, items);
}

void TFrontEndHost::DoCopyToLookupDirectives(const std::vector<std::string>& items) {
  ::DoCopyToLookupDirectives(TableRunNo, items);
}

// Without the leading "::" the call would find this method again and recurse endlessly.
void TFrontEndHost::MakeTraceTable() {
  ::MakeTraceTable();
  DisposeTraceRecords();
}

void TFrontEndHost::DoSaveLookupDirectives(const std::vector<std::string>& items) {
  ::DoSaveLookupDirectives(TableRunNo, items, SaveLookupObjects);
}

Integer SummaryTableColumns(TFrontEndHost& host) {
  // With three data links this gives 3 during a table compile, but 0 for a plain solve.
  return CompilingForTable ? static_cast<Integer>(host.ParametricColumnVarNos().size()) : 0;
}

std::vector<Integer> TFrontEndHost::ParametricColumnVarNos() {
  std::vector<Integer> varNos;
  if (TTableStore* s = TableStores[TableKindParametric])
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next) varNos.push_back(l->VarNo);
  return varNos;
}

Integer TFrontEndHost::LookupSelectedTab() {
  TTableStore* s = TableStores[TableKindLookup];
  return s ? s->MultipleTableID : -1;
}

void TFrontEndHost::SelectLookupTab(Integer tab) {
  if (TTableStore* s = TableStores[TableKindLookup]) s->SelectTable(tab);
}

int TFrontEndHost::ShowMinMaxDialog() { return mrCancel; }
