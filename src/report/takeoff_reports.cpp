// Both reports are walks over a data table and its quantity table, by row index. The storey of
// each object, and the aggregate it is part of, come from the model's placement; a line is made
// field by field, each quoted only when it holds the separator or a quote, so a report stays
// linear in the number of objects and reads the same as before wherever no value needs quoting.
#include "report/takeoff_reports.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/placement.h"
#include "text/error.h"
#include "text/files.h"
#include "text/task_group.h"

namespace qto::report {

namespace {

// Below this many elements one thread makes the report's lines; they are made and written in
// chunks of this many.
constexpr size_t kRowsForTwoThreads = 4096;
constexpr size_t kChunkLines = 2048;
constexpr size_t kLinesToJudge = 64;

std::string_view ValueAt(const TifcRow& row, size_t k) {
  return k < row.values.size() ? row.values[k].value.view() : std::string_view();
}

// The report's separator: one character.
char SeparatorOf(const ProjectModel& model) {
  if (model.oFSep.size() != 1) throw Error("the report separator must be one character, not \"" + model.oFSep + "\"");
  return model.oFSep.front();
}

bool NeedsQuotes(std::string_view value, char separator) {
  for (const char c : value)
    if (c == separator || c == '"') return true;
  return false;
}

// Appends the value as one field: in double quotes, its quotes doubled, when it holds the
// separator or a quote (as spreadsheet programs read it); as it stands otherwise.
void AppendField(std::string& line, std::string_view value, char separator) {
  if (!NeedsQuotes(value, separator)) {
    line += value;
    return;
  }
  line += '"';
  for (const char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

uint32_t At(const std::vector<uint32_t>& rows, size_t i) { return i < rows.size() ? rows[i] : Placement::kNone; }

// The trailing fields of an object's line: the sets its measured values (areas, lengths, volumes,
// weights, counts) came from, and the GlobalId of the aggregate it is part of.
class TrailingFields {
 public:
  TrailingFields(const ProjectModel& model, const TifcHead& quantityHead, const ValueSources& sources,
                 const TifcHead& dataHead, const TifcData& data)
      : model_(model), sources_(sources), data_(data) {
    for (size_t j = 0; j < quantityHead.size(); ++j) {
      const QuantityKind kind = quantityHead[j].kind;
      if (kind == QuantityKind::None) continue;
      measures_.push_back(QuantityValueIndex(j));
      if (kind == QuantityKind::Area || kind == QuantityKind::Length || kind == QuantityKind::Volume)
        priced_.push_back(QuantityValueIndex(j));
    }
    for (size_t k = 0; k < dataHead.size() && globalId_ == kNoColumn; ++k)
      if (dataHead[k].fieldname == "GlobalId") globalId_ = k;
  }

  // Whether row i of the quantity table has a value in some area, length or volume column.
  bool HasQuantity(const TifcRow& row) const {
    for (const size_t k : priced_)
      if (k < row.values.size() && !row.values[k].value.empty()) return true;
    return false;
  }

  void Append(size_t i, const TifcRow& quantities, uint32_t partOf, char separator, std::string& line) const {
    // The sets, highest rank first, then in the order they were first met.
    std::array<SourceCode, 16> codes{};
    size_t count = 0;
    for (const size_t k : measures_) {
      if (k >= quantities.values.size() || quantities.values[k].value.empty()) continue;
      const SourceCode code = sources_.At(i, k);
      if (code == 0 || std::find(codes.begin(), codes.begin() + count, code) != codes.begin() + count) continue;
      if (count < codes.size()) codes[count++] = code;
    }
    std::sort(codes.begin(), codes.begin() + count, [](SourceCode a, SourceCode b) {
      return RankOf(a) != RankOf(b) ? RankOf(a) > RankOf(b) : SourceNumberOf(a) < SourceNumberOf(b);
    });
    std::string names;
    for (size_t c = 0; c < count; ++c) {
      if (c > 0) names += "; ";
      names += model_.quantitySources.NameOf(codes[c]);
    }
    line += separator;
    AppendField(line, names, separator);
    line += separator;
    if (partOf != Placement::kNone && globalId_ != kNoColumn && partOf < data_.size())
      AppendField(line, ValueAt(data_[partOf], globalId_), separator);
  }

 private:
  static constexpr size_t kNoColumn = static_cast<size_t>(-1);
  const ProjectModel& model_;
  const ValueSources& sources_;
  const TifcData& data_;
  std::vector<size_t> measures_;  // value indexes of the measured columns (area to count)
  std::vector<size_t> priced_;    // of the area, length and volume columns
  size_t globalId_ = kNoColumn;
};

void AppendTrailingHeader(const ReportOptions& options, char separator, std::string& line) {
  if (!options.trailingColumns) return;
  for (const char* name : {"QuantitySource", "PartOf"}) {
    line += separator;
    line += name;
  }
}

// The storey fields of a line: separator + cell for each shown cell of the storey's row, made once
// per storey row when the report starts; an object on no storey gets as many empty fields.
class StoreyFields {
 public:
  explicit StoreyFields(const ProjectModel& model) {
    const char separator = SeparatorOf(model);
    for (const TifcCol& col : model.BuildingStoreyHead)
      if (IsShownColumn(col)) none_ += separator;
    for (const TifcRow& storey : model.BuildingStoreyData) {
      std::string& fields = rows_.emplace_back();
      for (const std::string& cell : ShownCells(model, model.BuildingStoreyHead, storey)) {
        fields += separator;
        AppendField(fields, cell, separator);
      }
    }
  }

  // The fields of the storey row, or the empty ones for kNone.
  const std::string& Of(uint32_t storeyRow) const { return storeyRow < rows_.size() ? rows_[storeyRow] : none_; }

 private:
  std::vector<std::string> rows_;
  std::string none_;
};

void AppendQuantityFields(const ProjectModel& model, const TifcHead& quantityHead, const TifcData& quantities,
                          size_t i, std::string& line) {
  static const TifcRow kNoRow;
  const TifcRow& row = i < quantities.size() ? quantities[i] : kNoRow;
  // Most of a row's many values are empty or short: the fields are measured first, then copied
  // cell by cell into room with some slack at the end, which is dropped.
  const std::string_view separator = model.oFSep;
  const size_t count = quantityHead.size();
  const size_t cells = std::min(count, row.values.size() > 0 ? row.values.size() - 1 : 0);
  size_t size = count * separator.size();
  for (size_t j = 0; j < cells; ++j) size += row.values[QuantityValueIndex(j)].value.size();
  const size_t start = line.size();
  line.resize(start + size + CellText::kCopySlack);
  char* out = line.data() + start;
  const char sep = separator.front();
  bool quote = false;
  for (size_t j = 0; j < count; ++j) {
    *out++ = sep;
    if (j >= cells) continue;
    char* const from = out;
    out = row.values[QuantityValueIndex(j)].value.CopyTo(out);
    quote = quote || NeedsQuotes(std::string_view(from, static_cast<size_t>(out - from)), sep);
  }
  line.resize(start + size);
  if (!quote) return;
  // Rare: a value holding the separator or a quote. The fields are made again, one by one.
  line.resize(start);
  for (size_t j = 0; j < count; ++j) {
    line += sep;
    if (j < cells) AppendField(line, row.values[QuantityValueIndex(j)].value.view(), sep);
  }
}

void AppendStoreyHeader(const ProjectModel& model, std::string& line) {
  const char separator = SeparatorOf(model);
  for (const TifcCol& col : model.BuildingStoreyHead) {
    if (!IsShownColumn(col)) continue;
    line += separator;
    AppendField(line, "Storey" + col.fieldname, separator);
  }
}

void AppendQuantityHeader(const ProjectModel& model, const TifcHead& quantityHead, std::string& line) {
  const char separator = SeparatorOf(model);
  for (const TifcCol& col : quantityHead) {
    line += separator;
    AppendField(line, col.prefix + col.fieldname, separator);
  }
}

}  // namespace

void WarnIfEmpty(const ReportSummary& summary, std::string_view fileName, const Log& log) {
  if (summary.rows == 0) log("   > Warning : " + std::string(fileName) + " has no rows");
}

std::string SpaceQTOPath(const ProjectModel& model) { return model.prjdir + kSpaceQTOFileName; }
std::string BldgElementQTOPath(const ProjectModel& model) { return model.prjdir + kBldgElementQTOFileName; }

ReportSummary OutputSpaceQTO(const ProjectModel& model, const ReportOptions& options) {
  SafeFileWriter file(SpaceQTOPath(model));
  const TifcHead& head = model.SpaceHead;
  const char separator = SeparatorOf(model);

  std::string line;
  bool first = true;
  for (const TifcCol& col : head) {
    if (!IsShownColumn(col)) continue;
    if (!first) line += separator;
    AppendField(line, col.fieldname, separator);
    first = false;
  }
  AppendQuantityHeader(model, model.SpaceQuantityHead, line);
  AppendStoreyHeader(model, line);
  AppendTrailingHeader(options, separator, line);
  file.WriteLine(line);

  const PlacementOf placement(model);
  const StoreyFields storeyFields(model);
  const TrailingFields trailing(model, model.SpaceQuantityHead, model.SpaceQuantitySources, head, model.SpaceData);
  ReportSummary summary;
  for (size_t i = 0; i < model.SpaceQuantity.size(); ++i) {
    static const TifcRow kNoRow;
    const TifcRow& space = i < model.SpaceData.size() ? model.SpaceData[i] : kNoRow;
    const TifcRow& quantities = model.SpaceQuantity[i];
    line.clear();
    first = true;
    // A shown id column is an ordinary field, and then the line takes no storey's fields.
    bool idShown = false;
    for (size_t k = 0; k < head.size(); ++k) {
      if (!IsShownColumn(head[k])) continue;
      if (!first) line += separator;
      AppendField(line, ValueAt(space, k), separator);
      first = false;
      idShown = idShown || k == 0;
    }
    AppendQuantityFields(model, model.SpaceQuantityHead, model.SpaceQuantity, i, line);
    line += storeyFields.Of(idShown ? Placement::kNone : At(placement->spaceStorey, i));
    if (options.trailingColumns) trailing.Append(i, quantities, At(placement->spacePartOf, i), separator, line);
    file.WriteLine(line);
    ++summary.rows;
    if (!trailing.HasQuantity(quantities)) ++summary.rowsWithoutQuantity;
  }
  file.Commit();
  return summary;
}

ReportSummary OutputBldgElementQTO(const ProjectModel& model, const ReportOptions& options) {
  SafeFileWriter file(BldgElementQTOPath(model));
  const TifcHead& comb = model.CombBldgElementHead;
  const char separator = SeparatorOf(model);

  std::string line = "Bldg Element";
  for (const TifcCol& col : comb) {
    if (!IsShownColumn(col)) continue;
    line += separator;
    AppendField(line, col.fieldname, separator);
  }
  AppendQuantityHeader(model, model.CombBldgElementQuantityHead, line);
  AppendStoreyHeader(model, line);
  AppendTrailingHeader(options, separator, line);
  file.WriteLine(line);

  // The first member entry of each class, and which combined columns it has: a class listed
  // twice uses the columns of its first entry.
  const std::unordered_map<std::string_view, size_t> memberOfClass = FirstMemberEntries(model.BldgElementClasses);
  std::vector<std::vector<char>> hasColumn(model.BldgElementClasses.size());
  for (size_t m = 0; m < model.BldgElementClasses.size(); ++m) {
    const TIfcMemberClass& member = model.BldgElementClasses[m];
    hasColumn[m].assign(comb.size(), 0);
    for (const TifcMemberCol& col : member.cols)
      if (col.combCol >= 0 && static_cast<size_t>(col.combCol) < comb.size()) hasColumn[m][col.combCol] = 1;
  }

  std::vector<char> shown(comb.size());
  for (size_t c = 0; c < comb.size(); ++c) shown[c] = IsShownColumn(comb[c]);

  // Lookups only read from here on, on two threads: the placement is worked out first.
  const PlacementOf placement(model);
  const StoreyFields fieldsOfStorey(model);
  const TrailingFields trailing(model, model.CombBldgElementQuantityHead, model.BldgElementQuantitySources, comb,
                                model.BldgElementData);
  std::atomic<size_t> withoutQuantity{0};
  const auto appendLines = [&](size_t from, size_t to, std::string& text) {
    // Elements come class by class: the last class's columns are kept for the lines that follow.
    std::string_view lastClass;
    const std::vector<char>* has = nullptr;
    size_t none = 0;
    for (size_t i = from; i < to; ++i) {
      // Room for the rest, judged from the first lines: a text grown by doubling copies itself
      // over and over into fresh memory.
      if (i == from + kLinesToJudge) text.reserve(text.size() / kLinesToJudge * (to - from) * 9 / 8);
      const TifcRow& element = model.BldgElementData[i];
      AppendField(text, element.IfcClass, separator);
      if (i == from || element.IfcClass != lastClass) {
        const auto member = memberOfClass.find(element.IfcClass);
        has = member == memberOfClass.end() ? nullptr : &hasColumn[member->second];
        lastClass = element.IfcClass;
      }
      bool idShown = false;
      for (size_t c = 0; c < comb.size(); ++c) {
        if (!shown[c]) continue;
        text += separator;
        // A row whose class has no member entry has no columns of its own: empty fields.
        if (has && (*has)[c]) AppendField(text, ValueAt(element, c), separator);
        idShown = idShown || c == 0;
      }
      AppendQuantityFields(model, model.CombBldgElementQuantityHead, model.BldgElementQuantity, i, text);
      text += fieldsOfStorey.Of(idShown ? Placement::kNone : At(placement->elementStorey, i));
      static const TifcRow kNoRow;
      const TifcRow& quantities = i < model.BldgElementQuantity.size() ? model.BldgElementQuantity[i] : kNoRow;
      if (options.trailingColumns) trailing.Append(i, quantities, At(placement->elementPartOf, i), separator, text);
      if (!trailing.HasQuantity(quantities)) ++none;
      text += "\r\n";
    }
    withoutQuantity += none;
  };
  // The lines are made in chunks, each taken by whichever of two threads is free and written as
  // soon as the chunks before it are: writing a chunk into the file overlaps making the next one.
  const size_t rows = model.BldgElementData.size();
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
      try {
        text.clear();
        appendLines(chunk * kChunkLines, std::min(rows, (chunk + 1) * kChunkLines), text);
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [&] { return written == chunk || error; });
        if (error) return;
        // Its turn: no other chunk is written until this one is counted.
        lock.unlock();
        file.Write(text);
        lock.lock();
        ++written;
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::current_exception();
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
