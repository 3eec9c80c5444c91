#include "app/TZOV_D.h"

#include <QLocale>
#include <QMdiArea>

#include "app/QtUiHost.h"
#include "app/ScreenFonts.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "documents/DefaultsFile.h"
#include "platform/FileNames.h"

TZOV_D::TZOV_D(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
  setObjectName("ZOV_D");
  setWindowTitle("ZOV");
  setCentralWidget(mdiArea_);
  resize(1000, 700);
}

namespace {

void CreateScreenFontsAtScreenResolution() { CreateScreenFonts(); }

// An existing file by its name (the configuration copy of a program-folder
// file counts), else found in a library folder; empty when there is none.
std::string ExistingFile(const std::string& name) {
  if (name.empty()) return std::string();
  if (!ProgramFileForRead(name).empty()) return name;
  std::string found;
  if (FileExistsWithSearch(name, &found)) return NameFromNative(found);
  return std::string();
}

// The preferences file to read at start; empty when there is none.
std::string StartupPreferencesFile(const std::string& named) {
  std::string file = ExistingFile(named);
  if (!file.empty()) return file;
  AddLibraryFolder(WorkingFolder);
  return ExistingFile(WorkingFolder + "\\ZOV.PRF");
}

}  // namespace

bool InitializeProgramState(const std::string& preferencesFile) {
  PlatformDecimalMark = Cp1252FromQString(QLocale::system().decimalPoint());
  ReleaseScreenFontsHook = ReleaseScreenFonts;
  SettingsServices.CreateScreenFonts = CreateScreenFontsAtScreenResolution;

  CreateMainBlock();
  if (!StartupInitialization("")) return false;
  if (!RunningDistributable) {
    std::string prefs = StartupPreferencesFile(preferencesFile);
    if (prefs.empty() || !ReadPreferences(prefs)) SetDefaultPreferences();
  }
  CreateScreenFonts();
  return true;
}
