#pragma once
// The values of zordc-camera-sim's scripting options, parsed strictly: a malformed value is
// refused as a whole (nullopt) rather than half-applied, so a run never goes on with a camera
// other than the one asked for.

#include "camsim/CameraConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace camsim {

// A menu-language slot as the camera sends it: up to four ASCII characters, first character in
// the lowest byte, padded with NUL bytes ("eng" -> 0x00676E65).
std::optional<std::uint32_t> languageSlot(std::string_view code);

// "TYPE:CODE,CODE,..." -> the list type (decimal or 0x hex) and its slots; "TYPE:" is an empty
// list. A list of codes and versions (type 0x8001) is written as its slots in order: fra,v12.
std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> parseLanguageList(std::string_view text);

// "1,1,1,2" -> the answers of successive firmware-status polls; an entry may name its response
// code as well, "0x2019:1" (device busy, status 1). At least one entry.
std::optional<std::vector<StatusStep>> parseStatusScript(std::string_view text);

// "ID,ID,ID" -> the product identifiers of the versions dataset, in order; the empty text is a
// camera that lists no devices. Identifiers are printable ASCII or spaces, 1 to 254 characters.
std::optional<std::vector<std::string>> parseProductIds(std::string_view text);

}  // namespace camsim
