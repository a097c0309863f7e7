#pragma once

#include <memory>
#include <mutex>
#include <streambuf>
#include <string>

#include "cli/commands.h"

namespace cli {

// Keeps the last line written on the terminal's standard error while it still
// goes there: the reason a command gives for a failure is its last line on
// standard error. Standard error writes through this object while it lives.
class ErrorCapture {
 public:
  explicit ErrorCapture(Terminal& terminal);
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // The last line with text, the one being written included, without blanks
  // around it; empty when none.
  std::string LastLine() const;

 private:
  // Lines come from the command's thread and from a worker's, hence the lock.
  // A progress bar redraws its line after a "\r" and clears it with ESC [ K:
  // neither belongs to a line kept (the texts themselves carry no ESC, it is
  // written out).
  class Tee : public std::streambuf {
   public:
    explicit Tee(std::streambuf* to) : next(to) {}
    std::string LastLine() const;
    std::streambuf* const next;

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return next->pubsync(); }

   private:
    void Keep(char c);
    mutable std::mutex mutex_;
    std::string line_;  // the line being written
    std::string last_;  // the last whole line with text
    bool inEscape_ = false;
  };

  Terminal& terminal_;
  std::unique_ptr<Tee> tee_;
};

}  // namespace cli
