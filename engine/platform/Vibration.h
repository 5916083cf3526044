#pragma once
// Device vibration. This machine has no motor, so a request is logged and remembered.
//
//   engine::Vibration vibration;
//   vibration.setEnabled(userWantsIt);        // the player's switch
//   vibration.Vibrate({2500, 0, 0, 0, 0});    // pattern in milliseconds, no repeat
//   vibration.Cancel();                       // stops a running vibration, on or off
//
// While disabled, Vibrate does nothing at all. Main thread only.

#include <cstdint>
#include <vector>

namespace engine {

class Vibration {
 public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  // `repeat` is the pattern index to loop from; -1 plays it once.
  void Vibrate(const std::vector<int64_t>& patternMs, int repeat = -1);
  // A single pulse of this many milliseconds.
  void Vibrate(int64_t milliseconds) { Vibrate(std::vector<int64_t>{0, milliseconds}); }
  void Cancel();

  bool vibrating() const { return vibrating_; }
  // How many requests reached the device.
  int requests() const { return requests_; }

 private:
  bool enabled_ = true;
  bool vibrating_ = false;
  int requests_ = 0;
};

}  // namespace engine
