/*
 * Splits a marked caption into a check state and a visible title, and turns a mouse click into the
 * Clicked callback instead of a toggle. SetMarkedTitle is where the mark changes. The mouse and
 * child handlers step around what QGroupBox would do to the check state and to the rows.
 */
#include "uikit/TMarkGroupBox.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <vector>

TMarkGroupBox::TMarkGroupBox(const QString& markedTitle, QWidget* parent) : QGroupBox(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
  SetMarkedTitle(markedTitle);
}

void TMarkGroupBox::SetMarkedTitle(const QString& markedTitle) {
  marked_ = markedTitle;
  static const QRegularExpression mark("^\\[(X| |\\d+)\\] ?(.*)$", QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = mark.match(markedTitle);
  bool on = false;
  QString text = markedTitle;
  if (m.hasMatch()) {
    const QString k = m.captured(1);
    text = m.captured(2);
    // "[3] Plots" gives k = "3", so the box is checked and titled "3 Plots"; "[0] Plots" is clear
    // and titled "0 Plots".
    on = k == "X" || (k != " " && k.toInt() > 0);
    if (k != "X" && k != " ") text = k + " " + text;
  }
  setTitle(text);
  if (isChecked() == on) return;
  // Checking a group box enables or disables its rows: keep them as they were.
  std::vector<QWidget*> enabled;
  for (QObject* o : children())
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isEnabled()) enabled.push_back(static_cast<QWidget*>(o));
  setChecked(on);
  for (QWidget* w : enabled) w->setEnabled(true);
}

// Kept from QGroupBox, which would begin its own toggle of the check box here.
void TMarkGroupBox::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TMarkGroupBox::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void TMarkGroupBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Clicked) Clicked();
}

// QGroupBox's version would disable a row added while the box is unchecked, so the call goes
// straight to QWidget.
void TMarkGroupBox::childEvent(QChildEvent* event) { QWidget::childEvent(event); }
