/*
 * Routes Qt's messages through one handler that prints or drops them, according to a flag read
 * once at installation.
 */
#include "app/QtMessageFilter.h"

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

bool everything = false;

void FilterQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (!everything && type != QtCriticalMsg && type != QtFatalMsg) return;
  std::fprintf(stderr, "ZOV: Qt: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

void InstallQtMessageFilter() {
  const char* setting = std::getenv("ZOV_QT_MESSAGES");
  // Unset, empty or beginning with 0 is off, so "01" is off too.
  everything = setting != nullptr && setting[0] != '\0' && setting[0] != '0';
  qInstallMessageHandler(&FilterQtMessage);
}
