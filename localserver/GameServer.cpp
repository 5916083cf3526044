/*
 * Accepts loopback TCP connections and plays the game protocol on each, one thread per client. A
 * connection first runs the handshake, which sets the AES key and checks the token, then loops
 * over frames: ping and server check are answered directly, the other known requests go through
 * the rules. The connections share one account, so those requests take turns under the account
 * lock. Stop must wake and join the accept thread before the connection threads.
 */
#include "localserver/GameServer.h"

#include <sys/socket.h>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <iostream>
#include <optional>
#include <utility>

#include "localserver/JsonFields.h"
#include "net/Base64.h"
#include "net/ConnectionHooks.h"
#include "net/CryptoAES.h"
#include "net/messages/AllMessages.h"
#include "net/wire/FrameCutter.h"

namespace localserver {

using asio::ip::tcp;

// One client's socket and cipher state. It lives on the stack of its connection thread, so its own
// members need no lock; whatever it reaches through server_ is shared with the other connections.
class GameServer::Connection {
 public:
  Connection(GameServer& server, std::shared_ptr<tcp::socket> socket)
      : server_(server), socket_(std::move(socket)) {}

  void Run() {
    try {
      // serve starts only after a handshake that returned true. Both signal an ordinary end by
      // returning false, while a lost socket surfaces as an exception from asio.
      handshake() && serve();
    } catch (const std::exception&) {
      // the client went away
    }
    std::error_code ignored;
    // The error_code form cannot throw, which matters because an exception leaving the thread
    // would end the process.
    socket_->close(ignored);
  }

 private:
  // The header is two little-endian 16-bit numbers, size then id, and the size counts the header
  // itself. The bytes 0a 00 05 01 mean size 10 and id 261, so 6 body bytes follow.
  bool readFrame(uint16_t& id, std::vector<uint8_t>& body) {
    uint8_t header[4];
    asio::read(*socket_, asio::buffer(header));
    uint16_t size = static_cast<uint16_t>(header[0] | (header[1] << 8));
    id = static_cast<uint16_t>(header[2] | (header[3] << 8));
    // Without this check the subtraction below would wrap: a size of 3 would ask for 4294967295
    // bytes.
    if (size < 4) return refuse(id, "a size field below the header");
    body.resize(size - 4u);
    asio::read(*socket_, asio::buffer(body));
    // The header is always in the clear; only the body is sealed, so the size read above is that
    // of the encrypted body.
    if (aes_.HasKey() && readSealed_) {
      auto plain = aes_.Decrypt(body);
      if (!plain) return refuse(id, "a body that does not decrypt");
      body = std::move(*plain);
    }
    return true;
  }

  // Always returns false, so a caller can log the reason and end the connection in one return
  // statement.
  bool refuse(uint16_t id, const char* why) {
    server_.log_.Write({{"dir", "in"}, {"id", id}, {"name", ProtocolName(id)}, {"refused", why}});
    std::cerr << "localserver: refused a frame of id " << id << ": " << why << "\n";
    return false;
  }

  template <class T>
  bool read(uint16_t id, const std::vector<uint8_t>& body, T& message) {
    // The id is compared first, so a body is never parsed as the wrong message type.
    if (id != T::ProtocolId) return refuse(id, "not the expected message");
    if (!message.Read(body)) return refuse(id, "a body the reader refuses");
    return true;
  }

  // The fields go only to the log, apart from the message, so that callers can pass secrets in
  // redacted form. The log line is written before the frame is encrypted or dropped.
  template <class T>
  void send(const T& message, nlohmann::json fields) {
    const Knobs& knobs = server_.knobs_;
    // Sleeps on this connection's own thread, so callers should not hold the account lock here.
    if (knobs.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(knobs.delayMs));
    bool dropped = knobs.dropId == T::ProtocolId;
    nlohmann::json line = {
        {"dir", "out"}, {"id", T::ProtocolId}, {"name", ProtocolName(T::ProtocolId)}, {"fields", fields}};
    if (dropped) line["dropped"] = true;
    ServerCore::SendSegment frame = message.Write();
    // A count of 0 means the message did not fit into one frame. It is logged with the reason, and
    // no bytes go out.
    if (frame.count == 0) {
      line["refused"] = "larger than one frame";
      std::cerr << "localserver: " << ProtocolName(T::ProtocolId)
                << " is larger than one frame and is not sent\n";
    }
    server_.log_.Write(line);
    if (dropped || frame.count == 0) return;
    if (aes_.HasKey() && writeSealed_) frame = ServerCore::EncryptPacket2(frame.bytes(), aes_);
    asio::write(*socket_, asio::buffer(frame.data(), frame.count));
  }

  void logIn(uint16_t id, nlohmann::json fields) {
    server_.log_.Write(
        {{"dir", "in"}, {"id", id}, {"name", ProtocolName(id)}, {"fields", std::move(fields)}});
  }

  // The order is fixed: the RSA key goes out in the clear, the AES key comes back sealed with it,
  // then S_Establish, C_Establish and S_Establish2 travel under AES. Any frame out of turn is
  // refused and ends the connection.
  bool handshake() {
    S_CryptoRSA offer;
    offer.key = server_.key_.Xml();
    send(offer, {{"key", Redacted(offer.key)}});

    uint16_t id = 0;
    std::vector<uint8_t> body;
    if (!readFrame(id, body)) return false;
    // read() cannot be used here, as the body must be opened with the RSA key before the message
    // can be parsed.
    if (id != C_CryptoAES::ProtocolId) return refuse(id, "not the expected message");
    auto plain = server_.key_.Decrypt(body);
    C_CryptoAES keys;
    if (!plain || !keys.Read(*plain)) return refuse(id, "a sealed key that does not open");
    auto key = ServerCore::Base64Decode(keys.key);
    auto iv = ServerCore::Base64Decode(keys.iv);
    // The null checks come first because the last operand dereferences both values.
    if (!key || !iv || !aes_.SetKey(*key, *iv)) return refuse(id, "an unusable AES key");
    logIn(id, {{"key", Redacted(keys.key)}, {"iv", Redacted(keys.iv)}});
    // Switched on only once the key is set, which makes S_Establish the first encrypted frame.
    readSealed_ = writeSealed_ = true;

    send(S_Establish{}, {{"isa", false}});
    C_Establish request;
    if (!readFrame(id, body) || !read(id, body, request)) return false;
    logIn(id, {{"isa", request.isa},
               {"token", Redacted(request.token)},
               {"version", request.version},
               {"plaform", request.plaform}});

    S_Establish2 answer;
    // Looking the token up also consumes it, whatever the version and the knobs decide below. A
    // client that tries again needs a new token.
    int presented = server_.accounts_.Present(request.token);
    const Knobs& knobs = server_.knobs_;
    if (knobs.noContinue && presented == 1004) presented = 0;
    // The version is judged before the token. When neither branch is taken, the answer goes out as
    // it was constructed. A session token normally gives 1004, so isa is true, code is 1004 and a
    // new session token is issued for the next reconnect.
    if (knobs.versionMismatch || request.version != ClientVersion) {
      answer.code = -2;
    } else if (!knobs.refuse && presented >= 0) {
      answer.isa = true;
      answer.code = presented;
      answer.token = server_.accounts_.IssueSessionToken();
    }
    send(answer, {{"isa", answer.isa}, {"code", answer.code}, {"token", Redacted(answer.token)}});
    // The answer has already been sent, so with closeAfterEstablish the client sees a success and
    // then a closed connection.
    return answer.isa && !knobs.closeAfterEstablish;
  }

  // Leaves the loop only by returning false or by an exception. Ping and server check bypass the
  // account lock, so a slow request on another connection does not hold them up.
  bool serve() {
    for (;;) {
      uint16_t id = 0;
      std::vector<uint8_t> body;
      if (!readFrame(id, body)) return false;
      if (id == C_PING::ProtocolId) {
        C_PING ping;
        if (!read(id, body, ping)) return false;
        logIn(id, FieldsToJson(ping));
        if (!server_.knobs_.noPong) send(S_PONG{}, {0});
      } else if (id == C_ServerCheck::ProtocolId) {
        logIn(id, {});
        S_ServerCheck check;
        check.build = true;
        send(check, FieldsToJson(check));
      } else if (!answer(id, body)) {
        return false;
      }
    }
  }

  // One request through the rules, under the account's lock: its answer, then any
  // level-up it caused; the account is saved when the request was applied. The answers go
  // out after the lock is let go, so the delay knob holds back this connection only.
  template <class Request, class Rule>
  bool apply(uint16_t id, const std::vector<uint8_t>& body, Rule rule) {
    Request request;
    if (!read(id, body, request)) return false;
    logIn(id, FieldsToJson(request));
    // The lock covers the rule, its refusal reason, the save and the level-up. Releasing it
    // earlier could let another connection pick up this request's level-up or replace the reason
    // before it is logged.
    std::unique_lock hold(server_.accountLock_);
    Rules& rules = server_.rules_;
    auto answer = rule(rules, request);
    // An empty optional means the rules declined the request. It is logged and gets no answer and
    // no save, but the connection stays open.
    if (!answered(answer)) {
      server_.log_.Write({{"dir", "in"}, {"id", id}, {"name", ProtocolName(id)}, {"ignored", rules.why()}});
      std::cerr << "localserver: ignored " << ProtocolName(id) << ": " << rules.why() << "\n";
      return true;
    }
    server_.account_.Save();
    auto levelUp = rules.TakeLevelUp();
    // Both answers are local copies by now, so sending needs no lock.
    hold.unlock();
    sendAnswer(answer);
    if (levelUp) send(*levelUp, FieldsToJson(*levelUp));
    return true;
  }

  // Tells whether a rule accepted the request. For an optional this overload wins as the more
  // specialised; a plain answer or a pair takes the other one and counts as accepted.
  template <class T>
  static bool answered(const std::optional<T>& answer) {
    return answer.has_value();
  }
  template <class T>
  static bool answered(const T&) {
    return true;
  }
  // Unwraps without a check, which holds because apply returns early when the optional is empty.
  template <class T>
  void sendAnswer(const std::optional<T>& answer) {
    sendAnswer(*answer);
  }
  template <class T>
  void sendAnswer(const T& answer) {
    send(answer, FieldsToJson(answer));
  }
  // The initial data comes in two parts, the first logged by its size.
  template <class T>
  void sendAnswer(const std::pair<S_InitializeDatas, T>& parts) {
    // The message is written once more here just to learn its frame size.
    send(parts.first, {{"bytes", parts.first.Write().count}});
    sendAnswer(parts.second);
  }

  // False when the frame was refused and the connection should close.
  bool answer(uint16_t id, const std::vector<uint8_t>& body) {
    // Each case ties a message id to its request type and its rule. A new request needs a case
    // here, otherwise it ends in the default branch.
    switch (id) {
      case C_InitializeDatas::ProtocolId:
        // Both parts are built inside one rule, and so under a single hold of the lock. No other
        // request can change the account between them.
        return apply<C_InitializeDatas>(id, body, [](Rules& rules, auto&) {
          S_InitializeDatas first = rules.InitialData();
          return std::pair(std::move(first), rules.InitialData2());
        });
      // An unnamed auto& marks a request whose contents the rule does not need. It is still parsed
      // and logged by apply.
      case C_CurrentEnergy::ProtocolId:
        return apply<C_CurrentEnergy>(id, body, [](Rules& rules, auto&) { return rules.CurrentEnergy(); });
      case C_BuyEnergy::ProtocolId:
        return apply<C_BuyEnergy>(id, body, [](Rules& rules, auto& r) { return rules.BuyEnergy(r); });
      case C_CurrentLevelExp::ProtocolId:
        return apply<C_CurrentLevelExp>(id, body, [](Rules& rules, auto&) { return rules.LevelExp(); });
      case C_Currency::ProtocolId:
        return apply<C_Currency>(id, body, [](Rules& rules, auto&) { return rules.Currency(); });
      case C_PlayStage::ProtocolId:
        return apply<C_PlayStage>(id, body, [](Rules& rules, auto& r) { return rules.PlayStage(r); });
      case C_ClearStage::ProtocolId:
        return apply<C_ClearStage>(id, body, [](Rules& rules, auto& r) { return rules.ClearStage(r); });
      case C_FailStage::ProtocolId:
        return apply<C_FailStage>(id, body, [](Rules& rules, auto& r) { return rules.FailStage(r); });
      case C_UnlockStage::ProtocolId:
        return apply<C_UnlockStage>(id, body, [](Rules& rules, auto&) { return rules.UnlockStage(); });
      case C_UnlockShowStage::ProtocolId:
        return apply<C_UnlockShowStage>(id, body,
                                        [](Rules& rules, auto& r) { return rules.UnlockShowStage(r); });
      case C_DoRevival::ProtocolId:
        return apply<C_DoRevival>(id, body, [](Rules& rules, auto& r) { return rules.DoRevival(r); });
      case C_EditNickname::ProtocolId:
        return apply<C_EditNickname>(id, body, [](Rules& rules, auto& r) { return rules.EditNickname(r); });
      case C_ResettingCurrency::ProtocolId:
        return apply<C_ResettingCurrency>(id, body,
                                          [](Rules& rules, auto&) { return rules.ResettingCurrency(); });
      case C_EquipList::ProtocolId:
        return apply<C_EquipList>(id, body, [](Rules& rules, auto&) { return rules.EquipList(); });
      case C_WearEquip::ProtocolId:
        return apply<C_WearEquip>(id, body, [](Rules& rules, auto&) { return rules.WearEquip(); });
      case C_TakeOnEquip::ProtocolId:
        return apply<C_TakeOnEquip>(id, body, [](Rules& rules, auto& r) { return rules.TakeOnEquip(r); });
      case C_LevelUpEquip::ProtocolId:
        return apply<C_LevelUpEquip>(id, body, [](Rules& rules, auto& r) { return rules.LevelUpEquip(r); });
      case C_LevelUpAllEquip::ProtocolId:
        return apply<C_LevelUpAllEquip>(id, body,
                                        [](Rules& rules, auto& r) { return rules.LevelUpAllEquip(r); });
      case C_ResetExpected::ProtocolId:
        return apply<C_ResetExpected>(id, body, [](Rules& rules, auto& r) { return rules.ResetExpected(r); });
      case C_ResetEquip::ProtocolId:
        return apply<C_ResetEquip>(id, body, [](Rules& rules, auto& r) { return rules.ResetEquip(r); });
      case C_StageRewardGet::ProtocolId:
        return apply<C_StageRewardGet>(id, body,
                                       [](Rules& rules, auto& r) { return rules.StageRewardGet(r); });
      case C_Patrol::ProtocolId:
        return apply<C_Patrol>(id, body, [](Rules& rules, auto& r) { return rules.Patrol(r); });
      case C_PatrolReward::ProtocolId:
        return apply<C_PatrolReward>(id, body, [](Rules& rules, auto& r) { return rules.PatrolReward(r); });
      case C_UpgradeOneEquip::ProtocolId:
        return apply<C_UpgradeOneEquip>(id, body,
                                        [](Rules& rules, auto& r) { return rules.UpgradeOneEquip(r); });
      case C_UpgradeAllEquip::ProtocolId:
        return apply<C_UpgradeAllEquip>(id, body,
                                        [](Rules& rules, auto&) { return rules.UpgradeAllEquip(); });
      case C_UnlcokNormalDna::ProtocolId:
        return apply<C_UnlcokNormalDna>(id, body,
                                        [](Rules& rules, auto&) { return rules.UnlockNormalDna(); });
      case C_UnlcokSpecialDna::ProtocolId:
        return apply<C_UnlcokSpecialDna>(id, body,
                                         [](Rules& rules, auto&) { return rules.UnlockSpecialDna(); });
      case C_CheckDna::ProtocolId:
        return apply<C_CheckDna>(id, body, [](Rules& rules, auto&) { return rules.CheckDna(); });
      case C_Challenge::ProtocolId:
        return apply<C_Challenge>(id, body, [](Rules& rules, auto&) { return rules.Challenge(); });
      case C_PlayChallenge::ProtocolId:
        return apply<C_PlayChallenge>(id, body, [](Rules& rules, auto& r) { return rules.PlayChallenge(r); });
      case C_ClearChallenge::ProtocolId:
        return apply<C_ClearChallenge>(id, body,
                                       [](Rules& rules, auto& r) { return rules.ClearChallenge(r); });
      case C_FailChallenge::ProtocolId:
        return apply<C_FailChallenge>(id, body, [](Rules& rules, auto& r) { return rules.FailChallenge(r); });
      case C_RemoveCoolTimeChallenge::ProtocolId:
        return apply<C_RemoveCoolTimeChallenge>(
            id, body, [](Rules& rules, auto& r) { return rules.RemoveCoolTimeChallenge(r); });
      case C_CounterCheck::ProtocolId:
        return apply<C_CounterCheck>(id, body, [](Rules& rules, auto&) { return rules.CounterCheck(); });
      case C_ContinueRestart::ProtocolId:
        return apply<C_ContinueRestart>(id, body,
                                        [](Rules& rules, auto&) { return rules.ContinueRestart(); });
      case C_ResetContinue::ProtocolId:
        return apply<C_ResetContinue>(id, body, [](Rules& rules, auto&) { return rules.ResetContinue(); });
      case C_BuyProduct::ProtocolId:
        return apply<C_BuyProduct>(id, body, [](Rules& rules, auto& r) { return rules.BuyProduct(r); });
      case C_TutorialNext::ProtocolId:
        return apply<C_TutorialNext>(id, body, [](Rules& rules, auto& r) { return rules.TutorialNext(r); });
      case C_TutorialStageClear::ProtocolId:
        return apply<C_TutorialStageClear>(id, body,
                                           [](Rules& rules, auto&) { return rules.TutorialStageClear(); });
      case C_MailList::ProtocolId:
        return apply<C_MailList>(id, body, [](Rules& rules, auto&) { return rules.MailList(); });
      case C_GetMailReward::ProtocolId:
        return apply<C_GetMailReward>(id, body, [](Rules& rules, auto& r) { return rules.GetMailReward(r); });
      case C_GetQuestTrophy::ProtocolId:
        return apply<C_GetQuestTrophy>(id, body,
                                       [](Rules& rules, auto& r) { return rules.GetQuestTrophy(r); });
      case C_QuestRewardGet::ProtocolId:
        return apply<C_QuestRewardGet>(id, body,
                                       [](Rules& rules, auto& r) { return rules.QuestRewardGet(r); });
      case C_QuestAllRewardGet::ProtocolId:
        return apply<C_QuestAllRewardGet>(id, body,
                                          [](Rules& rules, auto& r) { return rules.QuestAllRewardGet(r); });
      case C_AchieveRewardGet::ProtocolId:
        return apply<C_AchieveRewardGet>(id, body,
                                         [](Rules& rules, auto& r) { return rules.AchieveRewardGet(r); });
      case C_QuestAndAchieveChange::ProtocolId:
        return apply<C_QuestAndAchieveChange>(
            id, body, [](Rules& rules, auto&) { return rules.QuestAndAchieveChange(); });
      // An unknown id is logged by size and left unanswered. Returning true keeps the connection
      // open.
      default: logIn(id, {{"bytes", body.size()}, {"answered", false}}); return true;
    }
  }

  GameServer& server_;
  // Shared with the server's socket list, so Stop can shut the socket down while this thread is
  // blocked in a read.
  std::shared_ptr<tcp::socket> socket_;
  ServerCore::CryptoAES aes_;
  // Separate flags for the two directions; handshake turns both on together.
  bool readSealed_ = false;
  bool writeSealed_ = false;
};

GameServer::GameServer(Accounts& accounts, const ServerKey& key, const Knobs& knobs, FrameLog& log,
                       AccountFile& account, std::function<int64_t()> now)
    : accounts_(accounts),
      key_(key),
      knobs_(knobs),
      log_(log),
      account_(account),
      rules_(account.account, std::move(now)) {}

// Harmless after an explicit Stop, since only the first call does anything.
GameServer::~GameServer() { Stop(); }

// Returns the port really bound, or -1 on failure. With port 0 the system picks a free one, and
// the return value is how the caller learns it.
int GameServer::Start(int port) {
  std::error_code error;
  tcp::endpoint endPoint(asio::ip::address_v4::loopback(), static_cast<uint16_t>(port));
  acceptor_.open(endPoint.protocol(), error);
  // Lets a restarted server bind while connections of the last run linger in TIME_WAIT. Each step
  // runs only if the one before succeeded.
  if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor_.bind(endPoint, error);
  if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) return -1;
  int bound = acceptor_.local_endpoint().port();
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return bound;
}

void GameServer::acceptLoop() {
  while (!stopping_) {
    auto socket = std::make_shared<tcp::socket>(context_);
    std::error_code error;
    acceptor_.accept(*socket, error);
    if (error) {
      // Stop sets stopping_ before it wakes the accept, so the failure it causes ends the loop
      // here. Other errors just lead to another attempt.
      if (stopping_) return;
      continue;
    }
    // Socket and thread are recorded under one hold, so Stop never sees a connection thread
    // without the socket it needs to wake it.
    std::lock_guard hold(lock_);
    sockets_.push_back(socket);
    connections_.emplace_back([this, socket] { Connection(*this, socket).Run(); });
  }
}

void GameServer::Stop() {
  // exchange lets exactly one caller through, even when two threads stop the server at once.
  if (stopping_.exchange(true)) return;
  std::error_code ignored;
  // Wakes the blocked accept before the descriptor goes away.
  ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
  // Joined before the lists are walked, so no connection can be added afterwards.
  if (acceptThread_.joinable()) acceptThread_.join();
  acceptor_.close(ignored);
  std::lock_guard hold(lock_);
  // Wakes threads blocked in a read or write, which then throw and let Run finish. Without it the
  // joins below would wait for every client to leave. Connection does not take lock_, so joining
  // while holding it cannot deadlock.
  for (auto& s : sockets_) s->shutdown(tcp::socket::shutdown_both, ignored);
  for (auto& t : connections_) t.join();
}

}  // namespace localserver
