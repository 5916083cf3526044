#pragma once
// The connection settings of a run: the shipped defaults, then the settings file's
// "network" object, then the command line (--api, --game-port, --server-key), which wins.
//
//   NetworkConfig config = app::MakeNetworkConfig(options, settingsJson);
//   NetworkManager network(config, ...);

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "net/NetworkConfig.h"

namespace app {

NetworkConfig MakeNetworkConfig(const Options& options,
                                const nlohmann::json& settingsFile = nlohmann::json::object());

}  // namespace app
