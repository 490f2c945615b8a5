// The exception classes every subsystem raises; what() is the text a message box shows.
#pragma once

#include <stdexcept>
#include <string>

// Base of every failure the player reports to the user (bad game data, missing files, ...).
class EZanError : public std::runtime_error {
public:
  explicit EZanError(const std::string& message) : std::runtime_error(message) {}
};

// A silent abort: unwinds to the top without any message being shown.
class EAbort : public EZanError {
public:
  EAbort() : EZanError("Operation aborted") {}
  explicit EAbort(const std::string& message) : EZanError(message) {}
};

// A broken invariant inside the player itself: a bug, never bad input.
class EInternalError : public std::logic_error {
public:
  explicit EInternalError(const std::string& message) : std::logic_error(message) {}
};
