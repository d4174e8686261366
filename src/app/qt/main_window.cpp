#include "app/qt/main_window.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/qt/file_controls.h"
#include "app/qt/grid_view.h"
#include "app/qt/icons.h"
#include "app/qt/radio_group_box.h"
#include "text/task_group.h"

namespace qto::app {

namespace {

// Log lines of a load with the shipped configuration (about 195 for our sample and for real
// exports alike, as most lines come from the configured element classes): the progress bar's
// first guess at the load's length; later loads go by the length of the one before.
constexpr int kTypicalLoadLines = 195;
// How often a running job lets the window repaint.
constexpr qint64 kPumpIntervalMs = 40;
// The progress bar sits under the log, outside every control of the layout.
constexpr QRect kProgressRect{8, 970, 369, 22};

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

QFont FontOf(const Font& font) {
  QFont result(QString::fromStdString(font.family));
  result.setPixelSize(font.pixelSize);
  result.setBold(font.bold);
  return result;
}

void Place(QWidget* widget, const Control& control) {
  const ControlLayout& at = control.layout;
  widget->setObjectName(QString::fromStdString(at.name));
  widget->setGeometry(at.left, at.top, at.width, at.height);
  widget->setFont(FontOf(at.font));
}

// What a job running beside the window reports, waiting for the window's thread to take it; each
// change wakes that thread.
struct JobReports {
  explicit JobReports(QAbstractEventDispatcher* wakes) : dispatcher(wakes) {}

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
  std::vector<std::string> lines;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool progressed = false;
  bool finished = false;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), expectedLoadSteps_(kTypicalLoadLines) {
  // Where Tahoma is missing, a narrow sans keeps the captions inside the controls the layout
  // sized for Tahoma; the common default sans is wider.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans Condensed"),
                                                        QStringLiteral("Liberation Sans Narrow"),
                                                        QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  // The form reports errors here; they are shown once the action that raised them has ended.
  form_ = std::make_unique<MainForm>(
      [this](const std::string& message) { pendingErrors_.push_back(message); },
      [this](const StringGrid& grid, std::string_view text) { return TextWidth(grid, text); });
  form_->onLogLine = [this](std::string_view) { OnLogLine(); };
  form_->onConversionProgress = [this](std::uint64_t done, std::uint64_t total) { OnConversionBytes(done, total); };
  form_->runJob = [this](const MainForm::JobWork& work) { RunBeside(work); };
  Build();
  SyncAll();
  FitToWorkArea();
}

MainWindow::~MainWindow() {
  // The widgets read the form's controls, so they go before the form; Qt would delete them only
  // after the members.
  delete scroll_;
}

void MainWindow::Build() {
  MainForm& f = *form_;
  setWindowTitle(QString::fromStdString(f.caption));
  setFont(FontOf(f.font));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  layout->addWidget(scroll_);
  canvas_ = new QWidget;
  canvas_->setObjectName("MainForm");
  canvas_->setFixedSize(f.clientWidth, f.clientHeight);
  scroll_->setWidget(canvas_);

  lFunction_ = new QLabel(canvas_);
  Place(lFunction_, f.LFunction);

  rgFunction_ = new RadioGroupBox(f.RGFunction, [this](int index) { Act([this, index] { form_->OnFunctionClick(index); }); },
                                  canvas_);
  Place(rgFunction_, f.RGFunction);

  drives_ = new DriveBox(f.DriveComboBox1, [this](const std::string& drive) {
    Act([this, drive] {
      form_->OnDriveSelect(drive);
      folders_->Sync(true);
    });
  }, canvas_);
  Place(drives_, f.DriveComboBox1);

  folders_ = new FolderTree(f.DriveComboBox1, f.DirectoryListBox1, [this](const std::string& folder) {
    Act([this, folder] {
      form_->OnFolderOpen(folder);
      folders_->Sync(true);
    });
  }, canvas_);
  Place(folders_, f.DirectoryListBox1);

  files_ = new FileListView(f.FileListBox1, [this](int index, ClickKind kind) {
    Act([this, index, kind] { form_->OnFileClick(index, kind); });
  }, canvas_);
  Place(files_, f.FileListBox1);

  bOpenProject_ = new QPushButton(canvas_);
  Place(bOpenProject_, f.BOpenProject);
  connect(bOpenProject_, &QPushButton::clicked, this, [this] { RunOpenJob(); });

  // The separator has no handler: picking an item only sets the group's index, which the load reads.
  rgOFSep_ = new RadioGroupBox(f.RGoFSep, [this](int index) { Act([this, index] { form_->RGoFSep.SetItemIndex(index); }); },
                               canvas_);
  Place(rgOFSep_, f.RGoFSep);

  bSpaceQTO_ = new QPushButton(canvas_);
  Place(bSpaceQTO_, f.BSpaceQTO);
  connect(bSpaceQTO_, &QPushButton::clicked, this, [this] { Act([this] { form_->OnSpaceQTOClick(); }); });

  bBldgElementsQTO_ = new QPushButton(canvas_);
  Place(bBldgElementsQTO_, f.BBldgElementsQTO);
  connect(bBldgElementsQTO_, &QPushButton::clicked, this, [this] { Act([this] { form_->OnBldgElementsQTOClick(); }); });

  for (StringGrid* grid : {&f.SGProject, &f.SGSite, &f.SGBuilding, &f.SGBuildingStorey, &f.SGSpace, &f.SGBldgElement}) {
    auto* view = new GridView(*grid, [this, grid](int col, int row) {
      Act([this, grid, col, row] { form_->OnGridSelectCell(*grid, col, row); });
    }, canvas_);
    Place(view, *grid);
    view->setTabKeyNavigation(false);
    grids_[grid] = view;
  }

  memo_ = new QPlainTextEdit(canvas_);
  Place(memo_, f.Memo1);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setTabChangesFocus(true);

  for (const Picture* picture : {&f.IProject, &f.ISite, &f.IBuilding, &f.IBuildingStorey, &f.ISpaces, &f.IBldgElement}) {
    auto* label = new QLabel(canvas_);
    Place(label, *picture);
    label->setPixmap(IconPixmap(picture->icon, picture->layout.width, picture->layout.height));
    pictures_.emplace_back(picture, label);
  }

  label1_ = new QLabel(canvas_);
  Place(label1_, f.Label1);
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  progress_ = new QProgressBar(canvas_);
  progress_->setObjectName("progress");
  progress_->setGeometry(kProgressRect);
  progress_->hide();

  // The keyboard focus order of the layout.
  const auto focus = FocusWidgets();
  for (size_t i = 1; i < focus.size(); ++i) QWidget::setTabOrder(focus[i - 1].second, focus[i].second);
}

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
  widgets[&f.RGoFSep] = {rgOFSep_->Buttons().begin(), rgOFSep_->Buttons().end()};
  widgets[&f.RGFunction] = {rgFunction_->Buttons().begin(), rgFunction_->Buttons().end()};
  for (const auto& [grid, view] : grids_) widgets[grid] = {view};
  std::vector<std::pair<std::string, QWidget*>> order;
  for (Control* control : f.TabOrder()) {
    for (QWidget* widget : widgets[control]) order.emplace_back(control->layout.name, widget);
  }
  return order;
}

GridView* MainWindow::ViewOf(const StringGrid& grid) const {
  const auto it = grids_.find(&grid);
  return it == grids_.end() ? nullptr : it->second;
}

int MainWindow::TextWidth(const StringGrid& grid, std::string_view text) const {
  const GridView* view = ViewOf(grid);
  const QFontMetrics metrics = view ? view->fontMetrics() : QFontMetrics(FontOf(grid.layout.font));
  return metrics.horizontalAdvance(FromUtf8(text));
}

void MainWindow::SyncAll() {
  MainForm& f = *form_;
  lFunction_->setText(FromUtf8(f.LFunction.caption));
  lFunction_->setEnabled(f.LFunction.enabled);
  rgFunction_->Sync();
  drives_->Sync();
  folders_->Sync();
  files_->Sync();
  for (auto [button, control] : {std::pair{bOpenProject_, &f.BOpenProject}, std::pair{bSpaceQTO_, &f.BSpaceQTO},
                                 std::pair{bBldgElementsQTO_, &f.BBldgElementsQTO}}) {
    button->setText(FromUtf8(control->caption));
    button->setEnabled(control->enabled);
  }
  rgOFSep_->Sync();
  for (const auto& [grid, view] : grids_) view->Sync();
  SyncMemo();
  memo_->setEnabled(f.Memo1.enabled);
  for (const auto& [picture, label] : pictures_) {
    label->setToolTip(FromUtf8(picture->hint));
    label->setEnabled(picture->enabled);
  }
  label1_->setText(FromUtf8(f.Label1.caption));
}

void MainWindow::SyncMemo() {
  const auto& lines = form_->Memo1.lines;
  if (memoLines_ >= lines.size()) return;
  for (; memoLines_ < lines.size(); ++memoLines_) memo_->appendPlainText(FromUtf8(lines[memoLines_]));
  // The newest line stays in view.
  memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
}

void MainWindow::Act(const std::function<void()>& action) {
  action();
  SyncAll();
  ShowErrors();
}

void MainWindow::RunOpenJob() {
  BeginJob(form_->RGFunction.ItemIndex() == 0 ? Job::Conversion : Job::Load);
  form_->OnOpenClick();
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
    progress_->setRange(0, expectedLoadSteps_);
    progress_->setFormat(QStringLiteral("%v"));
  }
  progress_->setValue(0);
  progress_->show();
  progress_->raise();
  pumpClock_.invalidate();
  Pump();
  // The job's first line shows at once however short the job, then at most every interval.
  pumpClock_.invalidate();
}

void MainWindow::EndJob() {
  if (job_ == Job::Load && jobSteps_ > 0) expectedLoadSteps_ = jobSteps_;
  job_ = Job::None;
  progress_->hide();
  QApplication::restoreOverrideCursor();
}

void MainWindow::OnLogLine() {
  if (job_ == Job::None) return;
  SyncMemo();
  ++jobSteps_;
  if (job_ == Job::Load) {
    if (jobSteps_ > progress_->maximum()) progress_->setMaximum(jobSteps_);
    progress_->setValue(jobSteps_);
  }
  Pump();
}

void MainWindow::OnConversionBytes(std::uint64_t done, std::uint64_t total) {
  if (job_ != Job::Conversion || total == 0) return;
  if (progress_->maximum() == 0) progress_->setRange(0, 1000);
  progress_->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
  Pump();
}

void MainWindow::RunBeside(const MainForm::JobWork& work) {
  JobReports reports(QAbstractEventDispatcher::instance(thread()));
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
      std::lock_guard lock(reports.mutex);
      lines.swap(reports.lines);
      progressed = std::exchange(reports.progressed, false);
      done = reports.done;
      total = reports.total;
      finished = reports.finished;
    }
    for (const std::string& line : lines) form_->AppendLog(line);
    if (progressed) OnConversionBytes(done, total);
    if (finished) break;
    // Paints, timers and the job's wake-ups; clicks and keys wait until the job has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  job.Wait();
}

void MainWindow::Pump() {
  if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs) return;
  pumpClock_.start();
  // Paint and timer events only: clicks and keys wait until the job has ended.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::ShowErrors() {
  while (!pendingErrors_.empty()) {
    const QString message = FromUtf8(pendingErrors_.front());
    pendingErrors_.erase(pendingErrors_.begin());
    QMessageBox::critical(this, windowTitle(), message);
  }
}

void MainWindow::FitToWorkArea() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame is known once the window is shown; until then the client area takes the whole work
  // area and the first show corrects it.
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  setFixedSize(area.size().shrunkBy(frame));
  move(area.topLeft());
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  FitToWorkArea();
  // Start-up activation only: focus coming back from a message box or another window resets
  // nothing.
  Act([this] { form_->OnActivate(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (job_ != Job::None) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace qto::app
