// The desktop window: shows the controls of `MainForm` where its layout puts them and forwards
// every user action to the form's On... members; after each action it shows the controls as the
// handlers left them and then the error, if one reached a handler, in a critical message box.
// The 1920 x 1080 layout sits in a scroll area, so a smaller screen scrolls it. While the open
// button's job runs (its engine part on a thread of its own), a wait cursor and a progress bar show
// that work goes on: the window repaints but takes no user input until the job has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QWidget>

#include "ui/main_form.h"
#include "app/layer.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace qto::app {

class DriveBox;
class FileListView;
class FolderTree;
class GridView;
class RadioGroupBox;

class MainWindow : public QWidget {
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  MainForm& Form() { return *form_; }
  // The widget that holds the layout, at the layout's full size.
  QWidget* Canvas() const { return canvas_; }
  QScrollArea* ScrollArea() const { return scroll_; }
  QProgressBar* ProgressBar() const { return progress_; }
  GridView* ViewOf(const StringGrid& grid) const;
  // The widgets that take the keyboard focus, in the window's focus order, each with the name of
  // its control (a radio group's buttons all carry the group's name).
  std::vector<std::pair<std::string, QWidget*>> FocusWidgets() const;

  // Shows every control as the form now holds it.
  void SyncAll();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Job { None, Conversion, Load };

  void Build();
  // Runs one user action through the form, then shows the outcome.
  void Act(const std::function<void()>& action);
  void RunOpenJob();
  void BeginJob(Job job);
  void EndJob();
  // Runs a job's engine part on a thread of its own while this thread keeps the window painted
  // and shows the job's lines and progress as they come.
  void RunBeside(const MainForm::JobWork& work);
  void OnLogLine();
  void OnConversionBytes(std::uint64_t done, std::uint64_t total);
  // Lets the window repaint during a job, at most every few tens of milliseconds.
  void Pump();
  void SyncMemo();
  void ShowErrors();
  void FitToWorkArea();
  int TextWidth(const StringGrid& grid, std::string_view text) const;

  std::vector<std::string> pendingErrors_;
  std::unique_ptr<MainForm> form_;
  bool activated_ = false;

  Job job_ = Job::None;
  int jobSteps_ = 0;
  int expectedLoadSteps_;
  QElapsedTimer pumpClock_;

  QScrollArea* scroll_ = nullptr;
  QWidget* canvas_ = nullptr;
  QLabel* lFunction_ = nullptr;
  RadioGroupBox* rgFunction_ = nullptr;
  DriveBox* drives_ = nullptr;
  FolderTree* folders_ = nullptr;
  FileListView* files_ = nullptr;
  QPushButton* bOpenProject_ = nullptr;
  RadioGroupBox* rgOFSep_ = nullptr;
  QPushButton* bSpaceQTO_ = nullptr;
  QPushButton* bBldgElementsQTO_ = nullptr;
  std::map<const StringGrid*, GridView*> grids_;
  QPlainTextEdit* memo_ = nullptr;
  size_t memoLines_ = 0;
  std::vector<std::pair<const Picture*, QLabel*>> pictures_;
  QLabel* label1_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace qto::app
