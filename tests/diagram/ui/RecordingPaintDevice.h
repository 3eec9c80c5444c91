// A paint device that records the texts a QPainter draws on it: the string,
// its pixel size, where its base line starts (device coordinates) and its
// colour. Everything else is dropped.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <string>
#include <vector>

class RecordingPaintEngine : public QPaintEngine {
 public:
  struct Text {
    std::string S;
    int PixelSize = 0;
    QPointF At;
    QColor Color;
    QString Family;
  };
  // Claiming every feature keeps QPainter from emulating missing ones, so its calls arrive here
  // directly.
  RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    // Qt gives p before the world transform, so it is mapped here: after translate(10, 20), a text
    // at (5, 5) is stored at (15, 25). A font sized in points reports a pixel size of -1.
    texts.push_back({item.text().toStdString(), item.font().pixelSize(), painter()->transform().map(p),
                     painter()->pen().color(), item.font().family()});
  }
  Type type() const override { return QPaintEngine::User; }

  // begin() does not clear this list, so texts from several painters on one device add up until
  // the caller empties it through Texts().
  std::vector<Text> texts;
};

class RecordingPaintDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  std::vector<RecordingPaintEngine::Text>& Texts() { return engine.texts; }
  // Every text joined in drawing order.
  std::string All() const {
    std::string s;
    for (const auto& t : engine.texts) s += t.S;
    return s;
  }

 protected:
  // The sizes agree with each other: 1000 pixels at 96 dpi are 1000 / 96 * 25.4 = 264.6 mm, cut to
  // 264.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 1000;
      case PdmHeight: return 1000;
      case PdmWidthMM: return 264;
      case PdmHeightMM: return 264;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 0x7fffffff;
      case PdmDevicePixelRatio: return 1;
      // Qt wants the ratio 1.0 as an integer multiplied by its own fixed scale.
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  // Mutable because paintEngine() is const but has to hand out a writable engine.
  mutable RecordingPaintEngine engine;
};
