// The sections whose owning subsystems (table windows, plots, diagram, its
// objects and buttons, the Report) do not model them yet are carried as the
// bytes read: a skimmer walks the section's structure far enough to find its
// end (sizes, counts, the records that say more data follows), bounded by the
// bytes that remain, and keeps the bytes. Saving writes them back unchanged
// when they are in the layout this program writes; a model that has none
// (a new document) gets the empty form of the section.
//
// Carried sections (the tables are typed: documents/TableSection.h; their
// carrier stays empty and its empty form is four Count 0):
//   Plots    typed too (documents/PlotSection.h); its carrier stays empty and
//            its empty form is int16 0
//   Diagram  picture block, diagram records (texts, drop-down strings, hot
//            areas, child pictures, buttons)
//   Objects  objects, check boxes, radio groups, the Report text
#pragma once

#include <cstddef>
#include <vector>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;

enum class CarriedSection { Tables, Plots, Diagram, Objects };
inline constexpr Integer CarriedSectionCount = 4;

// Bytes read from a document, in the layout of FromVersion.
struct SectionCarrier {
  Boolean Present = false;
  Extended FromVersion = 0;   // DocumentVersion of the document read
  std::vector<Byte> Bytes;
  Integer ItemCount = 0;      // Plots: the plots read; others: unused
};

// Indexed by CarriedSection. Emptied by the reset for a new document (the
// Tables and Plots carriers survive a library load, like tables and plots).
extern SectionCarrier DocumentCarriers[CarriedSectionCount];
SectionCarrier& Carrier(CarriedSection s);
void ClearCarrier(CarriedSection s);
void ClearAllCarriers();

// Version from which a section's bytes are those this program writes (every
// layout change and every value fix-up of its reader lies below it); older
// bytes are kept in memory but not written back.
Extended CarrierCurrentFrom(CarriedSection s);
// True when the carrier holds bytes that saving cannot write back.
Boolean CarrierIsStale(CarriedSection s);

// ---- skimmers (read side) ---------------------------------------------------------------------
// Each reads its section at the reader's position under DocumentVersion and
// fills the carrier. Damage (a count or size beyond the bytes left, a short
// read, an impossible value) sets error 801 and gives false; the position is then undefined.

Boolean SkimDiagramSection(BinaryReader& r);
// One diagram record with what follows it (a child picture's picture block).
Boolean SkimDiagramRecord(BinaryReader& r);
// A picture block: int32 Flag, and when 16 the header and the sized bits.
Boolean SkimPictureBlock(BinaryReader& r);
Boolean SkimObjectSection(BinaryReader& r);
// An object list (int16 count and entries), also nested in a picture object;
// a TextSeparator turns the rest into diagram records. (A plot's objects
// carry only polyline points and pictures; the plot walk reads them itself.)
Boolean SkimObjectList(BinaryReader& r);

// ---- writers -----------------------------------------------------------------------------------

// The carried bytes when present and not stale, else the empty form.
void WriteCarriedSection(BinaryWriter& w, CarriedSection s);
// Empty forms: tables four Count 0; plots int16 0; diagram Flag 0, Count 1
// and the main window header record (TextType 11, "Calculate"); objects
// Count 1 and the Report text object (PRTF, WindowNo -999, AspectRatio 1.0)
// with an empty valid RTF.
void WriteEmptySection(BinaryWriter& w, CarriedSection s);
