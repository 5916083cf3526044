#pragma once
// What the frame loop of a replayable run waits for before it starts a frame: the answers the
// server still owes to requests that went out, and named steps (the sign-in) whose outcome is
// not yet queued for the main thread. Under --headless --fast the program waits on it before
// every frame, so what a frame sees never depends on loopback timing.
//
//   AnswerWaits waits(std::chrono::seconds(5));
//   waits.expectAnswerTo(session, requestId);  // any thread, before the request goes out
//   waits.answered(session, answerId);         // socket thread, once its handler has posted
//   waits.begin("sign-in");  ...  waits.end("sign-in");
//   waits.waitUntilQueued();                   // main thread, before a frame
//
// Answers are matched by id in the order the requests went; an answer nobody waits for (one
// the server sends unasked) changes nothing. A wait that outlives its bound is logged by name
// and dropped, so a server that never answers slows the run by the bound once, never hangs it.
// A closed connection drops what it still owed (`dropAll`).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class AnswerWaits {
 public:
  using Clock = std::chrono::steady_clock;

  explicit AnswerWaits(Clock::duration bound) : bound_(bound) {}

  // A request of id `requestId` went out from `owner`; a request that nothing answers adds
  // nothing.
  void expectAnswerTo(const void* owner, uint16_t requestId);
  // A message of id `answerId` from `owner` is owed (the server's first message of a connection).
  void expect(const void* owner, uint16_t answerId);
  void answered(const void* owner, uint16_t answerId);
  void dropAll(const void* owner);

  void begin(const std::string& name);
  void end(const std::string& name);

  // Blocks until nothing is owed; returns how many waits ran out of their bound (each logged).
  size_t waitUntilQueued();
  size_t pending() const;

 private:
  struct Wait {
    const void* owner = nullptr;
    uint16_t answer = 0;  // 0: a named step
    std::string name;
    Clock::time_point deadline;
  };
  void add(Wait wait);

  Clock::duration bound_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Wait> waits_;
};

// The server's last message in answer to a client message, or 0 when the id is not a client
// message: the protocol's next server row, but for the initial data, whose two parts come in
// order, the second. A level-up the server sends after an answer is owed to no request and is
// not waited for.
uint16_t AnswerTo(uint16_t requestId);
