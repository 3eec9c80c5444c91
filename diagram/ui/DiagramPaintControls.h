// The painter's control paths: an input's slider (its value above the
// track; the track itself when controls are drawn as pictures) and entries
// typeset with subscripts, superscripts, accents and Greek letters.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <string>

#include "core/Types.h"

class QPainter;
struct DiagramTextRec;
struct DiagramPaintContext;

// Typesets text from the top-left corner of r in font (its pixel size the
// base size) and colour; returns the width used plus 2. p nullptr: measures
// only. scale sizes the dot accent.
Integer DrawFancyText(QPainter* p, const std::string& text, const QRectF& r, const QFont& font, QColor color,
                      Double scale = 1);

// An input or output with a slider: the value centred above the slider
// (only with SliderShowValue) and, with ControlsAsPictures, the slider.
void DrawSliderItem(QPainter& painter, const DiagramTextRec& item, const DiagramPaintContext& ctx);
// The slider's rectangle in diagram coordinates.
QRect SliderRect(const DiagramTextRec& item, Boolean runMode);
// Where its value is drawn above the slider (diagram coordinates); empty
// when the value is not shown.
QRectF SliderValueRect(const DiagramTextRec& item, const DiagramPaintContext& ctx);
// What an item takes on screen: a slider with its value above it, else
// its text.
QRect TextItemArea(const DiagramTextRec& item, const DiagramPaintContext& ctx);
