// The main window's File commands: the save question, New, Open, the
// recent-files list, Save and Save As with the caption, automatic saving and
// the exit with its save question.
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/DistributableRun.h"
#include "app/TStandAloneDlg.h"
#include "app/TZOV_D.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "documents/StateSections.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/RunOutcome.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "diagram/DiagramRun.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentReset.h"
#include "documents/KeptCopies.h"
#include "documents/ModelDocument.h"
#include "documents/TextDocuments.h"
#include "frontend/CompileDriver.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr int FixedFileItems = 18;  // Open .. Exit, separators included

const char* const OpenFilter =
    "ZOV (*.ZOV)|*.ZOV|Text (*.TXT)|*.TXT|Import (*.XPT)|*.XPT|Library file (*.LIB)|*.LIB|"
    "Compressed ZOV file (*.ZVZ)|*.ZVZ|All types (*.*)|*.*";
const char* const SaveFilter =
    "ZOV file (*.ZOV)|*.ZOV|Library file (*.LIB)|*.LIB|Export file (*.XPT)|*.XPT|Text files (*.TXT)|*.TXT|"
    "Compressed ZOV file (*.ZVZ)|*.ZVZ";

// The save dialog's first filter follows the kind of the current name.
int SaveFilterIndex(const std::string& fileName) {
  const std::string ext = Cp1252UpperCase(ExtractFileExt(fileName));
  if (ext == ".LIB") return 2;
  if (ext == ".XPT") return 3;
  if (ext == ".TXT") return 4;
  if (ext == ".ZVZ") return 5;
  return 1;
}

// The folder of a document, natively spelled ("" while untitled); the file
// dialogs fall back from there as ModalDialogs says.
QString DocumentDialogFolder(const std::string& fileName) {
  const std::string folder = fileName.empty() ? std::string() : ExtractFileDir(fileName);
  return folder.empty() ? QString() : QString::fromStdString(NativeSpelling(folder));
}

// The engine's name of a path a file dialog gave.
std::string EngineName(const QString& chosen) { return NameFromNative(chosen.toStdString()); }


Integer RecentLimit() { return std::max<Integer>(0, PrefFormatInfo.NFileList); }

void TrimRecentFiles() {
  const size_t limit = size_t(RecentLimit());
  if (RecentFiles.size() > limit) RecentFiles.erase(RecentFiles.begin(), RecentFiles.end() - limit);
}

// The prompt of automatic saving for an untitled document: OK runs Save As,
// Cancel turns automatic saving off.
class TAutoSaveDlg : public QDialog {
 public:
  explicit TAutoSaveDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AutoSaveDlg");
    setWindowTitle("Message from  AutoSave");
    setWindowFlags(DialogTitleBarFlags);  // closing answers Cancel
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Autosave requires that you provide a name for this new file.", this));
    auto* buttons = new QHBoxLayout;
    DisableButton = new QPushButton("Disable Autosave", this);
    DisableButton->setObjectName("DisableButton");
    SaveAsButton = new QPushButton("Save File As...", this);
    SaveAsButton->setObjectName("SaveAsButton");
    SaveAsButton->setDefault(true);
    buttons->addWidget(DisableButton);
    buttons->addWidget(SaveAsButton);
    layout->addLayout(buttons);
    connect(DisableButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveAsButton, &QPushButton::clicked, this, &QDialog::accept);
    if (parent != nullptr) {
      adjustSize();
      move(parent->geometry().center() - rect().center());
    }
  }
  QPushButton* DisableButton;
  QPushButton* SaveAsButton;
};

}  // namespace

// ---- the save question, New, Open ----------------------------------------------------

Boolean TZOV_D::CanClear() {
  // A client's request asks nobody: the person's unsaved work is kept instead.
  if (DDERunning) return KeepWorkARequestReplaces();
  const std::uint64_t serial = documentSerial_;
  const std::string asked = FileName;
  return ConfirmClearDocument(FileName, [this, serial, asked] {
    return StillTheDocumentAsked(serial, asked) && SaveDocument();
  });
}

namespace {

// Deletes the copy automatic saving wrote, when there is one.
void DeleteAutoSaveFile(std::string& autoSaveFileName) {
  if (autoSaveFileName.empty()) return;
  // Exactly the file it wrote, not another whose name differs in case.
  std::string native;
  bool exists = false;
  if (FindFileToWrite(autoSaveFileName, native, exists) && exists) {
    std::error_code e;
    std::filesystem::remove(native, e);
  }
  autoSaveFileName.clear();
}

// The Equations window shown, in front, its editor focused.
void BringUpEquations(TZOV_D& main) {
  TEquationForm* equations = main.EquationForm();
  if (equations == nullptr) return;
  if (!equations->IsVisible) equations->Show();
  if (!equations->Floating() && equations->SubWindow() != nullptr) {
    main.MdiArea()->setActiveSubWindow(equations->SubWindow());
  } else {
    equations->raise();
  }
  if (equations->Editor != nullptr) equations->Editor->setFocus();
}

// The editor's own record of unsaved typing, which automatic saving follows.
void SetEditorModified(TZOV_D& main, bool modified) {
  if (TEquationForm* equations = main.EquationForm())
    if (equations->Editor != nullptr) equations->Editor->SetModified(modified);
}

}  // namespace

void TZOV_D::New1Click() {
  if (RefuseWhenBusy()) return;
  if (!CanClear()) return;
  // The reset's steps take the old document's name, text, windows and undo.
  ResetForNewDocument();
  BringUpEquations(*this);
  RecordMacroLine("NEW");
}

// ---- the main window's steps of the reset for a new document --------------------------------

void ForgetDocumentName() {
  TZOV_D* main = MainForm();
  if (main == nullptr) return;
  main->NoteDocumentReplaced();
  DeleteAutoSaveFile(main->AutoSaveFileName);
  main->FileName.clear();
  ApplicationTitle = "ZOV (New)";
  if (QAction* save = main->Action("Save1")) save->setText("Save");
  main->setCaption();
}

void ClearEquationsForNewDocument() {
  TZOV_D* main = MainForm();
  if (main == nullptr) return;
  if (TEquationForm* equations = main->EquationForm())
    if (equations->Editor != nullptr) equations->Editor->doClear();
  SetEditorModified(*main, false);
}

void RestartEquationsUndo() {
  if (TZOV_D* main = MainForm())
    if (TEquationForm* equations = main->EquationForm()) equations->RestartUndo();
}

void TZOV_D::Open1Click() {
  if (RefuseWhenBusy()) return;
  if (!CanClear()) return;
  const QString chosen =
      ModalDialogs().OpenFileName(this, "Open ZOV file", DocumentDialogFolder(FileName), OpenFilter, "ZOV");
  if (chosen.isEmpty()) return;
  const std::string name = EngineName(chosen);
  AddLibraryFolder(ExtractFileDir(name));
  OpenFileName(name);
}

// After a document was read: compile it and apply its older no-unit-check
// list, unless Ctrl is held; the window that was active stays active.
static void CompileOpenedDocument(TZOV_D& main, Boolean keepCompiled) {
  if (!IsCtrlKeyDown()) {
    ClearErrorState();
    TGForm* active = ActiveChildWindow;
    const Boolean solved = ModelSolved;
    if (!keepCompiled || (!CompiledModelCurrent && !AbortFlag)) {
      CommandGuard command;
      CompileIfChanged(true);
    }
    CalculationInProgress = false;
    main.FixNoUnitCheckInfo();
    if (keepCompiled) ModelSolved = solved;
    ActiveChildWindow = active;
    if (active != nullptr) {
      if (!active->Floating() && active->SubWindow() != nullptr) main.MdiArea()->setActiveSubWindow(active->SubWindow());
      else active->raise();
    }
  }
  if (TEquationForm* equations = main.EquationForm()) equations->RestartUndo();
  // Marked again over what the compile changed.
  if (SolutionShownOutOfDate()) NotifySolutionOutOfDate();
}

void TZOV_D::OpenFileName(const std::string& name) {
  if (!ReadaFile(name)) return;
  CompileOpenedDocument(*this, false);
}

Boolean TZOV_D::ReadaFile(const std::string& name) {
  // A distributable program reads the chosen entry's document from its own
  // file; that file is never a document to save, recall or record.
  if (RunningDistributable) {
    ReadModelDocument(false, name);
    if (LastReadKeptModel || ErrorNo == EditorCapacityError) return false;
    BuildDistributableHelpMenu(*this);
    BringUpEquations(*this);
    ApplyDistributableEntry(*this);
    DocumentUnchanged = true;
    if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
    SetEditorModified(*this, false);
    return true;
  }
  // A file the reader refuses (missing, unreadable, no document) leaves
  // everything as it was; the reader gives its messages. A document damaged
  // after its front is open as far as it was read, with the error set.
  if (!KeepWorkARequestReplaces()) {
    LastReadKeptModel = true;
    return false;
  }
  const std::string opened = OpenedDocumentName(name);
  ReadModelDocument(false, name);
  if (LastReadKeptModel) return false;
  DeleteAutoSaveFile(AutoSaveFileName);
  // A text longer than the editor holds was not read: nothing of it may be
  // solved as if it were the document, and the empty model left in its place
  // is untitled, or a save would replace the document with it.
  if (ErrorNo == EditorCapacityError) {
    FileName.clear();
    DocumentFileName.clear();
    setCaption();
    return false;
  }
  FileName = opened;
  // Work a client's request replaced is the person's until they take it back.
  if (const std::string kept = KeptCopiesNote(FileName); !kept.empty()) ShowAlert(kept, WarningAlert, false);
  RecordMacroLine(GetMessageText(502) + MacroQuotedName(FileName));
  BringUpEquations(*this);
  // A Report window saved active, or a window saved maximised, stays in
  // front of the equations.
  if (const Integer front = ReopenedFrontWindowNo(); front != 1 && WindowTable[front] != nullptr)
    ShowChildOnTop(WindowTable[front]);
  DocumentUnchanged = true;

  auto known = std::find(RecentFiles.begin(), RecentFiles.end(), FileName);
  if (known != RecentFiles.end()) RecentFiles.erase(known);
  if (FileName.size() > 3) RecentFiles.push_back(FileName);
  TrimRecentFiles();
  FixFileNameList();

  if (QAction* save = Action("Save1")) save->setText(QStringFromCp1252(GetMessageText(501) + FileName));
  setCaption();
  if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
  SetEditorModified(*this, false);
  // Values the document brought out of date are marked so in every window
  // that shows them, the Report's text among them.
  if (SolutionShownOutOfDate()) NotifySolutionOutOfDate();
  return true;
}

void TZOV_D::OpenFileItem(Integer index) {
  if (index < 0 || index >= Integer(RecentFiles.size())) return;
  if (!CanClear()) return;
  const std::string name = RecentFiles[index];
  std::string native;
  if (!FileExistsOnPath(name, &native)) {
    ErrorArgs[1] = name;
    ShowAlert(GetMessageText(515), 4, false);
    RecentFiles.erase(RecentFiles.begin() + index);
    FixFileNameList();
    return;
  }
  // By its full name: its folder becomes current, from where a relative
  // name would mean another file.
  const std::string found = NameFromNative(native);
  const std::string folder = ExtractFileDir(found);
  if (!folder.empty()) SetCurrentFolder(folder);
  if (!ReadaFile(found)) return;
  // A library opened as a document: its blocks become parts of the model
  // that the user edits, not library code.
  if (Cp1252UpperCase(ExtractFileExt(name)) == ".LIB") {
    for (BlockRec* block : BlockList)
      if (block != nullptr && block != MainBlock) block->isExternal = false;
  }
  CompileOpenedDocument(*this, true);
}

void TZOV_D::FixFileNameList() {
  auto* menu = findChild<QMenu*>("File1");
  if (menu == nullptr) return;
  const QList<QAction*> items = menu->actions();
  const Integer count = Integer(RecentFiles.size());
  auto caption = [this, count](Integer n) {
    return QString("%1. ").arg(n + 1) + QStringFromCp1252(RecentFiles[count - 1 - n]).replace("&", "&&");
  };
  auto itemName = [](Integer n) { return QString("RecentFile%1").arg(n + 1); };
  // Opening the file already first in the list (a script running it again)
  // leaves the list as it was: its items stay, no menu is built anew.
  const bool shown = RecentLimit() > 0;
  if (items.size() == FixedFileItems + (shown ? count + 1 : 0)) {
    bool same = !shown || items[FixedFileItems]->isSeparator();
    for (Integer n = 0; same && shown && n < count; ++n) {
      const QAction* item = items[FixedFileItems + 1 + n];
      same = !item->isSeparator() && item->data() == QVariant(count - 1 - n) && item->objectName() == itemName(n) &&
             item->text() == caption(n);
    }
    if (same) return;
  }
  for (qsizetype i = FixedFileItems; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  if (!shown) return;
  menu->addSeparator();
  for (Integer n = 0; n < count; ++n) {
    const Integer entry = count - 1 - n;
    QAction* item = menu->addAction(caption(n));
    item->setObjectName(itemName(n));
    item->setData(entry);
    connect(item, &QAction::triggered, this, [this, entry] {
      if (RefuseWhenBusy()) return;
      OpenFileItem(entry);
    });
  }
}

void TZOV_D::FixNoUnitCheckInfo() {
  TEquationForm* equations = EquationForm();
  TOwnerDrawMemo* editor = equations != nullptr ? equations->Editor : nullptr;
  if (editor == nullptr) return;
  editor->SuspendUpdates(true);
  const std::string text = editor->PlainText();
  const size_t open = text.find("{$NC$");
  const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
  if (close != std::string::npos) {
    const std::string content = text.substr(open + 5, close - open - 5);
    QTextCursor cursor(editor->document());
    cursor.setPosition(int(open));
    cursor.setPosition(int(close + 1), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();

    // Line numbers, each ended by a blank; the first that is no number or
    // names no equation ends the list.
    size_t at = 0;
    while (true) {
      while (at < content.size() && content[at] == ' ') ++at;
      const size_t end = content.find(' ', at);
      if (end == std::string::npos || end == at) break;
      const std::string item = content.substr(at, end - at);
      at = end + 1;
      if (!std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }) || item.size() > 9)
        break;
      const Integer lineNo = std::stoi(item);
      EquationRec* found = nullptr;
      for (BlockRec* block : BlockList) {
        if (block == nullptr || block->isExternal) continue;
        if (block != MainBlock && !(block->inUse && block->isSubProgram)) continue;
        for (EquationRec* e = block->FirstEqnHndl; e != nullptr && found == nullptr; e = e->NextEqn)
          if (e->LineNo == lineNo) found = e;
        if (found != nullptr) break;
      }
      if (found == nullptr) break;
      found->DoCheckUnits = false;
    }
  }
  DocumentUnchanged = true;
  editor->SetSelection(0, 0);
  editor->document()->setModified(false);
  editor->SuspendUpdates(false);
}

// ---- Save, Save As, the caption -------------------------------------------------------

namespace {

// Compiles the model before it is written; true when it may be written (no
// error, or the user continues after message 618).
Boolean CheckBeforeSave() {
  // An input still being typed in a Diagram window is saved with the rest;
  // a refused entry keeps its box open and the stored value stays.
  CommitDiagramInput();
  CompileOnly = true;
  ClearErrorState();
  if (!CompiledModelCurrent) {
    CommandGuard command;
    CompileModel(false, false);
  }
  CompileOnly = false;
  CalculationInProgress = false;
  if (ErrorNo == 58) ClearErrorState();
  if (ErrorNo > 0) return ShowAlert(GetMessageText(618), 3, false) == mrYes;
  return true;
}

void SetDocumentTitle(const std::string& fileName) { ApplicationTitle = DocumentTitle(fileName); }

enum class TextModelChoice { Write, AsDocument, Cancel };

// A text model keeps the equations only: before one replaces a document
// holding more, the person hears what would go and may save a document
// instead. Nobody to ask (a macro's SAVE does not come here): written as asked.
TextModelChoice AskBeforeTextModel(const std::string& name) {
  if (DocumentKindOfName(name, true) != DocumentKind::PlainText || !Ui().PersonCanAnswer())
    return TextModelChoice::Write;
  DocumentHost().RefreshBeforeSave();
  const std::vector<std::string> parts = PartsATextModelLeavesOut();
  if (parts.empty()) return TextModelChoice::Write;
  switch (ShowQuestion(TextModelLossText(name, parts), "Save as Text")) {
    case mrYes: return TextModelChoice::AsDocument;
    case mrNo: return TextModelChoice::Write;
    default: return TextModelChoice::Cancel;
  }
}

}  // namespace

void TZOV_D::Save1Click() { SaveDocument(); }

void TZOV_D::SaveAs1Click() { SaveDocumentAs(); }

void TZOV_D::AddDistributableFilesMenu() {
  if (!RunningDistributable) return;
  const DistributableSettings settings = CurrentDistributableSettings();
  const Integer count = std::clamp<Integer>(settings.FileCount, 0, DistributableEntryCount);
  Integer named = 0;
  for (Integer i = 1; i <= count; ++i)
    if (!settings.Entries[i].FileName.empty()) ++named;
  if (named <= 1) return;
  const QString caption = settings.FilesMenuName.empty() ? QString("Distributable Files")
                                                         : QString::fromStdU16String(settings.FilesMenuName);
  QMenu* files = menuBar()->addMenu(caption);
  files->setObjectName("DistributableFiles");
  for (Integer i = 1; i <= count; ++i) {
    const DistributableEntry& e = settings.Entries[i];
    if (e.FileName.empty()) continue;
    if (e.FileName == u"-") {
      files->addSeparator();
      continue;
    }
    QAction* item = files->addAction(QString::fromStdU16String(e.MenuText.empty() ? e.FileName : e.MenuText));
    connect(item, &QAction::triggered, this, [this, i] {
      if (RefuseWhenBusy()) return;
      OpenDistributableDocument(i);
    });
  }
}

Boolean TZOV_D::OpenDistributableDocument(Integer n) {
  const DistributableSettings settings = CurrentDistributableSettings();
  const Integer count = std::clamp<Integer>(settings.FileCount, 0, DistributableEntryCount);
  if (n < 1 || n > count || !settings.Entries[static_cast<std::size_t>(n)].HoldsDocument()) return false;
  DistributableFileIndex = static_cast<SmallInt>(n);
  OpenFileName(DistributableProgramFile);
  return true;
}

void TZOV_D::StandAlone1Click() {
  TStandAloneDlg dialog(FileName, this);
  ModalDialogs().Execute(dialog);
}

Boolean TZOV_D::SaveDocument() {
  if (ShellBusy()) {
    SetError(58);
    return false;
  }
  if (FileName.empty()) return SaveDocumentAs();
  const std::uint64_t serial = documentSerial_;
  const std::string asked = FileName;
  const TextModelChoice choice = AskBeforeTextModel(FileName);
  if (choice == TextModelChoice::Cancel || !StillTheDocumentAsked(serial, asked)) return false;
  if (choice == TextModelChoice::AsDocument) return SaveDocumentAs(ChangeFileExt(FileName, ".ZOV"));
  const Boolean agreed = CheckBeforeSave() && StillTheDocumentAsked(serial, asked);
  TOwnerDrawMemo* editor = EquationForm() != nullptr ? EquationForm()->Editor : nullptr;
  const Integer selStart = editor != nullptr ? editor->SelStart() : 0;
  const Integer selLength = editor != nullptr ? editor->SelLength() : 0;
  const Boolean written = agreed && SaveModelDocument(FileName, false);
  if (written) SetEditorModified(*this, false);
  SetDocumentTitle(FileName);
  setCaption();
  if (editor != nullptr) editor->SetSelection(selStart, selLength);
  return written;
}

Boolean TZOV_D::SaveDocumentAs(const std::string& offered) {
  if (ShellBusy()) {
    SetError(58);
    return false;
  }
  const std::uint64_t serial = documentSerial_;
  const std::string asked = FileName;
  const std::string proposed = offered.empty() ? FileName : offered;
  const QString chosen = ModalDialogs().SaveFileName(this, "Save As", DocumentDialogFolder(proposed),
                                                     QStringFromCp1252(ExtractFileName(proposed)), SaveFilter,
                                                     "ZOV", SaveFilterIndex(proposed));
  if (chosen.isEmpty()) return false;
  const std::string name = EngineName(chosen);
  if (!StillTheDocumentAsked(serial, asked)) return false;
  const TextModelChoice choice = AskBeforeTextModel(name);
  if (choice == TextModelChoice::Cancel || !StillTheDocumentAsked(serial, asked)) return false;
  if (choice == TextModelChoice::AsDocument) return SaveDocumentAs(ChangeFileExt(name, ".ZOV"));
  FileName = name;
  AddLibraryFolder(ExtractFileDir(FileName));
  SetDocumentTitle(FileName);

  TOwnerDrawMemo* editor = EquationForm() != nullptr ? EquationForm()->Editor : nullptr;
  const Integer selStart = editor != nullptr ? editor->SelStart() : 0;
  const Integer selLength = editor != nullptr ? editor->SelLength() : 0;
  const Boolean written =
      CheckBeforeSave() && StillTheDocumentAsked(serial, name) && SaveModelDocument(FileName, false);
  if (written) SetEditorModified(*this, false);
  if (editor != nullptr) editor->SetSelection(selStart, selLength);

  // The new name shows even when the document was not written.
  setCaption();
  if (QAction* save = Action("Save1")) save->setText(QStringFromCp1252(GetMessageText(501) + FileName));
  if (std::find(RecentFiles.begin(), RecentFiles.end(), FileName) == RecentFiles.end() && FileName.size() > 3) {
    RecentFiles.push_back(FileName);
    TrimRecentFiles();
    FixFileNameList();
  }
  return written;
}

// ---- automatic saving ---------------------------------------------------------------------

void TZOV_D::StartAutoSaveTimer() {
  if (AutoSaveTimer == nullptr) {
    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName("AutoSaveTimer");
    connect(AutoSaveTimer, &QTimer::timeout, this, &TZOV_D::AutoSaveTimerTimer);
  }
  const Integer minutes = PrefFormatInfo.AutoSaveMinutes;
  if (minutes < 1 || RunningDistributable) {
    AutoSaveTimer->stop();
    return;
  }
  AutoSaveTimer->start(minutes * 60000);
}

void TZOV_D::AutoSaveTimerTimer() {
  if (MacroOrRequestRunning() || MacroRecording || RunningDistributable || DialogActive || ShellBusy()) return;
  TEquationForm* equations = EquationForm();
  TOwnerDrawMemo* editor = equations != nullptr ? equations->Editor : nullptr;
  if (editor == nullptr || !editor->IsModified()) return;

  if (FileName.empty()) {
    if (AutoSaveTimer != nullptr) AutoSaveTimer->stop();
    while (true) {
      TAutoSaveDlg prompt(this);
      if (ModalDialogs().Execute(prompt) != QDialog::Accepted) return;  // automatic saving stays off
      SaveDocumentAs();
      if (!FileName.empty()) {
        StartAutoSaveTimer();
        return;
      }
    }
  }

  WriteAutomaticCopy();
}

void TZOV_D::WriteAutomaticCopy() {
  TEquationForm* equations = EquationForm();
  TOwnerDrawMemo* editor = equations != nullptr ? equations->Editor : nullptr;
  if (editor == nullptr || FileName.empty()) return;
  const Integer selStart = editor->SelStart();
  const Integer selLength = editor->SelLength();
  const Integer firstLine = editor->FirstVisibleLine();
  const int scroll = editor->verticalScrollBar()->value();
  AutoSaveFileName = ExtractFilePath(FileName) + "~" + ExtractFileName(FileName);
  editor->SuspendUpdates(true);
  // A copy beside the document: no backup, the document stays unsaved.
  SaveModelDocument(AutoSaveFileName, true);
  editor->SetSelection(0, 0);
  editor->SetSelection(selStart, selLength);
  if (editor->FirstVisibleLine() != firstLine) editor->verticalScrollBar()->setValue(scroll);
  editor->SuspendUpdates(false);
}

// ---- a client's request beside the person's document ----------------------------------------

namespace {

// Names a document in a message: its file, or what an untitled one is.
std::string DocumentInWords(const std::string& fileName) {
  return fileName.empty() ? std::string("the untitled document") : fileName;
}

// Where the copy of an untitled document goes: the folder its Save As would
// start in, under the name "Untitled".
std::string UntitledDocumentBase() {
  return NameFromNative(ModalDialogs().FileDialogFolder(QString()).toStdString() + "/Untitled");
}

}  // namespace

Boolean TZOV_D::KeepWorkARequestReplaces() {
  if (!DDERunning || DocumentUnchanged || workKept_ || RunningDistributable) return true;
  const std::string document = FileName.empty() ? UntitledDocumentBase() : FileName;
  const std::string shownName = DocumentFileName;
  // Nothing of the copy may go into the person's recording.
  const ScopedValue<Boolean> notRecorded(MacroRecording, false);
  const std::string copy = WriteKeptCopy(document);
  DocumentFileName = shownName;
  if (copy.empty()) {
    std::string why = TRunOutcome::PendingFailure();
    if (!why.empty() && why.back() != '.') why += '.';
    ClearErrorState();
    ErrorText = "The unsaved changes to " + DocumentInWords(FileName) + " could not be kept in a copy" +
                (why.empty() ? std::string(".") : ": " + why) + " The document was not replaced.";
    SetError(ExplainedError);
    ShowAlert(ErrorText, ErrorAlert, true);
    return false;
  }
  workKept_ = true;
  const std::string note = "The unsaved changes to " + DocumentInWords(FileName) + " are kept in " + copy +
                           ": a client's request replaced the document.";
  keptWorkNote_ += (keptWorkNote_.empty() ? "" : " ") + note;
  RunOutcome().Tell(OutcomeKind::Information, note);
  // A line the person sees on coming back, which waits for nobody; a menu's
  // tips pass over it without taking it away.
  auto* line = statusBar()->findChild<QLabel*>("KeptWorkLine");
  if (line == nullptr) {
    line = new QLabel(statusBar());
    line->setObjectName("KeptWorkLine");
    // A long path is cut at the window's edge, never widens the window.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(line, 1);
    statusBar()->show();
  }
  line->setText(QStringFromCp1252(note));
  line->setToolTip(line->text());
  return true;
}

void TZOV_D::NoteRequestBegins() {
  if (DocumentUnchanged) workKept_ = true;
}

void TZOV_D::NotePersonInput() {
  if (!DDERunning) workKept_ = false;
}

void TZOV_D::NoteDocumentReplaced() {
  ++documentSerial_;
  workKept_ = DDERunning;
}

std::string TZOV_D::TakeKeptWorkNote() { return std::exchange(keptWorkNote_, std::string()); }

Boolean TZOV_D::StillTheDocumentAsked(std::uint64_t serial, const std::string& name) {
  if (serial == documentSerial_) return true;
  ErrorText = (name.empty() ? std::string("The untitled document") : name) +
              " was not saved: another document took its place while the question about it was open.";
  SetError(ExplainedError);
  ShowAlert(ErrorText, ErrorAlert, true);
  return false;
}

// ---- Exit ---------------------------------------------------------------------------------

void TZOV_D::Exit1Click() {
  if (RefuseWhenBusy()) return;
  for (Integer i = 1; i <= 12; ++i)
    if (WindowTable[i] != nullptr && WindowTable[i]->Floating()) WindowTable[i]->DockWindow();
  // The document save a leaving program asks for is no step of the macro
  // being recorded: it would leave that macro changed, asking to be saved.
  const ScopedValue<Boolean> notRecorded(MacroRecording, false);
  if (!RunningDistributable && !MacroStart && !CanClear()) return;
  // Asked before anything closes, as the document's question is.
  if (MacroWindow != nullptr && !MacroWindow->CanLeave()) return;

  DidMenuExit = true;
  if (!RunningDistributable && !MacroStart && ProgramFolderWritable && !PreferencesFileName.empty())
    WritePreferences(PreferencesFileName);
  // The exit's reset lets go of the library blocks and functions too.
  FullClear = true;
  ResetForNewDocument();
  FullClear = false;
  if (AutoSaveTimer != nullptr) AutoSaveTimer->stop();
  DeleteAutoSaveFile(AutoSaveFileName);
  close();
}

std::string DocumentTitle(const std::string& fileName) {
  std::string title = ExtractFileName(fileName);
  if (title.size() > 30) title.resize(30);
  if (title.size() >= 4 && Cp1252UpperCase(title.substr(title.size() - 4)) == ".ZOV") title.resize(title.size() - 4);
  return title;
}
