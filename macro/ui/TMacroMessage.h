// The dialog of the macro command MESSAGEDIALOG ("Message from Macro"): the
// message above up to three buttons; a web address in the message opens in
// the desktop's browser when clicked.
#pragma once

#include <string>

#include "uikit/TGForm.h"

class QPushButton;
class QTextBrowser;
class QWidget;

class TMacroMessage : public TDlgForm {
  Q_OBJECT
 public:
  // Object name "MacroMessage".
  explicit TMacroMessage(QWidget* parent = nullptr);

  QWidget* Panel1;
  QPushButton *Button1, *Button3, *Button2;  // results 1 (left), 3 (middle), 2 (right)
  QTextBrowser* aMessage;

  // Captions (cp1252) of the left, right and middle buttons: an empty middle
  // hides Button3; an empty right hides Button2 and moves Button1 to the middle.
  void SetButtons(const std::string& first, const std::string& second, const std::string& third);
  // The message (cp1252); web addresses in it become links.
  void SetMessage(const std::string& text);
  // Opens a clicked link with the desktop's handler.
  void RichEditURLClick(const QString& url);
};

// Shows the dialog through ModalDialogs() with the three captions and the
// message; the pressed button (1 left, 2 right, 3 middle); 0 when the dialog
// was closed without one.
int ShowMacroMessage(QWidget* parent, const std::string& first, const std::string& second,
                     const std::string& third, const std::string& message);
