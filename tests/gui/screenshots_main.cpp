// `make screenshots`: pictures of the window with our sample converted and opened, drawn off screen
// at the sizes a person's screen has, into the folder given (docs/ for the README). Not a test:
// it is run by hand when the window changes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "app/qt/main_window.h"
#include "app/qt/report_table_view.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gui_screenshots SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  const fs::path work = fs::temp_directory_path() / ("qto-screenshots-" + std::to_string(::getpid()));
  fs::create_directories(work / "Small house");
  fs::copy_file(source / "samples" / "small-house.ifc", work / "Small house" / "small-house.ifc",
                fs::copy_options::overwrite_existing);
  // A screen large enough for the largest picture, at 96 dpi.
  const std::string config = (work / "screen.json").string();
  std::ofstream(config) << R"({"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
  fs::current_path(work / "Small house");

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("QuantityTakeoff"));
  QCoreApplication::setApplicationName(QStringLiteral("qto-gui-screenshots"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(work.string()));
  int status = 0;
  {
    qto::app::MainWindow window;
    window.show();
    window.ConvertAndOpen(QString::fromStdString((work / "Small house" / "small-house.ifc").string()));
    // The first wall selected: the pane beside the lists shows its values.
    qto::app::ReportTableView* elements = window.TableOf(window.Form().SGBldgElement);
    if (elements && elements->View().model()->rowCount() > 0)
      elements->View().setCurrentIndex(elements->View().model()->index(0, 2));
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
      window.resize(size);
      QApplication::processEvents();
      const QString file = QString::fromStdString(
          (out / ("window-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png")).string());
      if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "gui_screenshots: cannot write %s\n", file.toStdString().c_str());
        status = 1;
      } else {
        std::printf("%s\n", file.toStdString().c_str());
      }
    }
  }
  fs::remove_all(work);
  return status;
}
