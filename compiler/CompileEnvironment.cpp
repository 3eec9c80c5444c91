#include "compiler/CompileEnvironment.h"

#include <ctime>

#include "compiler/CompilerState.h"
#include "core/Globals.h"
#include "core/Messages.h"

namespace {
TCompileEnvironment defaultEnvironment;
TCompileEnvironment* installedEnvironment = nullptr;

std::string FormatNow(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}
}  // namespace

TCompileEnvironment& CompileEnv() {
  return installedEnvironment ? *installedEnvironment : defaultEnvironment;
}

void SetCompileEnvironment(TCompileEnvironment* env) { installedEnvironment = env; }

void TCompileEnvironment::AddWarning(const std::string& text) {
  Warnings.push_back(text.substr(0, 255));
}

void TCompileEnvironment::ReportError(Integer id, Integer start, Integer stop, Integer lineNo) {
  ReportedErrors.push_back({id, start, stop, lineNo});
  if (id == 58) return;  // a quiet stop after the user's answer
  ShowAlert(GetMessageText(id), 0, false);
}

Integer TCompileEnvironment::FindUserConstant(std::string_view) { return -1; }

Extended TCompileEnvironment::ConstantValue(Integer, std::string& unitText) {
  unitText.clear();
  return NotSetValue;
}

Extended TCompileEnvironment::FindConstant(std::string_view, std::string& unitText) {
  unitText.clear();
  SecondPassRequested = true;
  return NotSetValue;
}

Boolean TCompileEnvironment::ParametricTableExists() { return false; }

Boolean TCompileEnvironment::ParametricCell(Integer, Integer, Extended& value) {
  value = NotSetValue;
  return false;
}

std::string TCompileEnvironment::DocumentFileName() { return std::string(); }

Boolean TCompileEnvironment::DistributableProgram() { return false; }

std::string TCompileEnvironment::DateText() { return FormatNow("%x"); }

std::string TCompileEnvironment::TimeText() { return FormatNow("%X"); }
