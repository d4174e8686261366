// qto-gui: the desktop window. An optional folder argument opens the window there; without one it
// opens the folder last worked in (or the current one).
#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "app/malloc_arenas.h"
#include "app/qt/main_window.h"

int main(int argc, char** argv) {
  qto::app::UseOneMallocArena();
  QApplication app(argc, argv);
  // Where QSettings keeps the window's place and the recent folders.
  QCoreApplication::setOrganizationName(QStringLiteral("QuantityTakeoff"));
  QCoreApplication::setApplicationName(QStringLiteral("qto-gui"));
  try {
    qto::app::MainWindow window;
    if (argc > 1) window.OpenFolder(QString::fromLocal8Bit(argv[1]));
    window.show();
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Quantity Takeoff", QString::fromUtf8(e.what()));
    return 1;
  }
}
