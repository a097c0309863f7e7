#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace cli {

// Keeps the last line written on a stream while it still goes where it went:
// the reason a command gives for a failure is its last line on standard
// error. The stream writes through this object while it lives.
class ErrorCapture {
 public:
  explicit ErrorCapture(std::ostream& stream) : stream_(stream), tee_(stream.rdbuf()) { stream_.rdbuf(&tee_); }
  ~ErrorCapture() { stream_.rdbuf(tee_.next); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // The last line that is not blank, without blanks around it; empty when none.
  std::string LastLine() const;

 private:
  class Tee : public std::streambuf {
   public:
    explicit Tee(std::streambuf* to) : next(to) {}
    std::streambuf* next;
    std::string line;      // the line being written
    std::string lastLine;  // the last whole line that was not blank

   protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return next->pubsync(); }

   private:
    void Keep(char c);
  };

  std::ostream& stream_;
  Tee tee_;
};

}  // namespace cli
