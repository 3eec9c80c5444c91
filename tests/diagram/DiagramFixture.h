// A main block of hand-made variables and an empty diagram, for the diagram
// engine's tests; every flag the engine touches is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramUndo.h"
#include "support/MainVariables.h"
#include "support/RecordingUi.h"

// Gives every test a fresh main block and empty diagram lists, and cleans both up afterwards
// because they are global and would leak into the next test. Tests create variables with NewVar
// and items with the Add helpers, then work on the references these return. Alerts are collected
// in a list and the clock is a plain number, so nothing depends on a user or on real time.
class DiagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DiagramLists.Clear();
    DisposeBackup(DiagramBackup);
    SolutionValid = false;
    UpdatingInputs = false;
    DiagramVisible = false;
    SetAlertObserver([this](const std::string& text, AlertDialogType) { alerts.push_back(text); });
    SetTickSource([this] { return now; });
  }
  void TearDown() override {
    // The observer and the tick source hold a pointer to this test object, so they must be removed
    // before it is destroyed.
    SetTickSource(nullptr);
    SetAlertObserver({});
    DiagramLists.Clear();
    DisposeBackup(DiagramBackup);
    DiagramVisible = false;
    ModelSolved = false;
    DisposeAllModelRecords();
  }

  // Does not check n; the number must come from NewVar or AddMainVariable.
  VariableRec& Var(Integer n) { return *MainBlock->Variable[n]; }
  Integer NewVar(const char* name, Extended value) {
    const Integer n = AddMainVariable(name);
    Var(n).Value = value;
    return n;
  }

  DiagramTextRec& AddText(DiagTextType type, Integer varNo = 0, Integer left = 0, Integer top = 0,
                          Integer windowNo = 0) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = type;
    t->VarNo = SmallInt(varNo);
    // The casts are needed because braces refuse narrowing. Values beyond 16 bits would wrap here
    // without notice.
    t->theRect = SmallRect{SmallInt(left), SmallInt(top), SmallInt(left + 20), SmallInt(top + 10)};
    t->WindowNo = SmallInt(windowNo);
    DiagramLists.TextList.push_back(std::move(t));
    // The list owns the item through a pointer, so this reference stays good while the list grows
    // and ends when the item is removed or the lists are cleared.
    return *DiagramLists.TextList.back();
  }
  PlotObjectRec& AddObject(PlotObjecttype kind, Integer left, Integer top, Integer right,
                           Integer bottom, Integer windowNo = 0) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = kind;
    o->theRect = SmallRect{SmallInt(left), SmallInt(top), SmallInt(right), SmallInt(bottom)};
    o->WindowNo = SmallInt(windowNo);
    DiagramLists.ObjectList.push_back(std::move(o));
    return *DiagramLists.ObjectList.back();
  }
  TmyCheckBox& AddCheckBox(Integer left, Integer top) {
    auto c = std::make_unique<TmyCheckBox>();
    c->HoldLeft = left;
    c->HoldTop = top;
    c->Width = 80;
    c->Height = 20;
    DiagramLists.CheckButtonList.push_back(std::move(c));
    return *DiagramLists.CheckButtonList.back();
  }
  TPlotButton& AddButton(Integer left, Integer top) {
    auto b = std::make_unique<TPlotButton>();
    b->Left = b->HoldLeft = left;
    b->Top = b->HoldTop = top;
    b->Width = 75;
    b->Height = 25;
    DiagramLists.ButtonList.push_back(std::move(b));
    return *DiagramLists.ButtonList.back();
  }

  std::vector<std::string> alerts;
  Cardinal now = 50000;
  RecordingUi ui;  // alerts answered here, not printed
  // Must follow ui, which it refers to: members are built in this order and destroyed in reverse.
  ScopedUiHost host{ui};
};
