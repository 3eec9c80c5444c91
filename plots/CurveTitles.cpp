#include "plots/CurveTitles.h"

#include "core/DisplayNames.h"
#include "core/Settings.h"

std::string FixedVarName(std::string_view name) {
  if (!ActiveFormatInfo.ShowSubscripts) return std::string(name);
  std::string shown(name.substr(0, 255));
  Boolean greek = false;
  FormatNameForDisplay(shown, 255, greek);
  if (greek) shown = "\\s" + shown + "\\";
  if (const std::size_t at = shown.find("_@"); at != std::string::npos) shown.replace(at, 2, "\\n");
  return shown.substr(0, 255);
}

std::string UnitsMarkup(std::string_view units) {
  std::string out;
  Boolean inScript = false, scriptStart = false;
  for (char c : units) {
    if (c == '^' || c == '_') {
      out += c == '^' ? "\\u" : "\\d";
      inScript = scriptStart = true;
      continue;
    }
    // A "-" right after "^" is the exponent's sign ("s^-1"), not its end.
    const Boolean sign = scriptStart && c == '-';
    scriptStart = false;
    if (inScript && !sign && (c == ' ' || c == '*' || c == '/' || c == '-' || c == '[' || c == ']')) {
      out += '\\';
      inScript = false;
    }
    out += c;
  }
  return out;
}

std::string TitleNameMarkup(std::string name) {
  const std::size_t at = name.find('_');
  if (at != std::string::npos && at + 1 < name.size() && name[at + 1] == SymbolInfinityChar) name.insert(at + 1, "\\s");
  return name;
}
