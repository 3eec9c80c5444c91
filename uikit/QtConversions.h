// Engine text and colours to and from Qt.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "core/Types.h"

// cp1252 engine text to and from Qt text.
QString QStringFromCp1252(const std::string& text);
std::string Cp1252FromQString(const QString& text);
// The engine's name of a file Qt names (a dialog's choice, an argument):
// every character kept, as NameFromUtf8 keeps it.
std::string NameFromQString(const QString& name);

// Engine colour values (blue-green-red) to and from Qt colours.
QColor QColorFromBGR(Integer bgr);
Integer BGRFromQColor(const QColor& colour);
