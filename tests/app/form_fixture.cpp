#include "form_fixture.h"

#include <fstream>
#include <sstream>

void FormTest::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream file(Dir() / name, std::ios::binary);
  file << content;
  ASSERT_TRUE(file.good());
}

std::string FormTest::ReadFile(const std::string& name) const {
  std::ifstream file(Dir() / name, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

app::TForm2& FormTest::Start() {
  form_ = std::make_unique<app::TForm2>(Dir(), messages_, trace_, pacing_, Dir() / "ports");
  form_->show();
  return *form_;
}
