/*
 * Supplies the behaviour used when no windows exist: equations text goes to the installed editor,
 * protection stays in the host's own fields, and window placements come from DocumentWindows.
 */
#include "documents/DocumentHost.h"

#include "core/EditorText.h"
#include "documents/StateSections.h"

namespace {

TDocumentHost HeadlessHost;
TDocumentHost* InstalledHost = nullptr;

}  // namespace

void TDocumentHost::InsertEquationsText(std::string_view text) {
  TEquationEditorText* editor = EquationEditor();
  if (!editor) return;
  std::string all = editor->Text();
  all.append(text.data(), text.size());
  editor->SetText(all);
}

void TDocumentHost::ProtectEquations(std::string_view password) {
  readOnly_ = true;
  password_.assign(password.substr(0, 30));
}

void TDocumentHost::UnprotectEquations() {
  readOnly_ = false;
  password_.clear();
}

Boolean TDocumentHost::GetWindowRecord(Integer windowNo, DocumentWindowRec& rec) {
  // Records is used from index 1, so window 0 is refused; on false, rec is left untouched.
  if (!DocumentWindows.Read || windowNo < 1 || windowNo > DocumentWindowCount) return false;
  rec = DocumentWindows.Records[windowNo];
  return true;
}

TDocumentHost& DocumentHost() { return InstalledHost ? *InstalledHost : HeadlessHost; }

void SetDocumentHost(TDocumentHost* host) { InstalledHost = host; }
