// The words of a PDF with their boxes (pdftotext -bbox), for tests of where
// printed texts land, and a page as a picture (pdftoppm) for their colours.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <string>
#include <vector>

#include "tests/support/ProgramEnvironment.h"

struct PdfWord {
  int Page = 0;                               // from 1
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // points from the page's top left
  std::string Text;
};

inline bool HavePopplerTools() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
         !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

// Empty when the file cannot be read.
inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  if (!WaitForProgramEnd(p, 20) || p.exitCode() != 0) return {};
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression tag(
      "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  int page = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == "<page ") {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), text.toStdString()});
  }
  return words;
}

// The first word that is text, nullptr when none is.
inline const PdfWord* FindPdfWord(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& w : words)
    if (w.Text == text) return &w;
  return nullptr;
}

// Two words of one page whose boxes cover each other by more than a sliver.
inline bool PdfWordsOverlap(const PdfWord& a, const PdfWord& b) {
  constexpr double sliver = 0.5;
  return a.Page == b.Page && a.XMin + sliver < b.XMax && b.XMin + sliver < a.XMax && a.YMin + sliver < b.YMax &&
         b.YMin + sliver < a.YMax;
}

// Page (from 1) of the PDF at 72 dots an inch, so that a pixel is a point of
// the word boxes; a null image when it cannot be made.
inline QImage PdfPageImage(const std::string& pdf, int page, const std::string& scratchPrefix) {
  QProcess p;
  const QString n = QString::number(page);
  p.start("pdftoppm", {"-r", "72", "-f", n, "-l", n, "-singlefile", "-png", QString::fromStdString(pdf),
                       QString::fromStdString(scratchPrefix)});
  if (!WaitForProgramEnd(p, 20) || p.exitCode() != 0) return {};
  return QImage(QString::fromStdString(scratchPrefix) + ".png");
}
