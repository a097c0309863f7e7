#pragma once

// Message and trace sinks that record what they get, from any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "links/platform_sinks.h"

namespace testsupport {

class CapturingMessages : public links::MessageSink {
 public:
  void Show(const links::MessageBox& box) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(box);
  }
  // Recorded as a shown box; answered with what the test set (OK unless
  // told), the preset kept for the test to check.
  Answer Ask(const links::MessageBox& box, Answer preset) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(box);
    presets_.push_back(preset);
    return answer_;
  }
  void AnswerQuestionsWith(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
  }
  std::vector<Answer> QuestionPresets() {
    std::lock_guard lock(mutex_);
    return presets_;
  }
  std::vector<links::MessageBox> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  std::vector<std::string> Texts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& box : boxes_) texts.push_back(box.text);
    return texts;
  }

 private:
  std::mutex mutex_;
  std::vector<links::MessageBox> boxes_;
  std::vector<Answer> presets_;
  Answer answer_ = Answer::Ok;
};

class CapturingTrace : public links::TraceSink {
 public:
  void Write(std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
