// The main window: a multiple-document window whose child windows are the
// Equations, Solution, tables, plots and the others.
#pragma once

#include <QMainWindow>

class QMdiArea;

class TZOV_D : public QMainWindow {
  Q_OBJECT
 public:
  explicit TZOV_D(QWidget* parent = nullptr);
  QMdiArea* MdiArea() const { return mdiArea_; }

 private:
  QMdiArea* mdiArea_;
};
