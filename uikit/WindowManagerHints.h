// What the X11 window manager makes of a dialog's title bar. Some window
// managers (openbox) draw minimise and maximise buttons on every window,
// dialogs too, whatever the motif hints of the window ask for; they leave
// them off only toolbar and menu windows.
#pragma once

class QWidget;

// True when the running window manager is one of those (always false off
// X11 and without a window manager).
bool WindowManagerDrawsAllButtons();

// Declares the native window of dialog (created, not yet mapped) a toolbar
// window first and a dialog second, so that such a window manager draws a
// close button only. Nothing off X11.
void DeclareCloseOnlyWindow(QWidget* dialog);
