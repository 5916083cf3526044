#pragma once
// The guest id kept in the stored settings, for the sign-in thread: read once on the main
// thread, and a new one made on refusal is written back to the stored settings on the main
// thread.
//
//   app::StoredGuestIds guests(stored, executor);   // main thread
//   NetworkManager network(config, packets, handler, executor, popups, guests);

#include <mutex>
#include <string>

#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"

class StoredSettings;

namespace app {

class StoredGuestIds : public GuestIdStore {
 public:
  // The store must outlive the executor's queue.
  StoredGuestIds(StoredSettings& stored, MainThreadExecutor executor);

  // Any thread.
  std::string uuid() override;
  void ResetUUID() override;

 private:
  StoredSettings& stored_;
  MainThreadExecutor executor_;
  std::mutex lock_;
  std::string uuid_;
};

}  // namespace app
