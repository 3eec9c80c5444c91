/*
 * Converts a RichDocument into a QTextDocument and back, and controls how hidden, protected and
 * out-of-date text looks. LoadRichDocument writes paragraphs and runs through BlockFormatOf and
 * CharFormatOf; RichDocumentOf reads them through ParagraphFormatOf and RichFormatOf, so each pair
 * must change together or a round trip loses formatting. What Qt has no place for, such as exact
 * offsets, protection and a picture's own bytes, travels as custom properties on the character
 * formats. Hidden text stays in the document: SetHiddenLook stores its real size and colour before
 * changing them, and VisibleFormat puts them back.
 */
#include "uikit/ReportRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/CodePage1252.h"

namespace report {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }

// Only ever counted up, so pictures inserted later, in this document or another, do not reuse a
// resource name.
int ImageCounter = 0;

// Red is the high byte here, so 0xFF0000 is red; the engine's plot colours have the opposite
// order.
QColor ColorOf(Integer rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
Integer RgbOf(const QColor& c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }

QTextCharFormat CharFormatOf(const RichCharFormat& f, const RichDocument& doc, bool showHidden) {
  QTextCharFormat c;
  c.setFontFamilies({FromUtf8(f.Font.empty() ? doc.Font : f.Font)});
  // Sizes are in half points, so 21 gives 10.5 points. A run without a size of its own gets the
  // document's written out.
  c.setFontPointSize((f.HalfPoints > 0 ? f.HalfPoints : doc.HalfPoints) / 2.0);
  if (f.Bold) c.setFontWeight(QFont::Bold);
  if (f.Italic) c.setFontItalic(true);
  if (f.Underline) c.setFontUnderline(true);
  if (f.Strike) c.setFontStrikeOut(true);
  if (f.Offset != 0) {
    c.setVerticalAlignment(f.Offset > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    // Qt's alignment says only above or below the line; the property keeps the exact shift for
    // reading back.
    c.setProperty(OffsetProperty, f.Offset);
  }
  // A negative colour means none was set; 0 is a real colour, black.
  if (f.Color >= 0) c.setForeground(ColorOf(f.Color));
  if (f.Background >= 0) c.setBackground(ColorOf(f.Background));
  if (!f.Link.empty()) {
    c.setAnchor(true);
    c.setAnchorHref(FromUtf8(f.Link));
  }
  if (f.Protected) c.setProperty(ProtectedProperty, true);
  // Must come after size and colour are set, because hiding stores the values found in the format
  // at that moment.
  if (f.Hidden) SetHiddenLook(c, true, showHidden);
  return c;
}

RichCharFormat RichFormatOf(const QTextCharFormat& c, const RichDocument& doc) {
  RichCharFormat f;
  // For a hidden run the formatting is read from the restored copy, so the tiny size and
  // transparent colour are not taken for the user's own.
  f.Hidden = c.boolProperty(HiddenProperty);
  const QTextCharFormat v = f.Hidden ? VisibleFormat(c) : c;
  f.Bold = v.fontWeight() >= QFont::DemiBold;
  f.Italic = v.fontItalic();
  // An anchor's underline is taken as part of the link's look and not recorded as the user's.
  f.Underline = v.fontUnderline() && !v.isAnchor();
  f.Strike = v.fontStrikeOut();
  // Read from c, since VisibleFormat removes this property from the copy.
  f.Protected = c.boolProperty(ProtectedProperty);
  // The sign follows the alignment, whatever sign was stored. Text raised or lowered without a
  // stored offset gets 6 or -6.
  if (v.verticalAlignment() == QTextCharFormat::AlignSuperScript)
    f.Offset = c.hasProperty(OffsetProperty) ? std::abs(c.intProperty(OffsetProperty)) : 6;
  else if (v.verticalAlignment() == QTextCharFormat::AlignSubScript)
    f.Offset = c.hasProperty(OffsetProperty) ? -std::abs(c.intProperty(OffsetProperty)) : -6;
  // A run shifted without Qt's smaller sub- and superscript font.
  else if (v.baselineOffset() != 0 && c.hasProperty(OffsetProperty))
    f.Offset = c.intProperty(OffsetProperty);
  // Only a size unlike the document's is recorded: with 20 half points as the default, 10.5 points
  // gives 21, while 10 points leaves the field unset.
  if (v.hasProperty(QTextFormat::FontPointSize)) {
    const Integer half = static_cast<Integer>(std::lround(v.fontPointSize() * 2));
    if (half != doc.HalfPoints) f.HalfPoints = half;
  }
  const QStringList families = v.fontFamilies().toStringList();
  if (!families.isEmpty() && ToUtf8(families.front()) != doc.Font) f.Font = ToUtf8(families.front());
  // The gray of a value out of date is no colour of the user's.
  if (v.hasProperty(QTextFormat::ForegroundBrush) && v.foreground().style() != Qt::NoBrush && !v.isAnchor() &&
      !c.boolProperty(OutOfDateProperty))
    f.Color = RgbOf(v.foreground().color());
  if (v.hasProperty(QTextFormat::BackgroundBrush) && v.background().style() != Qt::NoBrush)
    f.Background = RgbOf(v.background().color());
  if (v.isAnchor()) f.Link = ToUtf8(v.anchorHref());
  return f;
}

QTextBlockFormat BlockFormatOf(const RichParagraph& p) {
  QTextBlockFormat b;
  static const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
  // A value out of range takes the nearest entry: 7 is justified, -1 is left.
  b.setAlignment(align[std::clamp<Integer>(p.Alignment, 0, 3)]);
  b.setLeftMargin(p.LeftIndent / TwipsPerPixel);
  b.setTextIndent(p.FirstIndent / TwipsPerPixel);
  b.setRightMargin(p.RightIndent / TwipsPerPixel);
  QList<QTextOption::Tab> tabs;
  for (Integer t : p.Tabs) tabs.append(QTextOption::Tab(t / TwipsPerPixel, QTextOption::LeftTab));
  b.setTabPositions(tabs);
  return b;
}

void ParagraphFormatOf(const QTextBlock& block, RichParagraph& p) {
  const QTextBlockFormat b = block.blockFormat();
  const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
  // The numbers are the indexes of the table in BlockFormatOf; left or unset alignment falls
  // through to 0.
  p.Alignment = (a & Qt::AlignHCenter) ? 1 : (a & Qt::AlignRight) ? 2 : (a & Qt::AlignJustify) ? 3 : 0;
  // Rounded, because the trip through pixels can land a hair below the whole number and a plain
  // cast would lose a twip.
  p.LeftIndent = static_cast<Integer>(std::lround(b.leftMargin() * TwipsPerPixel));
  p.FirstIndent = static_cast<Integer>(std::lround(b.textIndent() * TwipsPerPixel));
  p.RightIndent = static_cast<Integer>(std::lround(b.rightMargin() * TwipsPerPixel));
  for (const QTextOption::Tab& t : b.tabPositions())
    p.Tabs.push_back(static_cast<Integer>(std::lround(t.position * TwipsPerPixel)));
  if (block.textList() != nullptr) {
    p.Bullet = true;
    // The list's own indent is no paragraph indent.
    p.LeftIndent = std::max<Integer>(0, p.LeftIndent);
  }
}

// The colour a run had before it was hidden.
void RestoreHiddenColor(QTextCharFormat& format) {
  if (!format.hasProperty(HiddenColorProperty)) return;
  // A brush without a style records that the run had no colour of its own, so the foreground is
  // cleared instead of set.
  const QBrush color = qvariant_cast<QBrush>(format.property(HiddenColorProperty));
  if (color.style() == Qt::NoBrush) format.clearForeground();
  else format.setForeground(color);
}

}  // namespace

void SetHiddenLook(QTextCharFormat& format, bool hidden, bool showHidden) {
  if (!hidden) {
    // This also drops protection, which VisibleFormat clears along with the hidden marks.
    format = VisibleFormat(format);
    return;
  }
  // Stored on the first hiding only. Switching showHidden calls this again on a hidden format, and
  // storing then would keep the tiny size and transparent brush as the originals.
  if (!format.boolProperty(HiddenProperty)) {
    format.setProperty(HiddenProperty, true);
    // 0 stands for a run without its own size; restoring then clears the size property so the
    // default applies again.
    format.setProperty(HiddenSizeProperty,
                       format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0.0);
    format.setProperty(HiddenColorProperty,
                       format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground() : QBrush());
  }
  const double size = format.doubleProperty(HiddenSizeProperty);
  if (showHidden) {
    if (size > 0) format.setFontPointSize(size);
    else format.clearProperty(QTextFormat::FontPointSize);
    format.clearProperty(QTextFormat::FontLetterSpacing);
    format.clearProperty(QTextFormat::FontLetterSpacingType);
    // Hidden text put on show is struck out to tell it from ordinary text.
    format.setFontStrikeOut(true);
    RestoreHiddenColor(format);
  } else {
    // Next to nothing wide or high: a tiny font whose letters advance by a
    // sixty-fourth of a percent of their width.
    format.setFontPointSize(1);
    format.setFontLetterSpacingType(QFont::PercentageSpacing);
    format.setFontLetterSpacing(1.0 / 64);
    format.setFontStrikeOut(false);
    // Even a one-point letter leaves a dot on the line.
    format.setForeground(QBrush(Qt::transparent));
  }
}

QTextCharFormat VisibleFormat(QTextCharFormat format) {
  if (format.boolProperty(HiddenProperty)) {
    const double size = format.doubleProperty(HiddenSizeProperty);
    if (size > 0) format.setFontPointSize(size);
    else format.clearProperty(QTextFormat::FontPointSize);
    format.clearProperty(QTextFormat::FontLetterSpacing);
    format.clearProperty(QTextFormat::FontLetterSpacingType);
    format.setFontStrikeOut(false);
    format.clearProperty(QTextFormat::FontStrikeOut);
    RestoreHiddenColor(format);
  }
  format.clearProperty(HiddenProperty);
  format.clearProperty(HiddenSizeProperty);
  format.clearProperty(HiddenColorProperty);
  // Protection goes whether or not the format was hidden, so callers that need it must read it
  // before calling.
  format.clearProperty(ProtectedProperty);
  return format;
}

void ApplyHiddenLook(QTextDocument& document, bool showHidden) {
  QTextCursor cursor(&document);
  // Groups the format changes into one undo step.
  cursor.beginEditBlock();
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid() || !f.charFormat().boolProperty(HiddenProperty)) continue;
      QTextCharFormat c = f.charFormat();
      // The format already carries its stored size and colour, so only the look changes.
      SetHiddenLook(c, true, showHidden);
      cursor.setPosition(f.position());
      cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(c);
    }
  }
  cursor.endEditBlock();
}

QImage PlaceholderImage(const QString& kind, int width, int height) {
  // Small or absurd sizes are pulled into range: 5 by 5000 becomes 24 by 2000.
  QImage image(std::clamp(width, 24, 2000), std::clamp(height, 16, 2000), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::darkGray, 1));
  // An outline falls one pixel beyond the rectangle's width and height, so it is shrunk to keep
  // the right and bottom edges inside the image.
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  p.drawLine(0, 0, image.width() - 1, image.height() - 1);
  p.drawLine(0, image.height() - 1, image.width() - 1, 0);
  p.setPen(Qt::black);
  p.drawText(image.rect(), Qt::AlignCenter, kind.toUpper() + " picture");
  return image;
}

bool InsertPicture(QTextCursor& cursor, const RichPicture& picture, const QTextCharFormat& base) {
  QTextDocument* document = cursor.document();
  if (document == nullptr || picture.Data.empty()) return false;
  const QByteArray bytes(picture.Data.data(), static_cast<qsizetype>(picture.Data.size()));
  QImage image;
  const bool bitmap = picture.Kind == "png" || picture.Kind == "jpeg";
  // Shown size: the goal size in twips, else the picture's own.
  double w = picture.GoalW / TwipsPerPixel, h = picture.GoalH / TwipsPerPixel;
  // A bitmap that does not decode is shown as a placeholder too; its bytes stay.
  if (bitmap && image.loadFromData(bytes, picture.Kind == "png" ? "PNG" : "JPEG") && !image.isNull()) {
    // Unless both goal sizes are given, both are taken from the image, so a single one cannot
    // distort the proportions.
    if (w <= 0 || h <= 0) {
      w = image.width();
      h = image.height();
    }
  } else {
    if (w <= 0 || h <= 0) {
      // The picture's stated size, capped at 2000, or 120 by 80 where none is stated.
      w = picture.PicW > 0 ? std::min(picture.PicW, 2000) : 120;
      h = picture.PicH > 0 ? std::min(picture.PicH, 2000) : 80;
    }
    image = PlaceholderImage(QString::fromStdString(picture.Kind), static_cast<int>(w), static_cast<int>(h));
  }
  const QString name = QStringLiteral("zovpicture:%1").arg(++ImageCounter);
  // The image format refers to this resource by name. It serves display only; RichDocumentOf reads
  // the bytes stored in the properties.
  document->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat f;
  // The base loses its hidden and protected marks, so the picture takes the run's ordinary
  // formatting.
  f.merge(VisibleFormat(base));
  f.setName(name);
  f.setWidth(std::clamp(w, 1.0, 4000.0));
  f.setHeight(std::clamp(h, 1.0, 4000.0));
  f.setProperty(PictureKindProperty, QString::fromStdString(picture.Kind));
  // The original bytes are kept, so saving neither encodes a bitmap again nor replaces an
  // undecoded picture by its placeholder.
  f.setProperty(PictureDataProperty, bytes);
  f.setProperty(PictureWProperty, picture.PicW);
  f.setProperty(PictureHProperty, picture.PicH);
  cursor.insertImage(f);
  return true;
}

void LoadRichDocument(QTextDocument& document, const RichDocument& rich, bool showHidden) {
  document.clear();
  QFont font(FromUtf8(rich.Font));
  font.setPointSizeF(rich.HalfPoints / 2.0);
  // Besides the display, this carries the document's font and size back to RichDocumentOf.
  document.setDefaultFont(font);
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  QTextList* list = nullptr;
  bool first = true;
  for (const RichParagraph& p : rich.Paragraphs) {
    const QTextBlockFormat b = BlockFormatOf(p);
    // A cleared document still has one empty block. The first paragraph takes it over; inserting a
    // block here would leave a blank paragraph at the top.
    if (first) cursor.setBlockFormat(b);
    else cursor.insertBlock(b);
    first = false;
    // Bulleted paragraphs in a row share one list; a plain paragraph ends it, and the next bullet
    // starts another.
    if (p.Bullet) {
      if (list != nullptr) {
        list->add(cursor.block());
      } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        list = cursor.createList(lf);
      }
    } else {
      list = nullptr;
    }
    for (const RichRun& r : p.Runs) {
      const QTextCharFormat c = CharFormatOf(r.Format, rich, showHidden);
      // A run with a picture contributes its first picture and none of its text.
      if (!r.Picture.empty()) {
        InsertPicture(cursor, r.Picture.front(), c);
        continue;
      }
      QString text = FromUtf8(r.Text);
      // A newline inside a run is a line break within the paragraph; insertText would start a new
      // paragraph at it.
      text.replace(QChar('\n'), QChar::LineSeparator);
      cursor.insertText(text, c);
    }
  }
  cursor.endEditBlock();
  // Loading is not an edit by the user, so the flag is reset after the insertions have set it.
  document.setModified(false);
}

RichDocument RichDocumentOf(const QTextDocument& document, bool skipHidden) {
  RichDocument rich;
  const QFont font = document.defaultFont();
  rich.Font = ToUtf8(font.family());
  // A font sized in pixels reports no point size; 20 half points, 10 points, is used then. Font
  // and size must be known before the runs are read, as RichFormatOf compares against them.
  rich.HalfPoints = font.pointSizeF() > 0 ? static_cast<Integer>(std::lround(font.pointSizeF() * 2)) : 20;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    RichParagraph p;
    ParagraphFormatOf(b, p);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat c = f.charFormat();
      if (skipHidden && c.boolProperty(HiddenProperty)) continue;
      const RichCharFormat rf = RichFormatOf(c, rich);
      if (c.isImageFormat()) {
        RichPicture pic;
        pic.Kind = c.property(PictureKindProperty).toString().toStdString();
        const QByteArray data = c.property(PictureDataProperty).toByteArray();
        pic.Data.assign(data.constData(), static_cast<std::size_t>(data.size()));
        pic.PicW = c.intProperty(PictureWProperty);
        pic.PicH = c.intProperty(PictureHProperty);
        const QTextImageFormat image = c.toImageFormat();
        // Taken from the size shown now, so a resized picture is saved at its new size, while PicW
        // and PicH keep the stored values.
        pic.GoalW = static_cast<Integer>(std::lround(image.width() * TwipsPerPixel));
        pic.GoalH = static_cast<Integer>(std::lround(image.height() * TwipsPerPixel));
        // An image without these properties, one not put in by InsertPicture, is left out.
        if (pic.Kind.empty() || pic.Data.empty()) continue;
        RichCharFormat plain = rf;
        // Qt joins neighbouring characters of equal format into one fragment, so a fragment of
        // length 3 is the same picture three times.
        for (int k = 0; k < f.length(); ++k) p.Runs.push_back({std::string(), plain, {pic}});
        continue;
      }
      QString text = f.text();
      text.replace(QChar::LineSeparator, QChar('\n'));
      text.remove(QChar::ObjectReplacementCharacter);
      if (text.isEmpty()) continue;
      // Neighbours that differ only in something RichCharFormat does not hold become one run. A
      // picture run in between keeps the texts apart.
      if (!p.Runs.empty() && p.Runs.back().Picture.empty() && p.Runs.back().Format == rf)
        p.Runs.back().Text += ToUtf8(text);
      else
        p.Runs.push_back({ToUtf8(text), rf, {}});
    }
    rich.Paragraphs.push_back(std::move(p));
  }
  return rich;
}

QColor OutOfDateColor() { return QColor(128, 128, 128); }

void StarOutOfDateValues(QTextDocument& document) {
  // Collected first, because replacing text changes the fragments being walked. Each replacement
  // has the length of the old text, so the positions collected stay right.
  std::vector<std::pair<int, int>> stale;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().boolProperty(OutOfDateProperty))
        stale.emplace_back(it.fragment().position(), it.fragment().length());
  QTextCursor c(&document);
  for (const auto& [position, length] : stale) {
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    // Read before the insertion, so the stars keep the value's formatting and its out-of-date
    // mark; a value of four characters becomes four stars.
    const QTextCharFormat f = c.charFormat();
    c.insertText(QString(length, QChar('*')), f);
  }
}

QString VisibleText(const QTextDocument& document) {
  QString out;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    // Paragraphs are parted by a newline, with none before the first. One whose text is all hidden
    // still adds its newline.
    if (b != document.begin()) out += '\n';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid() || f.charFormat().boolProperty(HiddenProperty) || f.charFormat().isImageFormat()) continue;
      QString text = f.text();
      text.replace(QChar::LineSeparator, QChar('\n'));
      out += text;
    }
  }
  return out;
}

std::string MarkScanText(const QTextDocument& document) {
  const QString text = document.toPlainText();
  // One byte for each UTF-16 unit, so an index into the result is also a position in the
  // document's text. UTF-8 would shift the positions after the first character beyond ASCII.
  std::string out(static_cast<std::size_t>(text.size()), ' ');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text.at(i).unicode();
    out[static_cast<std::size_t>(i)] = u < 0x80 ? static_cast<char>(u) : UnicodeToCp1252(u);
  }
  return out;
}

}  // namespace report
