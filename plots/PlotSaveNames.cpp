/*
 * Works out file names and picture formats for saving a plot, with the extension as the only
 * evidence; no file is opened. PlotFileExtension supplies the lower-case ending that the other
 * functions compare, so case does not matter to them.
 */
#include "plots/PlotSaveNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "core/MessageTable.h"
#include "core/Messages.h"

// Returns the ending with its dot, or empty unless one to four letters or digits follow the last
// dot: "Plot.JPG" gives ".jpg", while "a.b c" gives nothing.
std::string PlotFileExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 4) return {};
  // The cast is needed because isalnum is undefined for negative char values.
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  std::string lower = "." + ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower;
}

std::string ProposedPlotSaveName(const std::string& tabText) {
  std::string name;
  for (char c : tabText) {
    if (c == '/' || c == '"') continue;
    name += c == ':' ? ' ' : c;
  }
  // Cut before the ending is looked for, so the ending removed is the one the shortened name
  // really has. Only one goes: "a.png.png" becomes "a.png".
  if (name.size() > 255) name.resize(255);
  const std::string ext = PlotFileExtension(name);
  static const char* const pictures[] = {".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".emf", ".wmf", ".svg", ".png"};
  if (std::find(std::begin(pictures), std::end(pictures), ext) != std::end(pictures))
    name.resize(name.size() - ext.size());
  return name;
}

bool IsMetafileName(const std::string& fileName) {
  const std::string e = PlotFileExtension(fileName);
  return e == ".emf" || e == ".wmf";
}

// Empty means the format can be written; otherwise the text gives the reason.
std::string UnwrittenPictureText(const std::string& fileName) {
  const std::string e = PlotFileExtension(fileName);
  static const char* const written[] = {".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".png", ".svg"};
  if (std::find(std::begin(written), std::end(written), e) != std::end(written)) return {};
  if (IsMetafileName(fileName)) return GetMessageText(MetafileReason);
  if (e.empty()) return GetMessageText(NoPictureExtensionReason);
  std::string upper = e;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return MessageTextWith(UnwrittenPictureReason, {upper});
}

PlotSaveKind PlotSaveKindOf(const std::string& fileName) {
  const std::string e = PlotFileExtension(fileName);
  if (e == ".jpg" || e == ".jpeg") return {2, 90};
  if (e == ".bmp") return {1, 0};
  if (e == ".tif" || e == ".tiff") return {4, 0};
  if (e == ".png") return {5, 0};
  // Every other ending lands here, .svg as well as none, so this result does not show whether the
  // name can be written.
  return {3, 0};
}

