// Helpers of the window's tests: one QApplication for the test program, drawn off screen, and the
// ways a person uses the window (clicks on list items, radio items and grid cells, keys), sent as
// real mouse and key events.
#pragma once

#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include "support/layers.h"

class QAbstractItemView;
class QListWidget;
class QRadioButton;
class QWidget;

namespace qto::app {
class GridView;
}

namespace qto::test {

// The application, created on first use; off screen unless QT_QPA_PLATFORM says otherwise.
QApplication& App();

// A left click on the list item with this text; false when there is none.
bool ClickListItem(QListWidget& list, const std::string& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click on the indicator of a radio button.
void ClickRadio(QRadioButton& button);
// A left click on the cell of a grid view at a grid column and row.
void ClickCell(GridView& view, int col, int row);

// The texts a view shows: its header (when visible) and its rows, cells joined by tabs.
std::string ViewText(QAbstractItemView& view);

// Watches for message boxes while it lives: each one that opens is recorded and closed, so an
// action that shows one returns.
class MessageBoxWatch {
 public:
  MessageBoxWatch();
  int count = 0;
  QString lastText;
  QMessageBox::Icon lastIcon = QMessageBox::NoIcon;

 private:
  QTimer timer_;
};

}  // namespace qto::test
