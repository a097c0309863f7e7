#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/form2.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"

class RecordingMessageSink : public links::MessageSink {
 public:
  void Show(const links::MessageBox& box) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(box);
  }
  std::vector<links::MessageBox> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  std::mutex mutex_;
  std::vector<links::MessageBox> boxes_;
};

class RecordingTraceSink : public links::TraceSink {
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

// A main window in its own scratch folder, with recording sinks and a fast
// pace. Files the start-up reads are placed before Start().
class FormTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir() const { return dir_.path().toStdString(); }
  void WriteFile(const std::string& name, const std::string& content);
  std::string ReadFile(const std::string& name) const;

  // Creates the window and shows it, which runs the start-up.
  app::TForm2& Start();
  app::TForm2& Form() { return *form_; }

  template <class Widget>
  Widget* Find(const QString& name) {
    auto* widget = form_->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  QTemporaryDir dir_;
  RecordingMessageSink messages_;
  RecordingTraceSink trace_;
  links::Pacing pacing_{0.01};
  std::unique_ptr<app::TForm2> form_;
};
