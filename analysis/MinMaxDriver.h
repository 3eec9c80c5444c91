// A min/max run on the compiled model: the driver that turns the chosen
// independent variables into inputs, lets the method of TMinMaxRun vary them
// and leaves the best point in the model, and the objective interface over
// the main block that the run works through.
#pragma once

#include <vector>

#include "analysis/MinMaxModel.h"
#include "core/Types.h"

class TMinMaxRun;

// The model of a run: the main block's variables, its solve and the open
// progress window.
class TMainBlockMinMaxModel : public TMinMaxModel {
 public:
  Integer IndepCount() const override;
  Extended IndepValue(Integer i) const override;
  void SetIndepValue(Integer i, Extended value) override;
  Extended IndepLower(Integer i) const override;
  Extended IndepUpper(Integer i) const override;
  Extended IndepGuess(Integer i) const override;
  void RefreshIndepGuess(Integer i) override;
  void RefreshIndepUpper(Integer i) override;
  void RefreshIndepLower(Integer i) override;
  std::string IndepName(Integer i) const override;

  std::string ObjectiveName() const override;
  Extended ObjectiveValue() const override;
  void SetObjectiveValue(Extended value) override;
  bool HasUnknowns() const override;
  void Solve() override;
  bool ResidualExceeded() const override;
  void ResetIterationCounter() override;

  void ClearWarningsAfter(Integer mark) override;

  bool ProgressExists() const override;
  void ProgressForceDraw() override;
  void ProgressDraw() override;
  void ProgressSetShow(bool show) override;
  void ProgressHide() override;
  void ProgressFocus() override;
  void ProgressSetBarMaximum(Integer maximum) override;
  void ProgressSetBarPosition(Integer position) override;
  Integer ProgressBarPosition() const override;
  void SetCursor(MinMaxCursor cursor) override;
};

// One optimisation with MinMaxSettings on the main block (also one run of a
// Min/Max table). Refuses fewer than one independent variable with error
// 385. Leaves ErrorNo at 0 or at the error that ended the run, for the
// caller to show. Sets MinMaxDone.
void RunMinMax();
// The end of every run: the log closed (after the last run of a table), the
// Jacobians freed, the in-use codes given back, the solved mark.
// savedInUse: the independent variables' codes before the run.
void FinishMinMaxRun(TMinMaxRun& run, const std::vector<SmallInt>& savedInUse);
