// The state every document test starts from and leaves behind, and a small
// model to save and read: Equations text, settings other than the defaults,
// main-program variables, blocks with variables, variable-information
// equations and variable comments.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EditorText.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/DocumentHost.h"
#include "support/TempFolder.h"

// A document host with a printer and an editor limit a test can set, and
// protection and windows as the headless host keeps them.
class FakeDocumentHost : public TDocumentHost {
 public:
  Boolean PrinterInstalled() override { return hasPrinter; }
  Boolean PrinterLandscape() override { return landscape; }
  void SetPrinterLandscape(Boolean l) override {
    landscape = l;
    ++printerSets;
  }
  std::string EquationsRtf() override { return rtf; }
  Integer EditorCharacterLimit() override { return limit; }
  void ShowDocumentWindows() override { ++windowsShown; }
  void SetDocumentCaption(std::string_view name) override { caption = name; }

  Boolean hasPrinter = false, landscape = false;
  Integer printerSets = 0, windowsShown = 0;
  Integer limit = 0x7FFFFFFE;
  std::string rtf, caption;
};

// Quiet mode, an empty main block, "." as the decimal separator, an
// in-memory Equations editor, the working folder equal to the program
// folder, no exclusion list, the headless document host; put back afterwards.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The editor's text (lines joined by CR).
  std::string EditorText() const { return editor.Text(); }
  void SetEditorText(std::string_view text) { editor.SetText(text); }

  TMemoryEditorText editor;
  TempFolder folder{"zov-doc-", LongFixturePath};

 private:
  std::unique_ptr<ScopedEnvVar> config_;
  std::string savedWorkingFolder_, savedProgramFolder_;
  bool savedQuiet_ = false;
};

// Adds a variable to block (made current meanwhile) and gives it.
VariableRec& AddFixtureVariable(BlockRec& block, const std::string& name, Extended value,
                                const std::string& units);

// The small model of the round-trip tests (see the file comment). Its main
// variables are X, Y, Z (units set automatically), T[1] and W (not computed,
// HoldValue 12).
void BuildFixtureModel();

// What a read must give back of a block's variables.
struct VariableImage {
  std::string Name, Units;
  Extended Value, Guess, Lower, Upper;
  Byte Style;
  SmallInt Digits, Show;
  friend bool operator==(const VariableImage&, const VariableImage&) = default;
};
std::vector<VariableImage> VariablesOf(const BlockRec& block);
// Block name, NVars and VarInfoEqnList of every block after the main one.
struct BlockImage {
  std::string Name;
  Integer NVars;
  std::vector<std::string> VarInfoEqns;
  std::vector<VariableImage> Variables;
  friend bool operator==(const BlockImage&, const BlockImage&) = default;
};
std::vector<BlockImage> BlocksOf();
