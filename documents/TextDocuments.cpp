#include "documents/TextDocuments.h"

#include "core/Messages.h"
#include "core/Separators.h"
#include "documents/EquationsTextSection.h"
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

Boolean WriteDocumentTextFile(const std::string& name, std::string_view bytes) {
  std::string native;
  if (!FindNewFile(name, native)) {
    ShowIOError(IoPathNotFound);
    return false;
  }
  if (Integer code = WriteNativeFileReplacing(native, bytes)) {
    ShowIOError(code, name);
    return false;
  }
  return true;
}

Boolean WritePlainTextDocument(const std::string& name) { return WriteDocumentTextFile(name, PlainTextDocumentImage()); }
