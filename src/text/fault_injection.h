// Faults a test build can be told to make, so that tests reach the failures a real disk or a kill
// makes at a point they choose, without timing: every switch is an environment variable, read
// once, and a build without the tests ignores them all.
//   QTO_FAULT_WRITE_FAIL_AFTER_BYTES=n  writes fail as on a full disk once n bytes are written
//   QTO_FAULT_ABORT_AFTER_BYTES=n       the process is killed once n bytes are written
//   QTO_FAULT_ABORT_AFTER_FILES=k       the process is killed once k files are put in place
// Bytes are counted as the safe writers take them, over the whole process; the files put in place
// together (text::CommitGroup) count as one.
#pragma once

#include <cstddef>
#include <string>

namespace qto::text::fault {

// Whether a byte switch is set: only then do the writers count their bytes.
bool CountsBytes();
// Before `bytes` are written to `path`: throws the full disk's file error or ends the process
// when a switch says so.
void BeforeWrite(const std::string& path, size_t bytes);
// After a file is renamed into its place: ends the process when a switch says so.
void AfterFilePlaced();

}  // namespace qto::text::fault
