/*
 * Copies two table columns into a curve's X and Y and keeps only the rows where both have a value.
 * The X pass runs first and stores empty cells too, so that positions still match rows; the Y pass
 * then erases the points that lack either value. Uncertainties and point ids are erased and cut
 * along with X, so one index means the same point in all of them. The curve is filled as the rows
 * are read, so a false return can leave it partly changed.
 */
#include "plots/CurveFromTable.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "tables/TableStore.h"

namespace {

// A cell of the column; a row the column does not hold reads as empty.
Extended Cell(const std::vector<Extended>& data, Integer row) {
  return row >= 1 && static_cast<std::size_t>(row) <= data.size() ? data[static_cast<std::size_t>(row - 1)]
                                                                    : NotSetValue;
}

}  // namespace

Boolean ReadCurvePoints(PlotInfoRec& c, const CurveColumn (&columns)[2], const CurveRows& rows,
                        Boolean& askMissing, const MissingDataQuestion& ask, std::vector<Integer>* pointIds) {
  const Integer count = std::max<Integer>(0, rows.LastRun - rows.FirstRun + 1);
  Boolean asked = false;
  if (pointIds) pointIds->clear();
  for (int j = 0; j < 2; ++j) {
    const CurveColumn& column = columns[j];
    c.XYData[j].clear();
    c.Uncertainty[j].clear();
    c.MUncertainty[j].clear();
    std::vector<Extended>& values = c.XYData[j];
    std::vector<Extended>& uncertainty = c.Uncertainty[j];
    const Boolean withUncertainty = rows.Uncertainties && c.DoUncertainty[j];
    Integer n = 0, counter = 0;
    for (Integer i = rows.FirstRun; i <= rows.LastRun && count > 0; ++i) {
      ++counter;
      // A text column supplies the position within the chosen rows, 1, 2, 3 and so on, whatever
      // row the range starts at. A column with neither text nor a link reads as empty throughout.
      const Extended v = column.IsText ? counter : column.Link ? Cell(column.Link->Data, i) : NotSetValue;
      const Boolean empty = v == NotSetValue;
      // The user is asked at most once per call. A Yes also clears the caller's askMissing, so
      // later calls given the same flag do not ask again; a missing callback counts as No.
      if (empty && !asked && askMissing) {
        asked = true;
        const std::string argument =
            std::to_string(i - rows.Offset) + " for " + column.Name + GetMessageText(478);
        if (!ask || !ask(argument)) return false;
        askMissing = false;
      }
      // A logarithmic axis cannot show zero or negative values, so one of them ends the read,
      // except in a polar plot.
      if (c.LogLinear[j] == 1 && !empty && v <= 0 && !rows.Polar) {
        ShowAlert(MessageTextWith(430, {std::to_string(i - rows.Offset)}), 0, true);
        return false;
      }
      // In the Y pass n is the place of the current point among those kept. With X 1, 2, 3 and Y
      // 10, empty, 30, the second row erases X = 2 and n drops back to 1, so the third row pairs
      // 30 with X = 3.
      ++n;
      if (j == 0) {
        values.push_back(v);
        if (pointIds) pointIds->push_back(rows.FirstArrayIndex + i - 1);
        if (withUncertainty) uncertainty.push_back(0);
      } else if (empty || static_cast<std::size_t>(n) > c.XYData[0].size() ||
                 c.XYData[0][static_cast<std::size_t>(n - 1)] == NotSetValue) {
        // The point goes: later X values move down.
        if (static_cast<std::size_t>(n) <= c.XYData[0].size()) {
          c.XYData[0].erase(c.XYData[0].begin() + (n - 1));
          if (pointIds && static_cast<std::size_t>(n) <= pointIds->size()) pointIds->erase(pointIds->begin() + (n - 1));
          if (static_cast<std::size_t>(n) <= c.Uncertainty[0].size())
            c.Uncertainty[0].erase(c.Uncertainty[0].begin() + (n - 1));
        }
        --n;
        continue;
      } else {
        values.push_back(v);
        if (withUncertainty) uncertainty.push_back(0);
      }
      // The zero pushed above is replaced only by a finite uncertainty; an empty or non-finite one
      // leaves the point at 0.
      if (withUncertainty && !empty && column.Link && !column.Link->UncertData.empty()) {
        const Extended u = Cell(column.Link->UncertData, i);
        std::vector<Extended>& target = uncertainty;
        if (static_cast<std::size_t>(n) <= target.size())
          target[static_cast<std::size_t>(n - 1)] = u == NotSetValue || !std::isfinite(u) ? 0 : u;
      }
    }
  }
  // Points whose Y never came (fewer Y rows) are not points.
  c.XYData[0].resize(std::min(c.XYData[0].size(), c.XYData[1].size()));
  // The cap keeps the count within a SmallInt; the arrays are cut to the same length below.
  c.NPts = static_cast<SmallInt>(std::min<std::size_t>(c.XYData[1].size(), 32766));
  c.XYData[0].resize(static_cast<std::size_t>(c.NPts));
  c.XYData[1].resize(static_cast<std::size_t>(c.NPts));
  // An empty list means that uncertainties were not requested, and it stays empty.
  for (auto& u : c.Uncertainty)
    if (!u.empty()) u.resize(static_cast<std::size_t>(c.NPts), 0);
  if (pointIds) pointIds->resize(std::min(pointIds->size(), static_cast<std::size_t>(c.NPts)));
  if (c.NPts == 0) {
    ShowAlert(GetMessageText(NoDataMessage), 0, true);
    return false;
  }
  return true;
}
