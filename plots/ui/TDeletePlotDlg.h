// "Delete Plot Window": deletes the plots chosen in a list at once.
#pragma once

#include "core/Types.h"
#include "uikit/TGForm.h"

class QListWidget;
class QPushButton;

class TDeletePlotDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDeletePlotDlg(QWidget* parent);
  ~TDeletePlotDlg() override;

  // Lists the plot window's tabs, the current plot selected.
  void FormActivate();
  // Deletes the selected plots, the highest number first so that the
  // numbers still to come stay valid.
  void DeleteClick();

  QListWidget* PlotListBox;
  QPushButton* Delete;
  QPushButton* CancelBtn;
};

// Plots > Delete Plot Window.
void ShowDeletePlotDialog(QWidget* parent);
