/*
 * Copies known settings from a JSON object over the defaults in a NetworkConfig, one key at a
 * time, so a bad value costs only its own field.
 */
#include "net/NetworkConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// The field's own type decides the conversion. A missing key leaves the field as it was.
template <class T>
void take(const nlohmann::json& settings, const char* name, T& field) {
  auto it = settings.find(name);
  if (it == settings.end()) return;
  try {
    // get throws before the assignment, so a failed conversion leaves the old value. Numbers
    // convert among themselves: 7777.9 for gamePort is stored as 7777.
    field = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    engine::log::warning("network settings: \"", name, "\" has the wrong type; kept the default");
  }
}

}  // namespace

void ApplyNetworkSettings(NetworkConfig& config, const nlohmann::json& settings) {
  if (!settings.is_object()) return;
  // A field can be set from the settings file only if it has a line here.
  take(settings, "URL", config.URL);
  take(settings, "gamePort", config.gamePort);
  take(settings, "serverKey", config.serverKey);
  take(settings, "apiKey", config.apiKey);
  take(settings, "caFile", config.caFile);
  take(settings, "probeUrl", config.probeUrl);
  take(settings, "probeText", config.probeText);
  take(settings, "probeHost", config.probeHost);
  take(settings, "probeAddress", config.probeAddress);
  take(settings, "storePage", config.storePage);
  take(settings, "webTimeoutMs", config.webTimeoutMs);
  take(settings, "webConnectTimeoutMs", config.webConnectTimeoutMs);
}
