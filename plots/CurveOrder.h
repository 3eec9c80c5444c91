// The engine half of the modify-plot dialog's structural edits: curves put
// in the order of the dialog's list, deleted curves, the first curve kept on
// the lower X and left Y axis, and X exchanged with Y. Texts that name a
// curve by number (legends and point labels through LegendPlotNo, integral
// texts through a negative VarNo) follow their curves; the texts of a deleted
// curve leave with it. Deleted curves and removed texts are only set aside
// until the dialog ends, so that Cancel gives back the plot of activation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

using PlotTextList = std::vector<std::unique_ptr<PlotTextRec>>;

// Texts of curve oldNo that are not yet marked now name curve newNo (the
// sign kept) and are marked, so that one pass moves each text once.
void RenumberLegendTexts(PlotTextList& texts, Integer oldNo, Integer newNo);

// Removes the axis titles of one kind (1 lower X, 2 left Y, 3 right Y,
// 4 upper X) from the list into removed, marked.
void DeleteAxisTitles(PlotTextList& texts, Integer kind, PlotTextList& removed);

// Drops the titles of an upper X or right Y axis no curve uses, moves every
// curve back to an axis of the first kind when none uses it, and swaps the
// scales when the first curve is not on the lower X / left Y axis.
void CheckX2Y2Scales(MultiplePlotRec& plot, PlotTextList& removed);

// Exchanges the X and Y settings of every curve and the strings of the
// first two texts (the axis titles of a new plot); each later text whose
// corner is inside the plot rectangle moves to the mirrored place and turns
// between horizontal and vertical. charWidth and lineHeight are the text
// metrics of the size-16 font the shifts scale from.
void ExchangeXY(MultiplePlotRec& plot, Integer charWidth, Integer lineHeight);

struct CurveListEntry {
  PlotInfoRec* curve = nullptr;
  Boolean selected = false;
  std::string text;  // CurveLegendText of the curve
};

// The dialog's curve list over one plot, from activation to OK or Cancel.
// Leaving without either is a Cancel.
class CurveEditSession {
 public:
  explicit CurveEditSession(MultiplePlotRec& plot);
  ~CurveEditSession();
  CurveEditSession(const CurveEditSession&) = delete;
  CurveEditSession& operator=(const CurveEditSession&) = delete;

  std::vector<CurveListEntry> List;
  Boolean Reordered = false;  // the list was dragged into a new order
  Integer CurrentCurve = -1;  // index into List

  // Numbers the curves 1..n in chain order, lists them, the last current.
  void FillCurveList();
  // Relinks the chain in list order when Reordered; texts follow.
  void ReorderCurves();
  // Deletes the selected entries, from the bottom of the list up. checkAxes:
  // curves left without a first axis move to it (not for 3-D point sets,
  // whose YScale marks them as such).
  void DeleteSelected(Boolean checkAxes = true);
  // OK: frees what was set aside.
  void Commit();
  // Cancel: curves, their order and settings, the axis offsets and the
  // texts as at activation.
  void Cancel();

  std::size_t DeletedCount() const { return deleted_.size(); }

 private:
  MultiplePlotRec& plot_;
  Boolean open_ = true;
  std::vector<PlotInfoRec*> order_;
  std::vector<PlotInfoRec> curveCopies_;
  std::vector<PlotTextRec*> textOrder_;
  std::vector<PlotTextRec> textCopies_;
  SmallInt shiftAxis_[4] = {};
  std::vector<PlotInfoRec*> deleted_;
  PlotTextList removed_;
};
