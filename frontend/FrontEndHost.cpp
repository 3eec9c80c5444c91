#include "frontend/FrontEndHost.h"

#include "core/ErrorState.h"
#include "core/UiHost.h"
#include "tables/TableStore.h"

namespace {
TFrontEndHost headlessHost;
TFrontEndHost* installedHost = nullptr;

// Without the owning window a result cannot be produced: say so instead of
// reporting success.
void NotAvailable(const char* what) {
  ErrorText = what;
  SetError(100);
}
}  // namespace

TFrontEndHost& FrontEndHost() { return installedHost ? *installedHost : headlessHost; }

void SetFrontEndHost(TFrontEndHost* host) { installedHost = host; }

bool TFrontEndHost::IntegralTableWindowExists() { return TableStores[TableKindIntegral] != nullptr; }

void TFrontEndHost::DoExportDirectives(const std::vector<std::string>& items) {
  if (!items.empty()) NotAvailable("The $EXPORT directive is not available.");
}

void TFrontEndHost::DoCopyToLookupDirectives(const std::vector<std::string>& items) {
  if (!items.empty()) NotAvailable("The $COPYTOLOOKUP directive is not available.");
}

void TFrontEndHost::DoSaveLookupDirectives(const std::vector<std::string>& items) {
  if (!items.empty()) NotAvailable("The $SAVELOOKUP directive is not available.");
}

bool TFrontEndHost::CheckDegreesOfFreedom() {
  NotAvailable("Min/Max is not available.");
  return false;
}

int TFrontEndHost::ShowMinMaxDialog() { return mrCancel; }

void TFrontEndHost::RunMinMax() { NotAvailable("Min/Max is not available."); }
