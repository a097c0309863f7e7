#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace catalog {

// The connected model, one small number that keys everything that differs
// from model to model. 2 and 5 belong to no model; nothing above 22 occurs,
// but every function here accepts any value (an unknown kind has no tables).
using ModelKind = std::uint8_t;

inline constexpr ModelKind MODEL_NONE = 0;
inline constexpr ModelKind MODEL_KR3100 = 1;
inline constexpr ModelKind MODEL_KR5400 = 3;
inline constexpr ModelKind MODEL_KR6000 = 4;
inline constexpr ModelKind MODEL_KR4200 = 6;
inline constexpr ModelKind MODEL_LD410 = 7;
inline constexpr ModelKind MODEL_LD420 = 8;
inline constexpr ModelKind MODEL_KR5500 = 9;
inline constexpr ModelKind MODEL_KR4200X = 10;
inline constexpr ModelKind MODEL_KR5502 = 11;
inline constexpr ModelKind MODEL_KR5402 = 12;
inline constexpr ModelKind MODEL_KR5400E = 13;
inline constexpr ModelKind MODEL_KR6500K = 14;
inline constexpr ModelKind MODEL_KR5403 = 15;
inline constexpr ModelKind MODEL_VQ1500 = 16;
inline constexpr ModelKind MODEL_VQ1310SK = 17;
inline constexpr ModelKind MODEL_KR3106 = 18;
inline constexpr ModelKind MODEL_KR3107 = 19;
inline constexpr ModelKind MODEL_KR6501K = 20;
inline constexpr ModelKind MODEL_KR4500 = 21;
inline constexpr ModelKind MODEL_KR5406 = 22;

// One known model: its kind, the enumerator's name ("MODEL_KR3100") and the
// text of its item in the USB model list (empty for the kinds 11 and 20,
// which the list does not offer).
struct ModelInfo {
  ModelKind kind;
  std::string_view enumerator;
  std::string_view listItem;
};

// The 20 known models in kind order (MODEL_NONE not included).
std::span<const ModelInfo> KnownModels();

// The known model of a kind, or nullptr for MODEL_NONE, 2, 5 and above 22.
const ModelInfo* FindModel(ModelKind kind);

// One entry of the model-name recognition: a name that begins with `prefix`
// is of `kind`; `setsHasBank6` when recognising it marks the sixth bank.
struct NamePrefix {
  std::string_view prefix;
  ModelKind kind;
  bool setsHasBank6;
};

// The recognition entries in the order they are tried; a longer prefix comes
// before a shorter one it begins with ("KR-4200X" before "KR-4200").
std::span<const NamePrefix> ModelNamePrefixes();

// What a recognised name sets: the kind, and whether HasBank6 becomes true.
struct RecognizedModel {
  ModelKind kind;
  bool setsHasBank6;
};

// The kind of the model name the printer reported (its reply text, up to the
// first NUL), by the first entry whose prefix the name begins with, compared
// byte for byte and case-sensitively. Nothing when no entry matches: the
// caller then keeps ModelKind and HasBank6 as they were.
std::optional<RecognizedModel> RecognizeModel(std::string_view name);

// True for the models with switch bank SW6 (MODEL_KR6000, MODEL_KR4500).
bool HasBank6(ModelKind kind);

// The extra pause between requests of a read over a device handle: the two
// slow models (MODEL_KR4200, MODEL_LD420) need 1000 ms, every other kind 0.
// Nominal: the caller scales it through its pacing object.
std::chrono::milliseconds DeviceHandlePause(ModelKind kind);

// The 18 items of the USB model list, in list order.
std::span<const std::string_view> ModelListItems();

// The list item selected when no choice was saved ("KR5400").
inline constexpr int kDefaultModelListIndex = 6;

// The kind an item text of the USB model list chooses: the first model list
// name that the text contains, a longer name tested before a shorter one it
// contains. The empty text (no item selected) and a text containing no name
// give MODEL_NONE.
ModelKind ModelListKind(std::string_view itemText);

}  // namespace catalog
