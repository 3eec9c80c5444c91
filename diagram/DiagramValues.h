// How the model moves, hides and colours diagram items: the values of their
// property variables, read in run mode only, and the names of those
// variables that a named item gets ("Pump" -> Pump.left, Pump.top, ...).
// A variable counts only when it has a value (VariableHasValue); without one
// the stored property stays in force.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// ---- reading values ----

// Rounds halves to the even neighbour. False (out untouched) for a value that
// is not finite or does not fit an Integer: the caller keeps the stored
// property instead of failing.
Boolean RoundToInteger(Extended v, Integer& out);
// varNo names a variable of the main block (1..NVars).
Boolean VarNoInRange(Integer varNo);
// The variable's value when it has one (a not-set value is turned into -9999
// and gives false, as VariableHasValue does).
Boolean BoundValue(Integer varNo, Extended& v);
// BoundValue rounded; false also when the value is too large to round.
Boolean BoundInteger(Integer varNo, Integer& out);
// The model refers to the variable (it is an unknown or a supplied value).
Boolean VariableUsedByModel(Integer varNo);

// ---- hide rules by kind ----

// Text items show only at exactly 0.
inline Boolean TextHiddenByValue(Extended v) { return v != 0; }
// Buttons show while |v| <= 0.001.
Boolean ButtonHiddenByValue(Extended v);
// Check boxes and radio groups hide when the rounded value is not 0.
Boolean ControlHiddenByValue(Extended v);
// Graphic objects hide when the rounded value is exactly 1.
Boolean ObjectHiddenByValue(Extended v);
// A group's hide value shows its text items up to 0.99.
inline Boolean GroupHidesText(Extended v) { return v > 0.99L; }

// ---- run-mode visibility (development mode shows everything) ----

Boolean TextItemShown(const DiagramTextRec& item, Boolean runMode);
Boolean ButtonShown(const TPlotButton& button, Boolean runMode);
Boolean CheckBoxShown(const TmyCheckBox& box, Boolean runMode);
Boolean RadioGroupShown(const TmyRadioGroup& group, Boolean runMode);
// Own Hide flag or hide variable, or that of any group holding it.
Boolean ObjectShown(const PlotObjectRec& object, Boolean runMode);

// ---- graphic objects as drawn ----

// An object's properties after its bound variables (run mode only; a value
// that cannot be rounded leaves the stored property).
struct TObjectLook {
  Boolean Drawn = true;   // false: hidden, or moved wholly left of or above the origin
  TRect R;                // a line: start (Left, Top), end (Right, Bottom)
  Integer LineType = 1;   // LineNo
  Integer FillStyle = 0;  // 0..7; a variable's value outside counts as 1
  TColor LineColor = 0;   // black when printing without colour
  TColor FillColor = 0;   // white for no fill, and for a solid fill printed without colour
  Boolean Transparent = false;
  Integer Angle = 0;
};
// s: DrawScale (widths and heights from variables are scaled; positions are
// not, and are not applied while printing: the print mapping placed them).
TObjectLook ObjectLook(const PlotObjectRec& object, Boolean runMode, Boolean printing,
                       Boolean printColor, Extended s);

// ---- run-mode positions ----

// Left and top of a text item: its stored ones, replaced in run mode by its
// left and top variables when they have values (clamped to 16 bits).
SmallPoint TextItemPlace(const DiagramTextRec& item, Boolean runMode);
// Left and top of a button (only applied while it is shown), a check box or
// a radio group: stored, or from VarNo[0], VarNo[1] in run mode.
TPoint ButtonPlace(const TPlotButton& button, Boolean runMode);
TPoint CheckBoxPlace(const TmyCheckBox& box, Boolean runMode);
TPoint RadioGroupPlace(const TmyRadioGroup& group, Boolean runMode);
// The text colour of a text item: TextColor, or in run mode its colour
// variable's rounded value.
TColor TextItemColor(const DiagramTextRec& item, Boolean runMode);

// ---- named items ----

enum class NamedItemKind : Byte {
  TextItem,      // input or output
  StaticText,
  Line,
  Box,           // rectangle, ellipse, picture, formatted text
  PolyLine,      // polyline or polygon
  Group,
  CheckBox,
  RadioGroup,
  Button,        // calculate, plot, help, link, print
  SaveLoadButton
};

// The suffixes of a kind, in the order the variables are made.
const std::vector<std::string>& NamedItemSuffixes(NamedItemKind kind);
// False for a name with ".", or ending in "]" without a "[" (the caller also
// checks it as a variable name). The empty name is allowed: it unbinds.
Boolean NamedItemNameAllowed(const std::string& name);
// One variable name per suffix, each cut to 30 characters. An array element
// keeps its index behind the suffix: Tank[3] -> Tank.left[3]; a line splits
// at its first "[" wherever it stands. Empty for an empty or refused name.
std::vector<std::string> NamedItemVariableNames(NamedItemKind kind, const std::string& name);
// The item name back from the name of its first variable (".LEFT", ".X1" or,
// for a group, ".HIDE" and what follows cut off; case ignored); empty when
// the variable name carries no such suffix.
std::string NamedItemNameFromVariable(NamedItemKind kind, const std::string& varName);

// The variable numbers, in suffix order, into the item's fields; a missing
// number is 0 (none).
void SetNamedVarNos(DiagramTextRec& item, Boolean staticText, const std::vector<Integer>& varNos);
void SetNamedVarNos(PlotObjectRec& object, NamedItemKind kind, const std::vector<Integer>& varNos);
void SetNamedVarNos(TPlotButton& button, Boolean saveLoad, const std::vector<Integer>& varNos);
void SetNamedVarNos(TmyCheckBox& box, const std::vector<Integer>& varNos);
void SetNamedVarNos(TmyRadioGroup& group, const std::vector<Integer>& varNos);
