#pragma once
// The client's core as the program wires it, over the shipped tables, talking to a
// localserver: the engine, the manager with its player, the answer hooks, the network
// client and the core's requests through it.
//
//   LocalServer server(logPath);
//   LobbyClient client(resourcesDir, configOf(server));
//   client.signIn();                                   // both initial-data answers applied
//   client.network.GetCurrency();
//   client.runUntil([&] { return client.player().Gold > 0; });

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/AnswerHooks.h"
#include "core/NetworkRequests.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "tests/e2e/LocalServerProcess.h"
#include "tests/net/support/RecordingUi.h"

class FixedGuestIds : public GuestIdStore {
 public:
  std::string uuid() override { return "0d7a1c2e-3b4f-4a5d-8e6f-7a8b9c0d1e2f"; }
  void ResetUUID() override {}
};

inline NetworkConfig configOf(const LocalServer& server) {
  NetworkConfig config;
  config.URL = server.api;
  config.gamePort = server.gamePort;
  config.serverKey = server.serverKey;
  config.probeUrl = server.api + "/probe.txt";
  config.probeText = "localserver probe";
  config.probeHost = "127.0.0.1";
  config.probeAddress = "127.0.0.1";
  return config;
}

class LobbyClient {
 public:
  LobbyClient(const std::filesystem::path& resources, NetworkConfig config)
      : folder_(makeFolder()),
        eng({.resourcesRoot = resources, .seed = 1}),
        store_(folder_ / "settings.json"),
        stored_(store_),
        data_(eng.resources, nullptr),
        handler(MainThreadExecutor(eng.mainThread)),
        manager(handler),
        network(std::move(config), manager, handler, MainThreadExecutor(eng.mainThread), ui, guests),
        requests(network) {
    {
      engine::LogCapture quiet;
      data_.load();
    }
    gm = eng.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm->Bind(data_, stored_);
    gm->requests = &requests;
    gm->MakePlayerInfo();
    InstallAnswerHooks(handler.hooks(), *gm, requests);
  }
  ~LobbyClient() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  PlayerInfo& player() { return *gm->playerinfo; }
  datamanager& data() { return data_; }

  // Drains the main-thread queue every millisecond until done() or 10 s pass.
  template <class F>
  bool runUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      eng.mainThread.Drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Signs in and waits for both initial-data answers to be applied.
  bool signIn() {
    if (!network.GuestLoginProcess(guests.uuid())) return false;
    return runUntil([&] { return gm->isEndInitialize && gm->isEndInitialize2; });
  }

 private:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lobby-client-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  std::filesystem::path folder_;

 public:
  engine::Engine eng;

 private:
  engine::SettingsStore store_;
  StoredSettings stored_;
  datamanager data_;

 public:
  RecordingUi ui;
  FixedGuestIds guests;
  PacketHandler handler;
  PacketManager manager;
  NetworkManager network;
  NetworkRequests requests;
  gamemanager* gm = nullptr;
};
