/*
 * Answers questions about printer models from fixed tables. A model kind is obtained in one of two
 * ways: RecognizeModel matches the start of a name the printer reported, and ModelListKind looks
 * for a list name inside an item text. The kind then keys the other lookups, such as FindModel,
 * HasBank6 and DeviceHandlePause. Both text searches stop at the first hit, so the row order of
 * their tables is part of the result.
 */
#include "catalog/model_catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// Kinds 2 and 5 are skipped, so a row's position is not its kind and FindModel has to search.
constexpr auto kModels = std::to_array<ModelInfo>({
    {MODEL_KR3100, "MODEL_KR3100", "KR3100"},
    {MODEL_KR5400, "MODEL_KR5400", "KR5400"},
    {MODEL_KR6000, "MODEL_KR6000", "KR6000"},
    {MODEL_KR4200, "MODEL_KR4200", "KR4200"},
    {MODEL_LD410, "MODEL_LD410", "LD410"},
    {MODEL_LD420, "MODEL_LD420", "LD420"},
    {MODEL_KR5500, "MODEL_KR5500", "KR5500"},
    {MODEL_KR4200X, "MODEL_KR4200X", "KR4200X"},
    {MODEL_KR5502, "MODEL_KR5502", ""},
    {MODEL_KR5402, "MODEL_KR5402", "KR5402"},
    {MODEL_KR5400E, "MODEL_KR5400E", "KR5400E"},
    {MODEL_KR6500K, "MODEL_KR6500K", "KR6500K"},
    {MODEL_KR5403, "MODEL_KR5403", "KR5403"},
    {MODEL_VQ1500, "MODEL_VQ1500", "VQ1500"},
    {MODEL_VQ1310SK, "MODEL_VQ1310SK", "VQ1310SK"},
    {MODEL_KR3106, "MODEL_KR3106", "KR3106"},
    {MODEL_KR3107, "MODEL_KR3107", "KR3107"},
    {MODEL_KR6501K, "MODEL_KR6501K", ""},
    {MODEL_KR4500, "MODEL_KR4500", "KR4500"},
    {MODEL_KR5406, "MODEL_KR5406", "KR5406"},
});

// MODEL_KR3106 and MODEL_KR3107 have no row, so only ModelListKind can yield them. The true flags
// must agree with HasBank6 below.
constexpr auto kNamePrefixes = std::to_array<NamePrefix>({
    {"KR-3100", MODEL_KR3100, false},
    {"KR-4200X", MODEL_KR4200X, false},
    {"KR-4200", MODEL_KR4200, false},
    {"KR-4500", MODEL_KR4500, true},
    {"KR-5400E", MODEL_KR5400E, false},
    {"KR-5400", MODEL_KR5400, false},
    {"KR-5402", MODEL_KR5402, false},
    {"KR-5403", MODEL_KR5403, false},
    {"KR-5406", MODEL_KR5406, false},
    {"KR-5500", MODEL_KR5500, false},
    {"KR-5502", MODEL_KR5502, false},
    {"KR-6000", MODEL_KR6000, true},
    {"KR-6500K", MODEL_KR6500K, false},
    {"KR-6501K", MODEL_KR6501K, false},
    {"LD-410", MODEL_LD410, false},
    {"LD5", MODEL_LD410, false},
    {"LD420", MODEL_LD420, false},
    {"VQ13_USB", MODEL_VQ1310SK, false},
    {"VQ15_USB", MODEL_VQ1500, false},
});

// This is display order, not search order: "KR4200" stands before "KR4200X" here. Inserting a name
// before "KR5400" shifts the position kDefaultModelListIndex refers to.
constexpr auto kModelList = std::to_array<std::string_view>({
    "KR3100", "KR3106",  "KR3107", "KR4200", "KR4200X", "KR4500", "KR5400", "KR5402", "KR5403",
    "KR5406", "KR5400E", "KR5500", "KR6000", "KR6500K", "LD410",  "LD420",  "VQ1500", "VQ1310SK",
});

// The list names in the order they are searched for in an item text: a name
// before every shorter name it contains.
constexpr auto kListSearchOrder = std::to_array<std::pair<std::string_view, ModelKind>>({
    {"KR3100", MODEL_KR3100},   {"KR3106", MODEL_KR3106},  {"KR3107", MODEL_KR3107},
    {"KR4200X", MODEL_KR4200X}, {"KR4200", MODEL_KR4200},  {"KR4500", MODEL_KR4500},
    {"KR5400E", MODEL_KR5400E}, {"KR5400", MODEL_KR5400},  {"KR5402", MODEL_KR5402},
    {"KR5403", MODEL_KR5403},   {"KR5406", MODEL_KR5406},  {"KR5500", MODEL_KR5500},
    {"KR6000", MODEL_KR6000},   {"KR6500K", MODEL_KR6500K}, {"LD410", MODEL_LD410},
    {"LD420", MODEL_LD420},     {"VQ1500", MODEL_VQ1500},  {"VQ1310SK", MODEL_VQ1310SK},
});
// Catches a name added to only one of the two lists; it compares counts, not spellings.
static_assert(kModelList.size() == 18 && kListSearchOrder.size() == kModelList.size());

}  // namespace

std::span<const ModelInfo> KnownModels() { return kModels; }

const ModelInfo* FindModel(ModelKind kind) {
  const auto it = std::find_if(kModels.begin(), kModels.end(), [kind](const ModelInfo& m) { return m.kind == kind; });
  // The pointer leads into the static table, so it stays valid and the caller must not free it.
  return it == kModels.end() ? nullptr : &*it;
}

std::span<const NamePrefix> ModelNamePrefixes() { return kNamePrefixes; }

std::optional<RecognizedModel> RecognizeModel(std::string_view name) {
  for (const NamePrefix& entry : kNamePrefixes) {
    // "KR-4200X" also starts with "KR-4200", so with those rows swapped it would be taken for
    // MODEL_KR4200.
    if (name.starts_with(entry.prefix)) return RecognizedModel{entry.kind, entry.setsHasBank6};
  }
  return std::nullopt;
}

bool HasBank6(ModelKind kind) { return kind == MODEL_KR6000 || kind == MODEL_KR4500; }

std::chrono::milliseconds DeviceHandlePause(ModelKind kind) {
  using namespace std::chrono_literals;
  // The || binds tighter than the ?:, so both kinds get the full second.
  return kind == MODEL_KR4200 || kind == MODEL_LD420 ? 1000ms : 0ms;
}

std::span<const std::string_view> ModelListItems() { return kModelList; }

ModelKind ModelListKind(std::string_view itemText) {
  for (const auto& [name, kind] : kListSearchOrder) {
    // The name may stand anywhere in the text: "USB KR5400E" gives MODEL_KR5400E, because that
    // name is tried before "KR5400".
    if (itemText.find(name) != std::string_view::npos) return kind;
  }
  return MODEL_NONE;
}

}  // namespace catalog
