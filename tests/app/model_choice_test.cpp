// The USB model list: the choice restored from modelno.dat at start-up, and
// every choice saved back to it.
#include <QComboBox>
#include <fcntl.h>
#include <sys/stat.h>

#include <variant>

#include "form_fixture.h"
#include "operations/connection.h"

namespace {

// The model a USB connection of the window looks for ("USB" is the port the
// window starts with).
std::uint8_t ChosenUsbModel(const app::TForm2& form) {
  return std::get<operations::UsbConnection>(form.ChosenConnection()).model;
}

enum class Saved { Nothing, Text, Folder };

struct ModelChoiceCase {
  const char* name;
  Saved saved;
  std::string content;
  int index;
  catalog::ModelKind kind;
  const char* written;  // modelno.dat afterwards; nullptr when it cannot be written
};

void PrintTo(const ModelChoiceCase& c, std::ostream* os) { *os << c.name; }

class ModelChoiceTest : public FormTest, public ::testing::WithParamInterface<ModelChoiceCase> {};

TEST_P(ModelChoiceTest, StartUpRestoresTheSavedChoiceAndSavesItAgain) {
  const ModelChoiceCase& c = GetParam();
  if (c.saved == Saved::Text) WriteFile("modelno.dat", c.content);
  // Tests run as root, who may write into a read-only folder: a folder in the
  // file's place is what cannot be written here.
  if (c.saved == Saved::Folder) std::filesystem::create_directory(Dir() / "modelno.dat");
  app::TForm2& form = Start();
  auto* models = Find<QComboBox>("CMB_ModelList");
  ASSERT_EQ(models->count(), 18);
  EXPECT_EQ(models->currentIndex(), c.index);
  EXPECT_EQ(ChosenUsbModel(form), c.kind);
  EXPECT_EQ(form.State().ModelKind.load(), catalog::MODEL_NONE);
  const std::vector<links::MessageBox> boxes = messages_.Boxes();
  if (c.written != nullptr) {
    EXPECT_EQ(ReadFile("modelno.dat"), c.written);
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't save default com port setting !!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, links::MessageBox::Icon::Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ModelChoiceTest,
    ::testing::Values(ModelChoiceCase{"FirstRun", Saved::Nothing, "", 6, catalog::MODEL_KR5400, "6"},
                      ModelChoiceCase{"LineEndAfterTheNumber", Saved::Text, "12\r\n", 12, catalog::MODEL_KR6000, "12"},
                      ModelChoiceCase{"OnlyThreeCharactersCount", Saved::Text, "1234", -1, catalog::MODEL_NONE, "-1"},
                      ModelChoiceCase{"LongerNameNotTheShorter", Saved::Text, "4", 4, catalog::MODEL_KR4200X, "4"},
                      ModelChoiceCase{"NoDigitsIsIndexZero", Saved::Text, "abc", 0, catalog::MODEL_KR3100, "0"},
                      ModelChoiceCase{"NoneSaved", Saved::Text, "-1", -1, catalog::MODEL_NONE, "-1"},
                      ModelChoiceCase{"CannotBeWritten", Saved::Folder, "", 6, catalog::MODEL_KR5400, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ChoosingAModelSetsTheChosenKindAndSavesIt) {
  app::TForm2& form = Start();
  auto* models = Find<QComboBox>("CMB_ModelList");
  models->setCurrentIndex(3);
  emit models->activated(3);
  EXPECT_EQ(ChosenUsbModel(form), catalog::MODEL_KR4200);
  EXPECT_EQ(ReadFile("modelno.dat"), "3");
  EXPECT_EQ(form.State().ModelKind.load(), catalog::MODEL_NONE);
}

TEST_F(FormTest, AChoiceThatCannotBeSavedStillTakesEffect) {
  app::TForm2& form = Start();
  std::filesystem::remove(Dir() / "modelno.dat");
  std::filesystem::create_directory(Dir() / "modelno.dat");
  auto* models = Find<QComboBox>("CMB_ModelList");
  models->setCurrentIndex(4);
  emit models->activated(4);
  EXPECT_EQ(ChosenUsbModel(form), catalog::MODEL_KR4200X);
  ASSERT_EQ(messages_.Boxes().size(), 1u);
  EXPECT_EQ(messages_.Boxes()[0].text, "Can't save default com port setting !!");
}

// A link in the folder under the file's name: what start-up leaves behind.
struct LinkCase {
  const char* name;
  const char* target;         // relative to the scratch folder
  const char* targetContent;  // nullptr: the link dangles
  int index;
  bool stillALink;  // the choice did not change, so nothing was written
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ModelChoiceLinkTest : public FormTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ModelChoiceLinkTest, SavingReplacesALinkAndNeverWritesThroughIt) {
  const LinkCase& c = GetParam();
  std::filesystem::create_directory(Dir() / "elsewhere");
  if (c.targetContent != nullptr) WriteFile(c.target, c.targetContent);
  std::filesystem::create_symlink(Dir() / c.target, Dir() / "modelno.dat");
  Start();
  EXPECT_EQ(Find<QComboBox>("CMB_ModelList")->currentIndex(), c.index);
  EXPECT_EQ(std::filesystem::is_symlink(Dir() / "modelno.dat"), c.stillALink);
  EXPECT_EQ(ReadFile("modelno.dat"), std::to_string(c.index));
  if (c.targetContent != nullptr) {
    EXPECT_EQ(ReadFile(c.target), c.targetContent);
  } else {
    EXPECT_FALSE(std::filesystem::exists(Dir() / c.target));
  }
  EXPECT_TRUE(messages_.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Links, ModelChoiceLinkTest,
    ::testing::Values(LinkCase{"ToAnotherFile", "elsewhere/notes.txt", "IMPORTANT DATA", 0, false},
                      LinkCase{"Dangling", "elsewhere/new.txt", nullptr, 6, false},
                      LinkCase{"ToTheSameChoice", "elsewhere/choice.txt", "3", 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The file's identity and when it was last written. A rewrite in place
// changes the time; one that renames a new file into place, the inode.
struct FileStamp {
  ino_t inode;
  std::int64_t seconds;
  bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0);
  return {status.st_ino, status.st_mtim.tv_sec};
}

TEST_F(FormTest, TheFileIsWrittenOnlyWhenTheChoiceChangesAndNothingElseIsLeft) {
  WriteFile("modelno.dat", "5");
  // Written long ago: any write now shows.
  const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Dir() / "modelno.dat").c_str(), longAgo, 0), 0);
  const FileStamp before = Stamp(Dir() / "modelno.dat");
  Start();
  EXPECT_EQ(Stamp(Dir() / "modelno.dat"), before);
  auto* models = Find<QComboBox>("CMB_ModelList");
  ASSERT_EQ(models->currentIndex(), 5);
  emit models->activated(5);
  EXPECT_EQ(Stamp(Dir() / "modelno.dat"), before);

  models->setCurrentIndex(7);
  emit models->activated(7);
  EXPECT_EQ(ReadFile("modelno.dat"), "7");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Dir())) names.push_back(entry.path().filename());
  std::erase(names, "ports");
  EXPECT_EQ(names, std::vector<std::string>{"modelno.dat"});
}

}  // namespace
