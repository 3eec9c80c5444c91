// The Qt implementation of the engine's user-interface host: message boxes,
// the warnings alert, sounds, clipboard, cursor and the input filter through
// which a running calculation sees Esc and the Abort button.
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

#include "core/Types.h"
#include "core/UiHost.h"
#include "uikit/AbortInputFilter.h"

class QWidget;
class QString;

class QSoundEffect;

class QtUiHost : public UiHost, public TAbortAreaHost {
 public:
  // Dialogs centre on mainWindow; without one, on the visible main window.
  explicit QtUiHost(QWidget* mainWindow = nullptr);
  ~QtUiHost() override;

  // False where the program draws offscreen: nobody sees its boxes.
  bool ShowsWindows() override { return showsWindows_; }
  void SetShowsWindows(bool shows) { showsWindows_ = shows; }
  // A question that keeps the user's work has that answer as its default button.
  int AskPerson(const Question& q) override;
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                        int helpContext) override;
  int ShowQuestionDialog(const std::string& text, const std::string& caption, unsigned buttons) override;
  int ShowWarningsAlert(const std::string& text, int helpContext, bool helpButton,
                        bool hasWarnings, bool doShowWarnings) override;
  void ShowTraceback() override;
  // Input is dropped (Esc still aborts) while CalculationInProgress is set.
  void ProcessPendingMessages() override;
  PolledInput TakeUserInput() override;
  void SetScreenCursor(ScreenCursor cursor) override;
  void Beep() override;
  bool PlaySoundFile(const std::string& path) override;
  void CopyTextToClipboard(const std::string& cp1252Text) override;
  std::string ClipboardText() override;
  // Through the program's modal dialogs (scripted in tests).
  std::string FileDialog(bool save, const std::string& title, const std::string& name, const std::string& filter,
                         int filterIndex, const std::string& defaultExt) override;
  // The folder chooser, answerable during a calculation (the REFPROP folder
  // is asked while an equation is evaluated).
  std::string SelectFolder(const std::string& prompt) override;
  // The reading-options dialog of an unreadable text table.
  bool CorrectTableReading(const std::string& fileName, int& skipRows, char& separator, bool& readHeaders,
                           bool& readUnits, bool& makeStrings) override;
  bool CtrlKeyDown() override;
  bool ShiftKeyDown() override;
  bool AltKeyDown() override;
  bool WarningsWindowHasLines() override;
  bool AlwaysDisplayWarnings() override;
  // The windows of WindowTable; the Equations window is WindowTable[1].
  void HideWindow(int windowNo) override;
  bool DiagramWindowShown() override;
  void SetEquationFontInfo() override;

  // Installs the input filter for the span of a calculation (calls nest).
  void BeginCalculation();
  void EndCalculation();
  bool CalculationFilterInstalled() const { return calculationDepth_ > 0; }

  void SetAbortArea(QWidget* widget, const QRect& area = QRect()) override { filter_.SetAbortArea(widget, area); }
  AbortInputFilter& Filter() { return filter_; }

  // Opens help on a topic; unset, the program's own help answer (which says
  // that help is not there yet).
  std::function<void(int)> HelpHook;
  // Opens the Debug window in traceback mode on the main block.
  std::function<void()> TracebackHook;

 private:
  QWidget* DialogParent() const;
  // keepsWork: the answer that decides nothing is the default button.
  int RunMessageBox(const QString& text, const QString& caption, int icon, unsigned buttons, int helpContext,
                    bool keepsWork = false);
  void OpenHelp(int helpContext);
  void ProcessEvents(bool filterInput);

  QPointer<QWidget> mainWindow_;
  // Made at the first sound; plays one file at a time.
  std::unique_ptr<QSoundEffect> sound_;
  AbortInputFilter filter_;
  int calculationDepth_ = 0;
  bool showsWindows_ = true;
  bool cursorOverridden_ = false;
};
