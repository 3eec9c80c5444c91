// Answers the next Print dialog with its Print button.
#pragma once

#include <QPushButton>

#include "uikit/TPrintDlg.h"
#include "uikit/ModalDialogs.h"

inline void ExpectPrintDialog(TScriptedDialogs& dialogs) {
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    auto& print = static_cast<TPrintDlg&>(d);
    print.OKBtn->click();
    return print.result();
  });
}
