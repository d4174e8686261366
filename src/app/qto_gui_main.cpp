// qto-gui: the desktop window. It takes no options of its own.
#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "app/qt/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    qto::app::MainWindow window;
    window.show();
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Quantity Takeoff", QString::fromUtf8(e.what()));
    return 1;
  }
}
