// The main window's macro commands: the Macro window made, shown, played
// and closed.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/TZOV_D.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "macro/MacroInterpreter.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"

namespace {

constexpr Integer MacroCaptionMessage = 538;
// Height of the window itself; CreateMacroWindow adds what the frame takes around it.
constexpr int MacroClientHeight = 86;

}  // namespace

// Works as a switch: while a macro is being recorded it closes the Macro window and ends the
// recording, otherwise it asks for a file, opens it in a new window and starts recording.
void TZOV_D::MakeMacro1Click() {
  if (RefuseWhenBusy()) return;
  if (MacroRecording) {
    if (TMacroWindow* window = MacroWindow) {
      window->FormDestroy();
      // A frame takes the widget inside it along when it is deleted, so just one of the two is
      // deleted here.
      if (window->SubWindow() != nullptr) delete window->SubWindow();
      else delete window;
    }
    MacroWindow = nullptr;
    MacroRecording = false;
    return;
  }
  const std::string folder = PreferenceFolders.size() > 2 ? PreferenceFolders[2] : std::string();
  const QString chosen = ModalDialogs().SaveFileName(
      this, "Enter filename of new or existing macro file", QStringFromCp1252(folder), QString(),
      "ZOV Macro Files (*.zmf)|*.zmf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "zmf", 1,
      // An existing file is opened, not replaced: nothing to confirm.
      false);
  if (chosen.isEmpty()) return;
  std::string name = NameFromNative(chosen.toStdString());
  const std::string dir = ExtractFileDir(name);
  // A bare file name has no folder part, and then the library folders and the current folder stay
  // as they are.
  if (!dir.empty()) {
    AddLibraryFolder(dir);
    SetCurrentFolder(dir);
  }
  // A name typed as run becomes run.zmf, while run.txt keeps its own extension.
  if (ExtractFileExt(name).empty()) name += ".zmf";
  MacroRun.WindowFileName = name;
  CreateMacroWindow();
  // A new name gives an empty window.
  if (MacroWindow != nullptr) MacroWindow->LoadMacroFile(MacroRun.WindowFileName);
  if (MacroWindow != nullptr) MacroWindow->StartRecording();
  else MacroRecording = true;
}

void TZOV_D::CreateMacroWindow() {
  if (MacroWindow != nullptr) {
    TMacroWindow* old = MacroWindow;
    old->FormDestroy();
    if (old->SubWindow() != nullptr) delete old->SubWindow();
    else delete old;
  }
  auto* window = new TMacroWindow(this);
  window->AttachTo(mdiArea_);
  std::string caption = MessageTextWith(MacroCaptionMessage, {MacroRun.WindowFileName});
  window->setWindowTitle(QStringFromCp1252(caption));
  if (QMdiSubWindow* frame = window->SubWindow()) {
    frame->setWindowTitle(window->windowTitle());
    // Docked along the bottom of the client area, its full width.
    const QSize area = mdiArea_->viewport()->size();
    // With a frame of 120 and a window of 90 the extra is 30, so the frame becomes 86 + 30 = 116
    // high.
    const int frameExtra = frame->height() - window->height();
    const int height = MacroClientHeight + qMax(0, frameExtra);
    frame->setGeometry(0, qMax(0, area.height() - height), qMax(100, area.width() - 4), height);
    // The Equations window ends where the Macro window begins.
    if (TEquationForm* equations = EquationForm(); equations != nullptr && equations->SubWindow() != nullptr) {
      QMdiSubWindow* eq = equations->SubWindow();
      // The Equations window can be shortened here but not made taller: with its top at 0 and the
      // Macro frame at 500, a height of 700 becomes 500 and a height of 400 stays.
      const int room = frame->y() - eq->y();
      if (room > 0 && room < eq->height()) eq->resize(eq->width(), room);
    }
  }
  window->Show();
  window->raise();
  if (window->SubWindow() != nullptr) mdiArea_->setActiveSubWindow(window->SubWindow());
}

void TZOV_D::MacroWindow1Click() {
  if (MacroWindow == nullptr) return;
  MacroWindow->Show();
  MacroWindow->raise();
  if (MacroWindow->SubWindow() != nullptr) mdiArea_->setActiveSubWindow(MacroWindow->SubWindow());
}

void TZOV_D::MacrowWClick() {
  if (MacroWindow != nullptr)
    MacroWindow1Click();
  else
    MakeMacro1Click();
}

void TZOV_D::PlayMacroButtonClick() {
  // Playing needs a visible Macro window, and a click while a macro is running is ignored.
  if (MacroWindow == nullptr || !MacroWindow->IsVisible || MacroRunning) return;
  MacroWindow->PlayBClick();
}
