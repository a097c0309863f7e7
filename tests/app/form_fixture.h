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
#include "tests/support/capturing_sinks.h"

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
  testsupport::CapturingMessages messages_;
  testsupport::CapturingTrace trace_;
  links::Pacing pacing_{0.01};
  std::unique_ptr<app::TForm2> form_;
};
