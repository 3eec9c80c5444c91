// Equation libraries (.LIB): model documents whose definitions are compiled
// into the function table and the block list and marked as library items.
#include <set>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/FileNames.h"

std::vector<std::string> LibraryFilesLoaded;

namespace {

bool LoadedAlready(const std::string& fullName) {
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k] != nullptr && SameTextNoCase(FunctionTable[k]->LibraryFile, fullName)) return true;
  for (std::size_t k = 1; k < BlockList.size(); ++k)
    if (BlockList[k] != nullptr && SameTextNoCase(BlockList[k]->inFileName.view(), fullName)) return true;
  return false;
}

std::string HelpFileOf(const std::string& fullName) {
  for (const char* ext : {".CHM", ".HTM", ".PDF", ".HLP"}) {
    std::string found;
    if (FindFile(ChangeFileExt(fullName, ext), found, {}, FileKind::File)) return found;
  }
  return std::string();
}

// The environment of a library's compile: the library's errors are the
// caller's to report (at the $INCLUDE line, or by the start-up scan), never
// at positions of a text the user does not see.
class LibraryCompileEnvironment : public TCompileEnvironment {
 public:
  explicit LibraryCompileEnvironment(TCompileEnvironment& outer) : outer_(outer) {}
  Boolean KeepsWarnings() override { return outer_.KeepsWarnings(); }
  void AddWarning(const std::string& text) override { outer_.AddWarning(text); }
  void ReportError(Integer id, Integer start, Integer stop, Integer lineNo) override {}
  Integer FindUserConstant(std::string_view ucName) override { return outer_.FindUserConstant(ucName); }
  Extended ConstantValue(Integer k, std::string& unitText) override { return outer_.ConstantValue(k, unitText); }
  Extended FindConstant(std::string_view name, std::string& unitText) override {
    return outer_.FindConstant(name, unitText);
  }
  Boolean ParametricTableExists() override { return outer_.ParametricTableExists(); }
  Boolean ParametricCell(Integer varNo, Integer row, Extended& value) override {
    return outer_.ParametricCell(varNo, row, value);
  }
  std::string DocumentFileName() override { return outer_.DocumentFileName(); }
  Boolean DistributableProgram() override { return outer_.DistributableProgram(); }
  std::string DateText() override { return outer_.DateText(); }
  std::string TimeText() override { return outer_.TimeText(); }

 private:
  TCompileEnvironment& outer_;
};

}  // namespace

void LoadEquationLibrary(const std::string& nativePath, Boolean dontAsk) {
  const std::string fullName = NameFromNative(nativePath);
  const std::string help = HelpFileOf(nativePath);
  if (LoadedAlready(fullName)) {
    if (dontAsk) return;
    const std::string question =
        "Library file " + ExtractFileName(fullName) + " has been previously loaded.  Reload?";
    if (ShowAlert(question, 9, false) != mrYes) return;
  }
  const std::size_t blocksBefore = BlockList.size();
  // The entries this load defines are those not there before it: the model's
  // own functions compiled ahead of the $INCLUDE stay the model's.
  std::set<const FunctionRec*> before;
  for (Integer k = 1; k <= NFunctions; ++k) before.insert(FunctionTable[k]);
  if (!ReadModelDocument(false, nativePath)) return;
  {
    TCompileEnvironment& outer = CompileEnv();
    LibraryCompileEnvironment quiet(outer);
    SetCompileEnvironment(&quiet);
    CompileModel(true, false);
    SetCompileEnvironment(&outer);
  }
  // A library that did not compile is not recorded as loaded: the next pass
  // meets it, and its error, again.
  if (ErrorNo > 0) return;

  std::string line = fullName;
  if (!help.empty()) line += '\x01' + NameFromNative(help);
  bool listed = false;
  for (const std::string& l : LibraryFilesLoaded) listed = listed || l == line;
  if (!listed) LibraryFilesLoaded.push_back(line);
  for (Integer k = 1; k <= NFunctions; ++k) {
    FunctionRec* f = FunctionTable[k];
    if (f == nullptr || before.count(f) != 0 || !f->HelpFile.empty()) continue;
    f->isExternal = true;
    f->LibraryFile = fullName;
    f->HeaderPos = -1;
    f->EndPos = -1;
    f->HelpFile = help.empty() ? "$" : NameFromNative(help);
  }
  for (std::size_t k = 1; k < BlockList.size(); ++k) {
    BlockRec* b = BlockList[k];
    if (b == nullptr || (k < blocksBefore && !b->inFileName.view().empty())) continue;
    b->isExternal = true;
    b->StartPos = -1;
    b->EndPos = -1;
    b->inFileName = fullName.substr(0, 255);
    b->HelpFile = NameFromNative(help).substr(0, 255);
  }
}
