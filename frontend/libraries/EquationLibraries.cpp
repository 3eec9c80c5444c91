// Equation libraries (.LIB): model documents whose definitions are compiled
// into the function table and the block list and marked as library items.
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/FileNames.h"

std::vector<std::string> LibraryFilesLoaded;
std::string LibraryFileBeingLoaded;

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

// The host of a library's read: the document's windows are the model's and
// stay as they are (the Equations window is neither hidden nor shown).
class LibraryReadHost : public TDocumentHost {
 public:
  explicit LibraryReadHost(TDocumentHost& outer) : outer_(outer) {}
  Integer EditorCharacterLimit() override { return outer_.EditorCharacterLimit(); }
  void SetBusyCursor(Boolean busy) override { outer_.SetBusyCursor(busy); }
  Integer WarningLineCount() override { return outer_.WarningLineCount(); }

 private:
  TDocumentHost& outer_;
};

// A library is read and compiled apart from the model's own text: its text
// goes to an editor of its own, never into the Equations window, and the
// document (its text, name, saved or unsaved state and the reader's state)
// is the model's again afterwards, whatever the read or compile did.
class ModelTextHold {
 public:
  explicit ModelTextHold(const std::string& libraryName)
      : editor_(EquationEditor()),
        text_(EquationsText),
        textLen_(EquationsTextLen),
        unchanged_(DocumentUnchanged),
        fileName_(DocumentFileName),
        documentName_(DocumentName),
        version_(DocumentVersion),
        headerValid_(DocumentHeaderValid),
        separator_(DocumentDecimalSeparator),
        keptModel_(LastReadKeptModel),
        comments_(VariableComments),
        loading_(LibraryFileBeingLoaded),
        outerHost_(DocumentHost()),
        host_(outerHost_) {
    SetEquationEditor(&own_);
    SetDocumentHost(&host_);
    LibraryFileBeingLoaded = libraryName;
  }
  ~ModelTextHold() {
    SetDocumentHost(&outerHost_);
    SetEquationEditor(editor_);
    EquationsText = text_;
    EquationsTextLen = textLen_;
    DocumentUnchanged = unchanged_;
    DocumentFileName = fileName_;
    DocumentName = documentName_;
    DocumentVersion = version_;
    DocumentHeaderValid = headerValid_;
    DocumentDecimalSeparator = separator_;
    LastReadKeptModel = keptModel_;
    VariableComments = comments_;
    LibraryFileBeingLoaded = loading_;
  }
  ModelTextHold(const ModelTextHold&) = delete;
  ModelTextHold& operator=(const ModelTextHold&) = delete;

 private:
  TEquationEditorText* editor_;
  TMemoryEditorText own_;
  std::string text_;
  Integer textLen_;
  Boolean unchanged_;
  std::string fileName_;
  ShortString<30> documentName_;
  Extended version_;
  Boolean headerValid_;
  char separator_;
  Boolean keptModel_;
  TextLineList comments_;  // the model's variable comments, which a read resets
  std::string loading_;
  TDocumentHost& outerHost_;
  LibraryReadHost host_;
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
  {
    ModelTextHold hold(fullName);
    // The reader takes the program's name of the file, not its native spelling.
    if (!ReadModelDocument(false, fullName)) return;
    TCompileEnvironment& outer = CompileEnv();
    LibraryCompileEnvironment quiet(outer);
    SetCompileEnvironment(&quiet);
    // No summary of the library's text: it is not the model, and a summary
    // would stand as the load's error where a person cannot be shown it.
    CompileModel(false, false);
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
    // The entries this load defined: made while a library loads and not yet
    // given to a library (an entry's address may be one a reload freed).
    if (f == nullptr || !f->isExternal || !f->LibraryFile.empty() || !f->HelpFile.empty()) continue;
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

void LoadLibraryForModel(const std::string& path, Boolean dontAsk) {
  const std::string folder = CurrentFolderNative();
  LoadLibraryFile(path, dontAsk);
  SetCurrentFolderNative(folder);
  LibraryLoading = false;
  // The library compiled in the model's place: what was compiled is no
  // longer the model, and its own functions are compiled with it again.
  ClearCompiledModel(1);
  DisposeFunctionTable();
}
