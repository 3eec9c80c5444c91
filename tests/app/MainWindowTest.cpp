/*
 * Checks that a newly built main window shows the title ZOV and an MDI area without any
 * subwindows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "app/TZOV_D.h"

// The QApplication comes from QtTestMain.cpp.
TEST(MainWindow, StartsWithTitleZovAndAnEmptyDocumentArea) {
  ASSERT_NE(qApp, nullptr);
  TZOV_D w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QString("ZOV"));
  ASSERT_NE(w.MdiArea(), nullptr);
  EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
}
