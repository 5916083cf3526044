#pragma once
// A seeded account, a clock the test moves and the rules over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "localserver/Rules.h"

namespace localserver_test {

using localserver::RuleNumbers;

// Some afternoon, far from a day boundary, on the first day of a seven-day week.
constexpr int64_t Start = 1'800'000'000 - 1'800'000'000 % (7 * 86400) + 7 * 86400 + 50'000;

class RulesFixture : public ::testing::Test {
 protected:
  RulesFixture() {
    account.energyCountedAt = now;
    account.mails.clear();
  }
  // Seeds a fresh account for the next case of a table.
  void fresh() {
    account = localserver::Account{};
    account.energyCountedAt = now;
    account.mails.clear();
  }
  nlohmann::json snapshot() const { return nlohmann::json(account); }

  int64_t now = Start;
  localserver::Account account;
  localserver::Rules rules{account, [this] { return now; }};
};

inline Reward gold(int32_t n) { return {1, n, 0, 0}; }
inline Reward gems(int32_t n) { return {0, n, 0, 0}; }
inline Reward item(int32_t code, int32_t grade, int32_t n = 1) { return {2, n, code, grade}; }

}  // namespace localserver_test
