#include "convert/conversion_run.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <unordered_set>

#include "convert/computed_quantities.h"
#include "convert/project_units.h"
#include "text/error.h"
#include "text/files.h"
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

// Writes the class file of one class to its temporary file; the caller commits it.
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
  for (const TifcInstance& instance : item.instances) {
    ConvertIfcContentToCSV(item, instance, encoder, row);
    writer->WriteLine(row);
  }
  return writer;
}

// At most this many class files are built ahead of the next one to commit, each holding an open
// file and its buffer.
constexpr size_t kBuiltAhead = 8;

}  // namespace

void WriteClassFiles(const ConversionTables& tables, const std::string& folder) {
  // A second entry of a class never receives instances; its empty file would replace the first's.
  std::vector<const TifcClassItem*> items;
  std::unordered_set<std::string> listed;
  for (const TifcClassItem& item : tables.ifcClassItemList)
    if (listed.insert(item.IfcClass).second) items.push_back(&item);

  const size_t workers = std::min<size_t>({std::thread::hardware_concurrency(), 4, items.size()});
  if (workers <= 1) {
    AttributeEncoder encoder(tables.ifcClassItemList, tables.ifcIdAndClassList, tables.substitution);
    std::string row;
    for (const TifcClassItem* item : items) BuildClassFile(*item, folder, encoder, row)->Commit();
    return;
  }

  // The files are built by worker threads, each a whole file at a time, and committed here in
  // class order, so that the files and the error are those of one thread: on a failure, the files
  // before it are in place and no later one replaces its old file.
  struct Slot {
    std::unique_ptr<SafeFileWriter> writer;
    std::exception_ptr error;
    bool built = false;
  };
  std::vector<Slot> slots(items.size());
  std::mutex mutex;
  std::condition_variable_any changed;  // waits that the group's stop request ends too
  size_t next = 0;       // the next class to build
  size_t committed = 0;  // the classes committed
  bool stop = false;

  auto work = [&](std::stop_token leaving) {
    AttributeEncoder encoder(tables.ifcClassItemList, tables.ifcIdAndClassList, tables.substitution);
    std::string row;
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, leaving, [&] { return stop || next == items.size() || next < committed + kBuiltAhead; });
        if (leaving.stop_requested() || stop || next == items.size()) return;
        index = next++;
      }
      Slot built;
      try {
        built.writer = BuildClassFile(*items[index], folder, encoder, row);
      } catch (...) {
        built.error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        slots[index].writer = std::move(built.writer);
        slots[index].error = built.error;
        slots[index].built = true;
      }
      changed.notify_all();
    }
  };
  TaskGroup builders;  // stops and joins them however this function is left
  for (size_t w = 0; w < workers; ++w) builders.Run(work);

  std::exception_ptr failure;
  for (size_t index = 0; index < items.size() && !failure; ++index) {
    std::unique_ptr<SafeFileWriter> writer;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[index].built; });
      failure = slots[index].error;
      writer = std::move(slots[index].writer);
    }
    if (!failure) {
      try {
        writer->Commit();
      } catch (...) {
        failure = std::current_exception();
      }
    }
    {
      std::lock_guard lock(mutex);
      if (failure) stop = true;
      else ++committed;
    }
    changed.notify_all();
  }
  builders.Wait();
  // Files built past a failure are dropped with their temporary files as `slots` goes.
  if (failure) std::rethrow_exception(failure);
}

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
  ReadIfcText(tables.ifcText.text(), path, tables.ifcClassItemList, tables.ifcIdAndClassList, reading, {},
              &unlisted, &tables.everyInstance);
  tables.ifcText.CheckUnchanged(path);
  log("done.");
  if (!unlisted.classes.empty()) {
    std::string counts;
    for (size_t c = 0; c < unlisted.classes.size(); ++c) AppendCount(counts, unlisted.counts[c], unlisted.classes[c]);
    log("   > Warning : not converted, as no schema line lists their class: " + counts);
  }

  // Rows go straight into the class files as they are built, so that no second copy of the model
  // is held in memory; building them cannot fail, so the log keeps its two steps.
  log("Converting from IFC to CSV...");
  log("done.");
  log("Generating CSV files...");
  // The geometry is measured while the class files are written: both only read the instances, and
  // the measures wait to be written in their turn below.
  std::optional<ProductMeasures> measures;
  if (options.geometry)
    measures.emplace(tables, [&] { WriteClassFiles(tables, outFolder); });
  else
    WriteClassFiles(tables, outFolder);
  const std::vector<StatedUnit> units = ResolveUnits(tables);
  WriteUnitsFile(units, outFolder);
  tables.ifcText.CheckUnchanged(path);
  log("done.");
  log(UnitsLogLine(units));

  RemoveComputedQuantities(outFolder);
  if (!options.geometry) return;
  log("Computing quantities from the geometry...");
  const ComputedQuantitiesOutcome computed = measures->Write(units, outFolder);
  tables.ifcText.CheckUnchanged(path);
  log("done.");
  std::string counts = "computed quantities: " + std::to_string(computed.measured) + " of " +
                       std::to_string(computed.products) + " spaces and elements";
  if (computed.withoutBody > 0) counts += "; " + std::to_string(computed.withoutBody) + " without a body";
  if (computed.openBody > 0) counts += "; " + std::to_string(computed.openBody) + " with surfaces that do not close";
  log(counts);
  for (const std::string& warning : computed.warnings) log("   > Warning : " + warning);
}

}  // namespace qto::convert
