// Both reports write the fields of the walks of report_lines.h (which the workbook writes into
// cells): a line is made field by field, each quoted only when it holds the separator or a quote
// and neutralised when it looks like a formula (csv_field.h), so a report stays linear in the
// number of objects and reads the same as before wherever no value needs either.
#include "report/takeoff_reports.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

#include "model/placement.h"
#include "report/report_lines.h"
#include "text/files.h"
#include "text/task_group.h"

namespace qto::report {

// Every separator of the table is one character.
CsvFieldStyle FieldStyleOf(const ReportOptions& options) {
  return {SeparatorText(options.oFSep).front(), options.rawText};
}

namespace {

// Below this many elements one thread makes the report's lines; they are made and written in
// chunks of this many.
constexpr size_t kRowsForTwoThreads = 4096;
constexpr size_t kChunkLines = 2048;
constexpr size_t kLinesToJudge = 64;

// The storey fields of a line: separator + field for each shown cell of the storey's row, made
// once per storey row when the report starts; an object on no storey gets as many empty fields.
class StoreyFields {
 public:
  StoreyFields(const ProjectModel& model, const ReportLines& lines, const CsvFieldStyle& style)
      : none_(Join(lines.StoreyCells(Placement::kNone), style)) {
    for (size_t r = 0; r < model.BuildingStoreyData.size(); ++r)
      rows_.push_back(Join(lines.StoreyCells(static_cast<uint32_t>(r)), style));
  }

  // The fields of the storey row, or the empty ones for kNone.
  const std::string& Of(uint32_t storeyRow) const { return storeyRow < rows_.size() ? rows_[storeyRow] : none_; }

 private:
  static std::string Join(const std::vector<std::string>& cells, const CsvFieldStyle& style) {
    std::string fields;
    for (const std::string& cell : cells) {
      fields += style.separator;
      AppendField(fields, cell, style);
    }
    return fields;
  }

  std::vector<std::string> rows_;
  std::string none_;
};

void AppendQuantityFields(const TifcRow& row, size_t count, const CsvFieldStyle& style, std::string& line) {
  const char sep = style.separator;
  // Most of a row's many values are empty or short: the fields are measured first, then copied
  // cell by cell into room with some slack at the end, which is dropped.
  const size_t cells = std::min(count, row.values.size() > 0 ? row.values.size() - 1 : 0);
  size_t size = count;
  for (size_t j = 0; j < cells; ++j) size += row.values[QuantityValueIndex(j)].value.size();
  const size_t start = line.size();
  line.resize(start + size + CellText::kCopySlack);
  char* out = line.data() + start;
  bool rewrite = false;
  for (size_t j = 0; j < count; ++j) {
    *out++ = sep;
    if (j >= cells) continue;
    char* const from = out;
    out = row.values[QuantityValueIndex(j)].value.CopyTo(out);
    rewrite = rewrite || NeedsRewrite(std::string_view(from, static_cast<size_t>(out - from)), style);
  }
  line.resize(start + size);
  if (!rewrite) return;
  // Rare: a value to quote or to neutralise (a property set's text). The fields are made again,
  // one by one.
  line.resize(start);
  for (size_t j = 0; j < count; ++j) {
    line += sep;
    if (j < cells) AppendField(line, row.values[QuantityValueIndex(j)].value.view(), style);
  }
}

// The sink of the walks (report_lines.h) that makes the report's text: the fields joined by the
// separator, each line ended by CR LF; it counts the lines, and those without a quantity.
class CsvLines {
 public:
  // `expected` lines are to come: once the first few are made, the text makes room for all of them.
  CsvLines(const ReportLines& lines, const StoreyFields& storeys, const CsvFieldStyle& style, std::string& text,
           size_t expected)
      : lines_(lines), storeys_(storeys), style_(style), text_(text), expected_(expected) {}

  void Field(std::string_view value) {
    if (!first_) text_ += style_.separator;
    first_ = false;
    AppendField(text_, value, style_);
  }
  void Quantities(const TifcRow& row, size_t count) { AppendQuantityFields(row, count, style_, text_); }
  void Storey(uint32_t storeyRow) { text_ += storeys_.Of(storeyRow); }
  void EndLine(size_t i) {
    text_ += "\r\n";
    first_ = true;
    if (!lines_.HasQuantity(i)) ++withoutQuantity_;
    // Room for the rest, judged from the first lines: a text grown by doubling copies itself over
    // and over into fresh memory.
    if (++made_ == kLinesToJudge) text_.reserve(text_.size() / kLinesToJudge * expected_ * 9 / 8);
  }

  size_t made() const { return made_; }
  size_t withoutQuantity() const { return withoutQuantity_; }

 private:
  const ReportLines& lines_;
  const StoreyFields& storeys_;
  const CsvFieldStyle style_;
  std::string& text_;
  const size_t expected_;
  bool first_ = true;
  size_t made_ = 0;
  size_t withoutQuantity_ = 0;
};

// The header line: the columns' names as fields.
std::string HeaderLine(const ReportLines& lines, const CsvFieldStyle& style) {
  std::string line;
  for (size_t c = 0; c < lines.columns().size(); ++c) {
    if (c > 0) line += style.separator;
    AppendField(line, lines.columns()[c].name, style);
  }
  return line;
}

// The opening both reports share: the file, the report's lines, the byte-order mark when asked
// for, the header line, and the storey fields that every line ends with.
template <typename Lines>
struct OpenedReport {
  OpenedReport(const std::string& path, const ProjectModel& model, const ReportOptions& options)
      : file(path), lines(model, options), style(FieldStyleOf(options)), storeyFields(model, lines, style) {
    if (options.byteOrderMark) file.Write(kByteOrderMark);
    file.WriteLine(HeaderLine(lines, style));
  }

  SafeFileWriter file;
  const Lines lines;
  const CsvFieldStyle style;
  const StoreyFields storeyFields;
};

}  // namespace

void WarnIfEmpty(const ReportSummary& summary, std::string_view fileName, const Log& log) {
  if (summary.rows == 0) log("   > Warning : " + std::string(fileName) + " has no rows");
}

std::string SpaceQTOPath(const ProjectModel& model) { return model.prjdir + kSpaceQTOFileName; }
std::string BldgElementQTOPath(const ProjectModel& model) { return model.prjdir + kBldgElementQTOFileName; }

ReportSummary OutputSpaceQTO(const ProjectModel& model, const ReportOptions& options) {
  OpenedReport<SpaceQTOLines> report(SpaceQTOPath(model), model, options);
  SafeFileWriter& file = report.file;
  const SpaceQTOLines& lines = report.lines;
  ReportSummary summary;
  std::string text;
  for (size_t from = 0; from < lines.size(); from += kChunkLines) {
    const size_t to = std::min(lines.size(), from + kChunkLines);
    text.clear();
    CsvLines sink(lines, report.storeyFields, report.style, text, to - from);
    lines.Walk(from, to, sink);
    file.Write(text);
    summary.rows += sink.made();
    summary.rowsWithoutQuantity += sink.withoutQuantity();
  }
  file.Commit();
  return summary;
}

ReportSummary OutputBldgElementQTO(const ProjectModel& model, const ReportOptions& options) {
  // Lookups only read from here on, on two threads: the placement is worked out first.
  OpenedReport<BldgElementQTOLines> report(BldgElementQTOPath(model), model, options);
  SafeFileWriter& file = report.file;
  const BldgElementQTOLines& lines = report.lines;
  std::atomic<size_t> withoutQuantity{0};
  const auto appendLines = [&](size_t from, size_t to, std::string& text) {
    CsvLines sink(lines, report.storeyFields, report.style, text, to - from);
    lines.Walk(from, to, sink);
    withoutQuantity += sink.withoutQuantity();
  };
  // The lines are made in chunks, each taken by whichever of two threads is free and written as
  // soon as the chunks before it are: writing a chunk into the file overlaps making the next one.
  const size_t rows = lines.size();
  const size_t chunks = (rows + kChunkLines - 1) / kChunkLines;
  std::mutex mutex;
  std::condition_variable turn;
  size_t nextChunk = 0;
  size_t written = 0;  // chunks in the file
  std::exception_ptr error;
  const auto makeAndWrite = [&] {
    std::string text;
    for (;;) {
      size_t chunk;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (error || nextChunk == chunks) return;
        chunk = nextChunk++;
      }
      bool stopped = false;
      // A chunk's error stops both writers; the first one is the report's.
      const std::exception_ptr failed = ErrorOf([&] {
        text.clear();
        appendLines(chunk * kChunkLines, std::min(rows, (chunk + 1) * kChunkLines), text);
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [&] { return written == chunk || error; });
        if (error) {
          stopped = true;
          return;
        }
        // Its turn: no other chunk is written until this one is counted.
        lock.unlock();
        file.Write(text);
        lock.lock();
        ++written;
      });
      if (stopped) return;
      if (failed) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = failed;
      }
      turn.notify_all();
    }
  };
  {
    TaskGroup helper;
    if (rows >= kRowsForTwoThreads) helper.Run(makeAndWrite);
    makeAndWrite();
  }
  if (error) std::rethrow_exception(error);
  file.Commit();
  ReportSummary summary;
  summary.rows = rows;
  summary.rowsWithoutQuantity = withoutQuantity;
  return summary;
}

}  // namespace qto::report
