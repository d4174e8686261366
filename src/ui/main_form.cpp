// The main window's controls as the window table lays them out, and its handlers.
#include "ui/main_form.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "load/quantity_takeoff.h"
#include "model/report_separator.h"
#include "report/takeoff_reports.h"
#include "text/error.h"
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

}  // namespace

std::string ExeDirFromPath(std::string_view exePath) {
  const size_t slash = exePath.rfind('/');
  if (slash == std::string_view::npos) return "./";
  // The folder keeps exactly one "/" at its end, also when it is the root.
  return std::string(exePath.substr(0, slash + 1));
}

std::string RunningExeDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw FileError("/proc/self/exe", ec.message());
  return ExeDirFromPath(exe.string());
}

MainForm::MainForm(ErrorSink showError, TextWidth textWidth)
    : takeoff{{SGProject, SGSite, SGBuilding, SGBuildingStorey, SGSpace, SGBldgElement,
               [this](StringGrid& grid, int column) { Autosizecol(grid, column); }},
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
  SGProject.layout = Place("SGProject", 463, 154, 426, 77);
  SGSite.layout = Place("SGSite", 463, 249, 426, 78);
  SGBuilding.layout = Place("SGBuilding", 463, 345, 426, 77);
  SGBuildingStorey.layout = Place("SGBuildingStorey", 973, 154, 647, 185);
  SGSpace.layout = Place("SGSpace", 973, 345, 647, 234);
  SGBldgElement.layout = Place("SGBldgElement", 463, 585, 1290, 379);
  Memo1.layout = Place("Memo1", 8, 444, 369, 520);
  IProject.layout = Place("IProject", 395, 154, 62, 62);
  ISite.layout = Place("ISite", 395, 249, 62, 62);
  IBuilding.layout = Place("IBuilding", 395, 345, 62, 62);
  IBuildingStorey.layout = Place("IBuildingStorey", 906, 154, 62, 62);
  ISpaces.layout = Place("ISpaces", 905, 345, 62, 62);
  IBldgElement.layout = Place("IBldgElement", 395, 585, 62, 62);
  Label1.layout = Place("Label1", 1637, 504, 146, 48);

  // Start-up shows function 1, the load.
  RGFunction.caption = "Function";
  RGFunction.items = {"Convert Ifc to csv", "Quantity Takeoff from csv"};
  RGFunction.SetItemIndex(1);
  LFunction.caption = kFunctionTexts[1].label;
  BOpenProject.caption = kFunctionTexts[1].button;
  RGoFSep.caption = "CSV Output File fields Separator";
  for (std::string_view name : SeparatorNames()) RGoFSep.items.emplace_back(name);
  RGoFSep.SetItemIndex(static_cast<int>(kDefaultReportSeparator));
  BSpaceQTO.caption = "Space QTO";
  BBldgElementsQTO.caption = "Bldg Elements QTO";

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

std::vector<Control*> MainForm::TabOrder() {
  return {&DriveComboBox1, &DirectoryListBox1, &FileListBox1, &BOpenProject, &SGProject,
          &SGSite,         &SGBuilding,        &Memo1,        &SGBuildingStorey, &SGSpace,
          &RGoFSep,        &BSpaceQTO,         &SGBldgElement, &BBldgElementsQTO, &RGFunction};
}

std::vector<Control*> MainForm::Controls() {
  return {&LFunction, &RGFunction, &DriveComboBox1, &DirectoryListBox1, &FileListBox1, &BOpenProject,
          &RGoFSep,   &BSpaceQTO,  &BBldgElementsQTO, &SGProject,       &SGSite,       &SGBuilding,
          &SGBuildingStorey, &SGSpace, &SGBldgElement, &Memo1,          &IProject,     &ISite,
          &IBuilding, &IBuildingStorey, &ISpaces, &IBldgElement, &Label1};
}

void MainForm::FormActivate() {
  for (StringGrid* grid : {&SGProject, &SGSite, &SGBuilding, &SGBuildingStorey, &SGSpace, &SGBldgElement}) {
    grid->SetRowCount(1);
    grid->enabled = false;
  }
  BSpaceQTO.enabled = false;
  BBldgElementsQTO.enabled = false;
  exedir = RunningExeDir();
  BOpenProject.enabled = FileListBox1.HasCurrentFile();
}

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
    RunLoad(FileListBox1.Folder());
  }
}

void MainForm::BSpaceQTOClick() {
  BSpaceQTO.enabled = false;
  WarnIfEmpty(OutputSpaceQTO(model), kSpaceQTOFileName, log());
}

void MainForm::BBldgElementsQTOClick() {
  BBldgElementsQTO.enabled = false;
  WarnIfEmpty(OutputBldgElementQTO(model), kBldgElementQTOFileName, log());
}

void MainForm::RunConversion(const std::string& folder, const std::string& fileName) {
  RunJob([&](const Log& jobLog, const Progress& progress) {
    ConvertsIfcFileToCsv(conversion, exedir, folder, fileName, jobLog, progress);
  });
}

void MainForm::RunLoad(const std::string& folder) {
  const LoadOptions options = BeginLoad(takeoff, model.oFSep);
  // The previous project goes as the load starts; a failed load leaves none, only its separator
  // for the next load to fall back on.
  model.Clear();
  model.oFSep = SeparatorText(options.separator);
  ProjectModel loaded;
  RunJob([&](const Log& jobLog, const Progress&) { loaded = QuantityTakeOff(folder, exedir, options, jobLog); });
  model = std::move(loaded);
  FinishLoad(model, takeoff);
}

void MainForm::RunJob(const JobWork& work) {
  if (runJob) {
    runJob(work);
    return;
  }
  work(log(), onConversionProgress);
}

void MainForm::Autosizecol(StringGrid& grid, int column) {
  int widest = 0;
  for (int row = 0; row < grid.RowCount(); ++row) widest = std::max(widest, textWidth_(grid, grid.Cell(column, row)));
  grid.SetColWidth(column, widest + 10);
}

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

bool MainForm::OnDriveSelect(const std::string& drive) {
  if (!DriveComboBox1.enabled) return true;
  return Dispatch([&] { DriveComboBox1.SelectDrive(drive); });
}

bool MainForm::OnFolderOpen(const std::string& folder) {
  if (!DirectoryListBox1.enabled) return true;
  return Dispatch([&] { DirectoryListBox1.OpenFolder(folder); });
}

bool MainForm::OnGridSelectCell(StringGrid& grid, int col, int row) {
  if (!grid.enabled) return true;
  return Dispatch([&] { grid.SelectCell(col, row); });
}

}  // namespace qto::ui
