/*
 * Selects the environment the compiler talks to and supplies the base behaviour of its services.
 * CompileEnv returns the installed object, or a static default when none is set;
 * SetCompileEnvironment changes that choice and the warning detour together. A detoured warning
 * reaches the environment's AddWarning only if that environment keeps warnings. The base methods
 * read user constants and the Parametric table store directly.
 */
#include "compiler/CompileEnvironment.h"

#include <ctime>

#include "compiler/CompilerState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Warnings.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"

namespace {
// Headless: its warnings go to the warnings list like the program's.
class TDefaultCompileEnvironment : public TCompileEnvironment {
 public:
  Boolean KeepsWarnings() override { return false; }
};

TDefaultCompileEnvironment defaultEnvironment;
TCompileEnvironment* installedEnvironment = nullptr;

// The warnings detour while an environment is installed.
Boolean KeptByInstalledEnvironment(const std::string& text) {
  TCompileEnvironment& env = CompileEnv();
  // False reports the line as not taken, which leaves it to the ordinary warnings list.
  if (!env.KeepsWarnings()) return false;
  env.AddWarning(text);
  return true;
}

std::string FormatNow(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  // strftime returns 0 when the text and its terminator do not fit in the 64 bytes; building the
  // string from n then gives an empty text instead of undefined buffer contents.
  size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

// The unit check reads constants through the installed environment.
const bool ConstantSourceInstalled = [] {
  // The environment is looked up on every call, so one installed later is used without setting
  // this source again.
  ConstantValueSource = [](Integer k, std::string& units) { return CompileEnv().ConstantValue(k, units); };
  return true;
}();

}  // namespace

TCompileEnvironment& CompileEnv() {
  return installedEnvironment ? *installedEnvironment : defaultEnvironment;
}

void SetCompileEnvironment(TCompileEnvironment* env) {
  installedEnvironment = env;
  SetWarningDetour(env ? &KeptByInstalledEnvironment : nullptr);
}

void (*WarningSink)(const std::string& text) = nullptr;

void TCompileEnvironment::AddWarning(const std::string& text) {
  if (WarningSink) {
    WarningSink(text);
    return;
  }
  Warnings.push_back(text);
}

std::string ReportAlertPrefix;

void TCompileEnvironment::ReportError(Integer id, Integer start, Integer stop, Integer lineNo) {
  std::string prefix;
  // The swap empties the global before anything else happens, so a prefix serves one report only,
  // even for id 58, which returns before the alert.
  prefix.swap(ReportAlertPrefix);
  ReportedErrors.push_back({id, start, stop, lineNo, prefix});
  if (id == 58) return;  // a quiet stop after the user's answer
  ShowAlert(prefix + GetMessageText(id), 0, false);
}

Integer TCompileEnvironment::FindUserConstant(std::string_view ucName) {
  return FindConstantIndex(ucName);
}

Extended TCompileEnvironment::ConstantValue(Integer k, std::string& unitText) {
  return ConstantValueAt(k, unitText);
}

Extended TCompileEnvironment::FindConstant(std::string_view name, std::string& unitText) {
  if (FindConstantIndex(name) < 0) SecondPassRequested = true;
  // The leading :: is needed: without it the name would resolve to this method, which would call
  // itself.
  return ::FindConstant(name, unitText);
}

Boolean TCompileEnvironment::ParametricTableExists() { return TableStores[TableKindParametric] != nullptr; }

Boolean TCompileEnvironment::ParametricCell(Integer varNo, Integer row, Extended& value) {
  value = NotSetValue;
  const TTableStore* p = TableStores[TableKindParametric];
  for (const TDataLink* l = p ? p->FirstDataLink : nullptr; l; l = l->Next) {
    if (l->VarNo != varNo) continue;
    // Rows count from 1: with 10 values, row 10 reads index 9, while rows 0 and 11 return false
    // with value still NotSetValue. The first link for varNo decides; later ones are not searched.
    if (row < 1 || static_cast<std::size_t>(row) > l->Data.size()) return false;
    value = l->Data[row - 1];
    return l->TableConst[row - 1] != 0;
  }
  return false;
}

std::string TCompileEnvironment::DocumentFileName() { return std::string(); }

Boolean TCompileEnvironment::DistributableProgram() { return false; }

std::string TCompileEnvironment::DateText() { return FormatNow("%x"); }

std::string TCompileEnvironment::TimeText() { return FormatNow("%X"); }
