// The load's steps whose errors do not end it.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "text/log.h"
#include "load/layer.h"

namespace qto::load {

// What a step's warning line begins with.
inline constexpr const char* kWarning = "   > Warning : ";

// A step whose error does not end the load: it is logged as "<prefix><message>", or not at all
// with a null prefix. Returns whether the step ran to its end. An error that is no std::exception
// goes on, as it would end the load.
inline bool Protected(const Log& log, const char* warningPrefix, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (warningPrefix) log(std::string(warningPrefix) + e.what());
    return false;
  }
}

}  // namespace qto::load
