#include "app/TZOV_D.h"

#include <QMdiArea>

TZOV_D::TZOV_D(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
  setObjectName("ZOV_D");
  setWindowTitle("ZOV");
  setCentralWidget(mdiArea_);
  resize(1000, 700);
}
