#include "documents/TextDocuments.h"

#include "core/Messages.h"
#include "core/Separators.h"
#include "core/SystemFiles.h"
#include "documents/EquationsTextSection.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

std::string PlainTextDocumentImage() {
  std::string image = "{$DS";
  image += DecimalSeparator;
  image += '}';
  image += EditorPlainText();
  image += '\0';
  image += "\r\n";
  return image;
}

Boolean WriteDocumentFile(const std::string& name, std::string_view bytes) { return SaveFileReplacing(name, bytes); }

Boolean WritePlainTextDocument(const std::string& name, Boolean utf8) {
  return WriteDocumentFile(name, TextFileBytes(PlainTextDocumentImage(), utf8));
}
