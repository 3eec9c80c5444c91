// The drop-down that picks one or several tables of a kind: "All ... Tables"
// first, then the tabs; a Shift-click toggles a table and keeps the list
// open, a plain click picks that table alone. The closed face tells how many
// are picked.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

class TTableChoiceBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TTableChoiceBox(QWidget* parent = nullptr);
  // The first item's text and the tables' names; current (0-based) picked.
  void SetTables(const std::string& allText, const std::vector<std::string>& names, int current);
  const std::vector<bool>& Picked() const { return picked_; }
  std::string FaceText() const;
  // A plain click on a table made it the only one (0-based index).
  std::function<void(int)> OnTableChosen;
  // The picked set changed.
  std::function<void()> OnPickedChanged;
  // What a click on item (0 = all) does; toggle as with Shift held.
  void Pick(int item, bool toggle);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> names_;
  std::vector<bool> picked_;
};
