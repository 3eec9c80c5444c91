// The base of every main child window (TGForm) and of most dialogs
// (TDlgForm). A child window lives in a QMdiSubWindow of the main window for
// the whole run: it is shown and hidden, never closed. With more than one
// screen its system menu offers "Float window" / "Dock window": a floating
// window is a top-level stay-on-top tool window; at most one floats at a time.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

class QMdiArea;
class QMdiSubWindow;

class TGForm : public QWidget {
  Q_OBJECT
 public:
  // tag: the window number (1..14; 99 the Macro window). mainWindow: the
  // parent of the window while it floats.
  TGForm(QWidget* mainWindow, Integer tag);

  // The window number.
  Integer Tag = 0;
  // The window's own record of being shown (set by Show, cleared by Hide).
  Boolean IsVisible = false;
  // The window offers the float/dock command (the bmap of the original);
  // not in a distributable program, and not for Residuals, Flow and Debug.
  Boolean HasTitleButton = false;
  // Tick count of the last activation, for descendants.
  Cardinal ActivateTime = 0;
  // The first show puts the window in the client area's top right corner,
  // clear of the equations' line starts (the main window's own placer would
  // put it in the top left corner, over them).
  Boolean OpensTopRight = false;

  // Puts the window into its sub-window of area (once, at creation).
  void AttachTo(QMdiArea* area);
  // The hidden window placed again as it was attached: its next Show is a
  // first show (cascaded, at the default size), its frame as it was made.
  void ForgetPlacement();
  QMdiSubWindow* SubWindow() const { return subWindow_; }
  // The sub-window's frame when not maximised or minimised: where it stands,
  // or while maximised or minimised where it goes back to.
  QRect NormalFrameGeometry() const;

  // Shows the window (restores it when minimised), sets IsVisible, keeps its
  // corner inside the main client area (ClampChildCorner) and repaints it.
  void Show();
  // Hides it without closing; clears IsVisible.
  void Hide();
  // Show/Hide only when IsVisible does not agree already.
  void FormShow();
  void FormHide();

  // The float/dock command (title button click).
  Boolean Floating() const;
  void FloatWindow();   // docks every other window of 1..12 first; top 70 (not Macro), left 80
  void DockWindow();    // back into the main window at top 10, left 10
  // Puts the float/dock entry into the sub-window's system menu when the
  // screen count is above 1 and HasTitleButton holds.
  void UpdateTitleButton();

  // A first show and Windows > Cascade size the sub-window by this hint: a
  // window keeps the size it was given (never less than its minimum).
  QSize sizeHint() const override;

  // Captions of the window's tabs, cp1252 (Solution, table and plot windows);
  // empty for a window without tabs.
  virtual std::vector<std::string> TabCaptions() const { return {}; }
  // Selects tab index as a click on it would.
  virtual void SelectTab(Integer index) {}

 protected:
  // Closing a child window hides it.
  void closeEvent(QCloseEvent* event) override;
  // Once the window has its sub-window: activate runs whenever the sub-window
  // is about to become active, deactivate when another one becomes active.
  // Later calls change nothing.
  void HookActivation(std::function<void()> activate, std::function<void()> deactivate = {});

  QWidget* mainWindow_;
  // A key that is both the window's own (an action's shortcut) and the main
  // menu's goes to the window: with both active Qt would take neither (the
  // Report window's Ctrl+N).
  bool event(QEvent* event) override;

 private:
  QAction* OwnShortcut(const QKeyEvent* key) const;
  QMdiSubWindow* subWindow_ = nullptr;
  // The sub-window's last frame in the normal state (empty before any).
  QObject* normalFrame_ = nullptr;
  Boolean placed_ = false;  // shown in the main window once
  QRect madeFrame_;          // the sub-window's frame as attached
  Boolean activationHooked_ = false;
};

// The active child window as the idle handler last saw it; nullptr for none.
extern TGForm* ActiveChildWindow;

// Help on a help context (0 or below: the default topic) in the help viewer;
// without the program's help folder an information box says so.
void ShowHelpContext(Integer helpContext);

// The title bar of every dialog: a close button only, never minimise or
// maximise. (A title bar without any button cannot be asked for on X11: the
// window manager would take it for one with every button.)
inline constexpr Qt::WindowFlags DialogTitleBarFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Installed once on the application: every dialog the program shows, its
// own and Qt's boxes alike, gets the dialog title bar (a context help button
// kept where the dialog asked for one); frameless windows stay as they are.
// Each comes to the front and takes the focus as it is shown: a box behind
// the main window looks like a frozen program.
class TDialogFrames : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The help topic F1 opens in a window: a TDlgForm's HelpContext, else the
// window's "HelpContext" property; 0 (the default topic) when it has none.
Integer WindowHelpContext(const QWidget* window);
// The topic of F1 pressed in widget: that of the nearest window, dialog or
// child window of the main window around it.
Integer FocusHelpContext(const QWidget* widget);

// Installed once on the application (InstallDialogHelpKey): F1 in any dialog
// or window opens that window's topic, whatever its class; menus keep their
// own F1 (the highlighted item's topic).
class TDialogHelpKey : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
// Installs TDialogHelpKey on the application once; later calls do nothing.
void InstallDialogHelpKey();

class TDlgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDlgForm(QWidget* parent = nullptr);
  // The dialog's help topic; F1 (and the Help button where a dialog has one)
  // opens it directly.
  Integer HelpContext = 0;

 protected:
  // The title bar's help button: the dialog's topic at once, no
  // what's-this mode.
  bool event(QEvent* event) override;
};
