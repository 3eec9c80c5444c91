// Models for uncertainty studies: the study settings and results start and
// end empty, alerts are recorded, no window is shown.
#pragma once

#include <string>

#include "analysis/AnalysisResults.h"
#include "core/AnalysisSettings.h"
#include "frontend/TableModelFixture.h"

class UncertaintyFixture : public TableModelFixture {
 protected:
  void SetUp() override {
    TableModelFixture::SetUp();
    HideWindows = true;
    ResetUncertaintySettings();
    ResetAnalysisResults();
  }
  void TearDown() override {
    HideWindows = false;
    ResetUncertaintySettings();
    ResetAnalysisResults();
    TableModelFixture::TearDown();
  }
  static Integer No(const std::string& name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
};
