// The real window, opened in a temporary folder holding a copy of our sample model, and the steps
// a person takes in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "app/qt/file_controls.h"
#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/radio_group_box.h"
#include "app/qt/report_table_view.h"
#include "gui/gui_support.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : startDir_(fs::current_path()) {
    App();
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir_ / "demo-house.ifc");
    folder_ = fs::canonical(dir_.path()).string() + "/";
    // The window's settings (its place, the recent folders) go to a folder of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings_.dir()));
    QSettings().clear();
    // The window's lists open at the folder the program starts in.
    fs::current_path(dir_.path());
  }
  ~WindowTest() override {
    window_.reset();
    fs::current_path(startDir_);
  }

  MainWindow& Window() {
    if (!window_) {
      window_ = std::make_unique<MainWindow>();
      window_->show();
    }
    return *window_;
  }
  MainForm& Form() { return Window().Form(); }

  template <class T>
  T& Find(const std::string& name) {
    T* widget = Window().findChild<T*>(QString::fromStdString(name));
    if (!widget) throw std::runtime_error("no widget " + name);
    return *widget;
  }
  QPushButton& Button(const std::string& name) { return Find<QPushButton>(name); }
  FileListView& Files() { return Find<FileListView>("FileListBox1"); }
  QRadioButton& FunctionItem(int index) { return *Find<RadioGroupBox>("RGFunction").Buttons().at(index); }
  GridView& View(const StringGrid& grid) { return *Window().ViewOf(grid); }
  ReportTableView& Table(const StringGrid& grid) { return *Window().TableOf(grid); }

  // "Convert Ifc to csv", our sample in the file list, "Convert".
  void Convert() {
    ClickRadio(FunctionItem(0));
    ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
    QTest::mouseClick(&Button("BOpenProject"), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(dir_ / "IfcProject.csv")) << "the conversion wrote no class files";
  }
  // Back to "Quantity Takeoff from csv", IfcProject.csv in the file list, "Open Project".
  void Open() {
    ClickRadio(FunctionItem(1));
    ASSERT_TRUE(ClickListItem(Files(), "IfcProject.csv"));
    QTest::mouseClick(&Button("BOpenProject"), Qt::LeftButton);
  }
  void ConvertAndOpen() {
    ASSERT_NO_FATAL_FAILURE(Convert());
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Form().BSpaceQTO.enabled) << "the load did not complete";
  }

  fs::path startDir_;
  TempDir settings_;
  TempDir dir_;
  std::string folder_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace qto::test
