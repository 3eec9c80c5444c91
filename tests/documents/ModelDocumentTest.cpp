#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "compiler/CompilerState.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "documents/CompressedDocument.h"
#include "documents/DocumentReset.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "support/FileSizeLimit.h"
#include "tables/TableStore.h"
#include "support/RecordingUi.h"
#include "support/ReplacingWriteFault.h"

namespace {

using namespace std::string_literals;

// Equal byte strings; otherwise the first offset where they differ (not the bytes).
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                       << i;
}

std::string HeaderBytes() {
  BinaryWriter w;
  WriteDocumentHeader(w);
  return w.AsString();
}

std::vector<Byte> ComposeBinary() {
  BinaryWriter w;
  EXPECT_TRUE(ComposeModelDocument(w, DocumentKind::Binary));
  return w.Bytes();
}

class ModelDocumentTest : public DocumentTest {};

TEST_F(ModelDocumentTest, HeaderOfARealModelWithDecimalPointInPortrait) {
  EXPECT_EQ(HeaderBytes(), std::string("\x06X9.341") + std::string(9, '\0'));
  FakeDocumentHost host;
  host.hasPrinter = true;  // portrait
  SetDocumentHost(&host);
  EXPECT_EQ(HeaderBytes(), std::string("\x06X9.341") + std::string(9, '\0'));
}

TEST_F(ModelDocumentTest, HeaderOfAComplexModelWithJDecimalCommaAndLandscape) {
  FakeDocumentHost host;
  host.hasPrinter = true;
  host.landscape = true;
  SetDocumentHost(&host);
  MainBlock->doComplex = true;
  ActiveFormatInfo.Usingj = true;
  SetDecimalSeparator(',');
  std::string header = HeaderBytes();
  ASSERT_EQ(header.size(), 16u);
  EXPECT_EQ(header.substr(0, 9), "\x08" "c9.341,L");
  EXPECT_EQ(header.substr(9), std::string(7, '\0'));
  ActiveFormatInfo.Usingj = false;
  EXPECT_EQ(HeaderBytes().substr(0, 9), "\x08" "C9.341,L");

  // Reading it back: complex mode, j, the decimal comma and landscape.
  MainBlock->doComplex = false;
  ActiveFormatInfo.doComplex = false;
  host.landscape = false;
  SetDecimalSeparator('.');
  ImaginaryUnitChar = 'i';
  BinaryReader r(header);
  ASSERT_TRUE(ReadDocumentHeader(r));
  EXPECT_TRUE(ActiveFormatInfo.doComplex);
  EXPECT_TRUE(MainBlock->doComplex);
  EXPECT_TRUE(ActiveFormatInfo.Usingj);
  EXPECT_EQ(ImaginaryUnitChar, 'j');
  EXPECT_EQ(DocumentDecimalSeparator, ',');
  EXPECT_TRUE(host.landscape);
  EXPECT_TRUE(DocumentHeaderValid);
  EXPECT_TRUE(DocumentFrom(9.341L));
  EXPECT_FALSE(DocumentFrom(9.342L));
  EXPECT_EQ(r.Position(), 16u);
}

TEST_F(ModelDocumentTest, HeaderReadingByModeLetter) {
  auto header = [](const std::string& text) {
    BinaryWriter w;
    w.WriteShortString(text, 15);
    return w.AsString();
  };
  // "W" reads like "X"; without a printer nothing is set.
  FakeDocumentHost host;
  SetDocumentHost(&host);
  ActiveFormatInfo.doComplex = true;
  MainBlock->doComplex = true;
  std::string w6418 = header("W6.418");
  BinaryReader w(w6418);
  ASSERT_TRUE(ReadDocumentHeader(w));
  EXPECT_FALSE(ActiveFormatInfo.doComplex);
  EXPECT_FALSE(MainBlock->doComplex);
  EXPECT_TRUE(DocumentHeaderValid);
  EXPECT_TRUE(DocumentFrom(6.418L));
  EXPECT_FALSE(DocumentFrom(6.419L));
  EXPECT_EQ(host.printerSets, 0);

  // Any other first character: an old plain text; its number still is the version.
  std::string v21 = header("2.1");
  BinaryReader old(v21);
  ASSERT_TRUE(ReadDocumentHeader(old));
  EXPECT_FALSE(DocumentHeaderValid);
  EXPECT_TRUE(DocumentFrom(2.1L));
  EXPECT_FALSE(DocumentFrom(2.2L));

  // A comma user reads the version the same way.
  SetDecimalSeparator(',');
  std::string x6417 = header("X6.417");
  BinaryReader comma(x6417);
  ASSERT_TRUE(ReadDocumentHeader(comma));
  EXPECT_TRUE(DocumentFrom(6.417L));
  EXPECT_FALSE(DocumentFrom(6.418L));
  EXPECT_EQ(DocumentDecimalSeparator, '.');

  // Sixteen bytes are needed.
  const std::string cut("\x06X9.3");
  BinaryReader shortHeader(cut);
  EXPECT_FALSE(ReadDocumentHeader(shortHeader));
  EXPECT_EQ(ErrorNo, 368);
}

TEST_F(ModelDocumentTest, NewerVersionAsksAndOnlyOkGoesOn) {
  BinaryWriter w;
  w.WriteShortString("X9.342", 15);
  std::string newer = w.AsString();
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;

  ui.answer = mrCancel;
  BinaryReader r1(newer);
  EXPECT_FALSE(ReadDocumentHeader(r1));
  EXPECT_EQ(ErrorNo, 561);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0],
            "This file was saved with ZOV version 9.342.  You are using version 9.341.  ZOV may be able to "
            "read the file, but you should consider updating your version of ZOV.");

  ClearErrorState();
  ui.answer = mrOK;
  BinaryReader r2(newer);
  EXPECT_TRUE(ReadDocumentHeader(r2));
  EXPECT_EQ(ErrorNo, 0);

  // The same version asks nothing; neither does a library load.
  ui.texts.clear();
  std::string current = HeaderBytes();
  BinaryReader r3(current);
  EXPECT_TRUE(ReadDocumentHeader(r3));
  LibraryLoading = true;
  BinaryReader r4(newer);
  EXPECT_TRUE(ReadDocumentHeader(r4));
  LibraryLoading = false;
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(ModelDocumentTest, LibraryLine) {
  EXPECT_EQ(ComposeLibraryLine(), "$SB1-X9.341\r");
  SetDecimalSeparator(',');
  EXPECT_EQ(ComposeLibraryLine(), "$SB1-,X9.341\r");
  MainBlock->doComplex = true;
  ActiveFormatInfo.Usingj = true;
  EXPECT_EQ(ComposeLibraryLine(), "$SB1-,c9.341\r");

  BinaryWriter w;
  w.WriteShortString("$SB1-,c6.38\r", 30);
  std::string line = w.AsString();
  BinaryReader r(line);
  MainBlock->doComplex = false;
  ASSERT_TRUE(ReadLibraryLine(r));
  EXPECT_EQ(DocumentDecimalSeparator, ',');
  EXPECT_TRUE(DocumentFrom(6.38L));
  EXPECT_FALSE(DocumentFrom(6.381L));
  EXPECT_FALSE(MainBlock->doComplex);  // the mode letter of a library changes nothing
  EXPECT_EQ(r.Position(), 31u);

  BinaryWriter other;
  other.WriteShortString("X9.341", 30);
  std::string otherLine = other.AsString();
  BinaryReader notLibrary(otherLine);
  EXPECT_FALSE(ReadLibraryLine(notLibrary));
}

TEST_F(ModelDocumentTest, KindsOfNamesAndBackupName) {
  struct Case {
    const char* name;
    Boolean forWriting;
    DocumentKind kind;
  } cases[] = {
      {"a.zov", false, DocumentKind::Binary},     {"A.ZOV", true, DocumentKind::Binary},
      {"a.Lib", true, DocumentKind::Library},     {"a.lib", false, DocumentKind::PlainText},
      {"a.txt", true, DocumentKind::PlainText},   {"a", false, DocumentKind::PlainText},
      {"a.xpt", false, DocumentKind::TextExport}, {"a.zvz", true, DocumentKind::Compressed},
      {"a.dlf", false, DocumentKind::NotDocument}, {"a.DLP", false, DocumentKind::NotDocument},
      {"a.fdl", false, DocumentKind::NotDocument}, {"a.dlf", true, DocumentKind::PlainText},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentKindOfName(c.name, c.forWriting), c.kind) << c.name;
  EXPECT_EQ(BackupNameOf("/home/u/models/Pump.ZOV"), "/home/u/models/~Pump.ZOV");
  EXPECT_EQ(BackupNameOf("C:\\m\\a.zov"), "C:\\m\\~a.zov");
  EXPECT_EQ(BackupNameOf("a.zov"), "~a.zov");
}

TEST_F(ModelDocumentTest, VersionNumbers) {
  EXPECT_NEAR(static_cast<double>(VersionNumberOfText("6.418")), 6.4181, 1e-9);
  EXPECT_NEAR(static_cast<double>(VersionNumberOfText("9.341(X)")), 9.3411, 1e-9);
  EXPECT_EQ(VersionNumberOfText("abc"), 0);
  EXPECT_NEAR(static_cast<double>(ProgramVersionNumber()), 9.3411, 1e-9);
  SetDecimalSeparator(',');
  EXPECT_NEAR(static_cast<double>(VersionNumberOfText("6.418")), 6.4181, 1e-9);
}

TEST_F(ModelDocumentTest, InvertDocumentTextComplementsTheTextAndTheByteAfterIt) {
  std::string buffer = std::string("AB") + '\0' + "Z";
  InvertDocumentText(buffer, 2);
  EXPECT_EQ(buffer, std::string("\xBE\xBD\xFF") + "Z");
  InvertDocumentText(buffer, 10);  // bounded by the buffer
  EXPECT_EQ(buffer, std::string("AB") + '\0' + "\xA5");
}

TEST_F(ModelDocumentTest, ConfirmClearDocumentRefusesAFailedOrCancelledSave) {
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;
  int saves = 0;
  auto failingSave = [&]() -> Boolean {
    ++saves;
    return false;
  };
  auto goodSave = [&]() -> Boolean {
    ++saves;
    return true;
  };
  DocumentUnchanged = true;
  EXPECT_TRUE(ConfirmClearDocument("a.zov", failingSave));
  EXPECT_TRUE(ui.texts.empty());

  DocumentUnchanged = false;
  ui.answer = mrYes;
  EXPECT_FALSE(ConfirmClearDocument("a.zov", failingSave));
  EXPECT_TRUE(ConfirmClearDocument("a.zov", goodSave));
  EXPECT_EQ(saves, 2);
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs[0].text, "File a.zov has changed.  Save?");
  EXPECT_EQ(ui.dialogs[0].caption, "File Changed");
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Confirmation);
  EXPECT_EQ(ui.dialogs[0].buttons, static_cast<unsigned>(abYes | abNo | abCancel));
  ui.answer = mrNo;
  EXPECT_TRUE(ConfirmClearDocument("", failingSave));
  EXPECT_EQ(ui.texts.back(), "Untitled file has changed. Save?");
  ui.answer = mrCancel;
  EXPECT_FALSE(ConfirmClearDocument("a.zov", goodSave));
  EXPECT_EQ(saves, 2);
  MacroRunning = true;
  EXPECT_TRUE(ConfirmClearDocument("a.zov", failingSave));
  MacroRunning = false;
}

// ---- whole documents ---------------------------------------------------------------------------

class ModelDocumentFileTest : public DocumentTest {
 protected:
  std::string Name(const std::string& file) { return folder.Path(file); }
};

TEST_F(ModelDocumentFileTest, RoundTripGivesTheSameRecordsAndTheSameBytes) {
  BuildFixtureModel();
  DocumentHost().ProtectEquations("pw");
  UnitCheckExcludedTexts = {"Y = X + 1"};
  std::string text = EditorText();
  UnitInfoRec units = ActiveUnitInfo;
  StopCriteriaRec stop = ActiveStopCriteria;
  DefaultVarArray defaults = ActiveDefaultVarInfo;
  std::vector<VariableImage> mainVars = VariablesOf(*MainBlock);
  ASSERT_EQ(mainVars.size(), 5u);
  mainVars[2].Units = "";  // Z: units set automatically are not kept
  mainVars[4].Value = 12;  // W: the value it held before
  std::vector<std::string> mainInfo = MainBlock->VarInfoEqnList;
  std::vector<std::string> comments = VariableComments;
  std::vector<BlockImage> blocks = BlocksOf();
  blocks.pop_back();  // the library block is not saved

  std::string name = Name("Model.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_EQ(EditorText(), text);
  std::string first = folder.Read("Model.zov");
  EXPECT_EQ(first.substr(0, 16), std::string("\x06X9.341") + std::string(9, '\0'));

  // A fresh start: the model as a new document.
  DisposeAllModelRecords();
  CreateMainBlock();
  ResetForNewDocument();
  DocumentHost().UnprotectEquations();
  UnitCheckExcludedTexts.clear();
  SetEditorText("");
  DocumentUnchanged = false;
  ASSERT_TRUE(ReadModelDocument(false, name)) << ErrorNo;
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(EditorText(), text);
  EXPECT_TRUE(DocumentHost().EquationsReadOnly());
  EXPECT_EQ(UnitCheckExcludedTexts, std::vector<std::string>{"Y = X + 1"});
  EXPECT_TRUE(ActiveUnitInfo == units);
  EXPECT_TRUE(ActiveStopCriteria == stop);
  EXPECT_TRUE(ActiveDefaultVarInfo == defaults);
  std::vector<VariableImage> readVars = VariablesOf(*MainBlock);
  ASSERT_EQ(readVars.size(), mainVars.size());
  for (std::size_t i = 0; i < mainVars.size(); ++i) EXPECT_EQ(readVars[i], mainVars[i]) << mainVars[i].Name;
  EXPECT_EQ(MainBlock->VarInfoEqnList, mainInfo);
  EXPECT_EQ(VariableComments, comments);
  std::vector<BlockImage> readBlocks = BlocksOf();
  ASSERT_EQ(readBlocks.size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(readBlocks[i], blocks[i]) << blocks[i].Name;
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_EQ(DocumentName.str(), "Model");

  ASSERT_TRUE(SaveModelDocument(name, false));
  EXPECT_TRUE(SameBytes(folder.Read("Model.zov"), first));
}

// A table run's results left beside the Diagram's inputs stay out of date in
// the reopened document; a current one is written byte for byte as before,
// so older readers and older documents agree, and opening it, or a text
// model, leaves no earlier document's out-of-date state behind.
TEST_F(ModelDocumentFileTest, AnOutOfDateSolutionStaysSoAcrossSaveAndReopen) {
  struct Held {
    ~Held() { SolutionOutOfDate = false; }
  } held;
  BuildFixtureModel();
  SolutionOutOfDate = false;
  ASSERT_TRUE(SaveModelDocument(Name("Current.zov"), false));
  SolutionOutOfDate = true;
  ASSERT_TRUE(SaveModelDocument(Name("Stale.zov"), false));
  const std::string current = folder.Read("Current.zov"), stale = folder.Read("Stale.zov");
  ASSERT_EQ(stale.size(), current.size() + 5);
  EXPECT_TRUE(SameBytes(stale.substr(0, current.size()), current));

  struct Case {
    const char* file;
    Boolean before, after;
  };
  for (const Case& c : {Case{"Stale.zov", false, true}, Case{"Current.zov", true, false}}) {
    SolutionOutOfDate = c.before;
    DisposeAllModelRecords();
    CreateMainBlock();
    ASSERT_TRUE(ReadModelDocument(false, Name(c.file))) << c.file << ": " << ErrorNo;
    EXPECT_EQ(SolutionOutOfDate, c.after) << c.file;
  }
  // Saved again, it keeps the mark.
  ASSERT_TRUE(ReadModelDocument(false, Name("Stale.zov")));
  ASSERT_TRUE(SaveModelDocument(Name("Again.zov"), false));
  EXPECT_TRUE(SameBytes(folder.Read("Again.zov"), stale));
  folder.Write("Plain.txt", "A=1");
  ASSERT_TRUE(ReadModelDocument(false, Name("Plain.txt")));
  EXPECT_FALSE(SolutionOutOfDate);
}

TEST_F(ModelDocumentFileTest, LibraryAndPlainTextDocuments) {
  BuildFixtureModel();
  std::string text = EditorText();
  std::string name = Name("Lib.lib");
  ASSERT_TRUE(SaveModelDocument(name, false));
  std::string bytes = folder.Read("Lib.lib");
  EXPECT_EQ(bytes.substr(0, 13), "\x0C$SB1-X9.341\r");

  // Any extension that begins with the library line reads as a library.
  std::filesystem::rename(name, Name("Lib.txt"));
  DisposeAllModelRecords();
  CreateMainBlock();
  SetEditorText("");
  ASSERT_TRUE(ReadModelDocument(false, Name("Lib.txt"))) << ErrorNo;
  EXPECT_EQ(EditorText(), text);
  std::vector<std::string> names;
  for (const BlockImage& b : BlocksOf()) names.push_back(b.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sub1", "Helper", "Third"}));
  EXPECT_EQ(MainBlock->NVars, 0);  // a library holds no main variables

  // Another file is the text itself.
  folder.Write("Plain.txt", "{$DS,}A=1,5\r\nB=2");
  SetDecimalSeparator('.');
  ASSERT_TRUE(ReadModelDocument(false, Name("Plain.txt")));
  EXPECT_EQ(EditorText(), "A=1.5\rB=2");
  EXPECT_EQ(DocumentVersion, 0);
}

TEST_F(ModelDocumentFileTest, FailedWriteKeepsTheOldFileAndTheSavedState) {
  std::string name = Name("Keep.zov");
  folder.Write("Keep.zov", "old document");
  // A read-only document is not replaced.
  chmod(name.c_str(), 0444);
  SetEditorText("X = 1");
  DocumentUnchanged = false;
  EXPECT_FALSE(SaveModelDocument(name, false));
  EXPECT_TRUE(SaveFailed);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(folder.Read("Keep.zov"), "old document");
  EXPECT_EQ(EditorText(), "X = 1");

  // With a backup: it holds the old document and stays when the save fails.
  folder.Write("~Keep.zov", "older backup");
  std::filesystem::last_write_time(Name("~Keep.zov"),
                                   std::filesystem::last_write_time(name) - std::chrono::hours(1));
  EXPECT_FALSE(SaveModelDocument(name, false));
  EXPECT_EQ(folder.Read("Keep.zov"), "old document");
  EXPECT_EQ(folder.Read("~Keep.zov"), "old document");

  // Then a good save: SaveFailed cleared, the backup gone.
  chmod(name.c_str(), 0644);
  std::filesystem::last_write_time(Name("~Keep.zov"),
                                   std::filesystem::last_write_time(name) - std::chrono::hours(1));
  EXPECT_TRUE(SaveModelDocument(name, false));
  EXPECT_FALSE(SaveFailed);
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_FALSE(std::filesystem::exists(Name("~Keep.zov")));
  EXPECT_EQ(folder.Read("Keep.zov").substr(1, 6), "X9.341");

  // A save into a missing folder fails the same way.
  EXPECT_FALSE(SaveModelDocument(Name("missing/x.zov"), false));
  EXPECT_TRUE(SaveFailed);
}

TEST_F(ModelDocumentFileTest, BackupThatCannotBeWrittenStopsTheSave) {
  std::string name = Name("B.zov");
  folder.Write("B.zov", "old");
  folder.Write("~B.zov", "older");
  std::filesystem::last_write_time(Name("~B.zov"), std::filesystem::last_write_time(name) - std::chrono::hours(1));
  chmod(Name("~B.zov").c_str(), 0444);
  EXPECT_FALSE(WriteModelDocument(name, false));
  EXPECT_EQ(ErrorNo, 100);
  std::string backup = BackupNameOf(name);
  EXPECT_EQ(ErrorText.str(), "Unable to create backup file " + backup + ".  " + name + " was not saved.");
  EXPECT_EQ(folder.Read("B.zov"), "old");
}

TEST_F(ModelDocumentFileTest, AutomaticSaveLeavesSavedStateAndBackupAlone) {
  std::string name = Name("Auto.zov");
  folder.Write("Auto.zov", "old");
  folder.Write("~Auto.zov", "older");
  std::filesystem::last_write_time(Name("~Auto.zov"),
                                   std::filesystem::last_write_time(name) - std::chrono::hours(1));
  DocumentUnchanged = false;
  ASSERT_TRUE(SaveModelDocument(name, true));
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(folder.Read("~Auto.zov"), "older");
  // Without a backup none is made, by either kind of save.
  ASSERT_TRUE(SaveModelDocument(Name("Other.zov"), true));
  ASSERT_TRUE(SaveModelDocument(Name("Other.zov"), false));
  EXPECT_FALSE(std::filesystem::exists(Name("~Other.zov")));
  EXPECT_TRUE(DocumentUnchanged);
}

TEST_F(ModelDocumentFileTest, MacroLineAndRefusedKinds) {
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  std::string name = Name("M.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  EXPECT_EQ(lines, std::vector<std::string>{"SAVE " + name});
  MacroRecording = false;
  MacroMemoAddHook = nullptr;

  // A build without the zip library refuses compressed documents.
  ZipAvailable = UnzipAvailable = false;
  EXPECT_FALSE(SaveModelDocument(Name("M.zvz"), false));
  EXPECT_FALSE(std::filesystem::exists(Name("M.zvz")));
  ClearErrorState();
  EXPECT_FALSE(ReadModelDocument(false, Name("M.zvz")));
  EXPECT_EQ(ErrorNo, 620);
  ZipAvailable = UnzipAvailable = ZipLinked;
}

TEST_F(ModelDocumentFileTest, MissingFileLeavesTheModelAlone) {
  AddFixtureVariable(*MainBlock, "KEEP", 4, "");
  SetEditorText("KEEP = 4");
  EXPECT_FALSE(ReadModelDocument(false, Name("Nothing.zov")));
  EXPECT_EQ(ErrorNo, 256);
  EXPECT_EQ(MainBlock->NVars, 1);
  EXPECT_EQ(EditorText(), "KEEP = 4");
}

// A document that cannot be opened is one alert, naming the file and why.
TEST_F(ModelDocumentFileTest, ADocumentThatCannotBeOpenedIsOneAlertNamingItAndWhy) {
  folder.MakeFolder("Folder.zov");
  folder.Write("Locked.zov", "X");
  chmod(Name("Locked.zov").c_str(), 0);
  const bool root = geteuid() == 0;  // permissions do not stop root
  struct Case {
    const char* file;
    std::string said;
  } cases[] = {
      {"Nothing.zov", Name("Nothing.zov") + " was not found."},
      {"Folder.zov", Name("Folder.zov") + " is a folder, not a file."},
      {"Locked.zov", Name("Locked.zov") + " could not be read: permission to read it is denied."},
  };
  SetEditorText("KEEP = 4");
  QuietMode = false;
  for (const Case& c : cases) {
    if (root && std::string(c.file) == "Locked.zov") continue;
    RecordingUi ui;
    ScopedUiHost scoped(ui);
    EXPECT_FALSE(ReadModelDocument(false, Name(c.file))) << c.file;
    EXPECT_TRUE(LastReadKeptModel) << c.file;
    EXPECT_EQ(ui.texts, std::vector<std::string>{c.said}) << c.file;
    EXPECT_EQ(EditorText(), "KEEP = 4") << c.file;
  }
  QuietMode = true;
}

// A model text from an editor is UTF-8 when its bytes are UTF-8 holding a
// character of several bytes, else code page 1252, whatever comes first; a
// character the code page lacks is kept as what the person wrote.
TEST_F(ModelDocumentFileTest, AModelTextIsReadAsUtf8WhenItIsUtf8) {
  folder.Write("utf8.txt", "T$ = 'K\xC3\xBChler'\r\nA = 1");
  folder.Write("cp1252.txt", "T$ = 'K\xFChler'\r\nA = 1");
  folder.Write("ds-utf8.txt", "{$DS.}T$ = 'K\xC3\xBChler'\r\nA = 1");
  for (const char* file : {"utf8.txt", "cp1252.txt", "ds-utf8.txt"}) {
    SetEditorText("");
    ASSERT_TRUE(ReadModelDocument(false, Name(file))) << file << " " << ErrorText.str();
    EXPECT_EQ(EditorText(), "T$ = 'K\xFChler'\rA = 1") << file;
  }
  folder.Write("lstroke.txt", "A = 1\r\nT$ = 'W\xC5\x82odek'");
  ASSERT_TRUE(ReadModelDocument(false, Name("lstroke.txt"))) << ErrorText.str();
  EXPECT_EQ(PersonText(EditorText()), "A = 1\rT$ = 'W\xC5\x82odek'");
}

// A model text is saved as it was read, byte for byte: code page 1252 (a
// 0x81 and six digits are those characters) or UTF-8, the separator comment
// first and no mark before it; a text of another kind is code page 1252
// where that reads back the same, else UTF-8. It opens again as the same model.
TEST_F(ModelDocumentFileTest, AModelTextIsSavedAsItWasRead) {
  const struct {
    const char* what;
    std::string bytes, saved;
  } cases[] = {
      {"the bytes of an escape", "x = 2 {\x81" "000142}\r\n", "{$DS.}x = 2 {\x81" "000142}\r\n"},
      {"UTF-8 after the separator", "{$DS.}\r\ns$ = '\xC3\xA9'\r\nn = STRINGLEN(s$)\r\n",
       "{$DS.}\r\ns$ = '\xC3\xA9'\r\nn = STRINGLEN(s$)\r\n"},
      {"code page 1252 after the separator", "{$DS.}\r\ns$ = '\xE9'\r\n", "{$DS.}\r\ns$ = '\xE9'\r\n"},
      {"UTF-8", "x = 2 {\xC3\xA9}\r\n", "{$DS.}x = 2 {\xC3\xA9}\r\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBFx = 2 {\xC3\xA9}\r\n", "{$DS.}x = 2 {\xC3\xA9}\r\n"},
      {"a character the code page lacks", "x = 2 {\xC5\x82}\r\n", "{$DS.}x = 2 {\xC5\x82}\r\n"},
      {"0x81 where the separator closes", "{$DS.\x81x = 2\r\ny = 3\r\n", "{$DS.}{$DS.\x81x = 2\r\ny = 3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("a.txt", c.bytes);
    ASSERT_TRUE(ReadModelDocument(false, Name("a.txt"))) << ErrorText.str();
    const std::string text = EditorText();
    ASSERT_TRUE(SaveModelDocument(Name("b.txt"), false)) << ErrorText.str();
    EXPECT_EQ(folder.Read("b.txt"), c.saved + "\0\r\n"s);
    SetEditorText("");
    ASSERT_TRUE(ReadModelDocument(false, Name("b.txt"))) << ErrorText.str();
    EXPECT_EQ(EditorText(), text);
    ASSERT_TRUE(SaveModelDocument(Name("b.txt"), false)) << ErrorText.str();
    EXPECT_EQ(folder.Read("b.txt"), c.saved + "\0\r\n"s);
  }
  // A text typed with a character the code page lacks: UTF-8, and only then.
  ResetForNewDocument();
  SetEditorText(NameFromUtf8("s$ = '\xC5\x81\xC3\xB3" "d\xC5\xBA'"));
  ASSERT_TRUE(SaveModelDocument(Name("c.txt"), false)) << ErrorText.str();
  EXPECT_EQ(folder.Read("c.txt"), "{$DS.}s$ = '\xC5\x81\xC3\xB3" "d\xC5\xBA'\0\r\n"s);
  SetEditorText("s$ = '\xF3" "d'");
  ASSERT_TRUE(SaveModelDocument(Name("c.txt"), false)) << ErrorText.str();
  EXPECT_EQ(folder.Read("c.txt"), "{$DS.}s$ = '\xF3" "d'\0\r\n"s);
}

// A NUL that does not end the text: what follows it is not read, the person
// hears so, and the model is never saved over the rest.
TEST_F(ModelDocumentFileTest, ANulBeforeTheEndOfAModelTextIsSaidAndNeverSavedOver) {
  const std::string bytes = "x = 2\r\nz = 5\r\n\0y = x + 1\r\nw = 7\r\n"s;
  folder.Write("nul.txt", bytes);
  QuietMode = false;
  RecordingUi ui;
  {
    ScopedUiHost scoped(ui);
    ASSERT_TRUE(ReadModelDocument(false, Name("nul.txt"))) << ErrorText.str();
  }
  QuietMode = true;
  EXPECT_EQ(EditorText(), "x = 2\rz = 5\r");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], Name("nul.txt") +
                             " holds a NUL character in line 3 before the end of its text: what follows it (2 lines, "
                             "beginning \"y = x + 1\") was not read. The model is not saved over this file, which "
                             "still holds that text.");
  EXPECT_FALSE(SaveModelDocument(Name("nul.txt"), false));
  EXPECT_EQ(folder.Read("nul.txt"), bytes);
  ASSERT_TRUE(SaveModelDocument(Name("other.txt"), false)) << ErrorText.str();
  // The end ZOV writes, and blank lines after it, are no such NUL.
  folder.Write("end.txt", "{$DS.}x = 2\0\r\n\r\n"s);
  ASSERT_TRUE(ReadModelDocument(false, Name("end.txt"))) << ErrorText.str();
  ASSERT_TRUE(SaveModelDocument(Name("end.txt"), false)) << ErrorText.str();
}

DiagramTextRec& AddDiagramText(const std::string& text) {
  auto t = std::make_unique<DiagramTextRec>();
  t->theText = text;
  t->theRect = {20, 20, 9999, 9999};
  t->SizeNo = 12;
  DiagramLists.TextList.push_back(std::move(t));
  return *DiagramLists.TextList.back();
}

// A document's text is code page 1252: a 0x81 goes and comes as that byte;
// a character the code page lacks is never stored as an escape or a '?':
// the save is refused naming it, and nothing is written.
TEST_F(ModelDocumentFileTest, ADocumentStoresOnlyWhatItsCodePageHolds) {
  BuildFixtureModel();
  const std::string bytes = "X = 1 {\x81" "000142}\rY = 2";
  SetEditorText(Cp1252BytesToText(bytes));
  ASSERT_TRUE(SaveModelDocument(Name("d.zov"), false)) << ErrorText.str();
  EXPECT_NE(folder.Read("d.zov").find("X = 1 {\x81" "000142}\r\nY = 2"), std::string::npos);
  SetEditorText("");
  ASSERT_TRUE(ReadModelDocument(false, Name("d.zov"))) << ErrorText.str();
  EXPECT_EQ(EditorText(), Cp1252BytesToText(bytes));

  const std::string tail = "\" holds the character U+0142, which a ZOV document cannot hold: its text takes the "
                           "characters of code page 1252 only.";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string said;
  } cases[] = {
      {"a table's name", [] { ASSERT_NE(MultipleTableSetup(TableKindParametric, NameFromUtf8("Tabela \xC5\x82"), 2, 1), nullptr); },
       "the text \"Tabela \xC5\x82" + tail},
      {"the equations", [this] { SetEditorText(NameFromUtf8("X = 1 {\xC5\x82}")); }, "the text \"X = 1 {\xC5\x82}" + tail},
      {"equations of several lines", [this] { SetEditorText(NameFromUtf8("X = 1\rT$ = 'W\xC5\x82odek'\rY = 2")); },
       "the text in line 2, \"T$ = 'W\xC5\x82odek'\"," + tail.substr(1)},
      {"a Diagram text", [] { AddDiagramText(NameFromUtf8("Pompa ciep\xC5\x82" "a")); },
       "the text \"Pompa ciep\xC5\x82" "a" + tail},
      {"a string of an input's list",
       [] {
         DiagramTextRec& input = AddDiagramText("Air");
         input.TextType = inputvar;
         input.DropDown = std::make_unique<TDropDown>();
         input.DropDown->Items = {"Air", NameFromUtf8("Powietrze ciep\xC5\x82" "e")};
       },
       "the text \"Powietrze ciep\xC5\x82" "e" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetForNewDocument();
    SetEditorText("X = 1");
    c.make();
    QuietMode = false;
    RecordingUi ui;
    {
      ScopedUiHost scoped(ui);
      EXPECT_FALSE(SaveModelDocument(Name("new.zov"), false));
    }
    QuietMode = true;
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_EQ(PersonText(ui.texts[0]), PersonText(Name("new.zov")) + " was not saved: " + c.said);
    EXPECT_FALSE(std::filesystem::exists(Name("new.zov")));
  }
  // A text export is code page 1252 too.
  ResetForNewDocument();
  SetEditorText(NameFromUtf8("X = 1 {\xC5\x82}"));
  EXPECT_FALSE(SaveModelDocument(Name("new.xpt"), false));
  EXPECT_FALSE(std::filesystem::exists(Name("new.xpt")));
  EXPECT_NE(PersonText(ErrorText.str()).find("holds the character U+0142"), std::string::npos);
}

// An earlier version stored a name the code page lacked as its escape's
// bytes ("Tabela \x81" "000142" for "Tabela ł"): those are code page 1252
// bytes, a 0x81 and six digits, and such a document saves again as it was.
TEST_F(ModelDocumentFileTest, ADocumentWithTheBytesOfAnEscapeInANameSavesAgain) {
  BuildFixtureModel();
  const std::string stored = "Tabela \x81" "000142";
  ASSERT_NE(MultipleTableSetup(TableKindParametric, Cp1252BytesToText(stored), 2, 1), nullptr);
  ASSERT_TRUE(SaveModelDocument(Name("old.zov"), false)) << ErrorText.str();
  const std::string bytes = folder.Read("old.zov");
  ASSERT_NE(bytes.find(stored), std::string::npos);
  ASSERT_EQ(bytes.find("\xC5\x82"), std::string::npos);

  ASSERT_TRUE(ReadModelDocument(false, Name("old.zov"))) << ErrorText.str();
  const TTableStore& store = *TableStores[TableKindParametric];
  ASSERT_FALSE(store.Tables.empty());
  EXPECT_EQ(PersonText(store.Tables.back()->Name.view()), "Tabela \xC2\x81" "000142");
  ASSERT_TRUE(SaveModelDocument(Name("again.zov"), false)) << ErrorText.str();
  const std::string again = folder.Read("again.zov");
  EXPECT_NE(again.find(stored), std::string::npos);
  EXPECT_EQ(again.find("\xC5\x82"), std::string::npos);
}

// A save writes exactly the name given: a document (and its backup) whose
// name differs only in case is another file and stays as it was.
TEST_F(ModelDocumentFileTest, ASaveBesideANameThatDiffersInCaseLeavesThatFileAlone) {
  BuildFixtureModel();
  folder.Write("m.zov", "mine");
  folder.Write("~m.zov", "my backup");
  std::filesystem::last_write_time(Name("~m.zov"), std::filesystem::last_write_time(Name("m.zov")) -
                                                       std::chrono::hours(1));
  ASSERT_TRUE(SaveModelDocument(Name("M.zov"), false));
  EXPECT_EQ(folder.Read("m.zov"), "mine");
  EXPECT_EQ(folder.Read("~m.zov"), "my backup");
  EXPECT_EQ(folder.Read("M.zov").substr(1, 6), "X9.341");
  EXPECT_FALSE(std::filesystem::exists(Name("~M.zov")));
}

// An empty .zov is no document, not an empty model. A document of several
// names cut by a kill while written in place is refused (or read up to the
// cut) with the name of the whole copy of that save, kept beside it.
TEST_F(ModelDocumentFileTest, AnEmptyOrCutDocumentIsRefusedNamingTheWholeCopyOfItsSave) {
  BuildFixtureModel();
  ASSERT_TRUE(SaveModelDocument(Name("Whole.zov"), false));
  const std::string whole = folder.Read("Whole.zov");
  SetEditorText("KEEP = 4");
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  folder.Write("Empty.zov", "");
  EXPECT_FALSE(ReadModelDocument(false, Name("Empty.zov")));
  EXPECT_TRUE(LastReadKeptModel);
  EXPECT_EQ(ui.texts, std::vector<std::string>{Name("Empty.zov") + " is not a ZOV document: it is empty."});
  EXPECT_EQ(EditorText(), "KEEP = 4");

  // The copy was whole before the in-place write began to change the file.
  const std::string copy = folder.Write("Cut.zov.Qz19aB.tmp", whole);
  ASSERT_TRUE(MakeFileOlder(copy, 60));
  const std::string note = "  Its last save was cut short; the whole document of that save is kept in " + copy +
                           " (copy it to a new .zov name to open it, and keep this file until the two are compared).";
  struct Case {
    std::size_t size;
    std::string said;
    bool kept;
  } cases[] = {
      {0, Name("Cut.zov") + " is not a ZOV document: it is empty." + note, true},
      {10, Name("Cut.zov") + " is not a ZOV document: it could not be read." + note, true},
      {whole.size() / 2,
       Name("Cut.zov") + " is cut short or damaged: the model holds what was read before the damage." + note, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Name("Cut.zov"));
    std::filesystem::remove(Name("Other name.zov"));
    folder.Write("Cut.zov", whole.substr(0, c.size));
    ASSERT_EQ(link(Name("Cut.zov").c_str(), Name("Other name.zov").c_str()), 0);
    ui.texts.clear();
    EXPECT_FALSE(ReadModelDocument(false, Name("Cut.zov"))) << c.size;
    EXPECT_EQ(LastReadKeptModel, c.kept) << c.size;
    EXPECT_EQ(ui.texts, std::vector<std::string>{c.said}) << c.size;
  }
  QuietMode = true;
}

// A file of the person's beside a marked document, named as the copy of a
// cut save but holding no document of its kind, is never named nor touched.
TEST_F(ModelDocumentFileTest, AFileShapedAsACopyThatIsNoDocumentIsLeftAlone) {
  BuildFixtureModel();
  ASSERT_TRUE(SaveModelDocument(Name("Whole.zov"), false));
  const std::string whole = folder.Read("Whole.zov");
  const std::string letter = folder.Write("Cut.zov.Ab12Cd.tmp", std::string(640, 't'));
  ASSERT_EQ(chmod(letter.c_str(), 0644), 0);
  folder.Write("Cut.zov", std::string(1, InPlaceWriteMark) + whole.substr(1));
  ASSERT_TRUE(MakeFileOlder(Name("Cut.zov"), 60));  // the letter newer, as a copy never landed would be
  EXPECT_TRUE(CutWriteCopiesOf(Name("Cut.zov")).empty());
  EXPECT_TRUE(SaveModelDocument(Name("Cut.zov"), false));
  EXPECT_TRUE(ReplacingWriteEarlierCopies().empty());
  struct stat st {};
  ASSERT_EQ(stat(letter.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // A whole document there is the copy of a save: named.
  folder.Write("Cut.zov.Ab12Cd.tmp", whole);
  folder.Write("Cut.zov", std::string(1, InPlaceWriteMark) + whole.substr(1));
  ASSERT_TRUE(MakeFileOlder(Name("Cut.zov"), 60));
  EXPECT_EQ(CutWriteCopiesOf(Name("Cut.zov")), std::vector<std::string>{letter});
}

// A save in place cut by a kill before it marked the file leaves the front of
// the new image and the back of the old one, which read whole: the open names
// the whole copy of that save kept beside it. A file that carries the mark of
// a save in place under way is no whole document, with or without the copy.
TEST_F(ModelDocumentFileTest, ADocumentMixedByACutSaveInPlaceNamesTheWholeCopy) {
  SetEditorText("A = 1111111111\rB = 3");
  ASSERT_TRUE(SaveModelDocument(Name("Old.zov"), false));
  SetEditorText("A = 2222222222\rB = 3");
  ASSERT_TRUE(SaveModelDocument(Name("New.zov"), false));
  const std::string before = folder.Read("Old.zov"), after = folder.Read("New.zov");
  ASSERT_EQ(before.size(), after.size());
  const std::size_t first = before.find("1111111111");
  ASSERT_NE(first, std::string::npos);
  ASSERT_EQ(after.substr(first, 10), "2222222222");
  const std::string mixed = after.substr(0, first + 5) + before.substr(first + 5);
  const std::string marked = std::string(1, InPlaceWriteMark) + after.substr(1);

  const std::string copy = Name("Cut.zov.Qz19aB.tmp");
  const std::string note = "  Its last save was cut short; the whole document of that save is kept in " + copy +
                           " (copy it to a new .zov name to open it, and keep this file until the two are compared).";
  const std::string unended =
      Name("Cut.zov") + " is not a ZOV document: a save of it in place did not end, or it is damaged.";
  struct Case {
    const char* what;
    std::string bytes;
    bool withCopy;
    std::string said;
    bool kept;  // the model as it was
  } cases[] = {
      {"mixed", mixed, true,
       Name("Cut.zov") + " may mix its old and new versions: the model holds what the file holds now." + note, false},
      {"marked", marked, true, unended + note, true},
      {"marked, no copy", marked, false, unended, true},
  };
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Name("Cut.zov"));
    std::filesystem::remove(Name("Other name.zov"));
    std::filesystem::remove(copy);
    if (c.withCopy) {
      // The copy was whole just before the in-place write began to change the
      // file.
      folder.Write("Cut.zov.Qz19aB.tmp", after);
      ASSERT_TRUE(MakeFileOlder(copy, 2));
    }
    folder.Write("Cut.zov", c.bytes);
    ASSERT_EQ(link(Name("Cut.zov").c_str(), Name("Other name.zov").c_str()), 0);
    SetEditorText("KEEP = 4");
    ui.texts.clear();
    ClearErrorState();
    EXPECT_FALSE(ReadModelDocument(false, Name("Cut.zov")));
    EXPECT_GT(ErrorNo, 0);
    EXPECT_EQ(LastReadKeptModel, c.kept);
    EXPECT_EQ(ui.texts, std::vector<std::string>{c.said});
    if (!c.kept) EXPECT_EQ(EditorText().substr(0, 14), "A = 2222211111");
  }

  // A save in place that fails on its way and cannot put the old bytes back
  // leaves the marked file beside its whole copy; the open tells both.
  std::filesystem::remove(copy);
  folder.Write("Cut.zov", before);
  SetEditorText("A = 2222222222\rB = 3");
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    EXPECT_FALSE(SaveModelDocument(Name("Cut.zov"), false));
  }
  const std::vector<std::string> copies = CutWriteCopiesOf(Name("Cut.zov"));
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(folder.Read(std::filesystem::path(copies[0]).filename().string()), after);
  ui.texts.clear();
  EXPECT_FALSE(ReadModelDocument(false, Name("Cut.zov")));
  const std::string kept = "  Its last save was cut short; the whole document of that save is kept in " + copies[0] +
                           " (copy it to a new .zov name to open it, and keep this file until the two are compared).";
  EXPECT_EQ(ui.texts, std::vector<std::string>{unended + kept});
  QuietMode = true;
}

// A save in place cut on its way leaves the file marked under every name: its
// failure names the whole copy, and so does an open by any name of the file,
// in the document's folder or another.
TEST_F(ModelDocumentFileTest, ACutSaveNamesItsWholeCopyToEveryNameOfTheDocument) {
  SetEditorText("A = 1");
  ASSERT_TRUE(SaveModelDocument(Name("Cut.zov"), false));
  std::filesystem::create_directory(Name("sub"));
  ASSERT_EQ(link(Name("Cut.zov").c_str(), Name("Other.zov").c_str()), 0);
  ASSERT_EQ(link(Name("Cut.zov").c_str(), Name("sub/Third.zov").c_str()), 0);
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  SetEditorText("A = 2");
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    EXPECT_FALSE(SaveModelDocument(Name("Cut.zov"), false));
  }
  const std::vector<std::string> copies = CutWriteCopiesOf(Name("Cut.zov"));
  ASSERT_EQ(copies.size(), 1u);
  const std::string copyName = std::filesystem::path(copies[0]).filename().string();
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find(" was not saved: input/output error; it is left unfinished, its whole new version kept "
                             "beside it as " + copyName + "."),
            std::string::npos)
      << ui.texts[0];
  for (const char* name : {"Cut.zov", "Other.zov", "sub/Third.zov"}) {
    SCOPED_TRACE(name);
    ui.texts.clear();
    EXPECT_FALSE(ReadModelDocument(false, Name(name)));
    EXPECT_EQ(ui.texts, std::vector<std::string>{
                            Name(name) +
                            " is not a ZOV document: a save of it in place did not end, or it is damaged.  Its last "
                            "save was cut short; the whole document of that save is kept in " +
                            copies[0] +
                                " (copy it to a new .zov name to open it, and keep this file until the two are "
                                "compared)."});
  }
  QuietMode = true;
}

// A copy beside a document of several names is named while it can be the
// newer work: one the document changed long after is earlier work, and every
// name opens without a word. A save of the document keeps it, and says where.
TEST_F(ModelDocumentFileTest, ASaveKeepsTheCopyOfAnEarlierCutSaveAndSaysWhere) {
  SetEditorText("A = 1");
  ASSERT_TRUE(SaveModelDocument(Name("old.zov"), false));
  SetEditorText("A = 2");
  ASSERT_TRUE(SaveModelDocument(Name("a.zov"), false));
  const std::string copy = Name("a.zov.AbCdEf.tmp");
  std::filesystem::rename(Name("old.zov"), copy);
  const std::string work = folder.Read("a.zov.AbCdEf.tmp");
  ASSERT_TRUE(MakeFileOlder(copy, 60));
  ASSERT_EQ(link(Name("a.zov").c_str(), Name("b.zov").c_str()), 0);
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  const auto opensWhole = [&] {
    for (const char* name : {"a.zov", "b.zov"}) {
      SCOPED_TRACE(name);
      ui.texts.clear();
      ui.dialogs.clear();
      SetEditorText("KEEP = 4");
      EXPECT_TRUE(ReadModelDocument(false, Name(name)));
      EXPECT_TRUE(ui.texts.empty()) << ui.texts[0];
      EXPECT_TRUE(ui.dialogs.empty()) << ui.dialogs[0].text;
      EXPECT_EQ(EditorText(), "A = 2");
    }
  };
  opensWhole();
  for (const char* save : {"first", "second"}) {
    SCOPED_TRACE(save);
    ui.dialogs.clear();
    ASSERT_TRUE(SaveModelDocument(Name("a.zov"), false));
    EXPECT_EQ(folder.Read("a.zov.AbCdEf.tmp"), work);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, Name("a.zov") +
                                      " was saved; the whole version that an earlier save of it left when it was cut "
                                      "short is kept in " +
                                      copy + ", and no save removes it.");
  }
  opensWhole();
  QuietMode = true;
}

// A save in place cut on its way, the name it was given removed since: the one
// name left, in the same folder, is refused naming the whole copy by the name
// behind the mark. A document saved over it then (an older one restored)
// keeps the copy and says where it is.
TEST_F(ModelDocumentFileTest, AMarkedDocumentWithOneNameLeftNamesItsCopyAndASaveKeepsIt) {
  SetEditorText("A = 1");
  ASSERT_TRUE(SaveModelDocument(Name("Cut.zov"), false));
  ASSERT_EQ(link(Name("Cut.zov").c_str(), Name("Other.zov").c_str()), 0);
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  SetEditorText("A = 2");
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
    EXPECT_FALSE(SaveModelDocument(Name("Cut.zov"), false));
  }
  const std::string copy = ReplacingWriteKeptCopy();
  ASSERT_FALSE(copy.empty());
  const std::string work = ReadFileText(copy);
  std::filesystem::remove(Name("Cut.zov"));
  ui.texts.clear();
  EXPECT_FALSE(ReadModelDocument(false, Name("Other.zov")));
  EXPECT_EQ(ui.texts, std::vector<std::string>{
                          Name("Other.zov") +
                          " is not a ZOV document: a save of it in place did not end, or it is damaged.  Its last "
                          "save was cut short; the whole document of that save is kept in " +
                          copy + " (copy it to a new .zov name to open it, and keep this file until the two are "
                                 "compared)."});

  SetEditorText("A = 0");
  ui.dialogs.clear();
  ASSERT_TRUE(SaveModelDocument(Name("Other.zov"), false));
  EXPECT_EQ(ReadFileText(copy), work);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, Name("Other.zov") +
                                    " was saved; the whole version that an earlier save of it left when it was cut "
                                    "short is kept in " +
                                    copy + ", and no save removes it.");
  QuietMode = true;
}

// A save killed after its new version was whole but before it changed the
// document leaves the document whole and old: it opens, and the person hears
// where the newer version is kept; the next save keeps that too.
TEST_F(ModelDocumentFileTest, ADocumentOlderThanTheWholeCopyOfItsLastSaveNamesIt) {
  SetEditorText("A = 2");
  ASSERT_TRUE(SaveModelDocument(Name("new.zov"), false));
  SetEditorText("A = 1");
  ASSERT_TRUE(SaveModelDocument(Name("a.zov"), false));
  ASSERT_TRUE(MakeFileOlder(Name("a.zov"), 60));
  const std::string copy = Name("a.zov.AbCdEf.tmp");
  std::filesystem::rename(Name("new.zov"), copy);
  ASSERT_EQ(link(Name("a.zov").c_str(), Name("b.zov").c_str()), 0);
  const std::string work = folder.Read("a.zov.AbCdEf.tmp");
  QuietMode = false;
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  SetEditorText("KEEP = 4");
  EXPECT_TRUE(ReadModelDocument(false, Name("a.zov")));
  EXPECT_EQ(EditorText(), "A = 1");
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_EQ(ui.dialogs[0].text, Name("a.zov") +
                                    " holds what it held before its last save, which was cut short before it changed "
                                    "the file; the whole document of that save is kept in " +
                                    copy +
                                    " (copy it to a new .zov name to open it, and keep this file until the two are "
                                    "compared).");

  ui.dialogs.clear();
  ASSERT_TRUE(SaveModelDocument(Name("b.zov"), false));
  EXPECT_EQ(folder.Read("a.zov.AbCdEf.tmp"), work);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_NE(ui.dialogs[0].text.find("is kept in " + copy + ", and no save removes it."), std::string::npos)
      << ui.dialogs[0].text;
  // The copy, now just older than the document, is no part of it: the
  // document opens whole, without a word of mixed versions.
  ui.texts.clear();
  SetEditorText("KEEP = 4");
  EXPECT_TRUE(ReadModelDocument(false, Name("a.zov")));
  EXPECT_TRUE(ui.texts.empty()) << ui.texts[0];
  EXPECT_EQ(EditorText(), "A = 1");
  QuietMode = true;
}

// A save in place whose close fails once the new bytes are whole on disk is a
// save: both names hold the new document, and the warning says what the
// close reported.
TEST_F(ModelDocumentFileTest, ASaveInPlaceWhoseCloseFailsIsSavedAndSaysSo) {
  folder.Write("Linked.zov", "old document");
  ASSERT_EQ(link(Name("Linked.zov").c_str(), Name("Other.zov").c_str()), 0);
  SetEditorText("X = 1");
  ASSERT_TRUE(SaveModelDocument(Name("New.zov"), false));
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;
  DocumentUnchanged = false;
  ClearErrorState();
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseInPlace, EIO);
    EXPECT_TRUE(SaveModelDocument(Name("Linked.zov"), false));
  }
  QuietMode = true;
  EXPECT_FALSE(SaveFailed);
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_LE(ErrorNo, 0);
  EXPECT_EQ(folder.Read("Linked.zov"), folder.Read("New.zov"));
  EXPECT_EQ(folder.Read("Other.zov"), folder.Read("New.zov"));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_EQ(ui.dialogs[0].text,
            Name("Linked.zov") + " was saved, but closing it reported an error: input/output error.");
}

// A ".ZOV" is taken for binary only by a sound front: a header of 1 to 15
// characters whose version is a number and a text length that fits. Text
// is read as plain text after a warning; anything else, no regular file and
// an oversized file are refused before the model is reset.
TEST_F(ModelDocumentFileTest, FileThatIsNoDocumentIsRefusedBeforeTheReset) {
  auto front = [](const std::string& header, std::int32_t length, const std::string& rest) {
    std::string bytes(1, char(header.size()));
    bytes += header;
    bytes.resize(16, '\0');
    for (int i = 0; i < 4; ++i) bytes += char((length >> (8 * i)) & 0xFF);
    return bytes + rest;
  };
  struct Case {
    std::string bytes;
    bool refused;  // else read (the binary ones are complete enough to pass the front)
  };
  const Case cases[] = {
      {front("", 2, "ab"), true},
      {std::string(1, '\x10') + std::string(15, 'X') + std::string(4, '\0'), true},
      {front("Xabc", 2, "ab"), true},
      {front("X9.341", 1000, "ab"), true},
      {front("X9.341", -1, "ab"), true},
      {std::string("\x01\x02\x03\xff", 4), true},
      // Shorter than a header: a stray byte, a header alone, a word.
      {"x", true},
      {"X9.341", true},
      {"\x06X9.341", true},
      {"model\r\n", true},
      {"y = 2\r\n\tz = 3\r\n\xE9t\xE9", false},
  };
  // The alerts are seen.
  QuietMode = false;
  for (const Case& c : cases) {
    AddFixtureVariable(*MainBlock, "KEEP", 4, "");
    SetEditorText("KEEP = 4");
    folder.Write("D.zov", c.bytes);
    RecordingUi ui;
    ScopedUiHost scoped(ui);
    ClearErrorState();
    ReadModelDocument(false, Name("D.zov"));
    EXPECT_EQ(LastReadKeptModel, c.refused) << c.bytes;
    if (c.refused) {
      EXPECT_EQ(EditorText(), "KEEP = 4") << c.bytes;
      ASSERT_FALSE(ui.texts.empty());
      EXPECT_NE(ui.texts.back().find(Name("D.zov") + " is not a ZOV document"), std::string::npos)
          << ui.texts.back();
    } else {
      EXPECT_EQ(EditorText().substr(0, 5), "y = 2");
      ASSERT_FALSE(ui.texts.empty());
      EXPECT_NE(ui.texts.front().find("read as plain text"), std::string::npos);
    }
    DisposeAllModelRecords();
    CreateMainBlock();
  }

  std::filesystem::create_directories(Name("sub"));
  ASSERT_EQ(mkfifo(Name("pipe.zov").c_str(), 0600), 0);
  folder.Write("big.zov", "X");
  std::filesystem::resize_file(Name("big.zov"), MaxDocumentFileSize + 1);
  for (const char* file : {"pipe.zov", "big.zov"}) {
    SetEditorText("KEEP = 4");
    RecordingUi ui;
    ScopedUiHost scoped(ui);
    EXPECT_FALSE(ReadModelDocument(false, Name(file))) << file;
    EXPECT_TRUE(LastReadKeptModel) << file;
    EXPECT_EQ(EditorText(), "KEEP = 4") << file;
    EXPECT_EQ(ErrorText.str().rfind(Name(file), 0), 0u) << ErrorText.str();
  }
}

TEST_F(ModelDocumentFileTest, NewerDocumentRefusedLeavesTheResetModel) {
  SetEditorText("X = 1");
  std::string name = Name("N.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  std::string bytes = folder.Read("N.zov");
  bytes[5] = '9';  // "9.391"
  folder.Write("N.zov", bytes);
  AddFixtureVariable(*MainBlock, "OLD", 4, "");
  EXPECT_FALSE(ReadModelDocument(false, name));
  EXPECT_EQ(ErrorNo, 561);
  EXPECT_EQ(MainBlock->NVars, 0);
}

TEST_F(ModelDocumentFileTest, MergeInsertsTheTextAndChangesNothingElse) {
  SetEditorText("A = 1");
  std::string name = Name("Merge.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  SetEditorText("B = 2\r");
  AddFixtureVariable(*MainBlock, "B", 2, "");
  DocumentName = "Mine";
  ASSERT_TRUE(ReadModelDocument(true, name));
  EXPECT_EQ(EditorText(), "B = 2\rA = 1");
  EXPECT_EQ(MainBlock->NVars, 1);
  EXPECT_EQ(DocumentName.str(), "Mine");
}

TEST_F(ModelDocumentFileTest, DamagedDocumentsStopWithoutCrashing) {
  BuildFixtureModel();
  std::vector<Byte> whole = ComposeBinary();
  // Cut in the header, in the text and in the middle of the sections.
  for (std::size_t size : {std::size_t{10}, std::size_t{40}, whole.size() / 2}) {
    std::vector<Byte> cut(whole.begin(), whole.begin() + size);
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    ClearErrorState();
    EXPECT_FALSE(ReadDocumentBytes(cut, DocumentKind::Binary, false)) << size;
    EXPECT_NE(ErrorNo, 0) << size;
  }
}

TEST_F(ModelDocumentFileTest, ALibraryCutInItsFirstLineIsRefusedBeforeTheModelIsReset) {
  SetEditorText("A = 1");
  ASSERT_TRUE(SaveModelDocument(Name("Whole.lib"), false));
  const std::string whole = folder.Read("Whole.lib");
  AddFixtureVariable(*MainBlock, "KEEP", 4, "");
  SetEditorText("KEEP = 4");
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;
  for (std::size_t size : {std::size_t{5}, std::size_t{20}, LibraryLineCapacity}) {
    folder.Write("Cut.lib", whole.substr(0, size));
    ClearErrorState();
    ui.dialogs.clear();
    EXPECT_FALSE(ReadModelDocument(false, Name("Cut.lib"))) << size;
    ASSERT_EQ(ui.dialogs.size(), 1u) << size;
    EXPECT_EQ(ui.dialogs[0].text, Name("Cut.lib") + " is cut short or damaged: nothing of it was read.");
    // What the person is shown is the read's error, on every road.
    ASSERT_EQ(ErrorNo, ExplainedError) << size;
    EXPECT_EQ(ErrorText.str(), ui.dialogs[0].text) << size;
    EXPECT_EQ(MainBlock->NVars, 1) << size;
    EXPECT_EQ(EditorText(), "KEEP = 4") << size;
  }
  QuietMode = true;
}

// A save that fails keeps the old document and ends in an error that names
// the file and the reason, so that a caller (SAVE in a macro) fails with it.
TEST_F(ModelDocumentFileTest, AFailedSaveKeepsTheOldDocumentAndSetsAnErrorNamingFileAndReason) {
  struct Case {
    const char* what;
    const char* file;    // in the test's folder
    bool readOnly;       // the old file is marked read-only
    rlim_t sizeLimit;    // 0: none
    const char* reason;  // "" for the backup failure's own text
  } cases[] = {
      {"missing folder (binary)", "nosuch/Model.zov", false, 0, "its folder does not exist"},
      {"missing folder (text)", "nosuch/Model.txt", false, 0, "its folder does not exist"},
      {"full disk (binary)", "Full.zov", false, 8, "the disk is full"},
      {"full disk (text)", "Full.txt", false, 8, "the disk is full"},
      {"read-only file", "Locked.zov", true, 0, "permission to write it is denied"},
  };
  SetEditorText("X = 1");
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;
  for (const Case& c : cases) {
    const std::string name = Name(c.file);
    const bool old = std::string(c.file).find('/') == std::string::npos;
    if (old) folder.Write(c.file, "old document");
    if (c.readOnly) chmod(name.c_str(), 0444);
    DocumentUnchanged = false;
    ClearErrorState();
    ui.dialogs.clear();
    {
      std::unique_ptr<ScopedFileSizeLimit> full;
      if (c.sizeLimit > 0) full = std::make_unique<ScopedFileSizeLimit>(c.sizeLimit);
      EXPECT_FALSE(SaveModelDocument(name, false)) << c.what;
    }
    EXPECT_TRUE(SaveFailed) << c.what;
    EXPECT_FALSE(DocumentUnchanged) << c.what;
    if (old) EXPECT_EQ(folder.Read(c.file), "old document") << c.what;
    const std::string text = name + " was not saved: " + c.reason + ".";
    EXPECT_EQ(ErrorNo, NotSavedError) << c.what;
    EXPECT_EQ(GetMessageText(ErrorNo), text) << c.what;
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.what;
    EXPECT_EQ(ui.dialogs[0].text, text) << c.what;
  }

  // The backup copy that cannot be made stops the save with its own error.
  folder.Write("Kept.zov", "old document");
  folder.Write("~Kept.zov", "older backup");
  const std::string backup = Name("~Kept.zov");
  std::filesystem::last_write_time(backup, std::filesystem::last_write_time(Name("Kept.zov")) - std::chrono::hours(1));
  chmod(backup.c_str(), 0444);
  ClearErrorState();
  EXPECT_FALSE(SaveModelDocument(Name("Kept.zov"), false));
  QuietMode = true;
  EXPECT_EQ(folder.Read("Kept.zov"), "old document");
  EXPECT_EQ(folder.Read("~Kept.zov"), "older backup");
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(GetMessageText(ErrorNo),
            "Unable to create backup file " + backup + ".  " + Name("Kept.zov") + " was not saved.");
}

// A read stopped by damage after the text keeps what it read and says so;
// a complete read says nothing.
TEST_F(ModelDocumentFileTest, AReadStoppedByDamageSaysSo) {
  BuildFixtureModel();
  const std::string name = Name("Model.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  const std::string whole = folder.Read("Model.zov");
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  QuietMode = false;
  ASSERT_TRUE(ReadModelDocument(false, name)) << ErrorNo;
  EXPECT_TRUE(ui.texts.empty());
  const std::string text = EditorText();

  folder.Write("Cut.zov", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(ReadModelDocument(false, Name("Cut.zov")));
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], Name("Cut.zov") + " is cut short or damaged: the model holds what was read before the damage.");
  ASSERT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(ErrorText.str(), ui.texts[0]);
  EXPECT_EQ(EditorText(), text) << "the text before the damage is kept";
}

TEST_F(ModelDocumentFileTest, CtrlShiftStopsAfterTheTables) {
  BuildFixtureModel();
  std::vector<Byte> whole = ComposeBinary();
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  ui.ctrl = ui.shift = true;
  DisposeAllModelRecords();
  CreateMainBlock();
  ResetForNewDocument();
  EXPECT_FALSE(ReadDocumentBytes(whole, DocumentKind::Binary, false));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->NVars, 5);
  EXPECT_TRUE(BlocksOf().empty());
}

}  // namespace

namespace {

TEST_F(ModelDocumentFileTest, WindowsCaptionAndLibraryLoads) {
  FakeDocumentHost host;
  SetDocumentHost(&host);
  SetEditorText("A = 1");
  std::string name = Name("Shown.zov");
  ASSERT_TRUE(SaveModelDocument(name, false));
  ASSERT_TRUE(ReadModelDocument(false, name));
  EXPECT_EQ(host.windowsShown, 1);
  EXPECT_EQ(host.caption, name);
  EXPECT_EQ(DocumentName.str(), "Shown");

  // A library load: no reset, no windows, no caption or name; the name is recorded.
  AddFixtureVariable(*MainBlock, "KEEP", 1, "");
  std::string library = Name("Shown.lib");
  ASSERT_TRUE(SaveModelDocument(library, false));
  host.caption.clear();
  LibraryLoading = true;
  EXPECT_TRUE(ReadModelDocument(false, library));
  LibraryLoading = false;
  EXPECT_EQ(host.windowsShown, 1);
  EXPECT_TRUE(host.caption.empty());
  EXPECT_EQ(DocumentName.str(), "Shown");
  EXPECT_EQ(LoadingLibraryName, library);
  EXPECT_EQ(MainBlock->NVars, 1);
  SetDocumentHost(nullptr);
}

}  // namespace
