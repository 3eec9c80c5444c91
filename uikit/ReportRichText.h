// The report's rich text between the stored RTF and the editor's document.
// Hidden text (the marks of live content) is a character property drawn with
// next to no width; shown, it is struck out. Pictures are image resources;
// a metafile is shown as a framed placeholder and keeps its bytes.
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <string>

#include "documents/RtfText.h"

class QTextDocument;
class QTextCursor;
class QImage;

namespace report {

enum Property {
  HiddenProperty = QTextFormat::UserProperty + 0x5201,  // bool
  ProtectedProperty,                                    // bool
  HiddenSizeProperty,                                   // the point size while hidden (double)
  OffsetProperty,                                       // RTF half-points raised or lowered
  PictureKindProperty,                                  // "png", "jpeg", "emf", "wmf"
  PictureDataProperty,                                  // the picture's bytes
  PictureWProperty,                                     // \picw
  PictureHProperty,                                     // \pich
  LivePlotProperty,                                     // a live plot's picture (bool)
  HiddenColorProperty,                                  // the colour while hidden (QBrush; NoBrush: none)
  OutOfDateProperty,                                    // a live value shown out of date (bool)
};

// The gray of values out of date (the Solution window's).
QColor OutOfDateColor();
// Every value out of date in document (a copy for paper) becomes stars, as
// the Diagram prints its outputs out of date.
void StarOutOfDateValues(QTextDocument& document);

// Twips per document pixel (documents are laid out at 96 per inch).
constexpr double TwipsPerPixel = 15.0;

// Gives format the hidden look (shown: struck out) or takes it off.
void SetHiddenLook(QTextCharFormat& format, bool hidden, bool showHidden);
// format without its hidden look and hidden/protected marks.
QTextCharFormat VisibleFormat(QTextCharFormat format);
// Re-applies the hidden look to every hidden run of document.
void ApplyHiddenLook(QTextDocument& document, bool showHidden);

// Replaces document's content.
void LoadRichDocument(QTextDocument& document, const RichDocument& rich, bool showHidden);
// The content of document; without hidden text when skipHidden.
RichDocument RichDocumentOf(const QTextDocument& document, bool skipHidden);
// The plain text without hidden runs (lines by "\n").
QString VisibleText(const QTextDocument& document);

// The plain text as the mark scans see it: one cp1252 character for each
// document position.
std::string MarkScanText(const QTextDocument& document);

// Inserts a picture at cursor: png/jpeg bytes become an image resource shown
// at its goal size (none: the picture's own size), other
// kinds (and bitmaps that do not decode) a framed placeholder keeping the
// bytes. False only without bytes.
bool InsertPicture(QTextCursor& cursor, const RichPicture& picture, const QTextCharFormat& base = {});
// The placeholder of a picture that cannot be shown.
QImage PlaceholderImage(const QString& kind, int width, int height);

}  // namespace report
