#include "diagram/DiagramText.h"

std::string FormatUnitsForDisplay(const std::string& units, Boolean) { return units; }
std::string MarkUnitExponents(const std::string& units) { return units; }
std::string ApplyWordSubstitutions(const std::string& text) { return text; }
std::string StripMarkupForWidth(const std::string& text, Boolean) { return text; }
std::string ArrayElementAsSubscript(const std::string& text) { return text; }
Boolean UsesMarkupPath(const std::string&, Boolean, Boolean, Boolean, Boolean) { return false; }
std::vector<TMarkupRun> ParseDiagramMarkup(const std::string& text, Boolean) {
  return {TMarkupRun{text}};
}
Integer ScriptFontSize(Integer sizeNo) { return sizeNo < 16 ? sizeNo - 2 : sizeNo * 3 / 4; }
std::string OutputDisplayText(Integer, Boolean, Boolean, Boolean, Boolean) { return "????"; }
std::string GreyAsStars(const std::string& text) { return text; }
