/*
 * Gives tests a scratch folder, whole-file input and output, and a way to run a command line and
 * look at what it printed. Run builds on the rest: it redirects both output streams into files in
 * a TempDir, quotes their paths for the shell, and reads them back before the folder is removed.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include "support/layers.h"

namespace qto::test {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("qto-test-" + std::to_string(rd()));
    // create_directory returns false when the name is already there, which leads to another random
    // name; other failures throw. path_ is set only for a folder created here, so the destructor
    // never removes someone else's.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made the folder read-only; give the rights back before removing it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  // A subfolder gets its rights before increment descends into it, since it could not be listed
  // otherwise. Errors go into ec, so a failed cleanup does not throw out of the destructor.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  // For an empty file this sets failbit on `text`, but str() still returns an empty string.
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string BinDir() { return std::string(QTO_BIN_DIR) + "/"; }

std::string SharedSamplesDir() {
  // A non-empty variable wins as given; only the built-in path is checked to be a folder.
  if (const char* env = std::getenv("QTO_SHARED_SAMPLES"); env && *env) return env;
  std::error_code ec;
  return fs::is_directory(QTO_SHARED_SAMPLES, ec) ? std::string(QTO_SHARED_SAMPLES) : std::string();
}

std::string TestNameOfModel(std::string_view fileName) {
  // Without a dot, find returns npos and the whole name is kept.
  std::string name(fileName.substr(0, fileName.find('.')));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // Inside single quotes the shell has no escape, so the quote is closed, an escaped one added
    // and the quoting reopened: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

RunResult Run(const std::string& commandLine) {
  TempDir scratch;
  const std::string outPath = (scratch / "out").string();
  const std::string errPath = (scratch / "err").string();
  // The redirections bind to the last command only: for "a; b" the output of a is not collected.
  const std::string full = commandLine + " >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath);
  const int status = std::system(full.c_str());
  RunResult result;
  // -1 stands for a shell that could not be started or did not exit normally.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace qto::test
