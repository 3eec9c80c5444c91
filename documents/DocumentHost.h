// What opening, saving and resetting a document need from the windows (the
// Equations editor's rich text and protection, the printer, captions, the
// placement of the main child windows) and from subsystems built later. The
// program installs a host that forwards to them; the default one is
// headless: no window exists, no printer is installed, the Equations text is
// the installed TEquationEditorText (compiler/EditorText.h), and what a read
// recorded (protection, window records) is kept here so that saving again
// loses nothing.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

struct DocumentWindowRec;

class TDocumentHost {
 public:
  virtual ~TDocumentHost() = default;

  // ---- printer (the "L" of the header) ----
  // False when no printer is installed; then no "L" is written and a read
  // leaves the printer alone.
  virtual Boolean PrinterInstalled() { return false; }
  virtual Boolean PrinterLandscape() { return false; }
  virtual void SetPrinterLandscape(Boolean landscape) {}

  // ---- Equations editor ----
  // The editor's text as RTF when it holds highlighting ("\highlight"),
  // otherwise empty: the text is then stored plain.
  virtual std::string EquationsRtf() { return {}; }
  // Puts RTF into the editor; false when the host cannot (the engine then
  // loads the plain text of the RTF).
  virtual Boolean LoadEquationsRtf(std::string_view rtf) { return false; }
  // Inserts text at the caret (merging a document; never via the clipboard).
  // Headless: appended to the end of the installed editor's text.
  virtual void InsertEquationsText(std::string_view text);
  // The editor's character limit.
  virtual Integer EditorCharacterLimit() { return 0x7FFFFFFE; }
  virtual void ShowEquationsWindow() {}
  virtual void HideEquationsWindow() {}

  // ---- protection of the Equations window ----
  virtual Boolean EquationsReadOnly() { return readOnly_; }
  virtual std::string EquationsPassword() { return password_; }
  // Sets isReadOnly and the password (at most 30 characters) and protects.
  virtual void ProtectEquations(std::string_view password);
  // Makes the text editable and forgets the password.
  virtual void UnprotectEquations();

  // ---- main window ----
  // Caption from the document name ("" = no document).
  virtual void SetDocumentCaption(std::string_view name) {}
  // Caption of File > Save (message 501 "Save " + name).
  virtual void SetSaveItemCaption(std::string_view caption) {}
  // Before a save: the table windows store their current table, the plot
  // window its current plot, the diagram's child windows their size.
  virtual void RefreshBeforeSave() {}
  // After a read (also after a merge and an early stop): bring up the main
  // child windows from the window records read (DocumentWindows).
  virtual void ShowDocumentWindows() {}
  // The placement of main child window windowNo (1..12) to be saved; false
  // when the window does not exist. Headless: the record last read, if any.
  virtual Boolean GetWindowRecord(Integer windowNo, DocumentWindowRec& rec);
  // The hourglass during a read or save.
  virtual void SetBusyCursor(Boolean busy) {}
  // The warnings window's line count, and showing it modally.
  virtual Integer WarningLineCount() { return 0; }
  virtual void ShowWarningsModal() {}

 private:
  Boolean readOnly_ = false;
  std::string password_;
};

// The installed host (the headless one until another is installed).
TDocumentHost& DocumentHost();
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetDocumentHost(TDocumentHost* host);
