// The document code's way to the running program's windows: the Equations
// window's protection and text insert, the main window's caption and Save
// item, the busy cursor, the placement of the child windows and the
// highlighting kept as RTF. What has no window counterpart yet (printer,
// warnings) stays with the base.
#pragma once

#include <QPointer>

#include "app/TZOV_D.h"
#include "documents/DocumentHost.h"

class TEquationForm;

class TQtDocumentHost : public TDocumentHost {
 public:
  explicit TQtDocumentHost(TZOV_D* mainWindow);
  // Gives back a busy cursor still pushed.
  ~TQtDocumentHost() override;

  void InsertEquationsText(std::string_view text) override;
  // The editor's highlighted runs make the text RTF; none gives "" (plain).
  std::string EquationsRtf() override;
  Boolean LoadEquationsRtf(std::string_view rtf) override;
  Integer EditorCharacterLimit() override;
  void ShowEquationsWindow() override;
  void HideEquationsWindow() override;

  Boolean EquationsReadOnly() override;
  std::string EquationsPassword() override;
  void ProtectEquations(std::string_view password) override;
  void UnprotectEquations() override;

  void SetDocumentCaption(std::string_view name) override;
  void SetSaveItemCaption(std::string_view caption) override;
  Boolean GetWindowRecord(Integer windowNo, DocumentWindowRec& rec) override;
  void SetBusyCursor(Boolean busy) override;
  // The table windows follow the tables read, placed and shown as stored.
  void ShowDocumentWindows() override;
  void RefreshBeforeSave() override;

 private:
  // The Equations window while the main window and it exist.
  TEquationForm* Equations() const;

  QPointer<TZOV_D> main_;
  // The override cursor this host pushed (restored once each).
  Integer busyDepth_ = 0;
};
