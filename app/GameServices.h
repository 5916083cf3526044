#pragma once
// The platform's game-services client, and the local stand-in the program uses: it is
// signed in only when a platform code is configured, and hands out that code as the
// server-side access code (the local server accepts any non-empty code).
//
//   app::LocalGameServices services;
//   services.platformCode = "local";   // --headless configures one; empty: never signed in
//
// Any thread.

#include <mutex>
#include <optional>
#include <string>

namespace app {

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void Activate() = 0;
  // Silent sign-in; true when signed in.
  virtual bool Authenticate() = 0;
  // Interactive sign-in; the result is not waited for.
  virtual void ManuallyAuthenticate() = 0;
  // A server-side access code; nothing when none can be had.
  virtual std::optional<std::string> RequestServerSideAccess(bool forceRefreshToken) = 0;
};

class LocalGameServices : public GameServices {
 public:
  explicit LocalGameServices(std::string platformCode = {}) : platformCode_(std::move(platformCode)) {}

  void Activate() override;
  bool Authenticate() override;
  void ManuallyAuthenticate() override {}
  std::optional<std::string> RequestServerSideAccess(bool forceRefreshToken) override;

  bool activated() const;

 private:
  mutable std::mutex lock_;
  std::string platformCode_;
  bool activated_ = false;
};

}  // namespace app
