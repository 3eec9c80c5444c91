// Engine text and colours to and from Qt.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "core/Types.h"

class QLineEdit;

// cp1252 engine text to and from Qt text.
QString QStringFromCp1252(const std::string& text);
// A character the code page lacks becomes '?': for texts that are only
// looked up or compared, never kept.
std::string Cp1252FromQString(const QString& text);
// What a person typed, every character kept: one the code page lacks is
// held as a name's escape (a document's save names it; a text model keeps it).
std::string TextFromQString(const QString& text);
// What a person typed for a text a document stores: false, with an alert
// naming the character, when the code page cannot hold it.
bool StorableTypedText(const QString& typed, const std::string& what, std::string& text);
// The text of a name field a document stores (a table's, a plot's): false,
// with an alert naming the character and the field focused, when the code
// page cannot hold it.
bool StorableFieldText(QLineEdit* field, const std::string& what, std::string& text);
// The engine's name of a file Qt names (a dialog's choice, an argument):
// every character kept, as NameFromUtf8 keeps it.
std::string NameFromQString(const QString& name);

// Engine colour values (blue-green-red) to and from Qt colours.
QColor QColorFromBGR(Integer bgr);
Integer BGRFromQColor(const QColor& colour);
