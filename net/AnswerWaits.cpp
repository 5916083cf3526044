/*
 * Keeps a locked list of things still owed, each with a deadline, and lets one thread sleep until
 * the list is empty. Requests are turned into the id of their answer through the protocol table,
 * then stored beside named steps, which carry answer 0. Other threads remove entries and signal
 * changed_; waitUntilQueued() looks at the list again after each wake-up and drops what is
 * overdue.
 */
#include "net/AnswerWaits.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "net/wire/Protocols.h"

namespace {

struct Row {
  uint16_t id;
  bool client;
};

#define ANSWER_WAITS_CLIENT_ROW(id, ...) Row{id, true},
#define ANSWER_WAITS_SERVER_ROW(id, ...) Row{id, false},
// Rows keep the order of the protocol table, and AnswerTo() relies on that order to pair a request
// with its answer.
constexpr Row kRows[] = {GAME_PROTOCOL_TABLE(ANSWER_WAITS_CLIENT_ROW, ANSWER_WAITS_SERVER_ROW)};
#undef ANSWER_WAITS_SERVER_ROW
#undef ANSWER_WAITS_CLIENT_ROW

std::string nameOf(uint16_t id) {
  const char* name = ProtocolName(id);
  return name ? name : "message " + std::to_string(id);
}

}  // namespace

uint16_t AnswerTo(uint16_t requestId) {
  // The initial data comes as two messages, the second without a request of its own: the
  // request is answered once its second part is in.
  if (requestId == static_cast<uint16_t>(Protocols::C_InitializeDatas))
    return static_cast<uint16_t>(Protocols::S_InitializeDatas2);
  constexpr size_t n = sizeof kRows / sizeof kRows[0];
  for (size_t i = 0; i < n; ++i) {
    if (kRows[i].id != requestId) continue;
    if (!kRows[i].client) return 0;
    // The next server row answers, even past other client rows: with rows client 1, client 2,
    // server 3, both requests give 3.
    for (size_t j = i + 1; j < n; ++j)
      if (!kRows[j].client) return kRows[j].id;
    return 0;
  }
  return 0;
}

void AnswerWaits::add(Wait wait) {
  // The bound is the same for each entry, so a later one does not fall due before those already
  // waiting, and a sleeping waiter needs no signal for it.
  wait.deadline = Clock::now() + bound_;
  std::lock_guard hold(lock_);
  waits_.push_back(std::move(wait));
}

void AnswerWaits::expectAnswerTo(const void* owner, uint16_t requestId) {
  if (const uint16_t answer = AnswerTo(requestId)) expect(owner, answer);
}

void AnswerWaits::expect(const void* owner, uint16_t answerId) {
  add(Wait{.owner = owner, .answer = answerId, .name = nameOf(answerId)});
}

void AnswerWaits::answered(const void* owner, uint16_t answerId) {
  {
    std::lock_guard hold(lock_);
    // Takes out the oldest match only, so two requests with the same answer id need two answers.
    auto it = std::find_if(waits_.begin(), waits_.end(),
                           [&](const Wait& w) { return w.answer == answerId && w.owner == owner; });
    if (it == waits_.end()) return;
    waits_.erase(it);
  }
  changed_.notify_all();
}

void AnswerWaits::dropAll(const void* owner) {
  {
    std::lock_guard hold(lock_);
    // Named steps have answer 0 and outlive a closed connection; end() or their deadline removes
    // them.
    std::erase_if(waits_, [&](const Wait& w) { return w.answer != 0 && w.owner == owner; });
  }
  changed_.notify_all();
}

void AnswerWaits::begin(const std::string& name) { add(Wait{.name = name}); }

void AnswerWaits::end(const std::string& name) {
  {
    std::lock_guard hold(lock_);
    auto it = std::find_if(waits_.begin(), waits_.end(), [&](const Wait& w) { return w.answer == 0 && w.name == name; });
    if (it == waits_.end()) return;
    waits_.erase(it);
  }
  changed_.notify_all();
}

size_t AnswerWaits::waitUntilQueued() {
  size_t ranOut = 0;
  std::unique_lock hold(lock_);
  while (!waits_.empty()) {
    auto first = std::min_element(waits_.begin(), waits_.end(),
                                  [](const Wait& a, const Wait& b) { return a.deadline < b.deadline; });
    // Copied because the wait releases the lock, and another thread may then erase the entry.
    const Clock::time_point deadline = first->deadline;
    if (Clock::now() >= deadline) {
      engine::log::warning("frames: waited ",
                           std::chrono::duration_cast<std::chrono::milliseconds>(bound_).count(), " ms for ",
                           first->name, "; the run goes on without it");
      waits_.erase(first);
      ++ranOut;
      // Overdue entries go one per turn: with a bound of 5 s, waits added at 0 s and 1 s run out
      // at 5 s and 6 s, not 10 s.
      continue;
    }
    changed_.wait_until(hold, deadline);
  }
  return ranOut;
}

size_t AnswerWaits::pending() const {
  std::lock_guard hold(lock_);
  return waits_.size();
}
