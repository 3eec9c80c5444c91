/*
 * Builds a fixed-size modal box with a text view above three buttons and turns the way it was
 * closed into a number. ShowMacroMessage runs the whole sequence: it creates the dialog on the
 * stack, sets the captions, then the message, and executes it through ModalDialogs(). Each button
 * ends the dialog through done() with its own number.
 */
#include "macro/ui/TMacroMessage.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {
constexpr Integer MacroMessageHelpContext = 338;
}  // namespace

TMacroMessage::TMacroMessage(QWidget* parent) : TDlgForm(parent) {
  setObjectName("MacroMessage");
  setWindowTitle("Message from Macro");
  HelpContext = MacroMessageHelpContext;
  setFixedSize(668, 137);
  aMessage = new QTextBrowser(this);
  aMessage->setObjectName("aMessage");
  aMessage->setGeometry(0, 0, 668, 137 - 53);
  // The browser must not follow links itself, or a click would replace the message with the linked
  // page; anchorClicked passes the address to RichEditURLClick instead.
  aMessage->setOpenLinks(false);
  aMessage->setLineWrapMode(QTextEdit::WidgetWidth);
  QFont font = aMessage->font();
  font.setPointSize(10);
  aMessage->setFont(font);
  // Tab stops are 20 points apart, converted to pixels: at 96 dpi this is 20 * 96 / 72, about
  // 26.7.
  aMessage->setTabStopDistance(20 * aMessage->logicalDpiX() / 72.0);
  connect(aMessage, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { RichEditURLClick(url.toString()); });

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 137 - 53, 668, 53);
  auto button = [this](const char* name, int left, int result) {
    auto* b = new QPushButton("Button1", Panel1);
    b->setObjectName(name);
    b->setGeometry(left, 12, 125, 30);
    QFont bold = b->font();
    bold.setBold(true);
    bold.setPointSize(8);
    b->setFont(bold);
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
  };
  Button1 = button("Button1", 34, 1);
  Button3 = button("Button3", 282, 3);
  Button2 = button("Button2", 510, 2);
  Button1->setDefault(true);
}

void TMacroMessage::SetButtons(const std::string& first, const std::string& second, const std::string& third) {
  Button1->setText(QStringFromCp1252(first));
  Button2->setText(QStringFromCp1252(second));
  Button3->setText(QStringFromCp1252(third));
  Button3->setVisible(!third.empty());
  if (second.empty()) {
    Button2->setVisible(false);
    // Button1 goes from x 34 to Button3's place at x 282.
    Button1->move(Button3->x(), Button1->y());
  }
}

void TMacroMessage::SetMessage(const std::string& text) {
  // The message is plain text: escaped first, then its web addresses linked.
  QString html = QStringFromCp1252(text).toHtmlEscaped();
  static const QRegularExpression link(R"(\b((?:https?|ftp)://[^\s<>"]+|www\.[^\s<>"]+|mailto:[^\s<>"]+))");
  html.replace(link, R"(<a href="\1">\1</a>)");
  html.replace('\n', "<br>");
  aMessage->setHtml("<div style=\"white-space: pre-wrap\">" + html + "</div>");
}

void TMacroMessage::RichEditURLClick(const QString& url) {
  QUrl target = QUrl::fromUserInput(url);
  if (target.isValid()) QDesktopServices::openUrl(target);
}

int ShowMacroMessage(QWidget* parent, const std::string& first, const std::string& second, const std::string& third,
                     const std::string& message) {
  TMacroMessage dialog(parent);
  dialog.SetButtons(first, second, third);
  dialog.SetMessage(message);
  const int result = ModalDialogs().Execute(dialog);
  // Button results 1 to 3 pass through; a dialog closed by Escape or its frame ends outside that
  // range or at 0.
  return result >= 1 && result <= 3 ? result : 0;
}
