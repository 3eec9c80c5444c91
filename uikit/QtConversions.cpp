/*
 * Converts between the engine's byte strings and colour integers and Qt's QString and QColor.
 * Typed text is converted first and then judged by StorableText; the field version adds focus and
 * selection when it is refused.
 */
#include "uikit/QtConversions.h"

#include <QLineEdit>

#include "core/Messages.h"
#include "core/StoredText.h"
#include "platform/CodePage1252.h"

QString QStringFromCp1252(const std::string& text) {
  return QString::fromStdU16String(Cp1252ToUtf16(text));
}

std::string Cp1252FromQString(const QString& text) { return Utf16ToCp1252(text.toStdU16String()); }

std::string TextFromQString(const QString& text) { return NameFromUtf16(text.toStdU16String()); }

bool StorableTypedText(const QString& typed, const std::string& what, std::string& text) {
  // Filled before the check, so the caller's string is overwritten even when the result is false.
  text = TextFromQString(typed);
  UnstorableText unheld;
  if (StorableText(text, unheld)) return true;
  ShowAlert(UnstorableTextMessage(what, unheld), ErrorAlert, true);
  return false;
}

bool StorableFieldText(QLineEdit* field, const std::string& what, std::string& text) {
  if (StorableTypedText(field->text(), what, text)) return true;
  field->setFocus();
  field->selectAll();
  return false;
}

std::string NameFromQString(const QString& name) {
  // Held in a local because the string_view points into its buffer.
  const QByteArray bytes = name.toUtf8();
  return NameFromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Red is the lowest byte: 0xFF0000 gives QColor(0, 0, 255), blue.
QColor QColorFromBGR(Integer bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

Integer BGRFromQColor(const QColor& colour) {
  return (colour.blue() << 16) | (colour.green() << 8) | colour.red();
}
