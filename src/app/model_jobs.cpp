/*
 * Splits each path given into a source folder and a name, picks the folder its output goes to, and
 * later lays out the outcomes as a plain text table. Folder strings carry their trailing "/"
 * throughout, so names are appended without a separator. Clashes are found by comparing these
 * strings, before any job is returned.
 */
#include "app/model_jobs.h"

#include <algorithm>
#include <map>

#include "app/command_line.h"

namespace qto::app {

namespace {

std::string StemOf(const std::string& name) {
  // Only the last extension goes: "a.b.ifc" gives "a.b". A name whose only dot leads it, such as
  // ".ifc", stays whole rather than becoming empty.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string FolderOperand(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? folder : folder + "/";
}

std::vector<ModelJob> ModelJobsOf(const std::vector<std::string>& files, const std::optional<std::string>& out) {
  const bool several = files.size() > 1;
  std::vector<ModelJob> jobs;
  std::map<std::string, std::string> fileOfFolder;
  for (std::string file : files) {
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    ModelJob job;
    const size_t slash = file.rfind('/');
    job.source = slash == std::string::npos ? "./" : file.substr(0, slash + 1);
    job.name = slash == std::string::npos ? file : file.substr(slash + 1);
    job.folder = out ? FolderOperand(*out) : job.source;
    if (several) job.folder += StemOf(job.name) + "/";
    // A repeated key leaves the map unchanged, so `at->second` is the earlier file. With --out
    // "o", "x/a.ifc" and "y/a.ifc" both map to "o/a/" and throw.
    if (const auto [at, fresh] = fileOfFolder.emplace(job.folder, file); !fresh)
      throw UsageError(file + " and " + at->second + " would share the folder " + job.folder);
    job.file = std::move(file);
    jobs.push_back(std::move(job));
  }
  return jobs;
}

std::string ModelTable(const std::vector<ModelOutcome>& outcomes) {
  size_t width = 5;
  for (const ModelOutcome& outcome : outcomes) width = std::max(width, outcome.name.size());
  std::string table = Padded("model", width) + "  spaces  elements  without quantities  status\n";
  for (const ModelOutcome& outcome : outcomes) {
    std::string line = Padded(outcome.name, width) + "  ";
    if (outcome.reports) {
      const WrittenReports& r = *outcome.reports;
      line += Padded(std::to_string(r.space.summary.rows), 6) + "  " + Padded(std::to_string(r.bldgElement.summary.rows), 8) +
              "  " + Padded(std::to_string(r.space.summary.rowsWithoutQuantity + r.bldgElement.summary.rowsWithoutQuantity), 18) +
              "  ";
    } else {
      // Blanks for the three number columns and their gaps, 38 in all, keep the status aligned.
      line += std::string(6 + 2 + 8 + 2 + 18 + 2, ' ');
    }
    line += outcome.error.empty() ? "done" : "failed: " + outcome.error;
    table += line + "\n";
  }
  return table;
}

}  // namespace qto::app
