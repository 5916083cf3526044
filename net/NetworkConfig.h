#pragma once
// Everything about where the client connects, in one record with its defaults here.
//
//   NetworkConfig config;                          // the shipped defaults
//   config.URL = options.api;                      // from the command line
//   ApplyNetworkSettings(config, settingsJson);    // then the settings file's "network" object

#include <string>

#include <nlohmann/json_fwd.hpp>

struct NetworkConfig {
  std::string URL;  // web API base address
  int gamePort = 7777;
  std::string serverKey;  // pinned fingerprint of the game server's key; empty: refuse every key
  std::string apiKey;     // sent as API_KEY, even when empty
  std::string caFile;     // extra trusted certificates for the web API (tests: localserver's)
  std::string probeUrl = "http://www.msftconnecttest.com/connecttest.txt";
  std::string probeText = "Microsoft Connect Test";
  std::string probeHost = "dns.msftncsi.com";
  std::string probeAddress = "131.107.255.255";
  std::string storePage = "https://play.google.com/store/apps";
  long webTimeoutMs = 10000;
  long webConnectTimeoutMs = 5000;
  int reconnectWaitMs = 5000;  // how long a reconnect waits for the server's acceptance
  int pingLimitSeconds = 5;    // the keep-alive answer must come within this many whole seconds
  double serverCheckSeconds = 60;
};

// Overrides from a JSON object with any of the fields' names; other keys are ignored and a
// value of the wrong type is logged and skipped.
void ApplyNetworkSettings(NetworkConfig& config, const nlohmann::json& settings);
