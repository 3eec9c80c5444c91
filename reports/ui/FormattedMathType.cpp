// The Formatted Equations window's two equation-editor commands.
#include <QClipboard>
#include <QGuiApplication>

#include "core/Messages.h"
#include "reports/latex/LatexMtef.h"
#include "reports/ui/TFormattedForm.h"
#include "uikit/QtConversions.h"

const char* const MathTypeUnavailableText =
    "Copy as MathType needs the MathType editor, which is not available on Linux; use Copy as LaTeX. Nothing was "
    "copied.";

// Only Ctrl and Shift held together decode the text on the clipboard; any other click is the
// ordinary copy.
void TFormattedForm::CopyPicClick(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
  if ((modifiers & both) != both) {
    CopytoClip();
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  const std::string decoded = DecodeMathTypeText(Cp1252FromQString(clipboard->text()));
  // Latin-1 turns each byte into the character of the same value, so the decoded bytes keep their
  // values. The result replaces the text that was read from the clipboard.
  clipboard->setText(QString::fromLatin1(decoded.data(), static_cast<qsizetype>(decoded.size())));
}

void TFormattedForm::CopyasMathType1Click() { ShowAlert(MathTypeUnavailableText, InformationAlert, false); }
