/*
 * Appends pass the text flag on and leave reason empty, even on failure; replacements convert text
 * first and let ReplaceNamedFile set reason.
 */
#include "core/ResultFiles.h"

#include "core/SystemFiles.h"
#include "platform/CodePage1252.h"

std::int32_t WriteResultFile(const std::string& name, const std::string& native, std::string_view bytes, bool append,
                             bool text, std::string& reason) {
  reason.clear();
  if (append) return AppendNamedFile(name, native, bytes, text);
  return ReplaceNamedFile(name, native, text ? TextFileBytes(bytes) : std::string(bytes), reason);
}
