/*
 * Shows a report table as a scrolling grid with a footer of sums and, when asked for, a filter
 * line above it. Typing in the filter changes the table and then calls Sync, which pulls the
 * change into the model, refreshes the totals and sizes the columns for a new list. A click on a
 * title sorts through the model without taking that path. The footer is a second table kept in
 * step by signals: its column widths and horizontal position follow the grid's.
 */
#include "app/qt/report_table_view.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qto::app {

namespace {

// How many rows the column widths are measured on, and the widest a column is made.
constexpr size_t kSizingSample = 200;
// In pixels. It limits only the automatic sizing; the user can still drag a column wider.
constexpr int kMaxColumnWidth = 300;
constexpr int kCellPadding = 12;

}  // namespace

ReportGridView::ReportGridView(QWidget* parent) : QTableView(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  // Tab moves the focus on to the next widget instead of walking through the cells.
  setTabKeyNavigation(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed rows of one text line plus 6 pixels spare the view from measuring row contents; the
  // footer takes over the same height.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(true);
  // Section -1 means no arrow on any title until a sort column is chosen.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  horizontalHeader()->setHighlightSections(false);
}

// Builds the text from the smallest rectangle around the selection, so columns stay aligned when
// the selection has gaps. With A at row 2, column 1 and B at row 3, column 3, the first line is A
// and two tabs, the second two tabs and B. Each line ends with a newline. A model must be set
// before the call.
QString ReportGridView::SelectedText() const {
  const QModelIndexList indexes = selectionModel()->selectedIndexes();
  if (indexes.isEmpty()) return {};
  int top = indexes.front().row(), bottom = top, left = indexes.front().column(), right = left;
  std::map<std::pair<int, int>, QString> cells;
  for (const QModelIndex& index : indexes) {
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
    cells[{index.row(), index.column()}] = index.data().toString();
  }
  QString text;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) text += QLatin1Char('\t');
      const auto cell = cells.find({row, col});
      if (cell != cells.end()) text += cell->second;
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void ReportGridView::CopySelection() const {
  const QString text = SelectedText();
  // An empty selection leaves the clipboard as it was.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void ReportGridView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

ReportTableView::ReportTableView(const StringGrid& grid, ReportTable& table, bool withFilter,
                                 std::function<void(int row)> currentRow, QWidget* parent)
    : QWidget(parent), grid_(grid), table_(table), model_(table), totalsModel_(table), currentRow_(std::move(currentRow)) {
  const QString name = QString::fromStdString(grid.layout.name);
  setObjectName(name + "Panel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  if (withFilter) {
    filter_ = new QLineEdit(this);
    filter_->setObjectName(name + "Filter");
    filter_->setPlaceholderText(QStringLiteral("Filter: text in any column"));
    filter_->setClearButtonEnabled(true);
    layout->addWidget(filter_);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
      table_.SetFilter(text.toStdString());
      Sync();
    });
  }
  view_ = new ReportGridView(this);
  view_->setObjectName(name);
  // setModel gives the view its selection model, so this has to come before the connection to
  // currentRowChanged below.
  view_->setModel(&model_);
  layout->addWidget(view_, 1);

  totals_ = new QTableView(this);
  totals_->setObjectName(name + "Totals");
  totals_->setModel(&totalsModel_);
  totals_->horizontalHeader()->hide();
  totals_->verticalHeader()->hide();
  totals_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
  totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  totals_->setSelectionMode(QAbstractItemView::NoSelection);
  totals_->setFocusPolicy(Qt::NoFocus);
  // Both tables scroll by pixel, so a scroll bar value means the same offset in each and can be
  // passed on unchanged.
  totals_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Room for exactly one row and the frame above and below it.
  totals_->setFixedHeight(view_->verticalHeader()->defaultSectionSize() + 2 * totals_->frameWidth());
  QFont bold = totals_->font();
  bold.setBold(true);
  totals_->setFont(bold);
  layout->addWidget(totals_);

  // The footer's columns follow the table's widths and horizontal scrolling.
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int size) { totals_->setColumnWidth(section, size); });
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, totals_->horizontalScrollBar(), &QScrollBar::setValue);
  // A click on a title sorts by it; a second click on the same title reverses the order.
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // With no sort column set, the comparison is false. Repeated clicks on one title give
    // ascending, descending, ascending; another title starts at ascending again.
    const bool again = table_.sortColumn() == std::optional<size_t>(static_cast<size_t>(section));
    const Qt::SortOrder order = again && table_.ascending() ? Qt::DescendingOrder : Qt::AscendingOrder;
    view_->horizontalHeader()->setSortIndicator(section, order);
    // The same rows in another order: the totals stay.
    model_.sort(section, order);
  });
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // Reports -1 when there is no current row.
            if (currentRow_) currentRow_(current.isValid() ? current.row() : -1);
          });
  Sync();
}

void ReportTableView::Sync() {
  setEnabled(grid_.enabled || table_.RowCount() > 0);
  // Totals come before SizeColumns below, which also measures their text.
  if (model_.Refresh()) {
    SyncTotals();
    if (!table_.sortColumn()) view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A model reset clears the current row without sending currentRowChanged, so the listener is
    // told here.
    if (currentRow_) currentRow_(-1);
  }
  // Widths are recomputed only when the list revision has moved; otherwise those the user dragged
  // are kept.
  if (sizedList_ != table_.listRevision()) {
    sizedList_ = table_.listRevision();
    SizeColumns();
  }
}

void ReportTableView::SyncTotals() {
  totalsModel_.Refresh();
  // The footer's own reset can lose its widths and scroll position, so both are copied from the
  // grid again.
  for (int col = 0; col < model_.columnCount(); ++col) totals_->setColumnWidth(col, view_->columnWidth(col));
  totals_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value());
}

// Makes each column as wide as its title or its widest sampled value, up to the limit. A title of
// 80 pixels asks for 80 + 24 = 104 and a value of 95 for 95 + 12 = 107, so the column gets 107.
// Values outside the sample can be wider and are then cut off on screen.
void ReportTableView::SizeColumns() {
  const size_t cols = table_.ColumnCount();
  if (cols == 0) return;
  const QFontMetrics cellMetrics = view_->fontMetrics();
  const QFontMetrics titleMetrics = view_->horizontalHeader()->fontMetrics();
  std::vector<int> widths(cols, 0);
  for (size_t col = 0; col < cols; ++col)
    widths[col] = titleMetrics.horizontalAdvance(QString::fromStdString(table_.ColumnTitle(col))) + 2 * kCellPadding;
  // Each sampled row is walked once for all its fields.
  for (const size_t row : table_.SampleRows(kSizingSample)) {
    const std::vector<std::string> fields = table_.Line(row);
    // A line may hold fewer fields than there are columns; the rest keep their title width.
    for (size_t col = 0; col < cols && col < fields.size(); ++col) {
      if (fields[col].empty()) continue;
      widths[col] = std::max(widths[col], cellMetrics.horizontalAdvance(QString::fromStdString(fields[col])) + kCellPadding);
    }
  }
  // Each change of width also reaches the footer through sectionResized.
  for (size_t col = 0; col < cols; ++col) view_->setColumnWidth(static_cast<int>(col), std::min(widths[col], kMaxColumnWidth));
  // The totals may be wider than any value.
  const QFontMetrics totalsMetrics = totals_->fontMetrics();
  for (int col = 0; col < totalsModel_.columnCount(); ++col) {
    const int wanted = totalsMetrics.horizontalAdvance(totalsModel_.index(0, col).data().toString()) + kCellPadding;
    // Column 0 is left out, so the row label does not widen it. A sum only widens a column: one
    // needing 320 pixels over a column of 107 brings it to 300, the limit.
    if (col > 0 && wanted > view_->columnWidth(col)) view_->setColumnWidth(col, std::min(wanted, kMaxColumnWidth));
  }
}

}  // namespace qto::app
