#pragma once
// The JSON type of every document we read: member order is kept.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
