/*
 * Works out how diagram items look from the variables bound to them. A property has a stored
 * setting and may have a variable number; in run mode a variable with a usable value overrides the
 * setting, and otherwise the setting stands. Bound values are read through BoundValue, which
 * checks the number first, and integers pass through RoundToInteger as well. The second half ties
 * items to variables by name: NamedItemSuffixes fixes the order of the names, and SetNamedVarNos
 * stores the variable numbers by position in that same order. The variables are those of the
 * shared MainBlock, and without it no binding takes effect.
 */
#include "diagram/DiagramValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

// Limits a coordinate to 16 bits. 40000 becomes 32767, where a bare cast would wrap it round to a
// negative number.
SmallInt Clamp16(Integer v) {
  if (v < -32768) return -32768;
  if (v > 32767) return 32767;
  return SmallInt(v);
}

// A group's hide value when its hide variable has one.
Boolean GroupHideValue(const PlotObjectRec* group, Extended& v) {
  return group != nullptr && BoundValue(group->HideVarNo, v);
}

}  // namespace

// Rounds to the nearest integer: 2.5 gives 2 and 3.5 gives 4. On false, out keeps its old value,
// so callers must test the result.
Boolean RoundToInteger(Extended v, Integer& out) {
  if (!std::isfinite(v)) return false;
  const Extended r = std::nearbyint(v);  // halves to even in the default mode
  // Checked before the cast, because converting a floating value outside the integer's range is
  // undefined.
  if (r < Extended(std::numeric_limits<Integer>::min()) ||
      r > Extended(std::numeric_limits<Integer>::max()))
    return false;
  out = static_cast<Integer>(r);
  return true;
}

// Variable numbers start at 1, so 0 works as "no variable". The null test on MainBlock must come
// first, and a true result means the pointer from BlockVariableAt may be dereferenced.
Boolean VarNoInRange(Integer varNo) {
  return MainBlock != nullptr && varNo >= 1 && varNo <= MainBlock->NVars &&
         BlockVariableAt(*MainBlock, varNo) != nullptr;
}

// False means the caller should use its stored setting; v is then left untouched.
Boolean BoundValue(Integer varNo, Extended& v) {
  if (!VarNoInRange(varNo)) return false;
  if (!VariableHasValue(varNo)) return false;
  v = BlockVariableAt(*MainBlock, varNo)->Value;
  return true;
}

// A value that is not finite or does not fit an Integer counts as unbound here, so the stored
// setting applies.
Boolean BoundInteger(Integer varNo, Integer& out) {
  Extended v = 0;
  return BoundValue(varNo, v) && RoundToInteger(v, out);
}

Boolean VariableUsedByModel(Integer varNo) {
  if (!VarNoInRange(varNo)) return false;
  return BlockVariableAt(*MainBlock, varNo)->InUse != 0;
}

// Written as a negated comparison so that NaN, which fails any comparison, hides the button. No
// rounding is done: 0.4 hides a button, though it leaves a check box visible.
Boolean ButtonHiddenByValue(Extended v) { return !(std::fabs(v) <= 0.001L); }

// Hides on a rounded value other than 0: 0.4 and 0.5 round to 0 and show, 0.6 rounds to 1 and
// hides. NaN shows the control, while an infinity or a number too big for an Integer hides it.
Boolean ControlHiddenByValue(Extended v) {
  Integer r = 0;
  if (!RoundToInteger(v, r)) return !std::isnan(v);  // far from 0: not 0
  return r != 0;
}

// Hides only when the value rounds to 1, so 0.6 and 1.4 hide, whereas 0, 2, -1 and NaN leave the
// object visible. Buttons and controls treat 2 and -1 as hidden.
Boolean ObjectHiddenByValue(Extended v) {
  Integer r = 0;
  return RoundToInteger(v, r) && r == 1;
}

Boolean TextItemShown(const DiagramTextRec& item, Boolean runMode) {
  if (!runMode) return true;
  Extended v = 0;
  // A grouped item is decided by its group alone; its own hide variable and flag are not looked
  // at. Grouped and single texts also go through different value tests.
  if (item.inGroup != nullptr) {
    if (GroupHideValue(item.inGroup, v)) return !GroupHidesText(v);
    return !item.inGroup->Hide;
  }
  if (BoundValue(item.HideVarNo, v)) return !TextHiddenByValue(v);
  return !item.Hidden;
}

Boolean ButtonShown(const TPlotButton& button, Boolean runMode) {
  if (!runMode) return true;
  Extended v = 0;
  // The same order as for texts, group first and variable before stored flag, but with the
  // button's tolerance test in both branches.
  if (button.inGroup != nullptr) {
    if (GroupHideValue(button.inGroup, v)) return !ButtonHiddenByValue(v);
    return !button.inGroup->Hide;
  }
  if (BoundValue(button.HideVarNo, v)) return !ButtonHiddenByValue(v);
  return !button.Hidden;
}

Boolean CheckBoxShown(const TmyCheckBox& box, Boolean runMode) {
  if (!runMode) return true;
  Extended v = 0;
  // Check boxes use the rounded test both for the group's value and for their own.
  if (box.inGroup != nullptr) {
    if (GroupHideValue(box.inGroup, v)) return !ControlHiddenByValue(v);
    return !box.inGroup->Hide;
  }
  if (BoundValue(box.HideVarNo, v)) return !ControlHiddenByValue(v);
  return !box.Hidden;
}

Boolean RadioGroupShown(const TmyRadioGroup& group, Boolean runMode) {
  if (!runMode) return true;
  Extended v = 0;
  // Kept in step with CheckBoxShown: the same precedence and the same rounded test.
  if (group.inGroup != nullptr) {
    if (GroupHideValue(group.inGroup, v)) return !ControlHiddenByValue(v);
    return !group.inGroup->Hide;
  }
  if (BoundValue(group.HideVarNo, v)) return !ControlHiddenByValue(v);
  return !group.Hidden;
}

Boolean ObjectShown(const PlotObjectRec& object, Boolean runMode) {
  if (!runMode) return true;
  // A member follows its group alone: the group dialog gave it the group's state.
  const PlotObjectRec& decider = object.InGroup != nullptr ? *object.InGroup : object;
  Extended v = 0;
  if (decider.HideVarNo > 0 && BoundValue(decider.HideVarNo, v)) return !ObjectHiddenByValue(v);
  return !decider.Hide;
}

// Combines stored settings and bound variables into the final look. The order counts: sizes are
// settled before positions, because moving an edge needs the width and height. The scale s applies
// to bound sizes only; bound positions are taken as they are. Outside run mode both lambdas return
// false, so the stored settings stand.
TObjectLook ObjectLook(const PlotObjectRec& o, Boolean runMode, Boolean printing,
                       Boolean printColor, Extended s) {
  TObjectLook look;
  look.Drawn = ObjectShown(o, runMode);
  // Scratch variables shared by the lookups below; each result must be used before the next lookup
  // overwrites it.
  Integer v = 0;
  Extended value = 0;
  auto bound = [&](Integer varNo, Integer& out) { return runMode && BoundInteger(varNo, out); };
  auto boundValue = [&](Integer varNo, Extended& out) { return runMode && BoundValue(varNo, out); };

  look.LineColor = bound(o.LineColorVarNo, v) ? TColor(v) : o.LineColor;
  // Comes after the lookup so that a colour from a variable is turned to black as well.
  if (printing && !printColor) look.LineColor = 0;
  look.LineType = bound(o.LineVarNo, v) ? v : o.LineNo;

  // Edges are held in 64 bits so that adding a size to a position cannot overflow before the final
  // clamp.
  int64_t left = o.theRect.Left, top = o.theRect.Top, right = o.theRect.Right,
          bottom = o.theRect.Bottom;
  if (o.ObjectType != PLine) {
    // A size of zero or less is ignored and the stored edge stays. With a value of 50 and s of 1.5
    // the right edge lies 75 beyond the left.
    if (boundValue(o.VarNo[2], value) && value > 0 && RoundToInteger(value * s, v))
      right = left + v;
    if (boundValue(o.VarNo[3], value) && value > 0 && RoundToInteger(value * s, v))
      bottom = top + v;
  }
  const int64_t width = right - left, height = bottom - top;
  // Bound positions move the object on screen only; a printout keeps the stored place but still
  // takes the bound sizes.
  if (runMode && !printing) {
    if (bound(o.VarNo[0], v)) {
      // An object moved wholly past the left edge is not drawn: at -60 with width 50 its right
      // edge is -10. Lines are exempt because their other end is set separately.
      if (o.ObjectType != PLine && v + width <= 0) look.Drawn = false;
      left = v;
      right = left + width;
    }
    if (bound(o.VarNo[1], v)) {
      if (o.ObjectType != PLine && v + height <= 0) look.Drawn = false;
      top = v;
      bottom = top + height;
    }
  }
  if (o.ObjectType == PLine) {
    // Undoes the shift made above: a line's end point does not follow its start, so binding only
    // X1 stretches or turns the line instead of moving it.
    right = o.theRect.Right;
    bottom = o.theRect.Bottom;
    if (runMode && !printing) {
      if (bound(o.VarNo[2], v)) right = v;
      if (bound(o.VarNo[3], v)) bottom = v;
    }
  }
  auto c32 = [](int64_t x) {
    return Integer(std::clamp<int64_t>(x, std::numeric_limits<Integer>::min(),
                                       std::numeric_limits<Integer>::max()));
  };
  look.R = TRect{c32(left), c32(top), c32(right), c32(bottom)};

  look.FillStyle = o.FillStyleNo;
  if (bound(o.FillStyleVarNo, v)) look.FillStyle = v;
  // Styles outside 0 to 7 fall back to 1, whether stored or taken from a variable.
  if (look.FillStyle < 0 || look.FillStyle > 7) look.FillStyle = 1;
  const Boolean polygon = o.ObjectType == PPolyLine;
  look.FillColor = o.FillColor;
  // Style 0 blocks the colour variable and gives white for other shapes, while a polygon keeps its
  // fill colour even then.
  if ((look.FillStyle != 0 || polygon) && bound(o.FillColorVarNo, v)) look.FillColor = TColor(v);
  if (look.FillStyle == 0 && !polygon) look.FillColor = 0xFFFFFF;
  // For a polygon the style in effect decides, for other shapes the stored number, whatever a
  // variable gave.
  const Integer printedStyle = polygon ? look.FillStyle : o.FillStyleNo;
  if (printing && !printColor && printedStyle == 1) look.FillColor = 0xFFFFFF;
  look.Transparent = o.isTransparent;
  // Not rounded: 0.2 already makes the object transparent, and 0 or a negative value makes it
  // opaque.
  if (boundValue(o.TransparentVarNo, value)) look.Transparent = value > 0;
  look.Angle = bound(o.AngleVarNo, v) ? v : o.Angle;
  return look;
}

SmallPoint TextItemPlace(const DiagramTextRec& item, Boolean runMode) {
  SmallPoint p{item.theRect.Left, item.theRect.Top};
  if (!runMode) return p;
  Integer v = 0;
  // Each axis is bound on its own, so an item can follow a variable sideways and keep its stored
  // top. The clamp is needed because SmallPoint holds 16-bit coordinates.
  if (BoundInteger(item.VarNo_Left, v)) p.X = Clamp16(v);
  if (BoundInteger(item.VarNo_Top, v)) p.Y = Clamp16(v);
  return p;
}

namespace {
// Serves the control types whose VarNo[0] and VarNo[1] are the left and top variables. The caller
// passes the stored place, which is used for an axis without a usable value.
template <class Control>
TPoint ControlPlace(const Control& c, Integer left, Integer top, Boolean runMode) {
  TPoint p{left, top};
  if (!runMode) return p;
  Integer v = 0;
  if (BoundInteger(c.VarNo[0], v)) p.X = Clamp16(v);
  if (BoundInteger(c.VarNo[1], v)) p.Y = Clamp16(v);
  return p;
}
}  // namespace

TPoint ButtonPlace(const TPlotButton& button, Boolean runMode) {
  return ControlPlace(button, button.HoldLeft, button.HoldTop, runMode);
}
TPoint CheckBoxPlace(const TmyCheckBox& box, Boolean runMode) {
  return ControlPlace(box, box.HoldLeft, box.HoldTop, runMode);
}
TPoint RadioGroupPlace(const TmyRadioGroup& group, Boolean runMode) {
  return ControlPlace(group, group.HoldLeft, group.HoldTop, runMode);
}

TColor TextItemColor(const DiagramTextRec& item, Boolean runMode) {
  Integer v = 0;
  if (runMode && BoundInteger(item.ColorVarNo, v)) return TColor(v);
  return item.TextColor;
}

// ---- named items ----

const std::vector<std::string>& NamedItemSuffixes(NamedItemKind kind) {
  // The order in these lists is a contract with the SetNamedVarNos overloads, which read by index.
  // Adding, removing or moving a suffix needs the same change there. The lists are static, so the
  // returned reference stays valid.
  static const std::vector<std::string> text{".left", ".top", ".color", ".hide"};
  static const std::vector<std::string> staticText{".left", ".top", ".color", ".hide", ".text$"};
  static const std::vector<std::string> line{".X1", ".Y1", ".X2", ".Y2", ".Color", ".Hide",
                                             ".Linetype"};
  static const std::vector<std::string> box{".left",      ".top",       ".width",    ".height",
                                            ".angle",     ".fillColor", ".lineColor", ".FillType",
                                            ".LineType",  ".Transparent", ".hide"};
  static const std::vector<std::string> poly{".Left", ".top",  ".LineColor",   ".LineType",
                                             ".FillColor", ".Hide", ".Transparent", ".FillType"};
  static const std::vector<std::string> group{".hide", ".left", ".top", ".width", ".height"};
  static const std::vector<std::string> check{".left", ".top", ".hide"};
  static const std::vector<std::string> radio{".left", ".top", ".hide", ".color"};
  static const std::vector<std::string> button{".left", ".top", ".hide"};
  static const std::vector<std::string> saveLoad{".left", ".top", ".hide", ".filename$"};
  switch (kind) {
    case NamedItemKind::TextItem: return text;
    case NamedItemKind::StaticText: return staticText;
    case NamedItemKind::Line: return line;
    case NamedItemKind::Box: return box;
    case NamedItemKind::PolyLine: return poly;
    case NamedItemKind::Group: return group;
    case NamedItemKind::CheckBox: return check;
    case NamedItemKind::RadioGroup: return radio;
    case NamedItemKind::Button: return button;
    case NamedItemKind::SaveLoadButton: return saveLoad;
  }
  return text;
}

Boolean NamedItemNameAllowed(const std::string& name) {
  // A dot is refused because it marks where the suffix starts when a name is read back from a
  // variable.
  if (name.find('.') != std::string::npos) return false;
  // A closing bracket without an opening one could not be split into name and index.
  if (!name.empty() && name.back() == ']' && name.find('[') == std::string::npos) return false;
  return true;
}

std::vector<std::string> NamedItemVariableNames(NamedItemKind kind, const std::string& name) {
  std::vector<std::string> names;
  if (name.empty() || !NamedItemNameAllowed(name)) return names;
  std::string base = name, index;
  const std::size_t bracket = name.find('[');
  // The index moves behind the suffix: Pump[2] gives Pump.left[2], Pump.top[2] and so on. A line
  // is split at the bracket even if its name does not end with one.
  const Boolean split = bracket != std::string::npos &&
                        (kind == NamedItemKind::Line || name.back() == ']');
  if (split) {
    base = name.substr(0, bracket);
    index = name.substr(bracket);
  }
  for (const std::string& suffix : NamedItemSuffixes(kind)) {
    std::string v = base + suffix + index;
    // The limit covers the whole name, so a long name loses characters from its end, the index
    // first.
    if (v.size() > 30) v.resize(30);
    names.push_back(v);
  }
  return names;
}

// Reverses NamedItemVariableNames from one variable, which must be the one with the key suffix:
// Pump.left[2] gives Pump[2]. A variable without that suffix, or with nothing before it, gives an
// empty name.
std::string NamedItemNameFromVariable(NamedItemKind kind, const std::string& varName) {
  const std::string upper = AsciiUpperText(varName);
  std::string key = ".LEFT";
  if (kind == NamedItemKind::Group) key = ".HIDE";
  else if (kind == NamedItemKind::Line) key = ".X1";
  const std::size_t at = upper.find(key);
  if (at == std::string::npos || at == 0) return {};
  std::string name = varName.substr(0, at);
  const std::string rest = varName.substr(at + key.size());
  if (!rest.empty() && rest.front() == '[') name += rest;  // the array index comes back
  return name;
}

namespace {
template <class T>
T At(const std::vector<Integer>& v, std::size_t i) {
  // Missing entries read as 0, no variable, so an empty list unbinds the fields it would have set.
  return i < v.size() ? T(v[i]) : T(0);
}
}  // namespace

void SetNamedVarNos(DiagramTextRec& item, Boolean staticText, const std::vector<Integer>& n) {
  item.VarNo_Left = At<SmallInt>(n, 0);
  item.VarNo_Top = At<SmallInt>(n, 1);
  item.ColorVarNo = At<SmallInt>(n, 2);
  item.HideVarNo = At<SmallInt>(n, 3);
  // Input and output texts keep VarNo, which there is the variable they show; only a static text
  // takes it from the .text$ entry.
  if (staticText) item.VarNo = At<SmallInt>(n, 4);
}

void SetNamedVarNos(PlotObjectRec& o, NamedItemKind kind, const std::vector<Integer>& n) {
  switch (kind) {
    case NamedItemKind::Line:
      for (int i = 0; i < 4; ++i) o.VarNo[i] = At<SmallInt>(n, i);
      o.LineColorVarNo = At<SmallInt>(n, 4);
      o.HideVarNo = At<SmallInt>(n, 5);
      o.LineVarNo = At<SmallInt>(n, 6);
      break;
    case NamedItemKind::PolyLine:
      o.VarNo[0] = At<SmallInt>(n, 0);
      o.VarNo[1] = At<SmallInt>(n, 1);
      o.LineColorVarNo = At<SmallInt>(n, 2);
      o.LineVarNo = At<SmallInt>(n, 3);
      o.FillColorVarNo = At<SmallInt>(n, 4);
      o.HideVarNo = At<SmallInt>(n, 5);
      o.TransparentVarNo = At<SmallInt>(n, 6);
      o.FillStyleVarNo = At<SmallInt>(n, 7);
      break;
    case NamedItemKind::Group:
      o.HideVarNo = At<SmallInt>(n, 0);
      // Shifted by one because a group's list starts with .hide.
      for (int i = 0; i < 4; ++i) o.VarNo[i] = At<SmallInt>(n, i + 1);
      break;
    default:  // box, ellipse, picture, formatted text
      for (int i = 0; i < 4; ++i) o.VarNo[i] = At<SmallInt>(n, i);
      o.AngleVarNo = At<SmallInt>(n, 4);
      o.FillColorVarNo = At<SmallInt>(n, 5);
      o.LineColorVarNo = At<SmallInt>(n, 6);
      o.FillStyleVarNo = At<SmallInt>(n, 7);
      o.LineVarNo = At<SmallInt>(n, 8);
      o.TransparentVarNo = At<SmallInt>(n, 9);
      o.HideVarNo = At<SmallInt>(n, 10);
      break;
  }
}

void SetNamedVarNos(TPlotButton& b, Boolean saveLoad, const std::vector<Integer>& n) {
  b.VarNo[0] = At<SmallInt>(n, 0);
  b.VarNo[1] = At<SmallInt>(n, 1);
  b.HideVarNo = At<Integer>(n, 2);
  // For a save or load button this field takes the number of the .filename$ variable; other
  // buttons keep what they have.
  if (saveLoad) b.LinkButtonNo = At<Integer>(n, 3);
}

void SetNamedVarNos(TmyCheckBox& c, const std::vector<Integer>& n) {
  c.VarNo[0] = At<Integer>(n, 0);
  c.VarNo[1] = At<Integer>(n, 1);
  c.HideVarNo = At<Integer>(n, 2);
}

void SetNamedVarNos(TmyRadioGroup& r, const std::vector<Integer>& n) {
  r.VarNo[0] = At<Integer>(n, 0);
  r.VarNo[1] = At<Integer>(n, 1);
  r.HideVarNo = At<Integer>(n, 2);
  // The .color entry of a radio group goes to the fill colour; check boxes have no such entry.
  r.FillColorVarNo = At<Integer>(n, 3);
}
