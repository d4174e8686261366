// The real window and a folder that holds another model: converting a second IFC file there asks,
// and the default answer converts it into a folder of its own and opens that; a loaded project
// whose class files another run replaces is marked stale in the title, the status bar and the
// report buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "gui/window_fixture.h"
#include "text/conversion_manifest.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST_F(WindowTest, ASecondModelInTheFolderIsAskedForAndByDefaultGetsAFolderOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(Convert());
  fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc", dir_ / "small-house.ifc");
  // Answers the question with Enter, as a person taking the default would.
  QString asked;
  QString defaultButton;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->objectName() != "otherModelBox") return;
    asked = box->text();
    defaultButton = box->defaultButton() ? box->defaultButton()->objectName() : QString();
    QTest::keyClick(box, Qt::Key_Return);
  });
  watch.start();
  Window().ConvertAndOpen(QString::fromStdString((dir_ / "small-house.ifc").string()));
  watch.stop();
  EXPECT_TRUE(asked.contains("holds the class files of demo-house.ifc")) << asked.toStdString();
  EXPECT_EQ(defaultButton, "ownFolderButton");
  EXPECT_TRUE(fs::exists(dir_ / "small-house" / "IfcProject.csv"));
  EXPECT_EQ(ReadManifest(folder_)->source, "demo-house.ifc") << "the first model's files stay";
  ASSERT_TRUE(Form().ProjectLoaded());
  EXPECT_EQ(Form().model.prjdir, folder_ + "small-house/");
}

TEST_F(WindowTest, ALoadedProjectWhoseFilesAreReplacedIsMarkedStale) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  EXPECT_FALSE(Window().windowTitle().contains("changed on disk"));
  // Another run replaces a class file, by a rename as every run does.
  WriteFile(dir_ / "IfcWall.csv.new", ReadFile(dir_ / "IfcWall.csv") + "\r\n");
  fs::rename(dir_ / "IfcWall.csv.new", dir_ / "IfcWall.csv");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window().windowTitle().contains("(changed on disk)"); },
                              4 * MainWindow::kStaleCheckMilliseconds));
  EXPECT_TRUE(Find<QLabel>("StatusText").text().contains("changed on disk"));
  EXPECT_TRUE(Button("BSpaceQTO").text().contains("(changed on disk)"));
  // The button says why instead of writing a report of the files that were loaded.
  MessageBoxWatch boxes;
  QTest::mouseClick(&Button("BBldgElementsQTO"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.count > 0; }, 2000));
  EXPECT_TRUE(boxes.lastText.contains("changed on disk")) << boxes.lastText.toStdString();
  EXPECT_FALSE(fs::exists(dir_ / "_BldgElement_QTO.csv"));
}

}  // namespace
}  // namespace qto::test
