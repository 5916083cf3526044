/*
 * Builds the connection settings by writing each source over the one before, so the order of the
 * steps decides which wins.
 */
#include "app/NetworkOptions.h"

namespace app {

NetworkConfig MakeNetworkConfig(const Options& options, const nlohmann::json& settingsFile) {
  NetworkConfig config;
  if (settingsFile.is_object()) {
    auto network = settingsFile.find("network");
    if (network != settingsFile.end()) ApplyNetworkSettings(config, *network);
  }
  if (!options.api.empty()) config.URL = options.api;
  // The port has a default, so its value can't show whether it was given.
  if (options.gamePortGiven) config.gamePort = options.gamePort;
  if (!options.serverKey.empty()) config.serverKey = options.serverKey;
  return config;
}

}  // namespace app
