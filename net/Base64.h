#pragma once
// Standard Base64 with "=" padding, as the key exchange carries key bytes in text fields.
//
//   std::string text = Base64Encode(bytes);
//   std::optional<std::vector<uint8_t>> back = Base64Decode(text);   // nullopt: not Base64

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ServerCore {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Surrounding and embedded white space is skipped (key texts are often wrapped).
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace ServerCore
