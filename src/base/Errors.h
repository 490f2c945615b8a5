// The exception classes every subsystem raises; what() is the text a message box shows.
#pragma once

#include <stdexcept>
#include <string>

// Base of every failure the player reports to the user (bad game data, missing files, ...).
class EZanError : public std::runtime_error {
public:
  explicit EZanError(const std::string& message) : std::runtime_error(message), Message_(message) {}
  const char* what() const noexcept override { return Message_.c_str(); }

  // Whether the message names the file the failure is about.
  bool NamesFile() const { return NamesFile_; }
  // Adds the file a decoder's failure was about, as the user knows it: "Stream read error" becomes
  // "Stream read error (ChipSet/World.png)". A message that names its file already is kept.
  void NameFile(const std::string& shownName) {
    if (NamesFile_) return;
    Message_ += " (" + shownName + ")";
    NamesFile_ = true;
  }

protected:
  EZanError(const std::string& message, bool namesFile) : EZanError(message) { NamesFile_ = namesFile; }

private:
  std::string Message_;
  bool NamesFile_ = false;
};

// A failure to reach or write a file, whose message names the file ("File not found: <path>").
class EFileError : public EZanError {
public:
  explicit EFileError(const std::string& message) : EZanError(message, true) {}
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
