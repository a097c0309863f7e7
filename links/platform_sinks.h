#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace links {

// What the program tells the user in a modal box. The window shows it with
// QMessageBox; tests record it, so no test ever waits on a box.
struct MessageBox {
  enum class Icon { None, Information, Warning, Error };
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
};

class MessageSink {
 public:
  enum class Answer { Ok, Cancel };

  virtual ~MessageSink() = default;
  // Shows the box and returns when the user has closed it.
  virtual void Show(const MessageBox& box) = 0;
  // Shows the box with OK and Cancel and returns the user's answer; `preset`
  // is the button Enter presses. Escape and closing the box answer Cancel.
  // A sink that cannot ask shows the box and takes the preset answer.
  virtual Answer Ask(const MessageBox& box, Answer preset) {
    Show(box);
    return preset;
  }
};

// The developer trace ("debugger output"): one line per call, from any thread.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(std::string_view line) = 0;
};

// Writes each trace line to standard error, whole, from any thread. A line
// may carry a printer's reply: its control bytes (C0, DEL and 0x80 to 0x9F)
// are written out as \xHH, so a terminal never takes them as commands.
class StderrTraceSink : public TraceSink {
 public:
  void Write(std::string_view line) override;

 private:
  std::mutex mutex_;
};

}  // namespace links
