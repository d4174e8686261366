// The models one `qto convert` or `qto run` works on: each IFC file given, with the folder its
// class files and reports go to. One file goes to --out, or beside itself; with several, each gets
// a folder of its own named after it, under --out or beside it, so that no two mix their files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/takeoff_run.h"
#include "app/layer.h"

namespace qto::app {

struct ModelJob {
  std::string file;    // as given, without trailing "/"
  std::string source;  // the file's folder, with a trailing "/"
  std::string name;    // the file's name
  std::string folder;  // where its class files and reports go, with a trailing "/"
};

// Throws a UsageError when two files would share a folder.
std::vector<ModelJob> ModelJobsOf(const std::vector<std::string>& files, const std::optional<std::string>& out);

// A folder as the engine takes it: with one trailing "/".
std::string FolderOperand(std::string folder);

// How one model of several ended.
struct ModelOutcome {
  std::string name;
  std::optional<WrittenReports> reports;  // none for a conversion alone or a failure
  std::string error;                      // empty: done
};

// The table written after several models: a line per model with its report rows, its rows without
// any area, length or volume, and "done" or "failed: <reason>".
std::string ModelTable(const std::vector<ModelOutcome>& outcomes);

}  // namespace qto::app
