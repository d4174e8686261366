// The main window's controls as the window table lays them out, and its handlers.
#include "ui/main_form.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "load/quantity_takeoff.h"
#include "model/report_separator.h"
#include "text/error.h"
#include "text/folder_lock.h"
#include "ui/project_view.h"
#include "ui/storey_navigation.h"

namespace qto::ui {

namespace {

constexpr const char* kReleaseDate = "December 2026";

// What the function switch shows for each function, by index of RGFunction.
struct FunctionTexts {
  const char* label;
  const char* button;
  const char* mask;
};
// The position is the item index of RGFunction: 0 converts, and any other choice loads. Each mask
// ends with ";", which leaves an empty last pattern that matches nothing.
constexpr FunctionTexts kFunctionTexts[] = {
    {"Select IFC File :", "Convert", "*.ifc;*.ifczip;"},
    {"Select Project File ( IfcProject.csv ) :", "Open Project", "IfcProject.csv;"},
};

ControlLayout Place(const char* name, int left, int top, int width, int height, Font font = {}) {
  return ControlLayout{name, left, top, width, height, std::move(font)};
}

const Font kRegular13{"Tahoma", 13, false};
const Font kRegular16{"Tahoma", 16, false};
const Font kBold11{"Tahoma", 11, true};

constexpr const char* kCaption = "Quantity Takeoff";
// The window's title names the project and its folder: "Quantity Takeoff — Demo House — /work/x".
constexpr const char* kTitleDash = " \u2014 ";

// The items of "Quantities", in the order of kQuantitiesModes.
constexpr std::array<const char*, 4> kQuantitiesItems{"from the file", "fill from geometry", "geometry only",
                                                      "checked on geometry"};
// RunLoad uses the chosen item's index directly as an index into kQuantitiesModes, so both lists
// need the same length. The assertion checks only the counts; keeping the order the same is up to
// whoever edits either list.
static_assert(kQuantitiesItems.size() == kQuantitiesModes.size());
// The items of "Units", in the order of kUnitsModes.
constexpr std::array<const char*, 2> kUnitsItems{"model", "SI"};
static_assert(kUnitsItems.size() == kUnitsModes.size());

// The project's name as its grid shows it: Name, else LongName, else the folder's name.
std::string ProjectName(const ProjectModel& model) {
  if (!model.ProjectData.empty()) {
    const std::vector<std::string> cells = ShownCells(model, model.ProjectHead, model.ProjectData[0]);
    for (const std::string_view wanted : {"Name", "LongName"}) {
      size_t shown = 0;
      // Counting just the shown columns gives the cell's index: with a hidden column ahead of a
      // shown Name, Name is column 1 of the head but cell 0. An empty Name ends this pass without
      // a result, and the outer loop goes on to LongName.
      for (const TifcCol& col : model.ProjectHead) {
        if (!IsShownColumn(col)) continue;
        if (col.fieldname == wanted && shown < cells.size() && !cells[shown].empty()) return cells[shown];
        ++shown;
      }
    }
  }
  // The folder ends with "/", which goes first: "/work/x/" becomes "/work/x", and the text after
  // its last slash is "x". For the root nothing is left and the name is empty.
  const std::string folder = model.prjdir.substr(0, model.prjdir.size() - 1);
  return folder.substr(folder.rfind('/') + 1);
}

// The folder without its trailing slash, for the title and the messages. The root stays "/", since
// cutting its only character would show nothing.
std::string ProjectFolder(const ProjectModel& model) {
  return model.prjdir.size() > 1 ? model.prjdir.substr(0, model.prjdir.size() - 1) : model.prjdir;
}

std::string CountsOf(const ProjectModel& model) {
  return std::to_string(model.BuildingStoreyData.size()) + " storeys, " + std::to_string(model.SpaceData.size()) +
         " spaces, " + std::to_string(model.BldgElementData.size()) + " building elements; " + UnitsLine(model.units);
}

}  // namespace

// "/opt/qto/app" gives "/opt/qto/", "/app" gives "/", and a bare "app" gives "./", so a file name
// can be appended directly in each case.
std::string ExeDirFromPath(std::string_view exePath) {
  const size_t slash = exePath.rfind('/');
  if (slash == std::string_view::npos) return "./";
  // The folder keeps exactly one "/" at its end, also when it is the root.
  return std::string(exePath.substr(0, slash + 1));
}

std::string RunningExeDir() {
  std::error_code ec;
  // This link names the running program by its absolute path. A path relative to the current
  // directory would not do, because the file list changes that directory whenever it opens a
  // folder.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw FileError("/proc/self/exe", ec.message());
  return ExeDirFromPath(exe.string());
}

// The sizing callback and the grid handlers set below capture `this`, so the form has to stay at
// one address while they can be called. A missing error sink is replaced by one that prints to
// stderr, but `textWidth` has no such fallback and must be callable before a column is sized.
MainForm::MainForm(ErrorSink showError, TextWidth textWidth)
    : takeoff{TableView([this](StringGrid& grid, int column) { Autosizecol(grid, column); }),
              BOpenProject,
              RGoFSep,
              BSpaceQTO,
              BBldgElementsQTO},
      showError_(std::move(showError)),
      textWidth_(std::move(textWidth)) {
  if (!showError_) showError_ = [](const std::string& message) { std::fputs((message + "\n").c_str(), stderr); };
  LFunction.layout = Place("LFunction", 9, 8, 256, 19, kRegular16);
  RGFunction.layout = Place("RGFunction", 395, 8, 185, 57, kBold11);
  DriveComboBox1.layout = Place("DriveComboBox1", 8, 33, 145, 22, kRegular13);
  DirectoryListBox1.layout = Place("DirectoryListBox1", 8, 61, 345, 377, kRegular13);
  FileListBox1.layout = Place("FileListBox1", 463, 71, 281, 77, kRegular13);
  BOpenProject.layout = Place("BOpenProject", 756, 71, 109, 35);
  RGoFSep.layout = Place("RGoFSep", 906, 43, 193, 105, kBold11);
  BSpaceQTO.layout = Place("BSpaceQTO", 1112, 43, 89, 38);
  BBldgElementsQTO.layout = Place("BBldgElementsQTO", 1112, 87, 148, 41);
  const ProjectGridPointers grids = All();
  // Grids and specs are paired by position, so All() and kProjectGridSpecs must list the grids in
  // the same order, or a grid would get another one's name and place.
  for (size_t i = 0; i < grids.size(); ++i) {
    const ProjectGridSpec& spec = kProjectGridSpecs[i];
    grids[i]->layout = Place(spec.name, spec.left, spec.top, spec.width, spec.height);
  }
  Memo1.layout = Place("Memo1", 8, 444, 369, 520);
  IProject.layout = Place("IProject", 395, 154, 62, 62);
  ISite.layout = Place("ISite", 395, 249, 62, 62);
  IBuilding.layout = Place("IBuilding", 395, 345, 62, 62);
  IBuildingStorey.layout = Place("IBuildingStorey", 906, 154, 62, 62);
  ISpaces.layout = Place("ISpaces", 905, 345, 62, 62);
  IBldgElement.layout = Place("IBldgElement", 395, 585, 62, 62);
  Label1.layout = Place("Label1", 1637, 504, 146, 48);
  RGUnits.layout = Place("RGUnits", 906, 154, 120, 60, kBold11);
  RGQuantities.layout = Place("RGQuantities", 906, 154, 160, 100, kBold11);
  CBByteOrderMark.layout = Place("CBByteOrderMark", 906, 154, 140, 22);
  BWorkbook.layout = Place("BWorkbook", 1112, 130, 148, 38);

  // Start-up shows function 1, the load.
  RGFunction.caption = "Function";
  RGFunction.items = {"Convert Ifc to csv", "Quantity Takeoff from csv"};
  // The items have to be there first: SetItemIndex turns an index outside them into -1, no choice.
  // The same order is kept for the other groups below.
  RGFunction.SetItemIndex(1);
  LFunction.caption = kFunctionTexts[1].label;
  BOpenProject.caption = kFunctionTexts[1].button;
  RGoFSep.caption = "CSV Output File fields Separator";
  for (std::string_view name : SeparatorNames()) RGoFSep.items.emplace_back(name);
  RGoFSep.SetItemIndex(static_cast<int>(kDefaultReportSeparator));
  BSpaceQTO.caption = "Space QTO";
  BBldgElementsQTO.caption = "Bldg Elements QTO";
  BWorkbook.caption = "Excel workbook";
  RGUnits.caption = "Units";
  for (const char* item : kUnitsItems) RGUnits.items.emplace_back(item);
  // The group starts on whatever a default LoadOptions holds, so the window shows the load's own
  // default. The cast takes the enumerator's number as the item's position, which ties the order
  // of kUnitsItems to that enum; the quantities below work the same way.
  RGUnits.SetItemIndex(static_cast<int>(LoadOptions{}.units));
  RGQuantities.caption = "Quantities";
  for (const char* item : kQuantitiesItems) RGQuantities.items.emplace_back(item);
  RGQuantities.SetItemIndex(static_cast<int>(LoadOptions{}.quantities));
  CBByteOrderMark.caption = "Byte-order mark";

  IProject.icon = "project";
  IProject.hint = "Project";
  ISite.icon = "site";
  ISite.hint = "Site";
  IBuilding.icon = "building";
  IBuilding.hint = "Building";
  IBuildingStorey.icon = "storey";
  IBuildingStorey.hint = "Storeys";
  ISpaces.icon = "space";
  ISpaces.hint = "Spaces";
  IBldgElement.icon = "element";
  IBldgElement.hint = "Building Elements";
  Label1.caption = std::string("Quantity Takeoff\nRelease ") + QTO_VERSION + "\n" + kReleaseDate;

  // Selecting a cell of a grid runs its handler; the storey grid lists the storey's spaces and
  // elements.
  SGProject.onSelectCell = [this](int col, int row, bool& can) { SGProjectSelectCell(takeoff.grids, col, row, can); };
  SGSite.onSelectCell = [this](int col, int row, bool& can) { SGSiteSelectCell(takeoff.grids, col, row, can); };
  SGBuilding.onSelectCell = [this](int col, int row, bool& can) {
    SGBuildingSelectCell(takeoff.grids, col, row, can);
  };
  SGBuildingStorey.onSelectCell = [this](int col, int row, bool& can) {
    SGBuildingStoreySelectCell(model, takeoff.grids, col, row, can);
  };

  // The links are made before the first OpenFolder, which passes the folder on to the drive list
  // and the file list. The mask is set before it too, so that the files of the start folder are
  // listed by the mask of function 1.
  DriveComboBox1.folderList = &DirectoryListBox1;
  DirectoryListBox1.driveList = &DriveComboBox1;
  DirectoryListBox1.fileList = &FileListBox1;
  DriveComboBox1.ReadDrives();
  FileListBox1.SetMask(kFunctionTexts[1].mask);
  // A start folder that has gone away leaves the lists at the root.
  std::error_code ec;
  const std::filesystem::path start = std::filesystem::current_path(ec);
  DirectoryListBox1.OpenFolder(ec ? std::string("/") : start.string());
}

// Labels and pictures are left out, as they take no input. The pointers refer to members of this
// form and are valid only as long as it lives.
std::vector<Control*> MainForm::TabOrder() {
  return {&DriveComboBox1, &DirectoryListBox1, &FileListBox1, &BOpenProject, &SGProject,
          &SGSite,         &SGBuilding,        &Memo1,        &SGBuildingStorey, &SGSpace,
          &RGoFSep,        &RGUnits,           &RGQuantities, &CBByteOrderMark,  &BSpaceQTO,
          &SGBldgElement,  &BBldgElementsQTO,  &BWorkbook,    &RGFunction};
}

std::vector<Control*> MainForm::Controls() {
  return {&LFunction, &RGFunction, &DriveComboBox1, &DirectoryListBox1, &FileListBox1, &BOpenProject,
          &RGoFSep,   &RGUnits,    &RGQuantities, &CBByteOrderMark, &BSpaceQTO,  &BBldgElementsQTO, &BWorkbook,
          &SGProject, &SGSite,     &SGBuilding,
          &SGBuildingStorey, &SGSpace, &SGBldgElement, &Memo1,          &IProject,     &ISite,
          &IBuilding, &IBuildingStorey, &ISpaces, &IBldgElement, &Label1};
}

// Puts the window into its state without a project: grids empty and off, report buttons off. It
// also finds `exedir`, which RunConversion and RunLoad pass on, so it has to run before either of
// them.
void MainForm::FormActivate() {
  for (StringGrid* grid : All()) {
    // One row also means no fixed row, since a grid keeps its fixed rows below its row count.
    grid->SetRowCount(1);
    grid->enabled = false;
  }
  BSpaceQTO.enabled = false;
  BBldgElementsQTO.enabled = false;
  BWorkbook.enabled = false;
  exedir = RunningExeDir();
  BOpenProject.enabled = FileListBox1.HasCurrentFile();
}

// Switches label, button and file mask together. The open button goes off because the new mask
// re-reads the file list, and a file has to be chosen from the new list first. With no item chosen
// the index is -1 and nothing changes.
void MainForm::RGFunctionClick() {
  const int index = RGFunction.ItemIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kFunctionTexts))) return;
  const FunctionTexts& texts = kFunctionTexts[index];
  LFunction.caption = texts.label;
  BOpenProject.caption = texts.button;
  BOpenProject.enabled = false;
  FileListBox1.SetMask(texts.mask);
}

void MainForm::FileListBox1Click() { BOpenProject.enabled = FileListBox1.HasCurrentFile(); }

void MainForm::BOpenProjectClick() {
  // Only the current file is converted: after a change of folder the button may still be enabled
  // while the focused item of the new list was never chosen.
  if (RGFunction.ItemIndex() == 0) {
    RunConversion(FileListBox1.Folder(), FileListBox1.CurrentFile());
  } else {
    // Only the folder is handed on: the chosen IfcProject.csv stands for the project, and the load
    // reads the class files around it.
    RunLoad(FileListBox1.Folder());
  }
}

// Reads the separator and the byte-order mark from the controls at the moment of the click, so a
// change applies to the next report without a reload. One request carries one format, which is why
// WriteReportsOf can name the first written file as the report.
ReportRequest MainForm::CurrentReportRequest(ReportFormat format, ReportSubjects subjects) const {
  ReportRequest request;
  request.formats = {format};
  request.subjects = subjects;
  request.oFSep = ChosenSeparator(RGoFSep);
  request.byteOrderMark = CBByteOrderMark.checked;
  return request;
}

// Each report takes the separator chosen now; the button is off while it writes and back after,
// also when writing failed, so that it can be tried again.
void MainForm::WriteReportsOf(Button& button, const ReportRequest& request) {
  // A report of a model whose files are no longer there would describe nothing on disk.
  if (CheckProjectOnDisk())
    throw Error(ProjectFolder(model) + ": the class files changed on disk since " + ProjectName(model) +
                " was loaded: open its IfcProject.csv again before writing its reports");
  button.enabled = false;
  struct Back { Button& button; ~Back() { button.enabled = true; } } back{button};
  // Declared after `back`, so it is destroyed first: the folder is unlocked before the button
  // comes on again.
  const FolderLock lock(model.prjdir, log());
  const WrittenReports written = WriteReports(model, request, log());
  // "12 spaces", "40 building elements", or both, as the request asked.
  std::string what;
  if (request.subjects.contains(ReportSubject::Spaces)) what = std::to_string(written.space.summary.rows) + " spaces";
  if (request.subjects.contains(ReportSubject::BldgElements))
    what += (what.empty() ? "" : ", ") + std::to_string(written.bldgElement.summary.rows) + " building elements";
  // One format: one file, but for the element report's material report beside it, told on its own.
  lastReport = written.files.front();
  AppendLog("wrote " + lastReport + " (" + what + ")");
  // An empty path means that no material report was written, and a path equal to lastReport means
  // that it shares that file. Only a separate file gets a log line of its own.
  if (!written.material.path.empty() && written.material.path != lastReport)
    AppendLog("wrote " + written.material.path + " (" + std::to_string(written.material.summary.rows) +
              " material parts)");
  status = "Wrote " + lastReport;
}

void MainForm::BSpaceQTOClick() {
  WriteReportsOf(BSpaceQTO, CurrentReportRequest(ReportFormat::Csv, {ReportSubject::Spaces}));
}

void MainForm::BBldgElementsQTOClick() {
  WriteReportsOf(BBldgElementsQTO, CurrentReportRequest(ReportFormat::Csv, {ReportSubject::BldgElements,
                                                                           ReportSubject::Materials}));
}

void MainForm::BWorkbookClick() { WriteReportsOf(BWorkbook, CurrentReportRequest(ReportFormat::Xlsx, kAllSubjects)); }

// The load clears the model first: the folder is copied out of it.
void MainForm::RGUnitsClick() {
  if (ProjectLoaded()) RunLoad(std::string(model.prjdir));
}

// Without a loaded project the choice just waits, since RunLoad reads both groups when it starts.
void MainForm::RGQuantitiesClick() {
  if (ProjectLoaded()) RunLoad(std::string(model.prjdir));
}

void MainForm::RunConversion(const std::string& folder, const std::string& fileName) {
  // Another model's class files in the folder are replaced only when the user says so.
  std::string outFolder = folder;
  ConversionOptions options;
  // With no current file there is no model to compare, so the question is skipped and the empty
  // name goes on to the conversion.
  const std::string held = fileName.empty() ? std::string() : ModelHeldIn(folder);
  // Model names are compared, so converting the same model into its folder again asks nothing.
  if (!held.empty() && ModelName(held) != ModelName(fileName)) {
    // When nobody can be asked, the new model goes into a folder of its own, the answer that
    // leaves the held class files alone.
    const OtherModelAnswer answer = askOtherModel ? askOtherModel(folder, held, fileName) : OtherModelAnswer::OwnFolder;
    if (answer == OtherModelAnswer::Cancel) {
      status = "Not converted: " + folder + " holds the class files of " + held;
      return;
    }
    options.replace = answer == OtherModelAnswer::Replace;
    if (answer == OtherModelAnswer::OwnFolder) {
      // For a file whose model name is "b" in "/work/", the class files go to "/work/b/". A folder
      // that already exists is no error for create_directories.
      outFolder = folder + std::string(ModelName(fileName)) + "/";
      std::error_code made;
      std::filesystem::create_directories(outFolder, made);
      if (made) throw FileError(outFolder, "cannot make the folder: " + made.message());
    }
  }
  RunJob([&](const Log& jobLog, const Progress& progress) {
    ConvertsIfcFileToCsv(conversion, exedir, folder, fileName, outFolder, jobLog, progress, options);
  });
  lastConversionFolder = outFolder;
  status = "Converted " + fileName + (outFolder == folder ? "" : " into " + outFolder) +
           ": choose \"Quantity Takeoff from csv\" and open IfcProject.csv to take it off";
  // The conversion may have replaced the files of the loaded project. Checking now marks it stale
  // at once, and MarkStale's status then takes the place of the one set above.
  CheckProjectOnDisk();
}

namespace {

// The report buttons' captions, and what they say while the loaded project is stale.
struct ReportButtonCaption {
  Button MainForm::*button;
  const char* caption;
};
// MarkStale adds the mark to these captions and RunLoad puts them back. They repeat what the
// constructor sets, so a caption has to be changed in both places.
constexpr ReportButtonCaption kReportButtonCaptions[] = {
    {&MainForm::BSpaceQTO, "Space QTO"},
    {&MainForm::BBldgElementsQTO, "Bldg Elements QTO"},
    {&MainForm::BWorkbook, "Excel workbook"},
};
constexpr const char* kStaleMark = " (changed on disk)";

}  // namespace

// Once stale, a project stays so until RunLoad resets the flag, and the folder is not read again
// meanwhile. A folder that has gone away gives an empty list of stamps, which differs from that of
// the loaded files and so counts as a change.
bool MainForm::CheckProjectOnDisk() {
  if (!ProjectLoaded()) return false;
  if (!projectStale && StampsOfProject(model.prjdir) != loadedStamps_) MarkStale();
  return projectStale;
}

// The report buttons are not switched off here: a click on one ends in the error of
// WriteReportsOf, which tells the user what to open.
void MainForm::MarkStale() {
  projectStale = true;
  caption = std::string(kCaption) + kTitleDash + ProjectName(model) + kStaleMark + kTitleDash + ProjectFolder(model);
  status = "The class files of " + ProjectName(model) + " changed on disk: open its IfcProject.csv again to take it off";
  for (const ReportButtonCaption& entry : kReportButtonCaptions)
    (this->*entry.button).caption = std::string(entry.caption) + kStaleMark;
}

void MainForm::RunLoad(const std::string& folder) {
  LoadOptions options = BeginLoad(takeoff);
  // The clamp turns -1, no choice, into the first mode, so the table is not read outside its
  // bounds.
  options.units = kUnitsModes[static_cast<size_t>(std::clamp(RGUnits.ItemIndex(), 0, 1))].value;
  options.quantities = kQuantitiesModes[static_cast<size_t>(std::clamp(RGQuantities.ItemIndex(), 0, static_cast<int>(kQuantitiesModes.size()) - 1))].value;
  BWorkbook.enabled = false;
  caption = kCaption;
  status.clear();
  // However the load ends, the separator can be chosen again: it applies to the next reports.
  struct Reenable { RadioGroup& group; ~Reenable() { group.enabled = true; } } reenable{RGoFSep};
  // The previous project goes as the load starts; a failed load leaves none.
  model.Clear();
  // The job fills locals, and the form takes them over only after RunJob has returned. An error on
  // the way leaves the model cleared and the workbook button off.
  ProjectModel loaded;
  projectStale = false;
  for (const ReportButtonCaption& entry : kReportButtonCaptions) (this->*entry.button).caption = entry.caption;
  std::vector<FileStamp> stamps;
  RunJob([&](const Log& jobLog, const Progress&) {
    // No conversion replaces the files while they are read; the stamps are those of the files read.
    const FolderLock lock(folder, jobLog);
    // The stamps are taken before the files are read. If something that ignores the lock changes a
    // file during the load, the next check finds a difference; stamps taken afterwards would hide
    // it.
    stamps = StampsOfProject(folder);
    loaded = QuantityTakeOff(folder, exedir, options, jobLog);
  });
  model = std::move(loaded);
  loadedStamps_ = std::move(stamps);
  // The model is moved into the form first, because FinishLoad works on the form's own model and
  // not on the local one.
  FinishLoad(model, takeoff);
  // This button is not among the controls handed to `takeoff`, so the form switches it itself, off
  // at the start of the load and on here.
  BWorkbook.enabled = true;
  caption = std::string(kCaption) + kTitleDash + ProjectName(model) + kTitleDash + ProjectFolder(model);
  status = CountsOf(model);
}

void MainForm::FolderChanged() {
  // Nothing is done without a project, when the folder is still the project's own, or when the
  // space table is already detached. Both folders end with "/", so they compare as plain text.
  if (!ProjectLoaded() || FileListBox1.Folder() == model.prjdir || !spaceTable.attached()) return;
  // The reports of the loaded project can still be written into its own folder.
  ClearProjectView(takeoff.grids);
  status = "Left the folder of " + ProjectName(model) + ": open its IfcProject.csv again to show it";
}

// Runs the work through the front end's hook when one is set, else right here on the calling
// thread. A hook must not return before the work has ended: the jobs capture locals of their
// callers by reference, and the callers use the results on the next line.
void MainForm::RunJob(const JobWork& work) {
  if (runJob) {
    runJob(work);
    return;
  }
  work(log(), onConversionProgress);
}

void MainForm::Autosizecol(StringGrid& grid, int column) {
  int widest = 0;
  // The heading is measured like any other row. Texts 40 and 95 pixels wide give a column of 105,
  // and a column of empty cells is still 10 wide if empty text measures 0.
  for (int row = 0; row < grid.RowCount(); ++row) widest = std::max(widest, textWidth_(grid, grid.Cell(column, row)));
  grid.SetColWidth(column, widest + 10);
}

// The handlers report failure by throwing, and the On... methods run them through here, so an
// error becomes a message and a false result instead of reaching the front end's event loop. What
// a handler did before it threw is not undone.
bool MainForm::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    showError_(e.what());
  } catch (...) {
    showError_("unknown error");
  }
  return false;
}

bool MainForm::OnActivate() {
  return Dispatch([this] { FormActivate(); });
}

// A click on a disabled control is ignored and gives true, since nothing failed; the other On...
// methods that test `enabled` do the same.
bool MainForm::OnFunctionClick(int index) {
  if (!RGFunction.enabled) return true;
  return Dispatch([&] {
    RGFunction.SetItemIndex(index);
    RGFunctionClick();
  });
}

bool MainForm::OnFileClick(int index, ClickKind kind) {
  if (!FileListBox1.enabled) return true;
  return Dispatch([&] {
    // The click comes first, as the handler sets the open button by the selection it leaves. A
    // Ctrl click that deselects the focused file turns the button off.
    FileListBox1.Click(index, kind);
    FileListBox1Click();
  });
}

bool MainForm::OnOpenClick() {
  if (!BOpenProject.enabled) return true;
  return Dispatch([this] { BOpenProjectClick(); });
}

bool MainForm::OnSpaceQTOClick() {
  if (!BSpaceQTO.enabled) return true;
  return Dispatch([this] { BSpaceQTOClick(); });
}

bool MainForm::OnBldgElementsQTOClick() {
  if (!BBldgElementsQTO.enabled) return true;
  return Dispatch([this] { BBldgElementsQTOClick(); });
}

bool MainForm::OnWorkbookClick() {
  if (!BWorkbook.enabled) return true;
  return Dispatch([this] { BWorkbookClick(); });
}

bool MainForm::OnUnitsClick(int index) {
  // A click on the item already chosen is dropped, because the handler would load the whole
  // project again for nothing.
  if (!RGUnits.enabled || index == RGUnits.ItemIndex()) return true;
  return Dispatch([&] {
    // RunLoad takes the mode from the group, so the new choice has to be in place before the
    // handler runs.
    RGUnits.SetItemIndex(index);
    RGUnitsClick();
  });
}

bool MainForm::OnQuantitiesClick(int index) {
  if (!RGQuantities.enabled || index == RGQuantities.ItemIndex()) return true;
  return Dispatch([&] {
    RGQuantities.SetItemIndex(index);
    RGQuantitiesClick();
  });
}

bool MainForm::OnByteOrderMarkClick(bool checked) {
  if (!CBByteOrderMark.enabled) return true;
  // The flag is only stored, for CurrentReportRequest to read, so no handler runs and no project
  // is loaded again.
  CBByteOrderMark.checked = checked;
  return true;
}

// Does in one call what a user does by hand: opens the folder, chooses the function and clicks the
// file. "/work/x/IfcProject.csv" splits into "/work/x/" and "IfcProject.csv"; a path without a
// slash is looked up in the current directory. It only picks the file, and opening it remains a
// step of its own.
bool MainForm::OnPickFile(int function, const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  bool picked = false;
  const bool done = Dispatch([&] {
    DirectoryListBox1.OpenFolder(folder);
    FolderChanged();
    if (RGFunction.ItemIndex() != function) {
      RGFunction.SetItemIndex(function);
      RGFunctionClick();
    }
    // The list is read after the folder and the function are set, since both decide what it holds.
    // An existing file that the function's mask leaves out is therefore reported as missing from
    // the list.
    const std::vector<std::string>& items = FileListBox1.Items();
    const auto at = std::find(items.begin(), items.end(), name);
    if (at == items.end()) throw FileError(path, "not in the file list of its folder");
    FileListBox1.Click(static_cast<int>(at - items.begin()));
    FileListBox1Click();
    picked = BOpenProject.enabled;
  });
  return done && picked;
}

bool MainForm::OnDriveSelect(const std::string& drive) {
  if (!DriveComboBox1.enabled) return true;
  return Dispatch([&] {
    // The drive list moves the linked folder list, which sets the file list's folder.
    // FolderChanged compares that folder with the project's, so it has to come afterwards.
    DriveComboBox1.SelectDrive(drive);
    FolderChanged();
  });
}

bool MainForm::OnFolderOpen(const std::string& folder) {
  if (!DirectoryListBox1.enabled) return true;
  return Dispatch([&] {
    // When the path is not a folder this throws with nothing changed, and FolderChanged is
    // skipped, so the shown project stays in view.
    DirectoryListBox1.OpenFolder(folder);
    FolderChanged();
  });
}

bool MainForm::OnGridSelectCell(StringGrid& grid, int col, int row) {
  if (!grid.enabled) return true;
  // The result tells only whether an error arose: a move refused by the grid or its handler gives
  // true as well.
  return Dispatch([&] { grid.SelectCell(col, row); });
}

}  // namespace qto::ui
