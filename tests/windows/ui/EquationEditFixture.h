// A main window with its Equations window and find/replace dialogs, the
// scripted dialogs and a recording user interface, for the tests of the
// Equations window's editing commands.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>
#include <string>
#include <vector>

#include "app/TZOV_D.h"
#include "core/ModelLifecycle.h"
#include "core/SystemFiles.h"
#include "frontend/CompilePass.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "uikit/ModalDialogs.h"
#include "windows/UndoRing.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

// Gives each test a live main window and puts the shared unit list and highlight colour back
// afterwards, so a test may change them. SetUp copies those globals before it builds and shows the
// window; TearDown destroys the window before it restores them. The form and editor pointers
// belong to the window and must not be used once main is reset.
class EquationEditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    savedUnits_ = UnitStringList;
    savedUnitsFile_ = UnitStringListFile;
    savedModified_ = UnitStringListModified;
    savedDefault_ = UnitStringListIsDefault;
    savedHilite_ = CurrentHiliteColor;
    main = std::make_unique<TZOV_D>();
    main->CreateChildWindows();
    form = main->EquationForm();
    // A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown still
    // runs, so the globals must already be saved.
    ASSERT_NE(form, nullptr);
    editor = form->Editor;
    main->show();
    form->Show();
    editor->setFocus();
    QApplication::processEvents();
    form->RestartUndo();
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    main.reset();
    SetModalDialogs(nullptr);
    UnitStringList = savedUnits_;
    UnitStringListFile = savedUnitsFile_;
    UnitStringListModified = savedModified_;
    UnitStringListIsDefault = savedDefault_;
    CurrentHiliteColor = savedHilite_;
    // SetUp keeps no copy of these; they go to a fixed idle state, whatever they held before.
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    BookMarkList.clear();
    LineStarts.clear();
  }

  void SetText(const std::string& text) { editor->SetPlainText(text); }
  std::string Text() const { return editor->PlainText(); }
  // The character format of the character at position (from 0).
  QTextCharFormat FormatAt(int position) const {
    QTextCursor c(editor->document());
    // QTextCursor::charFormat describes the character before the cursor, so character 0 is read
    // with the cursor at 1.
    c.setPosition(position + 1);
    return c.charFormat();
  }
  QColor ForegroundAt(int position) const { return FormatAt(position).foreground().color(); }
  QColor BackgroundAt(int position) const {
    QTextCharFormat f = FormatAt(position);
    // An invalid colour means no background is set, as distinct from a white one.
    return f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
  }

  TScriptedDialogs dialogs;
  RecordingUi ui;
  // Holds a reference to ui, so it must be declared after it.
  ScopedUiHost host{ui};
  std::unique_ptr<TZOV_D> main;
  TEquationForm* form = nullptr;
  TOwnerDrawMemo* editor = nullptr;

 private:
  std::vector<std::string> savedUnits_;
  std::string savedUnitsFile_;
  Boolean savedModified_ = false, savedDefault_ = false;
  Integer savedHilite_ = 0;
};
