#include "gui/gui_support.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "app/qt/grid_view.h"
#include "support/layers.h"

namespace qto::test {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  // Off screen on a screen of 1920 x 1080 at 96 dpi, the size the layout tests resize within.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    const std::string config = (std::filesystem::temp_directory_path() / ("qto-test-gui-screen-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(config) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
  }
  // Never destroyed: Qt tears its input devices down with the application, which must happen
  // before main returns, and gtest's main gives us no place for that.
  static QApplication* app = new QApplication(argc, argv);
  // As the executable names them; the window's tests point QSettings at a folder of their own.
  QCoreApplication::setOrganizationName(QStringLiteral("QuantityTakeoff"));
  QCoreApplication::setApplicationName(QStringLiteral("qto-gui-test"));
  return *app;
}

bool ClickListItem(QListWidget& list, const std::string& text, Qt::KeyboardModifiers modifiers) {
  const auto items = list.findItems(QString::fromStdString(text), Qt::MatchExactly);
  if (items.isEmpty()) return false;
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(items.front()).center());
  return true;
}

void ClickRadio(QRadioButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2)); }

void ClickCell(GridView& view, int col, int row) {
  const QModelIndex index = view.Model().index(view.Model().ModelRow(row), col);
  view.scrollTo(index);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

std::string ViewText(QAbstractItemView& view) {
  QAbstractItemModel& model = *view.model();
  std::string text;
  auto* table = qobject_cast<QTableView*>(&view);
  if (table && !table->horizontalHeader()->isHidden()) {
    for (int c = 0; c < model.columnCount(); ++c)
      text += (c ? "\t" : "") + model.headerData(c, Qt::Horizontal).toString().toStdString();
    text += "\n";
  }
  for (int r = 0; r < model.rowCount(); ++r) {
    for (int c = 0; c < model.columnCount(); ++c)
      text += (c ? "\t" : "") + model.index(r, c).data().toString().toStdString();
    text += "\n";
  }
  return text;
}

MessageBoxWatch::MessageBoxWatch() {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++count;
    lastText = box->text();
    lastIcon = box->icon();
    box->done(QMessageBox::Ok);
  });
  timer_.start();
}

}  // namespace qto::test
