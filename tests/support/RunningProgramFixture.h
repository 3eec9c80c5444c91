// The program started as the user starts it (no instance check, no automation
// server), with a recording user interface and scripted dialogs, for the tests
// of its windows; the display settings are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "diagram/DiagramRun.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/TableSection.h"
#include "platform/FileNames.h"
#include "reports/records/PrintEngine.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

class RunningProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heldFormat_ = ActiveFormatInfo;
    // The program starts untitled, with a new document's print choices,
    // whatever ran before.
    DocumentFileName.clear();
    ResetPrintChoices();
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    equations = qobject_cast<TEquationForm*>(WindowTable[1]);
    ActiveChildWindow = equations;
    ClearErrorState();
  }
  void TearDown() override {
    // The document (its Diagram and plots among it), the tables and the
    // document name outlive the program's windows: the next test starts
    // with a new document.
    if (main != nullptr) ResetForNewDocument();
    CloseAllTableStores();
    ForgetTableWindows();
    DocumentFileName.clear();
    main.reset();
    // A Diagram window that goes with the program while shown says nothing.
    SetDiagramVisible(false);
    SetDiagramInputsRequested(false);
    ActiveChildWindow = nullptr;
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
    ActiveFormatInfo = heldFormat_;
  }
  // The program's Save As to relative in the test's folder, the question
  // about the Integral tables answered: the bytes saved.
  std::string SaveAs(const std::string& relative) {
    IntegralTablesAsked = true;
    SaveIntegralTables = true;
    dialogs.FileNames.push_back(QString::fromStdString(temp.Path(relative)));
    EXPECT_TRUE(main->SaveDocumentAs()) << relative << ": error " << ErrorNo << ", "
                                        << (ui.texts.empty() ? "" : ui.texts.back());
    QApplication::processEvents();
    return temp.Read(relative);
  }
  // The program's Open of relative in the test's folder.
  void OpenDocument(const std::string& relative) {
    dialogs.FileNames.push_back(QString::fromStdString(temp.Path(relative)));
    main->Open1Click();
    QApplication::processEvents();
    ASSERT_EQ(DocumentFileName, NameFromNative(temp.Path(relative)));
  }
  // Whether a message holding part was shown.
  bool Shown(const std::string& part) const {
    for (const std::string& t : ui.texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  TempFolder temp;
  ScopedConfigHome config{temp};
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TEquationForm* equations = nullptr;

 private:
  FormatInfoRec heldFormat_;
};

// The Lookup table 'Data' the plot and macro tests draw from: x = 1..8,
// y = x², z = 2x, shown in the Lookup window.
inline bool MakeDataLookupTable(TZOV_D& main) {
  if (MultipleTableSetup(TableKindLookup, "Data", 8, 3) == nullptr) return false;
  TTableStore* store = TableStores[TableKindLookup];
  const char* titles[3] = {"x", "y", "z"};
  for (Integer c = 1; c <= 3; ++c) {
    store->theDataLink(c)->Title = titles[c - 1];
    for (Integer r = 1; r <= 8; ++r)
      store->SetmyCell(store->MultipleTableID, 0, c == 1 ? r : c == 2 ? r * r : 2 * r, r, c, 1);
  }
  main.SyncTableWindows(TableKindLookup, false);
  return true;
}
