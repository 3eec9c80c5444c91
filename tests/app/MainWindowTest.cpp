#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "app/TZOV_D.h"

TEST(MainWindow, StartsWithTitleZovAndAnEmptyDocumentArea) {
  int argc = 1;
  char name[] = "test_app";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TZOV_D w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QString("ZOV"));
  ASSERT_NE(w.MdiArea(), nullptr);
  EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
}
