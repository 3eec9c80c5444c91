// Copy, Cut and Paste of a diagram window on the system clipboard: the
// selection's private blocks under the diagram's own types, beside them a
// picture of the selection as SVG and PNG; with nothing selected the whole
// window as those two pictures.
#pragma once

#include <QMimeData>
#include <memory>

#include "core/Types.h"

class TDiagramForm;
struct TDiagramLists;
struct DiagramPaintContext;

// The clipboard data of window ctx.WindowNo of lists (the selection, or the
// whole window when nothing is selected).
std::unique_ptr<QMimeData> MakeDiagramMimeData(const TDiagramLists& lists, const DiagramPaintContext& ctx);

// Edit > Copy: puts the window's data on the clipboard; with a formatted
// text selected its text alone, as rich text.
void DiagramCopy(TDiagramForm& form);
// Edit > Cut: copies, then deletes what was copied (and selected check
// boxes and radio groups); nothing when nothing is selected.
void DiagramCut(TDiagramForm& form);
// Edit > Paste: the diagram's blocks on the clipboard become items of the
// window, selected. A damaged block: a message and nothing pasted. Without
// them text goes into the input being typed (run mode) or the selected
// formatted text; else Paste Special offers the clipboard's formats: text
// becomes a new formatted text, a picture a picture object. False when
// nothing could be pasted.
Boolean DiagramPaste(TDiagramForm& form);
// The clipboard holds a diagram block; a picture (SVG, PNG or an image);
// text (plain, HTML or RTF).
Boolean DiagramClipboardHasItems();
Boolean DiagramClipboardHasPicture();
Boolean DiagramClipboardHasText();
// A picture on the clipboard becomes a selected picture object at (20, 20),
// shrunk to fit the window unless naturalSize. format: the clipboard type to
// take (empty: SVG, else PNG, else the image).
Boolean DiagramPastePicture(TDiagramForm& form, Boolean naturalSize, const QString& format = {});
// The palette tool: the figure chosen in the palette dialog becomes a
// selected picture object, as a pasted picture does. A file that is no
// readable picture: a message and nothing pasted.
Boolean PaletteButtonClick(TDiagramForm& form);
