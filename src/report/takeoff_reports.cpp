// Both reports are walks over a data table and its quantity table, by row index. The storey of
// each object comes from the inverse relation set (a bisection, unless the record after the
// previous object's is its own), its rows from the storey table's id index, and an element's
// member entry from a map built once, so a report stays linear in the number of objects.
#include "report/takeoff_reports.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/relationship_store.h"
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

// The storey fields of a line: separator + cell for each shown cell of the storey's row, made once
// per storey row when the report starts.
class StoreyFields {
 public:
  explicit StoreyFields(const ProjectModel& model) : model_(model) {
    for (const TifcRow& storey : model.BuildingStoreyData) {
      std::string& fields = rows_.emplace_back();
      for (const std::string& cell : ShownCells(model, model.BuildingStoreyHead, storey)) {
        fields += model.oFSep;
        fields += cell;
      }
    }
  }

  // Appends the fields of every storey row that carries the id.
  void AppendTo(std::string_view storeyId, std::string& line) const {
    if (storeyId.empty()) return;
    for (size_t r : model_.BuildingStoreyData.FindAll(storeyId)) line += rows_[r];
  }

 private:
  const ProjectModel& model_;
  std::vector<std::string> rows_;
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
  for (size_t j = 0; j < count; ++j) {
    if (separator.size() == 1)
      *out++ = separator.front();
    else
      out = std::copy(separator.begin(), separator.end(), out);
    if (j < cells) out = row.values[QuantityValueIndex(j)].value.CopyTo(out);
  }
  line.resize(start + size);
}

// The storeys of objects asked for one after the other, as IfcRelsGetRelatedObjectId gives them:
// objects come in about the order of their records in the inverse set, so each search is tried
// first just after the record the previous one found.
class StoreyOf {
 public:
  StoreyOf(const ProjectModel& model, std::string_view inverseSet) : set_(model.AIfcRels.Find(inverseSet)) {}

  std::string_view operator()(std::string_view ifcClass, std::string_view id) {
    if (!set_) return {};
    const int32_t found = bsearchRNear(TIfcRels{ifcClass, id, "IfcBuildingStorey", ""}, *set_, next_);
    if (found < 0) return {};
    next_ = static_cast<size_t>(found) + 1;
    return set_->IfcRels[static_cast<size_t>(found)].relatedId;
  }

 private:
  const TIfcRelsA* set_;
  size_t next_ = 0;
};

void AppendStoreyHeader(const ProjectModel& model, std::string& line) {
  for (const TifcCol& col : model.BuildingStoreyHead) {
    if (!IsShownColumn(col)) continue;
    line += model.oFSep;
    line += "Storey";
    line += col.fieldname;
  }
}

void AppendQuantityHeader(const ProjectModel& model, const TifcHead& quantityHead, std::string& line) {
  for (const TifcCol& col : quantityHead) {
    line += model.oFSep;
    line += col.prefix;
    line += col.fieldname;
  }
}

}  // namespace

std::string SpaceQTOPath(const ProjectModel& model) { return model.prjdir + kSpaceQTOFileName; }
std::string BldgElementQTOPath(const ProjectModel& model) { return model.prjdir + kBldgElementQTOFileName; }

ReportSummary OutputSpaceQTO(const ProjectModel& model, const ReportOptions& options) {
  (void)options;
  ReportSummary summary;
  SafeFileWriter file(SpaceQTOPath(model));
  const TifcHead& head = model.SpaceHead;

  std::string line;
  bool first = true;
  for (const TifcCol& col : head) {
    if (!IsShownColumn(col)) continue;
    if (!first) line += model.oFSep;
    line += col.fieldname;
    first = false;
  }
  AppendQuantityHeader(model, model.SpaceQuantityHead, line);
  AppendStoreyHeader(model, line);
  file.WriteLine(line);

  const StoreyFields storeyFields(model);
  StoreyOf storeyOf(model, "IfcRelAggregates_inverse");
  std::string_view storeyId;
  for (size_t i = 0; i < model.SpaceQuantity.size(); ++i) {
    static const TifcRow kNoRow;
    const TifcRow& space = i < model.SpaceData.size() ? model.SpaceData[i] : kNoRow;
    line.clear();
    first = true;
    // Only a hidden id column asks for the storey: a shown one is an ordinary field.
    bool askStorey = false;
    for (size_t k = 0; k < head.size(); ++k) {
      if (IsShownColumn(head[k])) {
        if (!first) line += model.oFSep;
        line += ValueAt(space, k);
        first = false;
      } else if (k == 0) {
        askStorey = true;
      }
    }
    AppendQuantityFields(model, model.SpaceQuantityHead, model.SpaceQuantity, i, line);
    storeyId = askStorey ? storeyOf("IfcSpace", ValueAt(space, 0)) : std::string_view();
    storeyFields.AppendTo(storeyId, line);
    file.WriteLine(line);
  }
  file.Commit();
  summary.rows = model.SpaceQuantity.size();
  return summary;
}

ReportSummary OutputBldgElementQTO(const ProjectModel& model, const ReportOptions& options) {
  (void)options;
  ReportSummary summary;
  SafeFileWriter file(BldgElementQTOPath(model));
  const TifcHead& comb = model.CombBldgElementHead;

  std::string line = "Bldg Element";
  for (const TifcCol& col : comb) {
    if (!IsShownColumn(col)) continue;
    line += model.oFSep;
    line += col.fieldname;
  }
  AppendQuantityHeader(model, model.CombBldgElementQuantityHead, line);
  AppendStoreyHeader(model, line);
  file.WriteLine(line);

  // The first member entry of each class, and which combined columns it has: a class listed
  // twice uses the columns of its first entry.
  std::unordered_map<std::string_view, size_t> memberOfClass;
  std::vector<std::vector<char>> hasColumn(model.BldgElementClasses.size());
  for (size_t m = 0; m < model.BldgElementClasses.size(); ++m) {
    const TIfcMemberClass& member = model.BldgElementClasses[m];
    memberOfClass.try_emplace(member.IfcClass, m);
    hasColumn[m].assign(comb.size(), 0);
    for (const TifcMemberCol& col : member.cols)
      if (col.combCol >= 0 && static_cast<size_t>(col.combCol) < comb.size()) hasColumn[m][col.combCol] = 1;
  }

  std::vector<char> shown(comb.size());
  for (size_t c = 0; c < comb.size(); ++c) shown[c] = IsShownColumn(comb[c]);

  // Lookups only read from here on, on two threads: the storeys' index is brought up to date.
  model.BuildingStoreyData.Index();
  const StoreyFields fieldsOfStorey(model);
  const auto appendLines = [&](size_t from, size_t to, std::string& text) {
    StoreyOf storeyOf(model, "IfcRelContainedInSpatialStructure_inverse");
    std::string_view storeyId;
    // Elements come class by class and storey by storey: the last class's columns and the last
    // storey's fields are kept for the lines that follow.
    std::string_view lastClass;
    const std::vector<char>* has = nullptr;
    std::string lastStoreyId;
    std::string storeyFields;
    for (size_t i = from; i < to; ++i) {
      // Room for the rest, judged from the first lines: a text grown by doubling copies itself
      // over and over into fresh memory.
      if (i == from + kLinesToJudge) text.reserve(text.size() / kLinesToJudge * (to - from) * 9 / 8);
      const TifcRow& element = model.BldgElementData[i];
      text += element.IfcClass;
      if (i == from || element.IfcClass != lastClass) {
        const auto member = memberOfClass.find(element.IfcClass);
        has = member == memberOfClass.end() ? nullptr : &hasColumn[member->second];
        lastClass = element.IfcClass;
      }
      bool askStorey = false;
      for (size_t c = 0; c < comb.size(); ++c) {
        if (shown[c]) {
          text += model.oFSep;
          // A row whose class has no member entry has no columns of its own: empty fields.
          if (has && (*has)[c]) text += ValueAt(element, c);
        } else if (c == 0) {
          askStorey = true;
        }
      }
      AppendQuantityFields(model, model.CombBldgElementQuantityHead, model.BldgElementQuantity, i, text);
      storeyId = askStorey ? storeyOf(element.IfcClass, ValueAt(element, 0)) : std::string_view();
      if (storeyId != lastStoreyId || storeyFields.empty()) {
        storeyFields.clear();
        fieldsOfStorey.AppendTo(storeyId, storeyFields);
        lastStoreyId = storeyId;
      }
      text += storeyFields;
      text += "\r\n";
    }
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
  summary.rows = rows;
  return summary;
}

}  // namespace qto::report
