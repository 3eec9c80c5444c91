// A min/max model backed by a plain function of the independent variables,
// with optional failing regions, and a fixture that keeps the run's globals.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Startup.h"
#include "support/RecordingUi.h"

class FunctionModel : public TMinMaxModel {
 public:
  using Point = std::vector<Extended>;  // entries 0..n-1
  std::function<Extended(const Point&)> F;
  // A solve at such a point fails with this error.
  std::function<bool(const Point&)> Fails;
  Integer FailError = 57;
  std::function<bool(const Point&)> ResidualTooLarge;
  Point Values, Lower, Upper, Guess;
  std::vector<Point> Solved;  // every solved point
  std::vector<Extended> Results;
  Extended Objective = 0;
  Integer IterationResets = 0;

  FunctionModel(std::function<Extended(const Point&)> f, Point lower, Point upper, Point start)
      : F(std::move(f)), Values(start), Lower(std::move(lower)), Upper(std::move(upper)), Guess(start) {}

  Integer IndepCount() const override { return static_cast<Integer>(Values.size()); }
  Extended IndepValue(Integer i) const override { return Values[i - 1]; }
  void SetIndepValue(Integer i, Extended value) override { Values[i - 1] = value; }
  Extended IndepLower(Integer i) const override { return Lower[i - 1]; }
  Extended IndepUpper(Integer i) const override { return Upper[i - 1]; }
  Extended IndepGuess(Integer i) const override { return Guess[i - 1]; }
  void RefreshIndepGuess(Integer) override {}
  void RefreshIndepUpper(Integer) override {}
  void RefreshIndepLower(Integer) override {}
  std::string IndepName(Integer i) const override { return "x" + std::to_string(i); }
  std::string ObjectiveName() const override { return "f"; }
  Extended ObjectiveValue() const override { return Objective; }
  void SetObjectiveValue(Extended value) override { Objective = value; }
  bool HasUnknowns() const override { return true; }
  void Solve() override {
    Solved.push_back(Values);
    if (Fails && Fails(Values)) {
      SetError(FailError);
      Results.push_back(Objective);
      return;
    }
    Objective = F(Values);
    Results.push_back(Objective);
  }
  bool ResidualExceeded() const override { return ResidualTooLarge && ResidualTooLarge(Values); }
  void ResetIterationCounter() override { ++IterationResets; }
};

// Answers the limit question from a script and notes the solves made when asked.
class LimitUi : public RecordingUi {
 public:
  const FunctionModel* Model = nullptr;
  std::vector<std::size_t> SolvesWhenAsked;
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons, int help) override {
    if (Model) SolvesWhenAsked.push_back(Model->Solved.size());
    return RecordingUi::ShowMessageDialog(text, type, buttons, help);
  }
};

class MinMaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = MinMaxSettings;
    savedSeed_ = RandomSeed;
    ResetMinMaxSettings();
    ClearErrorState();
    AbortFlag = false;
    TableRunNo = 0;
    MinMaxSettings.MaxCalls = 100000;
    MinMaxSettings.MaxCallsWord = 65534;
    SetUiHost(&ui_);
  }
  void TearDown() override {
    SetUiHost(nullptr);
    CloseMinMaxLog();
    MinMaxSettings = savedSettings_;
    RandomSeed = savedSeed_;
    ClearErrorState();
    AbortFlag = false;
  }
  // Settings for a run of the method over the model, then the attempts.
  void Run(FunctionModel& model, Integer method, Boolean maximize = false) {
    MinMaxSettings.Method = static_cast<SmallInt>(method);
    MinMaxSettings.Maximize = maximize ? 1 : 0;
    MinMaxSettings.IndepCount = static_cast<SmallInt>(model.IndepCount());
    ui_.Model = &model;
    TMinMaxRun run(model);
    run.Prepare();
    run.RunAttempts();
    globalCalls_ = run.GlobalSearchCalls;
    ui_.Model = nullptr;
  }

  LimitUi ui_;
  // The calls of the last genetic or DIRECT search before its local finish.
  Integer globalCalls_ = 0;

 private:
  MinMaxSettingsRec savedSettings_;
  Cardinal savedSeed_ = 0;
};
