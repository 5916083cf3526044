#pragma once
// The client's session with the game server, as handlers see it: they get it only for the
// length of their socket-thread call and never keep it.

namespace DummyClient {
class ServerSession;
}
