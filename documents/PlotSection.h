// The plots section of a model document: every plot of PlotList with its
// curves and their point and uncertainty arrays, its text items, its graphic
// objects and its window record. Older layouts are converted on reading and
// saved in the current one.
#pragma once

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;
struct PlotInfoRec;
struct PlotTextRec;
struct PlotWInfoRec;
struct MultiplePlotRec;

// Images of the stored records. A curve's pointer fields are stored as 1
// when their array is held, else 0.
void WritePlotInfoRecord(BinaryWriter& w, const PlotInfoRec& c);
// The text record of one stored piece (the fields of t, HF stored as 0).
void WritePlotTextRecord(BinaryWriter& w, const PlotTextRec& t);
// The first 423 bytes of the window record (without MinMaxVarNo).
void WritePlotWInfoRecord(BinaryWriter& w, const PlotWInfoRec& p);

// Pointer fields of a stored curve: whether each array follows.
struct StoredCurvePointers {
  Boolean XY[2] = {};
  Boolean Unc[2] = {};
  Boolean MUnc[2] = {};
};
// Read size bytes over the record's image (fields beyond keep their
// values); false when the bytes run out or size exceeds the record.
Boolean ReadPlotInfoRecord(BinaryReader& r, PlotInfoRec& c, Integer size, StoredCurvePointers& p);
Boolean ReadPlotTextRecord(BinaryReader& r, PlotTextRec& t, Integer size);
Boolean ReadPlotWInfoRecord(BinaryReader& r, PlotWInfoRec& p, Integer size);

// The section: int16 count and one entry per plot that has a curve of
// points (PlotIsStored); the others read back as no plot.
void WritePlotsSection(BinaryWriter& w);
Boolean PlotIsStored(const MultiplePlotRec& plot);
// The number plot n (1-based) has once the document is reopened; 0 for a
// plot not stored.
Integer StoredPlotNumber(Integer n);
// Rebuilds PlotList. A damaged plot shows message 368 naming it and ends the
// section with error 368 (with Shift held the next plots are still read);
// false then.
Boolean ReadPlotsSection(BinaryReader& r);

// One plot entry for plot n (1-based).
void WritePlot(BinaryWriter& w, Integer n);
// Reads one plot entry; appends a plot unless its BlockCount is 0. Damage
// sets error 801 and gives false (the plot made so far is left in PlotList).
Boolean ReadPlot(BinaryReader& r, Integer i);
