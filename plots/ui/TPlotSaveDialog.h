// The file choice of a plot Save: the save dialog for the name (through
// ModalDialogs, so tests script it), then the picture's colour and
// resolution. The choices of one Save are offered again by the next.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QLabel;

// Filter index (1 bitmap, 2 JPEG, 3 TIFF, 4 PNG, 5 SVG) and resolution index
// of the last plot save dialog of this run.
extern Integer LastPlotSaveFilter;
extern Integer LastPlotSaveResolution;

struct PlotExportOptions;
// Writes every frame of the current plot's time sequence as a picture file
// named after fileName (MovieFrameName of the animation); the picture kind follows the
// extension. Registered by the animation; without it a time sequence is
// not saved.
extern std::function<void(const std::string& fileName, const PlotExportOptions& options)> SavePlotMovie;

class TPlotSaveDialog : public TDlgForm {
  Q_OBJECT
 public:
  // The picture filters, in filter-index order: only what is written (no
  // Windows metafiles). The typed extension decides the picture, not the filter.
  static const char* const Filter;
  static constexpr Integer FilterCount = 5;
  TPlotSaveDialog(QWidget* parent, const QString& title);

  // The export resolution code (0 Default, 1 100 dpi .. 4 1200 dpi).
  Integer Resolution = 0;
  Boolean doColor = true;
  Integer FilterIndex = 4;
  std::string FileName;  // the path chosen (native, cp1252)

  // Asks for the file (starting from proposed), then colour and
  // resolution; false when either is cancelled. The filter index and the
  // resolution are remembered either way.
  bool Run(const std::string& proposed);

 private:
  QString title_;
  QLabel* fileLabel_;
  QCheckBox* colorCB_;
  QComboBox* resolutionBox_;
};
