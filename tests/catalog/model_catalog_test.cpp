/*
 * Checks how a model is identified, either from the name a printer reports or from the item picked
 * in the model list. Reported names are matched by prefix in table order, while list items must
 * match in full. Both ways lead to a ModelKind, from which the other properties, such as bank 6
 * and the pause, are looked up.
 */
#include "catalog/model_catalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace catalog;

TEST(RecognizeModel, FirstMatchingPrefixDecides) {
  // The last row holds a null byte inside an eight-byte name, which must not be read as KR-5400
  // with the null skipped. Its literal is split because \000 would be a single octal escape.
  const struct {
    std::string name;
    std::optional<ModelKind> kind;
  } cases[] = {
      {"KR-3100", MODEL_KR3100},
      {"KR-4200X rev 2", MODEL_KR4200X},  // the longer prefix is tried first
      {"KR-4200", MODEL_KR4200},
      {"KR-5400E", MODEL_KR5400E},
      {"KR-5400", MODEL_KR5400},
      {"KR-5402", MODEL_KR5402},
      {"KR-6501K", MODEL_KR6501K},
      {"LD5", MODEL_LD410},
      {"LD5xyz", MODEL_LD410},
      {"LD-410", MODEL_LD410},
      {"LD420", MODEL_LD420},
      {"VQ13_USB", MODEL_VQ1310SK},
      {"VQ15_USB", MODEL_VQ1500},
      {"LD-420", std::nullopt},  // the LD420 reports its name without a hyphen
      {"KR-54", std::nullopt},   // shorter than every entry it begins
      {"", std::nullopt},
      {"kr-5400", std::nullopt},  // case matters
      {" KR-5400", std::nullopt},
      {std::string("KR-54\0" "00", 8), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto recognized = RecognizeModel(c.name);
    // Asserting that both or neither hold a value makes it valid to read both below.
    ASSERT_EQ(recognized.has_value(), c.kind.has_value()) << c.name;
    if (recognized) {
      EXPECT_EQ(recognized->kind, *c.kind) << c.name;
    }
  }
}

TEST(RecognizeModel, OnlyTheBank6ModelsSetHasBank6) {
  EXPECT_TRUE(RecognizeModel("KR-6000")->setsHasBank6);
  EXPECT_TRUE(RecognizeModel("KR-4500")->setsHasBank6);
  EXPECT_FALSE(RecognizeModel("KR-5400")->setsHasBank6);
  for (const NamePrefix& entry : ModelNamePrefixes()) {
    // The flag in the prefix table and HasBank6 both state the same fact, so an entry added to the
    // table has to agree with the function.
    EXPECT_EQ(entry.setsHasBank6, HasBank6(entry.kind)) << entry.prefix;
    EXPECT_NE(FindModel(entry.kind), nullptr) << entry.prefix;
  }
}

TEST(ModelProperties, Bank6AndSlowPausePerKind) {
  // Runs through all values of a byte, so kinds that no model uses are covered too.
  for (int kind = 0; kind <= 255; ++kind) {
    const auto k = static_cast<ModelKind>(kind);
    EXPECT_EQ(HasBank6(k), kind == 4 || kind == 21) << kind;
    EXPECT_EQ(DeviceHandlePause(k).count(), kind == 6 || kind == 8 ? 1000 : 0) << kind;
  }
  for (ModelKind none : {ModelKind{0}, ModelKind{2}, ModelKind{5}, ModelKind{23}}) EXPECT_EQ(FindModel(none), nullptr);
  EXPECT_EQ(FindModel(MODEL_KR4200X)->enumerator, "MODEL_KR4200X");
}

TEST(ModelList, EveryItemChoosesItsOwnKind) {
  const auto items = ModelListItems();
  ASSERT_EQ(items.size(), 18u);
  EXPECT_EQ(items[kDefaultModelListIndex], "KR5400");
  for (const ModelInfo& model : KnownModels()) {
    // A known model may have no list item, and then there is nothing to choose it by.
    if (model.listItem.empty()) continue;
    EXPECT_EQ(ModelListKind(model.listItem), model.kind) << model.listItem;
  }
  // KR4200 is the start of KR4200X, so matching by prefix here could pick the wrong one of the
  // two.
  EXPECT_EQ(ModelListKind("KR4200X"), MODEL_KR4200X);
  EXPECT_EQ(ModelListKind("KR4200"), MODEL_KR4200);
  EXPECT_EQ(ModelListKind("KR5400E"), MODEL_KR5400E);
  EXPECT_EQ(ModelListKind(""), MODEL_NONE);
  // A name that RecognizeModel accepts from a printer is still not a list item.
  EXPECT_EQ(ModelListKind("LD-410"), MODEL_NONE);
}

}  // namespace
