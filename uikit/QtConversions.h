// Engine text and colours to and from Qt.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "core/Types.h"

// cp1252 engine text to and from Qt text.
QString QStringFromCp1252(const std::string& text);
std::string Cp1252FromQString(const QString& text);

// Engine colour values (blue-green-red) to and from Qt colours.
QColor QColorFromBGR(Integer bgr);
Integer BGRFromQColor(const QColor& colour);
