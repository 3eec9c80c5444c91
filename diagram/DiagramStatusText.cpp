/*
 * Turns diagram items and numbers into one-line status texts. An item's name is recovered from a
 * variable bound to it, by cutting that variable's name at a known suffix. For text items and
 * objects, membership of a group wins over the item's own kind, so a grouped item reports its
 * outermost group.
 */
#include "diagram/DiagramStatusText.h"

#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramValues.h"

namespace {

const VariableRec* MainVar(Integer varNo) { return VarNoInRange(varNo) ? BlockVariableAt(*MainBlock, varNo) : nullptr; }

// The part of the variable's name before key, the key found in capitals.
std::string PartBefore(Integer varNo, const char* key) {
  const VariableRec* v = MainVar(varNo);
  if (v == nullptr) return {};
  const std::string name = v->Name.str();
  // The key is sought in a capitalised copy, but the position cuts the original, so Pump1.left
  // with key .LEFT gives Pump1 in its own case.
  const std::size_t at = AsciiUpperText(name).find(key);
  return at == std::string::npos ? std::string() : name.substr(0, at);
}

}  // namespace

std::string CursorStatusText(Integer x, Integer y) {
  return " Cursor: " + std::to_string(x) + ", " + std::to_string(y);
}

std::string WindowStatusText(Integer windowNo) {
  return windowNo > 0 ? " Child " + std::to_string(windowNo) : std::string(" Main");
}

std::string GroupStatusText(const PlotObjectRec* group) {
  return " Group " + (group ? PartBefore(group->HideVarNo, ".HIDE") : std::string());
}

std::string ItemNameOfVariable(Integer varNo, Boolean line) { return PartBefore(varNo, line ? ".X1" : ".LEFT"); }

std::string TextItemStatusText(DiagramTextRec& t) {
  // This changes the item itself, even when the group text is returned next.
  if (t.VarNo_Left != 0 && !VarNoInRange(t.VarNo_Left)) t.VarNo_Left = 0;
  if (t.inGroup != nullptr) return GroupStatusText(OutermostGroup(t.inGroup));
  const std::string name = ItemNameOfVariable(t.VarNo_Left);
  if (t.TextType == inputvar || t.TextType == outputvar) {
    const VariableRec* v = MainVar(t.VarNo);
    std::string s = t.TextType == inputvar ? " Text input for variable " : " Text output for variable ";
    s += v ? v->Name.str() : std::string("????");
    if (!name.empty()) s += "   Name: " + name;
    return s;
  }
  return " Static text item" + (name.empty() ? std::string() : " name: " + name);
}

std::string ObjectStatusText(const PlotObjectRec& o) {
  // Tested before membership, so a group that lies inside another group is reported by its own
  // name.
  if (o.ObjectType == PGroup) return GroupStatusText(&o);
  if (o.InGroup != nullptr) return GroupStatusText(OutermostGroup(o.InGroup));
  std::string s;
  switch (o.ObjectType) {
    case PLine: s = " Line"; break;
    case PBox: s = " Rectangle"; break;
    case PCircle: s = " Circle"; break;
    // The order decides: a group list wins over a picture, and only an object with neither is
    // called imported.
    case PMeta: s = o.HasGroupList ? " Group" : !o.Picture.empty() ? " Picture (metafile)" : " Imported object"; break;
    case TextSeparator: s = " "; break;
    case PRTF: s = " Formatted text"; break;
    case PCheckBox: s = " Checkbox"; break;
    case PRadioGroup: s = " Radiogroup"; break;
    case PPolyLine: s = o.SingleArrow ? " Polyline" : " Polygon"; break;
    default: break;
  }
  // The first variable is the left position, or X1 for a line, hence the flag.
  const std::string name = ItemNameOfVariable(o.VarNo[0], o.ObjectType == PLine);
  return name.empty() ? s : s + " name: " + name;
}

std::string HotAreaStatusText(const HotAreaRec& area) { return " Active area for child " + area.Name.str(); }
