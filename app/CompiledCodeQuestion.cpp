/*
 * Puts a yes/no warning with a checkbox to the person and turns the button and the box into a
 * single answer for the caller.
 */
#include "app/CompiledCodeQuestion.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

#include "core/UiHost.h"
#include "uikit/QtConversions.h"

CompiledCodeAnswer AskAboutCompiledCode(const std::string& question, const std::string& folder) {
  if (!Ui().PersonCanAnswer(Asking::Person)) return CompiledCodeAnswer::Refuse;
  QMessageBox box(QMessageBox::Warning, "ZOV", QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setObjectName("CompiledCodeQuestion");
  box.setDefaultButton(QMessageBox::No);
  auto* always = new QCheckBox("Trust this folder from now on", &box);
  box.setCheckBox(always);
  // Esc or closing the window counts as No, and the checkbox is read only after Yes.
  if (box.exec() != QMessageBox::Yes) return CompiledCodeAnswer::Refuse;
  return always->isChecked() ? CompiledCodeAnswer::TrustFolder : CompiledCodeAnswer::Load;
}
