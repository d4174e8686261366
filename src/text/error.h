// The one error type of the system. Every failure that ends a job (a file that cannot be opened,
// read or written, a file that is not what it should be) is thrown as an Error whose message names
// the file and the reason; the window shows it in an error box, the command line prints it.
#pragma once

#include <stdexcept>
#include <string>

namespace qto::text {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<path>: <reason>", the shape of every file error.
inline Error FileError(const std::string& path, const std::string& reason) {
  return Error(path + ": " + reason);
}

}  // namespace qto::text
