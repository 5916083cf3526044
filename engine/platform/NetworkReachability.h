#pragma once
// Whether the device has any network besides loopback (an interface that is up and has an
// address), as the platform reports it. Cheap; no traffic.

namespace engine {

bool IsNetworkAvailable();

}  // namespace engine
