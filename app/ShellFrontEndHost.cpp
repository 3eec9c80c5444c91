#include "app/ShellFrontEndHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/ScreenFonts.h"
#include "app/TZOV_D.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

void ShowAndRaise(TZOV_D* main, TEquationForm* form) {
  form->Show();
  if (QMdiSubWindow* sub = form->SubWindow()) {
    if (main && main->MdiArea()) main->MdiArea()->setActiveSubWindow(sub);
  }
  form->raise();
}

}  // namespace

void TShellFrontEndHost::ShowEquationsWindow() {
  if (TEquationForm* form = main_ ? main_->EquationForm() : nullptr) ShowAndRaise(main_, form);
}

bool TShellFrontEndHost::EquationsWindowActive() {
  TEquationForm* form = main_ ? main_->EquationForm() : nullptr;
  if (!form) return false;
  if (QMdiSubWindow* sub = form->SubWindow())
    return main_->MdiArea() && main_->MdiArea()->activeSubWindow() == sub;
  return ActiveChildWindow == form;
}

void TShellFrontEndHost::ShowAndFocusEquations() {
  TEquationForm* form = main_ ? main_->EquationForm() : nullptr;
  if (!form) return;
  ShowAndRaise(main_, form);
  form->Editor->setFocus();
}

void TShellFrontEndHost::PreferencesFileIncluded() {
  CreateScreenFonts();
  if (TEquationForm* form = main_ ? main_->EquationForm() : nullptr) form->SetFontInfo();
}
