// The main window, `MainForm`: its controls with their layout and initial state, the handlers of
// the function switch, the file list and the open button, the log and `Autosizecol`. A front end
// shows the controls and reports the user's actions through the On... members, which run the
// handlers through one dispatch: an error that reaches it ends the handler and is shown through
// the error sink, and the window stays usable with whatever was logged or changed before.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_run.h"
#include "model/project_model.h"
#include "text/log.h"
#include "report/report_run.h"
#include "ui/controls.h"
#include "ui/folder_stamp.h"
#include "ui/report_table.h"
#include "ui/takeoff_controls.h"
#include "ui/layer.h"

namespace qto::ui {

// The executable's folder with one trailing "/" ("/opt/qto/bin/qto-gui" gives "/opt/qto/bin/").
std::string ExeDirFromPath(std::string_view exePath);
// The running executable's folder ("/proc/self/exe"), with a trailing "/".
std::string RunningExeDir();

// The six grids and the report tables of the space and element lists are the window's own
// ProjectGrids (ui/takeoff_controls.h), by the table's names.
class MainForm : public ProjectGrids {
 public:
  using ErrorSink = std::function<void(const std::string& message)>;
  // The pixel width of a text as the grid's font draws it.
  using TextWidth = std::function<int(const StringGrid& grid, std::string_view text)>;

  // Opens the folder and file lists at the current directory.
  MainForm(ErrorSink showError, TextWidth textWidth);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The window itself.
  std::string caption = "Quantity Takeoff";
  int clientWidth = 1920;
  int clientHeight = 1080;
  Font font;  // Tahoma 13 px bold, the default of every control

  Label LFunction;
  RadioGroup RGFunction;
  DriveList DriveComboBox1;
  FolderList DirectoryListBox1;
  FileList FileListBox1;
  Button BOpenProject;
  RadioGroup RGoFSep;
  Button BSpaceQTO;
  Button BBldgElementsQTO;
  // Beside the separator: the units and the quantities of the next load (a change reloads a
  // loaded project), the byte-order mark of the next reports, and the workbook.
  RadioGroup RGUnits;
  RadioGroup RGQuantities;
  CheckBox CBByteOrderMark;
  Button BWorkbook;
  Memo Memo1;
  Picture IProject;
  Picture ISite;
  Picture IBuilding;
  Picture IBuildingStorey;
  Picture ISpaces;
  Picture IBldgElement;
  Label Label1;

  // Every file that comes with the program is read at exedir + its name.
  std::string exedir;

  // What the two jobs of the open button fill: the conversion's tables, and the loaded project.
  // The window owns them for as long as it lives.
  ConversionTables conversion;
  ProjectModel model;
  // The controls a load steers and the grids it and the storey navigation fill.
  TakeoffControls takeoff;

  // What a status bar shows: the loaded project's counts, or what the last action did and what
  // to do next.
  std::string status;
  // The path of the last file a report button wrote, "" before the first.
  std::string lastReport;

  // What the window does when a conversion would replace the class files of another model in the
  // folder (its manifest names another IFC file): convert into a folder of its own,
  // "<folder>/<file name without extension>/", the default; replace them; or nothing.
  enum class OtherModelAnswer { OwnFolder, Replace, Cancel };
  // Asks the user: the folder, the IFC file its class files come from, the one to convert. Unset,
  // the default answer is taken.
  std::function<OtherModelAnswer(const std::string& folder, const std::string& held, const std::string& converting)>
      askOtherModel;
  // The folder the last conversion wrote its class files into, with a trailing "/".
  std::string lastConversionFolder;

  // Whether the loaded project's class files changed on disk since it was loaded: the caption,
  // the status and the report buttons then say so, and the buttons write nothing until it is
  // loaded again.
  bool projectStale = false;
  // Compares the loaded project's files with those it was loaded from and marks it stale when
  // they differ; the front end calls it now and then. Returns projectStale.
  bool CheckProjectOnDisk();

  // Keyboard focus order.
  std::vector<Control*> TabOrder();
  // Every control, in the order of the window's table.
  std::vector<Control*> Controls();

  // The handlers. They throw; the On... members below run them through the dispatch.
  void FormActivate();
  void RGFunctionClick();
  void FileListBox1Click();
  void BOpenProjectClick();
  // The report buttons write into the loaded project's folder with the separator, units and
  // byte-order mark chosen now, log and state the file written, and stay enabled.
  void BSpaceQTOClick();
  void BBldgElementsQTOClick();
  void BWorkbookClick();
  // A change of units or quantities loads a loaded project again.
  void RGUnitsClick();
  void RGQuantitiesClick();

  // Whether a project is loaded (its grids may have been cleared by a change of folder).
  bool ProjectLoaded() const { return !model.prjdir.empty(); }
  // What a report button asks for: the reports of one format, with the separator and byte-order
  // mark chosen now.
  ReportRequest CurrentReportRequest(ReportFormat format, ReportSubjects subjects) const;

  // What a front end hears of a running job, to keep a progress display painted: every log line
  // as it is appended, and the bytes read of the IFC file during a conversion.
  std::function<void(std::string_view line)> onLogLine;
  Progress onConversionProgress;

  // The engine's part of a job: the conversion, or the load, given the log and the progress sink
  // to report to. It may call them from any of its threads, one call at a time.
  using JobWork = std::function<void(const Log& log, const Progress& progress)>;
  // How a job's engine part runs: when unset, at once on this thread, reporting straight to the
  // log and to onConversionProgress. A front end that keeps painting meanwhile runs it on a thread
  // of its own and hands its lines to AppendLog (and its progress to onConversionProgress) on this
  // one, in order; the controls are only ever touched on this thread.
  std::function<void(const JobWork& work)> runJob;

  // The log: appends one line at the end of Memo1.
  void AppendLog(std::string_view line) {
    Memo1.Append(line);
    if (onLogLine) onLogLine(line);
  }
  Log log() {
    return [this](std::string_view line) { AppendLog(line); };
  }

  // Sets the column's width to its widest text, header row included, plus 10 pixels.
  void Autosizecol(StringGrid& grid, int column);

  // Runs `handler`; an error that escapes it goes to the error sink. Returns whether it ended
  // without error.
  bool Dispatch(const std::function<void()>& handler);

  // The user's actions, as the toolkit reports them. Disabled controls ignore them.
  bool OnActivate();
  bool OnFunctionClick(int index);
  bool OnFileClick(int index, ClickKind kind = ClickKind::Plain);
  bool OnOpenClick();
  bool OnSpaceQTOClick();
  bool OnBldgElementsQTOClick();
  bool OnWorkbookClick();
  bool OnUnitsClick(int index);
  bool OnQuantitiesClick(int index);
  bool OnByteOrderMarkClick(bool checked);
  // Opens the folder of `path`, switches to `function` (0 convert, 1 load) and picks the file, as
  // a person would in the lists; the open button then works on it. Returns whether it is picked.
  bool OnPickFile(int function, const std::string& path);
  bool OnDriveSelect(const std::string& drive);
  bool OnFolderOpen(const std::string& folder);
  bool OnGridSelectCell(StringGrid& grid, int col, int row);

 private:
  // The two jobs of the open button. Both take the file list's folder (with a trailing "/");
  // the conversion also takes the current file's name, "" when there is none.
  void RunConversion(const std::string& folder, const std::string& fileName);
  void RunLoad(const std::string& folder);
  void RunJob(const JobWork& work);
  // A report button's click: the button is off while the request is written, and the log line and
  // the status name the file written.
  void WriteReportsOf(Button& button, const ReportRequest& request);
  // A change of folder away from the loaded project's empties its grids.
  void FolderChanged();

  // Marks the loaded project stale: caption, status, report buttons.
  void MarkStale();

  ErrorSink showError_;
  TextWidth textWidth_;
  std::vector<FileStamp> loadedStamps_;  // the loaded project's files as the load found them
};

}  // namespace qto::ui
