// Reading and choosing the rows of a list in tests of windows.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QString>
#include <string>
#include <vector>

// Makes the first row that starts with text current.
inline void PickListRow(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchStartsWith);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  list->setCurrentItem(found.first());
}

// The texts of every row.
inline std::vector<std::string> ListRows(const QListWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}
