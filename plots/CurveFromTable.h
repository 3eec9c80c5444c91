// The points of a new curve from two table columns: rows FirstRun..LastRun,
// rows with an empty cell dropped (after asking once), no value <= 0 on a
// log axis, and the uncertainties of a Parametric column.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

struct TDataLink;

struct CurveColumn {
  const TDataLink* Link = nullptr;
  std::string Name;          // as the missing-data question names it
  Boolean IsText = false;    // string cells: points are numbered 1, 2, ...
};

struct CurveRows {
  Integer FirstRun = 1, LastRun = 1;
  Integer Offset = 0;              // the row shown is row - Offset
  Boolean Polar = false;           // a polar plot takes values <= 0
  Boolean Uncertainties = false;   // a Parametric table: its columns' uncertainties
  Integer FirstArrayIndex = 1;     // PointIds: the array index of row 1
};

// Message 429 with its argument; true to go on plotting.
using MissingDataQuestion = std::function<Boolean(const std::string& argument)>;

// Fills the curve's XYData, Uncertainty and NPts from the columns (X first,
// then Y). askMissing is the dialog's "ask about missing data" switch: the
// question comes at the first empty cell of a curve while it is set, and a
// Yes clears it. False, with the message shown, when the curve is withdrawn
// (No, a log of a value <= 0, no point left).
Boolean ReadCurvePoints(PlotInfoRec& curve, const CurveColumn (&columns)[2], const CurveRows& rows,
                        Boolean& askMissing, const MissingDataQuestion& ask, std::vector<Integer>* pointIds = nullptr);
