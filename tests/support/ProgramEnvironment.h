// The environment of a program a test starts: offscreen, with a home, a
// settings folder and the given private runtime folder of the test's own.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <string>

#include "support/TempFolder.h"

inline QProcessEnvironment OwnProgramEnvironment(const TempFolder& temp, const std::string& runtimeFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(temp.MakeFolder("home")));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(temp.MakeFolder("config")));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeFolder));
  return env;
}
