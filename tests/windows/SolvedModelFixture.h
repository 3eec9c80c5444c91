// A model compiled and solved from its text by the front end, with a
// recording user interface; the display settings are put back afterwards.
#pragma once

#include <string>

#include "frontend/CompileDriverFixture.h"
#include "tests/support/RecordingUi.h"

class SolvedModelTest : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    heldFormat_ = ActiveFormatInfo;
  }
  void TearDown() override {
    ActiveFormatInfo = heldFormat_;
    CompileDriverFixture::TearDown();
  }
  // Compiles and solves the text as Solve does (lines separated by CR).
  void SolveText(const std::string& text) {
    editor.SetText(text);
    CompileOnly = false;
    CompileModel(false, false);
  }

  RecordingUi ui;
  ScopedUiHost scoped{ui};

 private:
  FormatInfoRec heldFormat_;
};
