// The desktop window: shows the controls of `MainForm` in Qt layouts that give the grids the room
// there is, and forwards every user action to the form's On... members; after each action it shows
// the controls as the handlers left them, the form's status in the status bar, and then the error,
// if one reached a handler, in a critical message box. Around the form: a menu bar (folders, the
// reports, help), recent folders and the window's place kept with QSettings, and an IFC file
// dropped on the window converted and opened. While a job runs (its engine part on a thread of its
// own), a wait cursor and a progress bar show that work goes on: the window repaints but takes no
// user input until the job has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

#include "ui/main_form.h"
#include "app/layer.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qto::app {

class DriveBox;
class FileListView;
class FolderTree;
class GridView;
class RadioGroupBox;
class ReportTableView;
class ValuesPane;

class MainWindow : public QMainWindow {
 public:
  // How many folders "Recent folders" keeps.
  static constexpr int kRecentFolders = 8;
  // How often the loaded project's files are compared with those it was loaded from.
  static constexpr int kStaleCheckMilliseconds = 2000;

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  MainForm& Form() { return *form_; }
  // The widget that holds the controls, between the menu bar and the status bar.
  QWidget* Canvas() const { return canvas_; }
  QProgressBar* ProgressBar() const { return progress_; }
  // The view of one of the four upper grids; null for the space and element lists.
  GridView* ViewOf(const StringGrid& grid) const;
  // The space and element lists; null for another grid.
  ReportTableView* TableOf(const StringGrid& grid) const;
  ValuesPane* Values() const { return values_; }
  // A menu action by its object name ("actionOpenFolder", "actionSpaceQTO", ...); null when none.
  QAction* Action(const QString& name) const;
  // The widgets that take the keyboard focus, in the window's focus order, each with the name of
  // its control (a radio group's buttons all carry the group's name).
  std::vector<std::pair<std::string, QWidget*>> FocusWidgets() const;

  // Shows every control as the form now holds it.
  void SyncAll();

  // Opens a folder in the lists and remembers it among the recent folders.
  void OpenFolder(const QString& folder);
  // Converts an IFC file (.ifc or .ifczip) into class files beside it and opens its project:
  // what a drop on the window and "Convert and open" do.
  void ConvertAndOpen(const QString& ifcPath);
  // The recent folders, newest first.
  QStringList RecentFolders() const;
  // Whether a file is one the window converts when dropped.
  static bool IsIfcFile(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Job { None, Conversion, Load };

  void Build();
  QWidget* BuildLeftPanel();
  QWidget* BuildRightPanel();
  void BuildMenus();
  // Runs one user action through the form, then shows the outcome.
  void Act(const std::function<void()>& action);
  // Runs an action that may start a job of that kind, with the job's cursor and progress.
  void ActJob(Job job, const std::function<void()>& action);
  // Runs the open button's job; returns whether it ended without error.
  bool RunOpenJob();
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
  void RememberFolder(const QString& folder);
  void SyncRecentMenu();
  void PlaceOnScreen();
  void ShowHelp();
  // The form's question when a conversion would replace another model's class files: a message
  // box whose default is a folder of the model's own.
  MainForm::OtherModelAnswer AskOtherModel(const std::string& folder, const std::string& held,
                                           const std::string& converting);
  int TextWidth(const StringGrid& grid, std::string_view text) const;

  std::vector<std::string> pendingErrors_;
  std::unique_ptr<MainForm> form_;
  bool activated_ = false;

  Job job_ = Job::None;
  int jobSteps_ = 0;
  int expectedLoadSteps_;
  QElapsedTimer pumpClock_;

  QWidget* canvas_ = nullptr;
  QLabel* lFunction_ = nullptr;
  RadioGroupBox* rgFunction_ = nullptr;
  DriveBox* drives_ = nullptr;
  FolderTree* folders_ = nullptr;
  FileListView* files_ = nullptr;
  QPushButton* bOpenProject_ = nullptr;
  RadioGroupBox* rgOFSep_ = nullptr;
  RadioGroupBox* rgUnits_ = nullptr;
  RadioGroupBox* rgQuantities_ = nullptr;
  QCheckBox* cbByteOrderMark_ = nullptr;
  QPushButton* bSpaceQTO_ = nullptr;
  QPushButton* bBldgElementsQTO_ = nullptr;
  QPushButton* bWorkbook_ = nullptr;
  std::map<const StringGrid*, GridView*> grids_;
  std::map<const StringGrid*, ReportTableView*> tables_;
  ValuesPane* values_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  size_t memoLines_ = 0;
  std::vector<std::pair<const Picture*, QLabel*>> pictures_;
  QLabel* label1_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* statusText_ = nullptr;

  QMenu* recentMenu_ = nullptr;
  QAction* actionSpaceQTO_ = nullptr;
  QAction* actionBldgElementsQTO_ = nullptr;
  QAction* actionWorkbook_ = nullptr;
  QAction* actionShowReport_ = nullptr;
  QAction* actionConvertAndOpen_ = nullptr;
  std::string shownStatus_;
};

}  // namespace qto::app
