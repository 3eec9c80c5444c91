// The stored image of a plot text (the 152 bytes a document keeps per
// piece, and the head of a copied text): one layout for documents and the
// plot-item clipboard.
#pragma once

#include "plots/records/PlotRecords.h"

class BinaryReader;
class BinaryWriter;

// Every field of the image, theText80 first; the font handle is written as 0.
void WritePlotTextImage(BinaryWriter& w, const PlotTextRec& t);
// The fields after theText80, as WritePlotTextImage wrote them (the reader
// reads theText80 by its own rule).
void ReadPlotTextFields(BinaryReader& r, PlotTextRec& t);
