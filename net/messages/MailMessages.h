#pragma once
// The mailbox: fetching the list of mails and claiming one mail's rewards.
// Every claim is answered by its rewards and followed by a fresh mail list.

#include <cstdint>
#include <string>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

struct C_MailList : Packet<C_MailList, Protocols::C_MailList> {
  template <class V>
  void fields(V&) {}
};

struct S_MailList : Packet<S_MailList, Protocols::S_MailList> {
  struct Mail {
    using Reward = ::Reward;
    int32_t mailId = 0;
    std::string mailtitle;  // carried, not shown
    std::string mailtext;   // one block per language
    int64_t sendTime = 0;   // seconds since 1970-01-01 UTC
    int64_t deleteTime = 0;
    bool isRead = false;  // opened and claimed
    bool isGet = false;
    std::vector<Reward> rewards;
    template <class V>
    void fields(V& v) {
      v(mailId, mailtitle, mailtext, sendTime, deleteTime, isRead, isGet, rewards);
    }
  };

  std::vector<Mail> mails;
  template <class V>
  void fields(V& v) {
    v(mails);
  }
};

struct C_GetMailReward : Packet<C_GetMailReward, Protocols::C_GetMailReward> {
  int32_t mailId = 0;
  template <class V>
  void fields(V& v) {
    v(mailId);
  }
};

struct S_GetMailReward : Packet<S_GetMailReward, Protocols::S_GetMailReward> {
  using Reward = ::Reward;
  std::vector<Reward> rewards;
  int32_t mailId = 0;
  bool isRead = false;
  bool isGet = false;
  template <class V>
  void fields(V& v) {
    v(rewards, mailId, isRead, isGet);
  }
};
