/*
 * Puts the neutral form on screen and carries the user's actions to it. An action runs a form
 * handler inside Act or ActJob, then SyncAll copies the form's state back into the widgets and
 * ShowErrors shows the messages gathered meanwhile. Long work is bracketed by BeginJob and EndJob,
 * with job_ telling the other methods what is running. RunBeside does such work on another thread
 * and collects its log lines and progress on the window's thread, while painting goes on and
 * clicks and keys are held back.
 */
#include "app/qt/main_window.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/qt/file_controls.h"
#include "app/qt/grid_view.h"
#include "app/qt/help_dialog.h"
#include "app/qt/icons.h"
#include "app/qt/radio_group_box.h"
#include "app/qt/report_table_view.h"
#include "app/qt/values_pane.h"
#include "text/task_group.h"

namespace qto::app {

namespace {

// Log lines of a load with the shipped configuration (about 195 for our sample and for real
// exports alike, as most lines come from the configured element classes): the progress bar's
// first guess at the load's length; later loads go by the length of the one before.
constexpr int kTypicalLoadLines = 195;
// How often a running job lets the window repaint.
constexpr qint64 kPumpIntervalMs = 40;
// The smallest window, within a 1280 x 720 screen; and the share of the screen a first start takes.
constexpr QSize kMinimumSize{960, 600};
constexpr double kFirstStartShare = 0.9;

// The names under which QSettings keeps the window's place and the folder list; under a changed
// name, what earlier runs stored would no longer be found.
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kRecentKey = QStringLiteral("folders/recent");

// The length goes along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The size is set in pixels, not points, so it doesn't vary with the screen's dots per inch.
QFont FontOf(const Font& font) {
  QFont result(QString::fromStdString(font.family));
  result.setPixelSize(font.pixelSize);
  result.setBold(font.bold);
  return result;
}

// Names the widget after its control and gives it the control's font; the layouts place it.
template <typename W>
W* Named(W* widget, const Control& control) {
  widget->setObjectName(QString::fromStdString(control.layout.name));
  widget->setFont(FontOf(control.layout.font));
  return widget;
}

// What a job running beside the window reports, waiting for the window's thread to take it; each
// change wakes that thread.
struct JobReports {
  explicit JobReports(QAbstractEventDispatcher* wakes) : dispatcher(wakes) {}

  // Runs the change under the lock and wakes the window's thread after releasing it, so that the
  // woken thread doesn't run straight into a held lock.
  template <typename Change>
  void Post(Change change) {
    {
      std::lock_guard lock(mutex);
      change();
    }
    dispatcher->wakeUp();
  }

  QAbstractEventDispatcher* dispatcher;
  std::mutex mutex;
  // Lines pile up until they are taken, so none is lost. The two counts below hold just the newest
  // report, and `progressed` tells whether one came since the last look.
  std::vector<std::string> lines;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool progressed = false;
  bool finished = false;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), expectedLoadSteps_(kTypicalLoadLines) {
  // Where Tahoma is missing, a narrow sans keeps the captions compact; the common default sans is
  // wider.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans Condensed"),
                                                        QStringLiteral("Liberation Sans Narrow"),
                                                        QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  // The form reports errors here; they are shown once the action that raised them has ended.
  form_ = std::make_unique<MainForm>(
      [this](const std::string& message) { pendingErrors_.push_back(message); },
      [this](const StringGrid& grid, std::string_view text) { return TextWidth(grid, text); });
  // The line's text is not needed here: SyncMemo reads new lines from the form's own log.
  form_->onLogLine = [this](std::string_view) { OnLogLine(); };
  form_->onConversionProgress = [this](std::uint64_t done, std::uint64_t total) { OnConversionBytes(done, total); };
  form_->runJob = [this](const MainForm::JobWork& work) { RunBeside(work); };
  form_->askOtherModel = [this](const std::string& folder, const std::string& held, const std::string& converting) {
    return AskOtherModel(folder, held, converting);
  };
  Build();
  BuildMenus();
  // A loaded project whose files another run replaces is marked stale within a few seconds.
  auto* stale = new QTimer(this);
  stale->setObjectName("staleCheck");
  connect(stale, &QTimer::timeout, this, [this] {
    // The timer also fires while a job handles events, hence the first test. The disk is looked at
    // last, when a project is loaded and not yet marked stale, and the window is redrawn only if
    // that check reports a change.
    if (job_ == Job::None && form_->ProjectLoaded() && !form_->projectStale && form_->CheckProjectOnDisk()) SyncAll();
  });
  stale->start(kStaleCheckMilliseconds);
  // The last folder worked in, while it is there.
  const QStringList recent = RecentFolders();
  if (!recent.isEmpty() && QFileInfo(recent.front()).isDir()) form_->OnFolderOpen(recent.front().toStdString());
  // Errors from reopening the last folder belong to nothing the user did, so they are dropped here
  // instead of appearing after the first action.
  pendingErrors_.clear();
  SyncAll();
  PlaceOnScreen();
}

MainWindow::~MainWindow() {
  // The widgets read the form's controls, so they go before the form; Qt would delete them only
  // after the members.
  delete canvas_;
  canvas_ = nullptr;
}

void MainWindow::Build() {
  MainForm& f = *form_;
  setWindowTitle(QString::fromStdString(f.caption));
  setFont(FontOf(f.font));
  setMinimumSize(kMinimumSize);
  setAcceptDrops(true);

  canvas_ = new QWidget(this);
  canvas_->setObjectName("MainForm");
  auto* layout = new QHBoxLayout(canvas_);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* split = new QSplitter(Qt::Horizontal, canvas_);
  split->setObjectName("MainSplitter");
  split->setChildrenCollapsible(false);
  split->addWidget(BuildLeftPanel());
  split->addWidget(BuildRightPanel());
  // Extra width goes to the right panel; the left one keeps its width until the user drags the
  // handle.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({300, 1000});
  layout->addWidget(split);
  setCentralWidget(canvas_);

  statusText_ = new QLabel(this);
  statusText_->setObjectName("StatusText");
  statusBar()->addWidget(statusText_, 1);

  // The keyboard focus order of the form.
  const auto focus = FocusWidgets();
  // Links neighbours in pairs: a, b, c gives (a, b) and (b, c). Both panels must already stand in
  // this window, as Qt orders only widgets of the same window.
  for (size_t i = 1; i < focus.size(); ++i) QWidget::setTabOrder(focus[i - 1].second, focus[i].second);
}

// Creates the widgets of the left column in their order from top to bottom. The callbacks may name
// widgets made further down, such as folders_, because they run on user actions, after everything
// is built.
QWidget* MainWindow::BuildLeftPanel() {
  MainForm& f = *form_;
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  rgFunction_ = Named(new RadioGroupBox(f.RGFunction, [this](int index) {
    Act([this, index] { form_->OnFunctionClick(index); });
  }), f.RGFunction);
  column->addWidget(rgFunction_);
  lFunction_ = Named(new QLabel, f.LFunction);
  lFunction_->setWordWrap(true);
  column->addWidget(lFunction_);

  drives_ = Named(new DriveBox(f.DriveComboBox1, [this](const std::string& drive) {
    Act([this, drive] {
      form_->OnDriveSelect(drive);
      // Forces the sub-folders to be read again even if the open folder is the same as before; the
      // plain Sync in SyncAll would skip that.
      folders_->Sync(true);
    });
  }), f.DriveComboBox1);
  column->addWidget(drives_);

  folders_ = Named(new FolderTree(f.DriveComboBox1, f.DirectoryListBox1, [this](const std::string& folder) {
    OpenFolder(FromUtf8(folder));
  }), f.DirectoryListBox1);
  column->addWidget(folders_, 3);

  files_ = Named(new FileListView(f.FileListBox1, [this](int index, ClickKind kind) {
    Act([this, index, kind] { form_->OnFileClick(index, kind); });
  }), f.FileListBox1);
  column->addWidget(files_, 1);

  bOpenProject_ = Named(new QPushButton, f.BOpenProject);
  // Not wrapped in Act: RunOpenJob marks the click as a job and does its own syncing and error
  // display.
  connect(bOpenProject_, &QPushButton::clicked, this, [this] { RunOpenJob(); });
  column->addWidget(bOpenProject_);

  memo_ = Named(new QPlainTextEdit, f.Memo1);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next widget, so the log doesn't break the keyboard focus order.
  memo_->setTabChangesFocus(true);
  column->addWidget(memo_, 3);

  progress_ = new QProgressBar;
  progress_->setObjectName("progress");
  // Keeps its room while hidden, so that the log does not jump when a job starts.
  QSizePolicy keep = progress_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  progress_->setSizePolicy(keep);
  progress_->hide();
  column->addWidget(progress_);
  return panel;
}

// Besides laying out the widgets, this fills pictures_, grids_ and tables_, keyed by the address
// of the neutral control or paired with it. SyncAll, FocusWidgets and the lookups go by these, so
// a grid left out of them would be neither refreshed nor reached by Tab.
QWidget* MainWindow::BuildRightPanel() {
  MainForm& f = *form_;
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);

  // The options of the next load and reports, and the report buttons.
  auto* options = new QHBoxLayout;
  rgOFSep_ = Named(new RadioGroupBox(f.RGoFSep, [this](int index) {
    Act([this, index] { form_->RGoFSep.SetItemIndex(index); });
  }), f.RGoFSep);
  options->addWidget(rgOFSep_);
  rgUnits_ = Named(new RadioGroupBox(f.RGUnits, [this](int index) {
    // Runs as a load job, as does the quantities choice below, so that log lines written by the
    // handler move the progress bar; outside a job OnLogLine ignores them.
    ActJob(Job::Load, [this, index] { form_->OnUnitsClick(index); });
  }), f.RGUnits);
  options->addWidget(rgUnits_);
  rgQuantities_ = Named(new RadioGroupBox(f.RGQuantities, [this](int index) {
    ActJob(Job::Load, [this, index] { form_->OnQuantitiesClick(index); });
  }), f.RGQuantities);
  options->addWidget(rgQuantities_);

  auto* reports = new QVBoxLayout;
  cbByteOrderMark_ = Named(new QCheckBox, f.CBByteOrderMark);
  cbByteOrderMark_->setToolTip(QStringLiteral("Begin each CSV report with a UTF-8 byte-order mark, so that Excel on "
                                              "Windows shows accented letters right when the file is double-clicked"));
  connect(cbByteOrderMark_, &QCheckBox::toggled, this, [this](bool on) { Act([this, on] { form_->OnByteOrderMarkClick(on); }); });
  reports->addWidget(cbByteOrderMark_);
  bSpaceQTO_ = Named(new QPushButton, f.BSpaceQTO);
  connect(bSpaceQTO_, &QPushButton::clicked, this, [this] { Act([this] { form_->OnSpaceQTOClick(); }); });
  reports->addWidget(bSpaceQTO_);
  bBldgElementsQTO_ = Named(new QPushButton, f.BBldgElementsQTO);
  connect(bBldgElementsQTO_, &QPushButton::clicked, this, [this] { Act([this] { form_->OnBldgElementsQTOClick(); }); });
  reports->addWidget(bBldgElementsQTO_);
  bWorkbook_ = Named(new QPushButton, f.BWorkbook);
  connect(bWorkbook_, &QPushButton::clicked, this, [this] { Act([this] { form_->OnWorkbookClick(); }); });
  reports->addWidget(bWorkbook_);
  reports->addStretch(1);
  options->addLayout(reports);
  options->addStretch(1);
  label1_ = Named(new QLabel, f.Label1);
  label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  options->addWidget(label1_);
  column->addLayout(options);

  const auto picture = [this](const Picture& p) {
    auto* label = Named(new QLabel, p);
    label->setPixmap(IconPixmap(p.icon, p.layout.width, p.layout.height));
    label->setFixedSize(p.layout.width, p.layout.height);
    label->setAlignment(Qt::AlignTop);
    pictures_.emplace_back(&p, label);
    return label;
  };
  const auto grid = [this](StringGrid& g) {
    auto* view = new GridView(g, [this, &g](int col, int row) { Act([this, &g, col, row] { form_->OnGridSelectCell(g, col, row); }); });
    // Tab leaves the grid instead of going from cell to cell, which keeps the form's focus order.
    view->setTabKeyNavigation(false);
    grids_[&g] = view;
    return view;
  };
  // A grid with its picture on the left.
  const auto pictured = [&](const Picture& p, QWidget* widget) {
    auto* box = new QHBoxLayout;
    box->setSpacing(4);
    box->addWidget(picture(p), 0, Qt::AlignTop);
    box->addWidget(widget, 1);
    return box;
  };

  // The project, site, building and storey grids side by side.
  auto* levels = new QHBoxLayout;
  // The stretches 1, 1, 1 and 2 give the storey grid about two fifths of the width.
  levels->addLayout(pictured(f.IProject, grid(f.SGProject)), 1);
  levels->addLayout(pictured(f.ISite, grid(f.SGSite)), 1);
  levels->addLayout(pictured(f.IBuilding, grid(f.SGBuilding)), 1);
  levels->addLayout(pictured(f.IBuildingStorey, grid(f.SGBuildingStorey)), 2);
  auto* levelBox = new QWidget;
  levelBox->setLayout(levels);
  levelBox->setFixedHeight(120);
  column->addWidget(levelBox);

  // The space and element lists over each other, the values of the selected object beside them.
  values_ = new ValuesPane;
  // The row callback goes straight to the values pane without Act, so picking a row there doesn't
  // sync the whole window.
  const auto list = [&](StringGrid& g, ReportTable& t, const Picture& p, bool withFilter) {
    auto* view = new ReportTableView(g, t, withFilter, [this, &t](int row) { values_->Show(t, row); });
    // Registered in tables_ and not in grids_, so ViewOf gives null for these grids and TextWidth
    // measures them with their layout font.
    tables_[&g] = view;
    auto* box = new QWidget;
    box->setLayout(pictured(p, view));
    box->layout()->setContentsMargins(0, 0, 0, 0);
    return box;
  };
  auto* lists = new QSplitter(Qt::Vertical);
  lists->setObjectName("ListSplitter");
  lists->setChildrenCollapsible(false);
  lists->addWidget(list(f.SGSpace, f.spaceTable, f.ISpaces, false));
  lists->addWidget(list(f.SGBldgElement, f.elementTable, f.IBldgElement, true));
  lists->setStretchFactor(0, 2);
  lists->setStretchFactor(1, 3);
  auto* body = new QSplitter(Qt::Horizontal);
  body->setObjectName("ValuesSplitter");
  body->setChildrenCollapsible(false);
  body->addWidget(lists);
  body->addWidget(values_);
  body->setStretchFactor(0, 4);
  body->setStretchFactor(1, 1);
  column->addWidget(body, 1);
  return panel;
}

void MainWindow::BuildMenus() {
  // Adds one menu entry. The object name is what Action looks entries up by, and an empty key
  // sequence leaves the entry without a shortcut.
  const auto action = [this](QMenu* menu, const QString& text, const char* name, auto slot,
                             QKeySequence keys = QKeySequence()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  action(file, QStringLiteral("Open folder..."), "actionOpenFolder", [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Open folder"),
                                                             FromUtf8(form_->FileListBox1.Folder()));
    // The dialog returns an empty string when the user cancels.
    if (!folder.isEmpty()) OpenFolder(folder);
  }, QKeySequence::Open);
  action(file, QStringLiteral("Convert IFC file..."), "actionConvertFile", [this] {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Convert IFC file"),
                                                      FromUtf8(form_->FileListBox1.Folder()),
                                                      QStringLiteral("IFC files (*.ifc *.ifczip *.IFC *.IFCZIP)"));
    if (!path.isEmpty()) ConvertAndOpen(path);
  });
  actionConvertAndOpen_ = action(file, QStringLiteral("Convert and open"), "actionConvertAndOpen", [this] {
    const std::string picked = form_->FileListBox1.CurrentFile();
    // The name is appended directly, so the folder must end in a separator: "/work/" and
    // "house.ifc" give "/work/house.ifc".
    if (!picked.empty()) ConvertAndOpen(FromUtf8(form_->FileListBox1.Folder() + picked));
  });
  recentMenu_ = file->addMenu(QStringLiteral("Recent folders"));
  recentMenu_->setObjectName("menuRecentFolders");
  file->addSeparator();
  action(file, QStringLiteral("Quit"), "actionQuit", [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
  // Report entries click the matching button, so menu and button share one path. A click on a
  // disabled button does nothing.
  actionSpaceQTO_ = action(reports, FromUtf8(form_->BSpaceQTO.caption), "actionSpaceQTO", [this] { bSpaceQTO_->click(); });
  actionBldgElementsQTO_ = action(reports, FromUtf8(form_->BBldgElementsQTO.caption), "actionBldgElementsQTO",
                                  [this] { bBldgElementsQTO_->click(); });
  actionWorkbook_ = action(reports, FromUtf8(form_->BWorkbook.caption), "actionWorkbook", [this] { bWorkbook_->click(); });
  reports->addSeparator();
  actionShowReport_ = action(reports, QStringLiteral("Show the last report's folder"), "actionShowReport", [this] {
    // Drops the file name: "/work/out/spaces.csv" opens "/work/out". SyncAll keeps the entry
    // disabled while there is no last report.
    const QString folder = QFileInfo(FromUtf8(form_->lastReport)).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  });
  auto* show = new QToolButton(this);
  show->setObjectName("ShowReportButton");
  // The button takes its text and its enabled state from the action, so SyncAll sets just the
  // action.
  show->setDefaultAction(actionShowReport_);
  statusBar()->addPermanentWidget(show);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  action(help, QStringLiteral("Quantity Takeoff help"), "actionHelp", [this] { ShowHelp(); }, QKeySequence::HelpContents);
  action(help, QStringLiteral("About"), "actionAbout", [this] {
    QMessageBox::about(this, QStringLiteral("About Quantity Takeoff"), FromUtf8(form_->Label1.caption));
  });
  SyncRecentMenu();
}

// The dialog is made on first use and afterwards found by the object name that its constructor
// sets. Closing merely hides it, so it comes back with its size and reading position.
void MainWindow::ShowHelp() {
  auto* dialog = findChild<HelpDialog*>(QStringLiteral("HelpDialog"));
  if (!dialog) {
    dialog = new HelpDialog(this);
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720);
    // At most three quarters of the screen: with 1280 x 720 available this gives 960 x 540, with
    // 1920 x 1080 it gives 1100 x 760.
    dialog->resize(std::min(1100, area.width() * 3 / 4), std::min(760, area.height() * 3 / 4));
  }
  dialog->show();
  dialog->raise();
}

// Null if no action has that name.
QAction* MainWindow::Action(const QString& name) const { return findChild<QAction*>(name); }

// Maps each neutral control to its widgets, then walks the form's tab order. A control can stand
// for several widgets, which then follow each other under the same name, like the buttons of a
// radio group; one without an entry in the map adds nothing.
std::vector<std::pair<std::string, QWidget*>> MainWindow::FocusWidgets() const {
  std::map<const Control*, std::vector<QWidget*>> widgets;
  MainForm& f = *form_;
  widgets[&f.DriveComboBox1] = {drives_};
  widgets[&f.DirectoryListBox1] = {folders_};
  widgets[&f.FileListBox1] = {files_};
  widgets[&f.BOpenProject] = {bOpenProject_};
  widgets[&f.Memo1] = {memo_};
  widgets[&f.BSpaceQTO] = {bSpaceQTO_};
  widgets[&f.BBldgElementsQTO] = {bBldgElementsQTO_};
  widgets[&f.BWorkbook] = {bWorkbook_};
  widgets[&f.CBByteOrderMark] = {cbByteOrderMark_};
  for (auto [control, box] : {std::pair{&f.RGoFSep, rgOFSep_}, std::pair{&f.RGFunction, rgFunction_},
                              std::pair{&f.RGUnits, rgUnits_}, std::pair{&f.RGQuantities, rgQuantities_}})
    widgets[control] = {box->Buttons().begin(), box->Buttons().end()};
  for (const auto& [grid, view] : grids_) widgets[grid] = {view};
  for (const auto& [grid, table] : tables_) {
    // The filter field comes before its table, so Tab reaches it first.
    if (table->Filter()) widgets[grid].push_back(table->Filter());
    widgets[grid].push_back(&table->View());
  }
  std::vector<std::pair<std::string, QWidget*>> order;
  for (Control* control : f.TabOrder()) {
    for (QWidget* widget : widgets[control]) order.emplace_back(control->layout.name, widget);
  }
  return order;
}

// Null for a grid shown as a report table, or one whose view isn't built yet.
GridView* MainWindow::ViewOf(const StringGrid& grid) const {
  const auto it = grids_.find(&grid);
  return it == grids_.end() ? nullptr : it->second;
}

ReportTableView* MainWindow::TableOf(const StringGrid& grid) const {
  const auto it = tables_.find(&grid);
  return it == tables_.end() ? nullptr : it->second;
}

// Measures with the view's real font where there is one. Otherwise it falls back to the control's
// font, so the form can ask for widths before its views exist.
int MainWindow::TextWidth(const StringGrid& grid, std::string_view text) const {
  const GridView* view = ViewOf(grid);
  const QFontMetrics metrics = view ? view->fontMetrics() : QFontMetrics(FontOf(grid.layout.font));
  return metrics.horizontalAdvance(FromUtf8(text));
}

// Copies in one direction, from the form to the widgets, and runs after each action. Nothing here
// may set off a handler, or syncing would start another action.
void MainWindow::SyncAll() {
  MainForm& f = *form_;
  setWindowTitle(FromUtf8(f.caption));
  lFunction_->setText(FromUtf8(f.LFunction.caption));
  lFunction_->setEnabled(f.LFunction.enabled);
  rgFunction_->Sync();
  drives_->Sync();
  folders_->Sync();
  files_->Sync();
  for (auto [button, control] : {std::pair{bOpenProject_, &f.BOpenProject}, std::pair{bSpaceQTO_, &f.BSpaceQTO},
                                 std::pair{bBldgElementsQTO_, &f.BBldgElementsQTO}, std::pair{bWorkbook_, &f.BWorkbook}}) {
    button->setText(FromUtf8(control->caption));
    button->setEnabled(control->enabled);
  }
  rgOFSep_->Sync();
  rgUnits_->Sync();
  rgQuantities_->Sync();
  {
    // setChecked emits toggled when the mark changes, and that would run the click handler through
    // Act, and so SyncAll again. The block ends with these braces.
    const QSignalBlocker quiet(cbByteOrderMark_);
    cbByteOrderMark_->setText(FromUtf8(f.CBByteOrderMark.caption));
    cbByteOrderMark_->setChecked(f.CBByteOrderMark.checked);
    cbByteOrderMark_->setEnabled(f.CBByteOrderMark.enabled);
  }
  for (const auto& [grid, view] : grids_) view->Sync();
  for (const auto& [grid, table] : tables_) table->Sync();
  SyncMemo();
  memo_->setEnabled(f.Memo1.enabled);
  for (const auto& [picture, label] : pictures_) {
    label->setToolTip(FromUtf8(picture->hint));
    label->setEnabled(picture->enabled);
  }
  label1_->setText(FromUtf8(f.Label1.caption));

  // BuildMenus makes all five actions together, so testing one of them is enough.
  if (actionSpaceQTO_) {
    actionSpaceQTO_->setEnabled(f.BSpaceQTO.enabled);
    actionBldgElementsQTO_->setEnabled(f.BBldgElementsQTO.enabled);
    actionWorkbook_->setEnabled(f.BWorkbook.enabled);
    actionShowReport_->setEnabled(!f.lastReport.empty());
    // Item 0 is the conversion, item 1 the load (see RunOpenJob); the entry needs the first and a
    // picked file.
    actionConvertAndOpen_->setEnabled(f.RGFunction.ItemIndex() == 0 && f.FileListBox1.HasCurrentFile());
  }
  if (f.status != shownStatus_) {
    shownStatus_ = f.status;
    statusText_->setText(FromUtf8(f.status));
  }
}

void MainWindow::OpenFolder(const QString& folder) {
  bool opened = false;
  Act([&] {
    opened = form_->OnFolderOpen(folder.toStdString());
    folders_->Sync(true);
  });
  // Only a folder that did open is remembered, and under the form's own spelling, not the one
  // passed in.
  if (opened) RememberFolder(FromUtf8(form_->FileListBox1.Folder()));
}

// Goes by the name alone, in any case: "House.IFC" passes, "house.ifc.txt" doesn't.
bool MainWindow::IsIfcFile(const QString& path) {
  return path.endsWith(QStringLiteral(".ifc"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".ifczip"), Qt::CaseInsensitive);
}

// Two rounds through the form: pick the IFC file for function 0 and run it, then pick the
// converted project file for function 1 and run that. Each step needs the one before, so the first
// that fails ends the sequence.
void MainWindow::ConvertAndOpen(const QString& ifcPath) {
  const QFileInfo info(ifcPath);
  const std::string file = info.absoluteFilePath().toStdString();
  bool picked = false;
  Act([&] {
    // The tree is synced inside the action, once the pick may have moved the form to the file's
    // folder.
    picked = form_->OnPickFile(0, file);
    folders_->Sync(true);
  });
  if (!picked) return;
  const std::string folder = form_->FileListBox1.Folder();
  RememberFolder(FromUtf8(folder));
  if (!RunOpenJob()) return;
  // The conversion may have gone into a folder of its own (another model's stood in this one).
  const std::string converted = form_->lastConversionFolder.empty() ? folder : form_->lastConversionFolder;
  // Both folders must end in a separator: "/work/" gives "/work/IfcProject.csv", and a separate
  // "/work/house/" gives "/work/house/IfcProject.csv".
  Act([&] { picked = form_->OnPickFile(1, converted + "IfcProject.csv"); });
  if (picked) RunOpenJob();
}

// Asks the user before files are replaced and returns the choice to the form. The box runs an
// event loop of its own, so it takes clicks even during a job, when Pump holds them back.
MainForm::OtherModelAnswer MainWindow::AskOtherModel(const std::string& folder, const std::string& held,
                                                    const std::string& converting) {
  using Answer = MainForm::OtherModelAnswer;
  const std::string own = folder + std::string(ModelName(converting)) + "/";
  QMessageBox box(QMessageBox::Question, QStringLiteral("Another model's folder"),
                  FromUtf8(folder + " holds the class files of " + held + ". Converting " + converting +
                           " there would replace them."),
                  QMessageBox::NoButton, this);
  box.setObjectName("otherModelBox");
  QPushButton* ownButton = box.addButton(FromUtf8("Convert into " + own), QMessageBox::AcceptRole);
  ownButton->setObjectName("ownFolderButton");
  QPushButton* replace = box.addButton(FromUtf8("Replace the files of " + held), QMessageBox::DestructiveRole);
  replace->setObjectName("replaceButton");
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(ownButton);
  box.exec();
  // Cancel, Esc and closing the box match neither button and end in the last return, so replacing
  // takes an explicit click.
  if (box.clickedButton() == ownButton) return Answer::OwnFolder;
  if (box.clickedButton() == replace) return Answer::Replace;
  return Answer::Cancel;
}

// Read from the settings on each call; a missing key gives an empty list.
QStringList MainWindow::RecentFolders() const { return QSettings().value(kRecentKey).toStringList(); }

// Puts the folder at the front of the stored list. cleanPath drops a trailing slash, so "/work/"
// and "/work" count as one, and an earlier entry is taken out first: a, b, c becomes c, a, b when
// c is opened again.
void MainWindow::RememberFolder(const QString& folder) {
  QString clean = QDir::cleanPath(folder);
  QStringList recent = RecentFolders();
  recent.removeAll(clean);
  recent.prepend(clean);
  while (recent.size() > kRecentFolders) recent.removeLast();
  QSettings().setValue(kRecentKey, recent);
  SyncRecentMenu();
}

void MainWindow::SyncRecentMenu() {
  if (!recentMenu_) return;
  recentMenu_->clear();
  const QStringList recent = RecentFolders();
  for (const QString& folder : recent) {
    QAction* a = recentMenu_->addAction(folder);
    connect(a, &QAction::triggered, this, [this, folder] { OpenFolder(folder); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// Accepts the drag as soon as one local IFC file is among the items. Otherwise the event stays
// unaccepted and no drop follows.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile() && IsIfcFile(url.toLocalFile())) {
      event->acceptProposedAction();
      return;
    }
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  // A second job must not start inside a running one, so the drop is let go.
  if (job_ != Job::None) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile() && IsIfcFile(url.toLocalFile())) {
      event->acceptProposedAction();
      // Takes the first IFC file and leaves the rest: a picture and two IFC files dropped together
      // convert the first IFC file.
      ConvertAndOpen(url.toLocalFile());
      return;
    }
  }
}

// memoLines_ counts the lines already shown, so each call appends just the new ones: with 3 shown
// and 5 in the log, entries 3 and 4 are added. This relies on the log only growing. Without new
// lines it returns before scrolling, leaving the user's place in the log alone.
void MainWindow::SyncMemo() {
  const auto& lines = form_->Memo1.lines;
  if (memoLines_ >= lines.size()) return;
  for (; memoLines_ < lines.size(); ++memoLines_) memo_->appendPlainText(FromUtf8(lines[memoLines_]));
  // The newest line stays in view.
  memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
}

// The errors come last because a message box waits for the user, and the window behind it should
// already show the new state.
void MainWindow::Act(const std::function<void()>& action) {
  action();
  SyncAll();
  ShowErrors();
}

// Returns what the form's handler reported, which ConvertAndOpen uses to decide whether to go on.
// The function is read before the job starts, so both the kind of job and the test afterwards go
// by the choice made at the click.
bool MainWindow::RunOpenJob() {
  const bool load = form_->RGFunction.ItemIndex() == 1;
  bool done = false;
  ActJob(load ? Job::Load : Job::Conversion, [&] { done = form_->OnOpenClick(); });
  if (done && load && form_->ProjectLoaded()) RememberFolder(QString::fromStdString(form_->model.prjdir));
  return done;
}

// Like Act, but with job state around the action. EndJob comes before the sync and the messages,
// so that a message box opens with the normal cursor and without the progress bar.
void MainWindow::ActJob(Job job, const std::function<void()>& action) {
  BeginJob(job);
  action();
  EndJob();
  SyncAll();
  ShowErrors();
}

void MainWindow::BeginJob(Job job) {
  job_ = job;
  jobSteps_ = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (job == Job::Conversion) {
    // Busy until the reader reports its first bytes; small files finish before it does.
    progress_->setRange(0, 0);
    progress_->setFormat(QStringLiteral("%p%"));
  } else {
    // The bar counts log lines here, against the guess or the length of an earlier load; the text
    // shows the count itself, not a percentage.
    progress_->setRange(0, expectedLoadSteps_);
    progress_->setFormat(QStringLiteral("%v"));
  }
  progress_->setValue(0);
  progress_->show();
  progress_->raise();
  // Without a valid clock the next Pump isn't held back, so the empty bar is painted before the
  // work begins.
  pumpClock_.invalidate();
  Pump();
  // The job's first line shows at once however short the job, then at most every interval.
  pumpClock_.invalidate();
}

void MainWindow::EndJob() {
  // A load that logged 230 lines makes 230 the next bar's length. One that logged nothing leaves
  // the old value.
  if (job_ == Job::Load && jobSteps_ > 0) expectedLoadSteps_ = jobSteps_;
  job_ = Job::None;
  progress_->hide();
  // Qt stacks override cursors, so each BeginJob needs exactly one EndJob, or the wait cursor
  // stays.
  QApplication::restoreOverrideCursor();
}

// Called for each line added to the form's log. Outside a job it does nothing, as the next SyncAll
// shows the line anyway.
void MainWindow::OnLogLine() {
  if (job_ == Job::None) return;
  SyncMemo();
  ++jobSteps_;
  // In a conversion the bar follows bytes, so lines don't move it.
  if (job_ == Job::Load) {
    if (jobSteps_ > progress_->maximum()) progress_->setMaximum(jobSteps_);
    progress_->setValue(jobSteps_);
  }
  Pump();
}

void MainWindow::OnConversionBytes(std::uint64_t done, std::uint64_t total) {
  // A total of zero would divide by zero below; the bar stays busy instead.
  if (job_ != Job::Conversion || total == 0) return;
  // Leaves the busy state at the first report. Byte counts may not fit the bar's int range, so
  // they are scaled to thousandths: 512 of 2048 bytes gives 250, shown as 25%.
  if (progress_->maximum() == 0) progress_->setRange(0, 1000);
  progress_->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
  Pump();
}

// Runs the work on another thread but returns only when it has ended, so to the form it looks like
// a plain call. Lines and progress pass through JobReports, and this thread hands them on to the
// log and the bar.
void MainWindow::RunBeside(const MainForm::JobWork& work) {
  JobReports reports(QAbstractEventDispatcher::instance(thread()));
  // The line is copied into a string, since the view need not stay valid after the call. Post runs
  // the change before it returns, so capturing by reference is enough.
  const Log log = [&](std::string_view line) { reports.Post([&] { reports.lines.emplace_back(line); }); };
  const Progress progress = [&](std::uint64_t done, std::uint64_t total) {
    reports.Post([&] {
      reports.done = done;
      reports.total = total;
      reports.progressed = true;
    });
  };

  TaskGroup job;
  job.Run([&] {
    // Finished however the work ends, so that the loop below ends too.
    struct Finish {
      JobReports& reports;
      // Runs after the work's last report, so whoever sees `finished` finds all the work's own
      // lines already posted.
      ~Finish() {
        reports.Post([this] { reports.finished = true; });
      }
    } finish{reports};
    work(log, progress);
  });
  for (;;) {
    std::vector<std::string> lines;
    bool progressed = false;
    bool finished = false;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    {
      // Takes everything in one go and handles it after unlocking, so the job isn't held up while
      // the window paints.
      std::lock_guard lock(reports.mutex);
      lines.swap(reports.lines);
      progressed = std::exchange(reports.progressed, false);
      done = reports.done;
      total = reports.total;
      finished = reports.finished;
    }
    for (const std::string& line : lines) form_->AppendLog(line);
    if (progressed) OnConversionBytes(done, total);
    // Tested after the lines are handled, because the last batch can bring both lines and the end.
    if (finished) break;
    // Paints, timers and the job's wake-ups; clicks and keys wait until the job has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  // The loop can end while the job's thread is still in its last Post, about to wake the
  // dispatcher. Waiting here keeps `reports` alive until that thread is done with it.
  job.Wait();
}

// Handles events at most once per interval, as painting for each line would slow the job. With
// calls at 0, 15, 38 and 41 ms, those at 0 and 41 go through.
void MainWindow::Pump() {
  if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs) return;
  pumpClock_.start();
  // Paint and timer events only: clicks and keys wait until the job has ended.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::ShowErrors() {
  while (!pendingErrors_.empty()) {
    const QString message = FromUtf8(pendingErrors_.front());
    // Taken off the list before the box opens, because the box runs an event loop: a message added
    // meanwhile is shown next, and none appears twice.
    pendingErrors_.erase(pendingErrors_.begin());
    QMessageBox::critical(this, windowTitle(), message);
  }
}

void MainWindow::PlaceOnScreen() {
  const QScreen* screen = this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kMinimumSize);
  // With nothing stored the byte array is empty and restoreGeometry returns false, which is the
  // first start.
  if (!restoreGeometry(QSettings().value(kGeometryKey).toByteArray())) {
    // An area of 1920 x 1080 gives 1728 x 972. On 1000 x 700 the width would be 900 and is raised
    // to 960, while the height is 630.
    const QSize size(std::max(kMinimumSize.width(), static_cast<int>(area.width() * kFirstStartShare)),
                     std::max(kMinimumSize.height(), static_cast<int>(area.height() * kFirstStartShare)));
    // The minimum is applied last, so it wins on a screen smaller than the minimum.
    resize(size.boundedTo(area.size()).expandedTo(kMinimumSize));
    move(area.center() - rect().center());
  }
  // A place remembered on another screen, or a screen that has since shrunk: back within this one.
  QRect frame = frameGeometry();
  if (!area.contains(frame)) {
    resize(size().boundedTo(area.size()));
    frame = frameGeometry();
    // QRect's right() is left plus width minus 1, hence the + 1: in an area from 0 to 1919, a
    // frame 800 wide may start at 1120 at most. For a frame wider than the area, the inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires; the frame
    // then starts at the left edge.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    move(frame.topLeft());
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (activated_) return;
  // Set before Act, which can open a message box: another show event arriving during that must not
  // activate the form again.
  activated_ = true;
  // Start-up activation only: focus coming back from a message box or another window resets
  // nothing.
  Act([this] { form_->OnActivate(); });
}

// Refuses to close while a job runs, since the job's calls are still under way and use the form
// and the widgets. Otherwise it stores the place that PlaceOnScreen restores at the next start.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (job_ != Job::None) {
    event->ignore();
    return;
  }
  QSettings().setValue(kGeometryKey, saveGeometry());
  QMainWindow::closeEvent(event);
}

}  // namespace qto::app
