// The Help menu's commands, the online version check, and the textbook menus
// with their problems.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <cstdio>

#include "app/DistributableRun.h"
#include "app/TZOV_D.h"
#include "app/TextbookDialogs.h"
#include "app/VersionFetch.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "documents/DefaultsFile.h"
#include "frontend/libraries/LibraryFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "shell/OnlineSettings.h"
#include "shell/ShellState.h"
#include "shell/Textbook.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TAddHelpDlg.h"

namespace {

constexpr const char* ManualFileName = "ZOV_MANUAL.PDF";
constexpr const char* NewFeaturesFileName = "NewFeatures.htm";
// Caps the version file twice: as the limit for the download and again when the saved copy is read
// back.
constexpr qint64 VersionFileLimit = 4096;

// The textbook's items of the Help menu.
constexpr const char* TextbookHelpName = "TextbookHelp";
// Both object names are the only link back to these items: TextBookItemClick sets them and
// RemoveTextBookHelpItems finds the items by them.
constexpr const char* TextbookHelpSeparatorName = "TextbookHelpSeparator";

// Runs the help dialog modally from the stack, so it is gone when this returns. The fields are
// filled before SetupWindow, and isWindowsHLP is tested only after it; when that flag is set, no
// dialog is executed.
void ShowHelpWindow(QWidget* owner, const std::string& file, const std::string& funcName, Boolean wrap) {
  TAddHelpDlg help(owner);
  help.FileName = file;
  help.FuncName = funcName;
  help.LibFile = false;
  help.doWrap = wrap;
  help.doViewLibFile = false;
  help.SetupWindow();
  if (!help.isWindowsHLP) ModalDialogs().Execute(help);
}

// Returns false for an empty address as well as for a failed launch, which lets
// ZOVInstantUpdate1Click stay open when no page came up. QUrl::fromUserInput accepts an address
// typed without its scheme.
bool OpenAddress(const std::string& address) {
  if (address.empty()) return false;
  return OpenExternal(QUrl::fromUserInput(QString::fromStdString(address)));
}

// F1 on a highlighted menu item opens its topic; where the item has none,
// the topic of its menu.
class MenuHelpKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false passes the event on to the menu; returning true consumes F1. A missing
  // HelpContext property converts to 0, so each step falls through to the next: with nothing on
  // the item, nothing on the menu and 120 on the menu's title action, topic 120 opens. If all
  // three are unset, context 0 is shown, as HelpIndex1Click does.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr) return false;
    // The context is worked out before the popups are closed, because the highlighted item is only
    // known while the menu is open.
    int context = 0;
    if (QAction* item = menu->activeAction()) context = item->property("HelpContext").toInt();
    if (context <= 0) context = menu->property("HelpContext").toInt();
    if (context <= 0) context = menu->menuAction()->property("HelpContext").toInt();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    ShowHelpContext(context);
    return true;
  }
};

}  // namespace

// The filter is a child of the form and is destroyed with it. Only menus that are descendants of
// the menu bar at the time of the call receive it, so the menus must be built first.
void TZOV_D::InstallMenuHelpKey() {
  auto* filter = new MenuHelpKey(this);
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->installEventFilter(filter);
}

// ---- Help menu ---------------------------------------------------------------------

void TZOV_D::HelpIndex1Click() {
  if (RunningDistributable) {
    ShowDistributableHelp();
    return;
  }
  SetHelpFile();
  ShowHelpContext(0);
}

// The existence check also fills in the native path, so it has to come before OpenExternal. A
// missing file and a failed launch end the same way: an alert, and a flag that makes HelpMenuState
// keep the item disabled.
void TZOV_D::ZOVManualAcrobat1Click() {
  const std::string manual = ProgramFolder + "\\" + ManualFileName;
  std::string native;
  if (FileExistsWithSearch(manual, &native) && OpenExternal(QUrl::fromLocalFile(QString::fromStdString(native))))
    return;
  ErrorHelpContext = 0;
  ShowAlert(MessageTextWith(256, {manual}), 4, true);
  ManualUnavailable = true;
  if (QAction* item = Action("ZOVManualAcrobat1")) item->setEnabled(false);
}

void TZOV_D::doHelpforLibraryRoutines(const std::string& helpFile) {
  // The file comes from the list, not from the item's caption: an "&" in its
  // name is part of the name.
  ShowHelpWindow(this, helpFile, LibraryHelpCaption(helpFile), true);
}

void TZOV_D::NewFeatures1Click() {
  ShowHelpWindow(this, ProgramFolder + "\\" + NewFeaturesFileName, "NEWFEATURES", false);
}

void TZOV_D::ZOVwebsite1Click() { OpenAddress(ReadOnlineSettings().WebSite); }

// Sets the enabled state of the Help items from the files, settings and flags as they are now; an
// action that is not found is skipped.
void TZOV_D::HelpMenuState() {
  const OnlineSettings online = ReadOnlineSettings();
  if (QAction* features = Action("NewFeatures1"))
    features->setEnabled(FileExistsWithSearch(ProgramFolder + "\\" + NewFeaturesFileName));
  if (QAction* manual = Action("ZOVManualAcrobat1")) manual->setEnabled(!ManualUnavailable);
  if (QAction* site = Action("ZOVwebsite1")) site->setEnabled(!online.WebSite.empty());
  if (QAction* update = Action("ZOVInstantUpdate1"))
    // The answer of the version check is saved beside the program.
    update->setEnabled(!online.VersionFile.empty() && !RunningDistributable && ProgramFolderWritable);
}

// Downloads the version file, saves it, reads the first line back from the saved copy and compares
// it with the running version. The program closes only after the user agrees, the document is
// saved and the download page has opened.
void TZOV_D::ZOVInstantUpdate1Click() {
  const OnlineSettings online = ReadOnlineSettings();
  if (RunningDistributable || !ProgramFolderWritable || NetworkTimeout <= 0 || online.VersionFile.empty()) return;
  // An answer of an earlier check must not pass for this one's.
  for (int tries = 0; tries < 2; ++tries) {
    // After a successful removal the lookup runs once more, so a second copy it may find goes too.
    // An empty name or a failed removal ends the loop.
    const std::string old = ProgramFileForRead(LocalVersionFileName);
    if (old.empty() || std::remove(old.c_str()) != 0) break;
  }
  // Override cursors form a stack, so each set needs its matching restore; it is restored before
  // any alert can appear.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const FetchResult got = FetchSmallFile(QString::fromStdString(online.VersionFile), NetworkTimeout, VersionFileLimit);
  QApplication::restoreOverrideCursor();
  const std::string target = ProgramFileForWrite(LocalVersionFileName);
  // A failed download, no writable target and a failed write share one message. The body is passed
  // with its explicit length, so it needs no terminating zero.
  if (!got.Ok || target.empty() ||
      WriteNativeFileReplacing(target, std::string_view(got.Body.constData(), std::size_t(got.Body.size()))) != 0) {
    ErrorHelpContext = 0;
    ShowAlert(MessageTextWith(689, {online.VersionFile}), 1, false);
    return;
  }
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadNativeTextLines(target, std::size_t(VersionFileLimit), lines, code) || lines.empty()) return;
  std::string version = VersionFileText(lines[0]);
  if (version.empty()) return;
  // The cut to 120 bytes comes before both the comparison and the messages.
  if (version.size() > 120) version.resize(120);
  ErrorHelpContext = 0;
  // This tests equality, not order: any differing text, whether older or newer, leads to the
  // download question.
  if (version == ProgramVersion.str()) {
    ShowAlert(MessageTextWith(688, {version}), 1, false);
    return;
  }
  if (ShowAlert(MessageTextWith(687, {version}), 5, false) != mrYes) return;
  if (!DocumentUnchanged) Save1Click();
  // A declined or failed save keeps the program, and so does a missing page.
  if (!DocumentUnchanged || online.DownloadPage.empty()) return;
  if (!OpenAddress(online.DownloadPage)) return;
  Exit1Click();
}

// ---- textbooks ---------------------------------------------------------------------

void TZOV_D::LoadTextbook1Click() {
  if (RefuseWhenBusy()) return;
  // The dialog starts in the current textbook's folder, or in the user library folder when none is
  // loaded.
  const std::string start = TextBookFileName.empty() ? UserLibFolder() : ExtractFileDir(TextBookFileName);
  const QString chosen = ModalDialogs().OpenFileName(this, "Load Textbook (.TXB) File",
                                                     QString::fromStdString(NativeSpelling(start)),
                                                     "Textbook file (*.TXB)|*.TXB", "TXB");
  if (chosen.isEmpty()) return;
  // The dialog works with native names and the program with its own, hence the conversion each
  // way. The name must be stored before AddTextBookMenu, which reads it.
  TextBookFileName = NameFromNative(chosen.toStdString());
  AddLibraryFolder(ExtractFileDir(TextBookFileName));
  AddTextBookMenu();
}

void TZOV_D::RemoveTextBookHelpItems() {
  QMenu* help = findChild<QMenu*>("Help1");
  if (help == nullptr) return;
  // actions() returns a copy of the list, so removing items does not disturb the loop. deleteLater
  // postpones destruction until control is back in the event loop.
  for (QAction* a : help->actions())
    if (a->objectName() == TextbookHelpName || a->objectName() == TextbookHelpSeparatorName) {
      help->removeAction(a);
      a->deleteLater();
    }
}

// Clearing the pointer makes a repeated call harmless when no textbook menu is present.
void TZOV_D::RemoveTextBookMenu() {
  if (BookMenu != nullptr) {
    menuBar()->removeAction(BookMenu->menuAction());
    BookMenu->deleteLater();
    BookMenu = nullptr;
  }
  RemoveTextBookHelpItems();
}

// The old menu goes first, so an unreadable file or a format other than 1 leaves no textbook menu
// at all.
void TZOV_D::AddTextBookMenu() {
  RemoveTextBookMenu();
  if (RunningDistributable || TextBookFileName.empty()) return;
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadTextbookLines(TextBookFileName, lines, code)) {
    ShowIOError(code, TextBookFileName);
    return;
  }
  const TextbookMenu book = ParseTextbookMenu(lines);
  if (book.Format != 1) {
    ErrorHelpContext = 0;
    ShowAlert(GetMessageText(394), 0, true);
    return;
  }
  BookMenu = new QMenu(QStringFromCp1252(book.Title), this);
  BookMenu->setObjectName("BookMenu");
  BookMenu->menuAction()->setCheckable(true);
  BookMenu->menuAction()->setChecked(true);
  QMenu* parent = BookMenu;
  // Builds two levels from a flat list by looking one item ahead. With levels 1, 2, 2, 1 the first
  // item becomes a submenu, the next two land in it, and the last sets parent back to BookMenu.
  for (std::size_t i = 0; i < book.Items.size(); ++i) {
    const TextbookMenuItem& item = book.Items[i];
    const QString caption = QStringFromCp1252(item.Caption);
    const bool hasSubItems = item.Level == 1 && i + 1 < book.Items.size() && book.Items[i + 1].Level == 2;
    QAction* action = nullptr;
    if (item.Level == 1 && hasSubItems) {
      // An item with sub-items only opens its submenu.
      parent = BookMenu->addMenu(caption);
      action = parent->menuAction();
    } else {
      if (item.Level == 1) parent = BookMenu;
      action = parent->addAction(caption);
      // The tag is copied because the lambda runs long after the parsed book has gone out of
      // scope.
      const Integer tag = item.Tag;
      connect(action, &QAction::triggered, this, [this, tag] { TextBookItemClick(tag); });
    }
    action->setProperty("Tag", item.Tag);
  }
  menuBar()->addMenu(BookMenu);
}

// Lets the user pick a problem from the index for this tag, then opens its document and offers its
// help. Nothing changes until the file is found and CanClear agrees.
void TZOV_D::TextBookItemClick(Integer tag) {
  if (RefuseWhenBusy()) return;
  TIndexDlg index(TextBookFileName, tag, this);
  if (ModalDialogs().Execute(index) != QDialog::Accepted) return;
  if (index.FileName.empty() || index.FileName == "-") return;
  const std::string path = TextbookDocumentPath(index.FileName, TextBookFileName, WorkingFolder);
  // The document must be there before the current one may go.
  std::string native;
  if (!FileExistsWithSearch(path, &native)) {
    ErrorHelpContext = 0;
    ShowAlert(MessageTextWith(374, {path}), 4, true);
    return;
  }
  if (!CanClear()) return;
  // Set only after CanClear, so a refusal leaves the earlier problem's help file and name in
  // place.
  TextBookHlpFile = TextbookHelpPath(index.HlpFile, TextBookFileName);
  TextBookProbName = index.MenuStr;
  const std::string name = NameFromNative(native);
  SetCurrentFolder(ExtractFileDir(name));
  OpenFileName(name);

  // Done before the test for an empty help file, so a problem without help does not keep the
  // previous one's item.
  RemoveTextBookHelpItems();
  if (TextBookHlpFile.empty()) return;
  QMenu* help = findChild<QMenu*>("Help1");
  if (help == nullptr) return;
  QAction* separator = help->addSeparator();
  separator->setObjectName(TextbookHelpSeparatorName);
  QAction* item = help->addAction(QStringFromCp1252(GetMessageText(536) + TextBookProbName));
  item->setObjectName(TextbookHelpName);
  connect(item, &QAction::triggered, this, &TZOV_D::doTextBookHelp);
}

// Checks the file again at each click, since it may have disappeared after the item was added; in
// that case only a sound is played.
void TZOV_D::doTextBookHelp() {
  if (RefuseWhenBusy()) return;
  if (!TextBookHlpFile.empty() && FileExistsWithSearch(TextBookHlpFile)) {
    ShowProblemHelp(this, TextBookHlpFile, TextBookProbName);
    return;
  }
  PlaySoundNo(ActiveFormatInfo.Sounds[4]);
}
