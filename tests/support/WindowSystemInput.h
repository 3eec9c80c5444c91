// Input as the window system delivers it: posted to a top-level window's
// QWindow, which hands it to the widget at the point or with the focus, past
// the application's event filters at each step.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

// A press and release of the left button at a point of the screen.
inline void PostClick(QWidget& window, const QPoint& global) {
  const QPointF local = window.mapFromGlobal(global);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(window.windowHandle(),
                                new QMouseEvent(type, local, local, QPointF(global), Qt::LeftButton,
                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                Qt::NoModifier));
}

inline void PostKey(QWidget& window, Qt::Key key, const QString& text) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(type, key, Qt::NoModifier, text));
}
