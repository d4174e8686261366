#include "convert/conversion_run.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <unordered_set>

#include "convert/computed_quantities.h"
#include "convert/input_checks.h"
#include "convert/project_units.h"
#include "text/error.h"
#include "text/files.h"
#include "text/folder_lock.h"
#include "text/lines.h"
#include "text/measure_text.h"
#include "text/task_group.h"
#include "text/text_helpers.h"

namespace qto::convert {

void ConversionTables::Clear() {
  ReleaseIfcFile();
  ifcClassItemList.clear();
}

void ConversionTables::ReleaseIfcFile() {
  for (TifcClassItem& item : ifcClassItemList) {
    item.instances.clear();
    item.instances.shrink_to_fit();
  }
  ifcIdAndClassList.Clear();
  everyInstance.Clear();
  ifcText.Release();
}

void ConvertIfcContentToCSV(const TifcClassItem& item, const TifcInstance& instance,
                            AttributeEncoder& encoder, std::string& row) {
  row.clear();
  row += instance.Instance_Id();
  // An id is whatever stood between "#" and "="; nothing in it may split the row.
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i] == '\t' || row[i] == '\r' || row[i] == '\n') row[i] = ' ';
  if (item.fields.empty()) return;
  std::string_view text = PlainAttributes(instance.Instance_rec(), encoder);
  for (const TifcField& field : item.fields) {
    row += '\t';
    FetchIfcField(text, field.encoding, encoder, row, text);
  }
}

namespace {

// Writes the class file of one class to its temporary file and closes it; the caller commits it.
std::unique_ptr<SafeFileWriter> BuildClassFile(const TifcClassItem& item, const std::string& folder,
                                               AttributeEncoder& encoder, std::string& row) {
  auto writer = std::make_unique<SafeFileWriter>(folder + item.IfcClass + ".csv");
  char count[24];
  const auto [end, ec] = std::to_chars(count, count + sizeof count, item.instances.size());
  row = item.IfcClass + "(" + std::string(count, end) + ")";
  writer->WriteLine(row);
  row = "ID";
  for (const TifcField& field : item.fields) {
    row += '\t';
    row += field.fieldname;
  }
  writer->WriteLine(row);
  // A class's instances lie scattered over the file: each one's text is asked for a few instances
  // ahead of its turn, so that the wait for memory overlaps the rows before it.
  constexpr size_t kAhead = 8;
  const std::vector<TifcInstance>& instances = item.instances;
  for (size_t i = 0; i < instances.size(); ++i) {
    if (i + kAhead < instances.size()) {
      const char* ahead = instances[i + kAhead].StatementStart();
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    ConvertIfcContentToCSV(item, instances[i], encoder, row);
    writer->WriteLine(row);
  }
  writer->Close();
  return writer;
}

// About how long a class's file takes to build: its rows, each a fixed cost and its attribute
// text, whose length is taken from a sample of them.
size_t BuildWeight(const TifcClassItem& item) {
  constexpr size_t kSamples = 64;
  constexpr size_t kRowBytes = 32;  // a row's cost beyond its text, in bytes of text
  const std::vector<TifcInstance>& instances = item.instances;
  if (instances.empty()) return 0;
  const size_t step = std::max<size_t>(1, instances.size() / kSamples);
  size_t bytes = 0;
  size_t sampled = 0;
  for (size_t i = 0; i < instances.size(); i += step, ++sampled) bytes += instances[i].Instance_rec().size();
  return instances.size() * (kRowBytes + bytes / sampled);
}

// The order to build the files in: the heavy ones (a share of the whole work) heaviest first, so
// that the threads end together, after the light ones listed before them, so that each heavy file
// can be put in place as soon as it is built; then the other light ones, in list order.
std::vector<size_t> BuildOrder(const std::vector<const TifcClassItem*>& items) {
  constexpr size_t kHeavyShare = 64;
  std::vector<size_t> weights(items.size());
  size_t total = 0;
  for (size_t index = 0; index < items.size(); ++index) total += weights[index] = BuildWeight(*items[index]);
  const auto isHeavy = [&, light = total / kHeavyShare](size_t index) { return weights[index] > light; };
  std::vector<size_t> heavy;
  for (size_t index = 0; index < items.size(); ++index)
    if (isHeavy(index)) heavy.push_back(index);
  const size_t afterHeavy = heavy.empty() ? 0 : heavy.back() + 1;
  std::vector<size_t> order;
  order.reserve(items.size());
  for (size_t index = 0; index < afterHeavy; ++index)
    if (!isHeavy(index)) order.push_back(index);
  std::stable_sort(heavy.begin(), heavy.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });
  order.insert(order.end(), heavy.begin(), heavy.end());
  for (size_t index = afterHeavy; index < items.size(); ++index) order.push_back(index);
  return order;
}

// Removes files on a thread of its own, every one handed to it, however the caller's scope is left:
// freeing a large file's pages takes a while, and the work after it need not wait for that.
class FileRemover {
 public:
  FileRemover() {
    thread_.Run([this] {
      std::unique_lock lock(mutex_);
      for (;;) {
        added_.wait(lock, [this] { return !paths_.empty() || done_; });
        if (paths_.empty()) return;
        const std::string path = std::move(paths_.front());
        paths_.pop_front();
        lock.unlock();
        ::unlink(path.c_str());
        lock.lock();
      }
    });
  }
  ~FileRemover() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    added_.notify_one();
    thread_.Join();
  }
  FileRemover(const FileRemover&) = delete;
  FileRemover& operator=(const FileRemover&) = delete;

  void Remove(std::string path) {
    if (path.empty()) return;
    {
      std::lock_guard lock(mutex_);
      paths_.push_back(std::move(path));
    }
    added_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<std::string> paths_;
  bool done_ = false;
  TaskGroup thread_;  // last: joined before the queue goes
};

}  // namespace

WrittenClassFiles WriteClassFiles(const ConversionTables& tables, const std::string& folder,
                                  const std::function<void()>& beforeFirstPlaced) {
  // A second entry of a class never receives instances; its empty file would replace the first's.
  std::vector<const TifcClassItem*> items;
  std::unordered_set<std::string> listed;
  for (const TifcClassItem& item : tables.ifcClassItemList)
    if (listed.insert(item.IfcClass).second) items.push_back(&item);

  // The files are built by worker threads, a whole file at a time, and put in place here in list
  // order as they are done, so that the files and the error are those of one thread: on a failure,
  // the files before it are in place and no later one replaces its old file. A built file waits
  // closed, holding neither a descriptor nor a buffer, so that no worker waits for this thread.
  struct Slot {
    std::unique_ptr<SafeFileWriter> writer;
    std::exception_ptr error;
    bool built = false;
    size_t latin1 = 0;  // strings read as ISO 8859-1
  };
  std::vector<Slot> slots(items.size());
  std::mutex mutex;
  std::condition_variable built;
  const std::vector<size_t> order = BuildOrder(items);
  size_t next = 0;                     // in `order`
  size_t firstFailure = items.size();  // in list order: those after it are not built
  size_t running = 0;                  // workers that may still build a file

  auto work = [&](std::stop_token leaving) {
    struct Leaving {
      std::mutex& mutex;
      std::condition_variable& built;
      size_t& running;
      ~Leaving() {
        {
          std::lock_guard lock(mutex);
          --running;
        }
        built.notify_all();
      }
    } leavingMark{mutex, built, running};
    AttributeEncoder encoder(tables.ifcClassItemList, tables.ifcIdAndClassList, tables.substitution);
    std::string row;
    for (;;) {
      size_t index = 0;
      {
        std::lock_guard lock(mutex);
        while (next < order.size() && order[next] > firstFailure) ++next;
        if (leaving.stop_requested() || next == order.size()) return;
        index = order[next++];
      }
      Slot done;
      const size_t latin1Before = encoder.latin1Strings;
      // A failed file's error waits for its turn in list order.
      done.error = ErrorOf([&] { done.writer = BuildClassFile(*items[index], folder, encoder, row); });
      done.latin1 = encoder.latin1Strings - latin1Before;
      {
        std::lock_guard lock(mutex);
        if (done.error) firstFailure = std::min(firstFailure, index);
        slots[index] = std::move(done);
        slots[index].built = true;
      }
      built.notify_all();
    }
  };
  const size_t workers = std::min(WorkerCount(), items.size());
  running = std::max<size_t>(workers, 1);
  // The class files replace those of an earlier conversion: the old ones are removed aside.
  FileRemover replaced;
  TaskGroup builders;  // stops and joins them however this function is left
  if (workers <= 1) work(std::stop_token{});
  else
    for (size_t w = 0; w < workers; ++w) builders.Run(work);

  WrittenClassFiles written;
  written.files.reserve(items.size());
  if (items.empty() && beforeFirstPlaced) beforeFirstPlaced();
  for (size_t index = 0; index < items.size(); ++index) {
    Slot slot;
    {
      std::unique_lock lock(mutex);
      built.wait(lock, [&] { return slots[index].built || running == 0; });
      slot = std::move(slots[index]);
    }
    if (!slot.built) {  // every worker left early: one failed outside a file
      builders.Wait();
      throw Error(folder + ": the class files could not be built");
    }
    // Files built past a failure go with their temporary files as `slots` goes.
    if (slot.error) std::rethrow_exception(slot.error);
    if (index == 0 && beforeFirstPlaced) beforeFirstPlaced();
    replaced.Remove(slot.writer->CommitLeavingOld());
    written.files.push_back({items[index]->IfcClass + ".csv", slot.writer->bytes(), slot.writer->lines()});
    written.latin1 += slot.latin1;
  }
  builders.Wait();
  return written;
}

OtherModelError::OtherModelError(std::string folder_, std::string held_, std::string converted_)
    : Error(folder_ + ": holds the class files of " + held_ + ", not of " + converted_),
      folder(std::move(folder_)),
      held(std::move(held_)),
      converted(std::move(converted_)) {}

std::string ModelHeldIn(const std::string& folder) {
  const std::optional<ConversionManifest> manifest = ReadManifest(folder);
  return manifest ? manifest->source : std::string();
}

std::string_view ModelName(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

void CheckFolderHoldsNoOtherModel(const std::string& folder, const std::string& ifcFileName) {
  const std::string held = ModelHeldIn(folder);
  if (!held.empty() && ModelName(held) != ModelName(ifcFileName)) throw OtherModelError(folder, held, ifcFileName);
}

namespace {

// The lines of a file of the set that a writer elsewhere wrote: the units file, the computed
// quantities, both small beside the class files.
ManifestFile CountedFile(const std::string& folder, std::string_view name) {
  const std::string text = ReadWholeFile(folder + std::string(name));
  return {std::string(name), text.size(), CountLineBreaks(text)};
}

}  // namespace

void ConvertsIfcFileToCsv(ConversionTables& tables, const std::string& exedir,
                          const std::string& folder, const std::string& ifcFileName,
                          const Log& log, const Progress& progress) {
  ConvertsIfcFileToCsv(tables, exedir, folder, ifcFileName, folder, log, progress);
}

void ConvertsIfcFileToCsv(ConversionTables& tables, const std::string& exedir, const std::string& folder,
                          const std::string& ifcFileName, const std::string& outFolder, const Log& log,
                          const Progress& progress, const ConversionOptions& options) {
  tables.Clear();
  // The file's text and the views into it are not needed once the files are written.
  struct Release {
    ConversionTables& tables;
    ~Release() { tables.ReleaseIfcFile(); }
  } release{tables};

  ReadAccentsFile(AccentsMode::Conversion, exedir, tables.substitution, log);
  ReadConversionSchema(exedir, tables.ifcClassItemList, log);
  if (ifcFileName.empty()) throw Error(folder + ": no IFC file is selected");

  const std::string path = folder + ifcFileName;
  log("reading " + ifcFileName);
  // The model of an archive is inflated, then read: each takes one half of the progress.
  Progress inflating;
  if (progress) inflating = [&progress](std::uint64_t done, std::uint64_t total) { progress(done / 2, total); };
  tables.ifcText.Read(path, inflating);
  Progress reading = progress;
  if (progress && tables.ifcText.inflated())
    reading = [&progress](std::uint64_t done, std::uint64_t total) { progress(total / 2 + (done + 1) / 2, total); };
  UnlistedInstances unlisted;
  if (options.geometry) tables.everyInstance.GatherIdsOf(std::string(kOpeningRelationEntity));
  TextFindings findings;
  ReadIfcText(tables.ifcText.text(), path, tables.ifcClassItemList, tables.ifcIdAndClassList, reading, {},
              &unlisted, options.geometry ? &tables.everyInstance : nullptr, &findings);
  tables.ifcText.CheckUnchanged(path);
  RefuseDamagedText(findings, tables.ifcText.text(), path, options.allowTruncated, log);
  log("done.");
  if (!unlisted.classes.empty()) {
    std::string counts;
    for (size_t c = 0; c < unlisted.classes.size(); ++c) AppendCount(counts, unlisted.counts[c], unlisted.classes[c]);
    log("   > Warning : not converted, as no schema line lists their class: " + counts);
  }

  // One run at a time in the folder; another model's files stay unless the caller says otherwise.
  std::optional<FolderLock> lock;
  if (!options.folderLocked) lock.emplace(outFolder, log);
  if (!options.replace) CheckFolderHoldsNoOtherModel(outFolder, ifcFileName);
  // Once the first file of the folder is replaced, and until the manifest says finished, the load
  // refuses the folder.
  ConversionManifest manifest;
  manifest.source = ifcFileName;
  StatSource(path, manifest);
  manifest.headerDigest = HeaderDigest(tables.ifcText.text());
  manifest.version = QTO_VERSION;
  const auto markUnfinished = [&] { WriteManifest(outFolder, manifest); };

  // Rows go straight into the class files as they are built, so that no second copy of the model
  // is held in memory; building them cannot fail, so the log keeps its two steps.
  log("Converting from IFC to CSV...");
  log("done.");
  log("Generating CSV files...");
  // The geometry is measured while the class files are written: both only read the instances, and
  // the measures wait to be written in their turn below.
  // GlobalIds are compared meanwhile too.
  std::string shared;
  TaskGroup comparing;
  comparing.Run([&] { shared = SharedGlobalIdsWarning(tables.ifcClassItemList); });
  std::optional<ProductMeasures> measures;
  WrittenClassFiles written;
  if (options.geometry)
    measures.emplace(tables, [&] { written = WriteClassFiles(tables, outFolder, markUnfinished); });
  else
    written = WriteClassFiles(tables, outFolder, markUnfinished);
  comparing.Wait();
  manifest.files = std::move(written.files);
  const size_t latin1 = written.latin1;
  const std::vector<StatedUnit> units = ResolveUnits(tables);
  WriteUnitsFile(units, outFolder);
  manifest.files.push_back(CountedFile(outFolder, kUnitsFileName));
  tables.ifcText.CheckUnchanged(path);
  log("done.");
  if (!shared.empty()) log("   > Warning : " + path + ": " + shared);
  if (latin1 > 0) log("   > Warning : " + path + ": " + Latin1Warning(latin1));
  log(UnitsLogLine(units));

  RemoveComputedQuantities(outFolder);
  if (!options.geometry) {
    manifest.finished = true;
    WriteManifest(outFolder, manifest);
    return;
  }
  log("Computing quantities from the geometry...");
  const ComputedQuantitiesOutcome computed = measures->Write(units, outFolder);
  tables.ifcText.CheckUnchanged(path);
  manifest.files.push_back(CountedFile(outFolder, kComputedQuantityFileName));
  manifest.finished = true;
  WriteManifest(outFolder, manifest);
  log("done.");
  std::string counts = "computed quantities: " + std::to_string(computed.measured) + " of " +
                       std::to_string(computed.products) + " spaces and elements";
  if (computed.withoutBody > 0) counts += "; " + std::to_string(computed.withoutBody) + " without a body";
  if (computed.openBody > 0) counts += "; " + std::to_string(computed.openBody) + " with surfaces that do not close";
  log(counts);
  for (const std::string& warning : computed.warnings) log("   > Warning : " + warning);
}

}  // namespace qto::convert
