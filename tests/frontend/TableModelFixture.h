// Models that read and write tables: compile or solve a text, read its
// variables and warnings; the tables, lookup files and directive lists are
// freed after every test.
#pragma once

#include <string>

#include "CompileDriverFixture.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/TempFolder.h"

class TableModelFixture : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    ActiveFormatInfo.ShowWarnings = true;
    ProgramVersion = "9.341";  // as the start-up sets it
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeLookupFiles(false);
    TableRunNo = 0;
    ExportList.clear();
    CopyToLookupList.clear();
    SaveLookupList.clear();
    SaveLookupObjects.clear();
    CompileDriverFixture::TearDown();
  }

  // Compiles the text and solves it as the Solve command does.
  void Solve(const std::string& text) {
    editor.SetText(text);
    CompileOnly = false;
    CompileModel(false, false);
  }
  Extended Value(const std::string& name) {
    VariableHndl v = Var(name);
    return v ? v->Value : NotSetValue;
  }
  std::string Text(const std::string& name) { return PooledString(static_cast<Integer>(Value(name))); }
  bool Warned(const std::string& part) {
    for (const std::string& w : CompileEnv().Warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  TempFolder folder;
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};
