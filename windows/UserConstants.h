// The user's own constants: names ending in "#" (numbers) or "#$" (strings),
// each with an SI and an English value and units. The compiler and the
// evaluator find them by name (through the compile environment); the model's
// $CONSTANT directive and the constants file add to them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct ConstantRec {
  VariableString Name;      // as entered, ending in "#" or "#$"
  String255 Description;
  VariableString TextV[2];  // value texts: 0 SI, 1 English
  Extended Value[2] = {0, 0};  // a string constant holds its pool index in both
  UnitString Units[2];
  Boolean Changed = false;
};

// The list lives as long as the program; an entry keeps its index while the
// program runs (compiled equations refer to constants by index).
extern std::vector<std::unique_ptr<ConstantRec>> ConstantsList;
// Raised when AddConstant gave an existing constant another value.
extern Boolean ConstantsChanged;

// Index of the constant whose upper-cased name equals the upper-cased name
// (cut to 30 characters); -1 when none.
Integer FindConstantIndex(std::string_view name);
// Value and units of entry k for the current unit system; "-" units are
// shown as none, kPa and J/kJ units follow the pressure and energy settings.
Extended ConstantValue(const ConstantRec& entry, std::string& units);
// The value of the named constant for the current unit system; the not-set
// value with empty units when there is none.
Extended FindConstant(std::string_view name, std::string& units);
// Adds the constant or refills the one of the same name (warning 489 when
// its value changes). Error 492 for a name that ends neither in "#" nor in
// "#$"; error 326 (shown) for a value text that is no number.
void AddConstant(std::string_view name, std::string_view description, std::string_view siValue,
                 std::string_view englishUnits, std::string_view englishValue,
                 std::string_view siUnits);
