// The shipped units file, loaded for the tests of unit strings and checks.
#pragma once

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Separators.h"
#include "support/TempFolder.h"
#include "units/UnitsList.h"

inline void LoadShippedUnits() {
  FreeUnitsList();
  ReadUnitsText(ReadFileText(std::string(ZOV_DATA_DIR) + "/UNITS.TXT"));
  SearchFromTail = false;
}

class ShippedUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    ClearErrorState();
    LoadShippedUnits();
  }
  void TearDown() override {
    FreeUnitsList();
    SearchFromTail = false;
    ClearErrorState();
  }
};
