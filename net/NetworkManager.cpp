/*
 * Runs the client's link to the game server, from web sign-in to single requests. Sign-in stores a
 * token and a server name, DoConnected opens a session to that server, and the request methods
 * each build a message for Send. Send first checks the session and may reconnect on the calling
 * thread, so a request can block for seconds. The session pointer, the token and the keep-alive
 * flag are shared between threads, each under its own lock. The value a request method returns is
 * fixed and does not tell whether Send succeeded; answers arrive separately through the packet
 * handler.
 */
#include "net/NetworkManager.h"

#include <asio/ip/tcp.hpp>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/NetworkReachability.h"
#include "net/AnswerWaits.h"
#include "net/Connector.h"
#include "net/LobbyRequests.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/ServerSession.h"
#include "net/StageResult.h"
#include "net/TimerLib.h"
#include "net/messages/AllMessages.h"
#include "net/wire/Protocols.h"

namespace {

// Both strings must end together: "OK" matches "ok", but "okay" stops with characters left over
// and does not. The casts matter because tolower is undefined for negative char values.
bool equalsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

// --- AutoResetEvent ---

void AutoResetEvent::Set() {
  std::lock_guard hold(lock_);
  // The flag stays up until a waiter takes it, so a Set that comes before WaitFor is not lost. Two
  // Sets with no wait between them count as one.
  set_ = true;
  changed_.notify_all();
}

void AutoResetEvent::Reset() {
  std::lock_guard hold(lock_);
  set_ = false;
}

bool AutoResetEvent::WaitFor(int milliseconds) {
  std::unique_lock hold(lock_);
  // The predicate covers both a signal that is already there and a false wake-up. The flag is
  // cleared under the same lock, so one Set lets one waiter through and the others go on waiting.
  if (!changed_.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return set_; })) return false;
  set_ = false;
  return true;
}

// --- NetworkManager ---

NetworkManager::NetworkManager(NetworkConfig config, const PacketManager& manager, PacketHandler& handler,
                               MainThreadExecutor executor, NetworkUi& ui, GuestIdStore& guestIds)
    : config_(std::move(config)),
      manager_(manager),
      handler_(handler),
      executor_(executor),
      ui_(ui),
      guestIds_(guestIds),
      web_(config_),
      pool_(ServerCore::IoThreadPool::MinThreads),
      _session(std::make_shared<DummyClient::ServerSession>(pool_.context(), manager)) {
  // Once, before the first connect: socket threads read the slots without a lock.
  InstallConnectionHooks(handler_.hooks(), *this);
}

NetworkManager::~NetworkManager() {
  // The order matters. The session is disconnected while the pool can still run its last
  // completions, then Stop joins the threads, and only then are the hooks removed, because socket
  // threads read those slots without a lock.
  if (auto session = CurrentSession()) session->Disconnect();
  pool_.Stop();
  UninstallConnectionHooks(handler_.hooks());
}

// --- sign-in ---

bool NetworkManager::LoinServerCheck() {
  HttpReply reply = web_.PostJson(config_.URL, "{}");
  if (!reply.transportOk || reply.status < 200 || reply.status >= 300) {
    engine::log::warning("LoinServerCheck: no open answer (",
                         reply.transportOk ? std::to_string(reply.status) : reply.error, ")");
    return false;
  }
  // With exceptions turned off, bad JSON parses to a discarded value, which is not an object and
  // so fails the next test.
  auto json = nlohmann::json::parse(reply.body, nullptr, false);
  if (!json.is_object() || !json.contains("status") || !json["status"].is_string()) {
    engine::log::warning("LoinServerCheck: an unreadable answer");
    return false;
  }
  ConncetCheck check{json["status"].get<std::string>()};
  return equalsIgnoringCase(check.status, "ok");
}

// Sorts the outcome into three: 401 is Refused, while 302, 503, no answer or an unreadable body
// are Failed. GuestLoginProcess relies on the difference, as only Refused makes it replace the
// guest id.
NetworkManager::SignInResult NetworkManager::signIn(const std::string& path, const std::string& body) {
  HttpReply reply = web_.PostJson(config_.URL + path, body);
  if (!reply.transportOk) {
    engine::log::warning("sign-in ", path, ": no answer (", reply.error, ")");
    return SignInResult::Failed;
  }
  if (reply.status >= 400 && reply.status < 500) {
    engine::log::warning("sign-in ", path, ": refused with HTTP ", reply.status);
    return SignInResult::Refused;
  }
  if (reply.status < 200 || reply.status >= 300) {
    engine::log::warning("sign-in ", path, ": HTTP ", reply.status);
    return SignInResult::Failed;
  }
  auto json = nlohmann::json::parse(reply.body, nullptr, false);
  // Filled as a local first, so an answer that lacks a field leaves the stored token untouched.
  // Bad JSON ends in the same catch, because at() throws on a value that is not an object.
  TOKEN token;
  try {
    token.id = json.at("id").get<int32_t>();
    token.token = json.at("token").get<std::string>();
    token.server = json.at("server").get<std::string>();
  } catch (const nlohmann::json::exception&) {
    engine::log::warning("sign-in ", path, ": an unreadable answer");
    return SignInResult::Failed;
  }
  std::lock_guard hold(tokenLock_);
  MAINTOKEN = std::move(token);
  return SignInResult::Ok;
}

NetworkManager::SignInResult NetworkManager::GuestLoinToken(const std::string& uuid) {
  // ordered_json writes the fields in the order they are assigned; plain json would sort them by
  // name.
  nlohmann::ordered_json body;
  body["guestId"] = uuid;
  return signIn("/api/v0/auth/guest", body.dump());
}

NetworkManager::SignInResult NetworkManager::GuestToGoogleLoinToken(const std::string& token,
                                                                    const std::string& uuid) {
  nlohmann::ordered_json body;
  body["googleToken"] = token;
  body["guestId"] = uuid;
  return signIn("/api/v0/auth/google", body.dump());
}

NetworkManager::SignInResult NetworkManager::GuestToAppleLoinToken(const AppleSignIn& proof,
                                                                   const std::string& uuid) {
  nlohmann::ordered_json body;
  body["publicKeyUrl"] = proof.publicKeyUrl;
  body["playerId"] = proof.playerId;
  body["timestamp"] = proof.timestamp;
  body["salt"] = proof.salt;
  body["signature"] = proof.signature;
  body["guestId"] = uuid;
  return signIn("/api/v0/auth/apple", body.dump());
}

// True means that the web sign-in was accepted. The game connection may still fail afterwards,
// since DoConnected logs its own errors and returns nothing.
bool NetworkManager::AppleLoginProcess(const AppleSignIn& proof, const std::string& uuid) {
  try {
    if (LoinServerCheck() && GuestToAppleLoinToken(proof, uuid) == SignInResult::Ok) {
      DoConnected(MainToken().server);
      return true;
    }
  } catch (const std::exception& e) {
    engine::log::error("AppleLoginProcess: ", e.what());
  }
  engine::log::warning("AppleLoginProcess: the platform sign-in failed");
  return false;
}

// The id is taken by value because a refusal replaces it. The new id is tried once; a second
// refusal ends in the maintenance popup like any other failure.
bool NetworkManager::GuestLoginProcess(std::string uuid) {
  try {
    if (LoinServerCheck()) {
      SignInResult result = GuestLoinToken(uuid);
      // Only the web API's refusal of the id makes a new one; a failure to reach it keeps it.
      if (result == SignInResult::Refused) {
        guestIds_.ResetUUID();
        uuid = guestIds_.uuid();
        result = GuestLoinToken(uuid);
      }
      if (result == SignInResult::Ok) {
        // Queued before DoConnected, so the warning does not wait for the name lookup and the
        // connection.
        ViewGuestLoginWarning();
        DoConnected(MainToken().server);
        return true;
      }
    }
  } catch (const std::exception& e) {
    engine::log::error("GuestLoginProcess: ", e.what());
  }
  OutOfService();
  return false;
}

bool NetworkManager::GoogleLoginProcess(const std::string& token, const std::string& uuid) {
  try {
    // The platform token is posted only if the server check passed.
    if (LoinServerCheck() && GuestToGoogleLoinToken(token, uuid) == SignInResult::Ok) {
      DoConnected(MainToken().server);
      return true;
    }
  } catch (const std::exception& e) {
    engine::log::error("GoogleLoginProcess: ", e.what());
  }
  // The guest flow comes next; it shows the maintenance popup if it fails too.
  engine::log::warning("GoogleLoginProcess: the platform sign-in failed");
  return false;
}

void NetworkManager::ViewGuestLoginWarning() {
  // The action holds the UI and not this manager, so it can still run once the manager is gone;
  // the UI has to outlive the queue's use of it.
  executor_.ExecuteOnMainThread([&ui = ui_] { ui.ShowGuestWarning(); });
}

// --- connection ---

void NetworkManager::replaceSession(std::shared_ptr<DummyClient::ServerSession> next) {
  std::shared_ptr<DummyClient::ServerSession> previous;
  {
    // Only the swap is done under the lock. Disconnect runs after it is released, so code reached
    // from there can call CurrentSession without blocking on it.
    std::lock_guard hold(sessionLock_);
    previous = std::exchange(_session, std::move(next));
  }
  // The old connection must not go on receiving beside the new one.
  if (previous) previous->Disconnect();
}

// Looks up the server on the calling thread, then starts the connection and returns without its
// result. A failed connection is reported through the callback at the end. If the lookup fails,
// the error is logged and the previous session stays in place, because the swap comes later.
void NetworkManager::DoConnected(const std::string& server) {
  platform_ = DefaultPlatform;
  try {
    asio::ip::tcp::resolver resolver(pool_.context());
    auto answers = resolver.resolve(server, std::to_string(config_.gamePort));
    if (answers.empty()) throw std::runtime_error("no address for the game server");
    // Only the first address found is tried.
    asio::ip::tcp::endpoint endPoint = answers.begin()->endpoint();
    auto session = std::make_shared<DummyClient::ServerSession>(pool_.context(), manager_);
    // Loaded once, so that the wait registered here and the callback that drops it use the same
    // object even if answerWaits_ changes. It may be null.
    AnswerWaits* waits = answerWaits_.load();
    session->SetAnswerWaits(waits);
    // The server opens the handshake with its key.
    if (waits) waits->expect(session.get(), static_cast<uint16_t>(Protocols::S_CryptoRSA));
    // The session is published, and the wait for the server's key registered, before Connect
    // starts; otherwise the first packet could arrive ahead of them.
    replaceSession(session);
    // The factory keeps the session alive through its shared_ptr. The failure callback carries
    // only the address, which serves as the key for dropping that session's waits.
    ServerCore::Connector::Connect(
        pool_.context(), endPoint, [session] { return session; }, 1,
        [this, waits, owner = session.get()] {
          if (waits) waits->dropAll(owner);
          // A reconnect reports this as its missing acceptance.
          if (!reconnecting_) OutOfService2();
        });
  } catch (const std::exception& e) {
    engine::log::error("DoConnected 오류 :  ", e.what());
  }
}

std::shared_ptr<DummyClient::ServerSession> NetworkManager::CurrentSession() const {
  // The caller gets its own reference, so the session stays valid even if another thread replaces
  // it meanwhile.
  std::lock_guard hold(sessionLock_);
  return _session;
}

// Returns false when there is no connection and none could be made, or when the message is too big
// for a frame. True means handed to the session, not answered.
bool NetworkManager::Send(const IPacket& message) {
  if (!CheckConnected()) return false;
  engine::log::info("Send : ", ProtocolName(message.Protocol()));
  handler_.bIsPacketReceived() = false;
  ServerCore::SendSegment frame = message.Write();
  if (frame.empty()) {
    engine::log::error("Send: ", ProtocolName(message.Protocol()), " does not fit a frame; dropped");
    return false;
  }
  // Fetched after CheckConnected, which may have put a new session in place.
  std::shared_ptr<DummyClient::ServerSession> session = CurrentSession();
  // Registered before the frame leaves, so a quick answer already finds its entry.
  session->ExpectAnswerTo(static_cast<uint16_t>(message.Protocol()));
  session->Send(std::move(frame));
  return true;
}

bool NetworkManager::CheckConnected() {
  // Held through the whole reconnect. If two threads find the session closed, the first reconnects
  // while the second waits here, then sees the new session's state and does not start another.
  std::lock_guard hold(_lock);
  auto state = CurrentSession()->State();
  // Idle and Closed lead to a reconnect; any other state passes as connected.
  if (state == ServerCore::Session::EState::Idle || state == ServerCore::Session::EState::Closed) {
    return ReconnectedProcess();
  }
  return true;
}

// Blocks through three stages, each with its own popup on failure: the internet probe (network
// error), the server's acceptance within reconnectWaitMs (maintenance) and a keep-alive round trip
// (network error). An exception counts as maintenance.
bool NetworkManager::ReconnectedProcess() {
  try {
    if (!IsInternetConnected()) {
      OutOfService2();
      return false;
    }
    engine::log::info("ReconnectedProcess");
    reconnecting_ = true;
    // Lowers the flag on each way out, exceptions included. While it is up, a failed connection
    // shows no popup of its own, as this method shows one.
    struct Running {
      std::atomic<bool>& flag;
      ~Running() { flag = false; }
    } running{reconnecting_};
    reconnected_.Reset();  // a signal left from an earlier connection must not count
    DoConnected(MainToken().server);
    // DoConnected gives no result, so success is known only by this signal; with the default
    // setting it waits up to 5 seconds.
    if (!reconnected_.WaitFor(config_.reconnectWaitMs)) {
      OutOfService();
      return false;
    }
    if (!PING()) {
      OutOfService2();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    engine::log::error("ReconnectedProcess: ", e.what());
    OutOfService();
    return false;
  }
}

bool NetworkManager::PING() {
  try {
    int64_t start = TimerLib::_Now();
    // Cleared before the ping is sent; clearing it afterwards could wipe out an answer that had
    // already come.
    state_ = false;
    C_PING ping;
    ping.heartbit = 0;
    // Goes straight to the session. Send would run CheckConnected again in the middle of the
    // reconnect that calls this method.
    CurrentSession()->Send(ping.Write());
    std::unique_lock hold(stateLock_);
    while (!state_.load()) {
      // The limit itself still passes: with 5, a difference of 5 goes on waiting and 6 gives up.
      // Waking every 50 ms lets the limit be noticed when no answer comes.
      if (TimerLib::_Now() - start > config_.pingLimitSeconds) return false;
      stateChanged_.wait_for(hold, std::chrono::milliseconds(50));
    }
    return true;
  } catch (const std::exception& e) {
    engine::log::error("PING: ", e.what());
    return false;
  }
}

void NetworkManager::PongReceived() {
  {
    // The flag is set under the lock that PING holds between its test and its wait, so the wake-up
    // cannot fall into that gap.
    std::lock_guard hold(stateLock_);
    state_ = true;
  }
  stateChanged_.notify_all();
}

bool NetworkManager::IsInternetConnected() {
  try {
    HttpReply probe = web_.Get(config_.probeUrl);
    // The body must match exactly, so a login page served by a Wi-Fi hotspot does not pass for the
    // internet.
    if (!probe.transportOk || probe.body != config_.probeText) return false;
    // A context of its own is enough, since the blocking resolve does not need a thread running
    // it.
    asio::io_context context;
    asio::ip::tcp::resolver resolver(context);
    auto answers = resolver.resolve(config_.probeHost, "");
    if (answers.empty()) return false;
    // A name server that answers every name with its own address fails here, although the lookup
    // itself worked.
    return answers.begin()->endpoint().address().to_string() == config_.probeAddress;
  } catch (const std::exception& e) {
    engine::log::warning("IsInternetConnected: ", e.what());
    return false;
  }
}

void NetworkManager::GetInitializeData() {
  engine::log::info("초기화 세팅");
  Send(C_InitializeDatas{});
}

bool NetworkManager::EditNickName(const std::string& nickname) {
  engine::log::info("닉네임 수정 요청");
  C_EditNickname request;
  request.nickname = nickname;
  Send(request);
  return true;
}

bool NetworkManager::GetEnergy() {
  engine::log::info("에너지 요청");
  Send(C_CurrentEnergy{});
  return true;
}

bool NetworkManager::BuyEnergy(EEnergyPurchaseType type) {
  engine::log::info("에너지 구매 요청");
  C_BuyEnergy request;
  // Enums travel as their int32_t values, so renumbering one changes what the server receives.
  request.type = static_cast<int32_t>(type);
  Send(request);
  return true;
}

bool NetworkManager::GetLevel() {
  engine::log::info("현재 레벨정보 요청");
  Send(C_CurrentLevelExp{});
  return true;
}

bool NetworkManager::GetCurrency() {
  engine::log::info("재화 현황 세팅");
  Send(C_Currency{});
  return true;
}

bool NetworkManager::ResetCurrency() {
  engine::log::info("초기화 요청");
  Send(C_ResettingCurrency{});
  return true;
}

int32_t NetworkManager::PlayStage(int32_t stageValue) {
  engine::log::info("스테이지 시작 요청 ", stageValue);
  C_PlayStage request;
  request.stageValue = stageValue;
  Send(request);
  return 1;
}

int32_t NetworkManager::ClearStage(int32_t stageValue, int32_t skillBoxGold, int32_t dropgold,
                                   int32_t dropequip, int32_t dropscroll, int32_t killMonster,
                                   int32_t killBoss, float survivalTime) {
  engine::log::info("스테이지 클리어 ", stageValue);
  // The template argument picks the message; FailStage passes the same values to the same builder.
  // The counts are neighbouring int32_t arguments, so the compiler would not notice two of them
  // swapped.
  Send(MakeStageResult<C_ClearStage>(stageValue, skillBoxGold, dropgold, dropequip, dropscroll, killMonster,
                                     killBoss, survivalTime));
  return 1;
}

int32_t NetworkManager::FailStage(int32_t stageValue, int32_t skillBoxGold, int32_t dropgold,
                                  int32_t dropequip, int32_t dropscroll, int32_t killMonster,
                                  int32_t killBoss, float survivalTime) {
  engine::log::info("스테이지 실패 ", stageValue);
  Send(MakeStageResult<C_FailStage>(stageValue, skillBoxGold, dropgold, dropequip, dropscroll, killMonster,
                                    killBoss, survivalTime));
  return 1;
}

bool NetworkManager::CheckCounter() {
  engine::log::info("출석 확인");
  Send(C_CounterCheck{});
  return true;
}

bool NetworkManager::RestartCounter() {
  engine::log::info("연속 출석 복구");
  Send(C_ContinueRestart{});
  return true;
}

bool NetworkManager::ResetCounter() {
  engine::log::info("연속 출석 초기화");
  Send(C_ResetContinue{});
  return true;
}

int32_t NetworkManager::GetUnlockStageLevel() {
  engine::log::info("해금 스테이지 요청");
  Send(C_UnlockStage{});
  return 1;
}

// --- tokens ---

TOKEN NetworkManager::MainToken() const {
  // Returns a copy made under the lock, so id, token and server belong to the same sign-in.
  std::lock_guard hold(tokenLock_);
  return MAINTOKEN;
}

std::string NetworkManager::SessionToken() const {
  std::lock_guard hold(tokenLock_);
  return MAINTOKEN.token;
}

void NetworkManager::ReplaceSessionToken(const std::string& token) {
  std::lock_guard hold(tokenLock_);
  // Only the token text changes. The id and server stay, so a later reconnect still goes to the
  // same server.
  MAINTOKEN.token = token;
}

// --- popups ---

void NetworkManager::OutOfService() {
  // Posted rather than called, because sign-in and reconnect may run on other threads.
  executor_.ExecuteOnMainThread([&ui = ui_] { ui.ShowMaintenance(); });
}

void NetworkManager::OutOfService2() {
  // Posted for the same reason; the connection callback reaches this from a pool thread.
  executor_.ExecuteOnMainThread([&ui = ui_] { ui.ShowNetworkError(); });
}

// Calls the UI at once on the calling thread, without the executor.
void NetworkManager::ShowUpdate() { ui_.ShowUpdate(config_.storePage); }

void NetworkManager::CheckStatus() {
  // No session yet (the sign-in never connected) counts as closed.
  std::shared_ptr<DummyClient::ServerSession> session = CurrentSession();
  if (!session || session->State() == ServerCore::Session::EState::Closed || !engine::IsNetworkAvailable()) {
    // Leaving happens immediately, while the popup is only queued, so it appears after the change
    // has begun.
    ui_.LeaveForSignIn();
    OutOfService();
  }
}

void NetworkManager::ServerCheckAnswered(bool build) {
  // True means that this client is the current build; false asks the player to restart.
  if (build) {
    engine::log::info("S_ServerCheck: on the current build");
    return;
  }
  ui_.ShowRestart();
}

// --- the lobby's build check ---

void NetworkManager::StartServerChecker() {
  // A second start while running changes nothing, so it does not push back the next check.
  if (serverCheckerRunning_) return;
  serverCheckerRunning_ = true;
  serverCheckElapsed_ = 0;
}

void NetworkManager::EndServerChecker() {
  serverCheckerRunning_ = false;
  serverCheckElapsed_ = 0;
}

void NetworkManager::Update(double unscaledSeconds) {
  if (!serverCheckerRunning_) return;
  serverCheckElapsed_ += unscaledSeconds;
  if (serverCheckElapsed_ < config_.serverCheckSeconds) return;
  // Subtracting the period keeps the excess: 59.9 s plus a frame of 0.3 s leaves 0.2 s towards the
  // next check. At most one check goes out per call, even after a long frame.
  serverCheckElapsed_ -= config_.serverCheckSeconds;
  // Outside the lobby the period is used up without a message, so entering the lobby does not
  // trigger a late check.
  if (ui_.InLobby()) {
    engine::log::info("ServerCheck");
    Send(C_ServerCheck{});
  }
}

bool NetworkManager::ExpectPatrol(EPatrolExpectType type) {
  engine::log::info("정찰 보상 예상 요청 ", static_cast<int32_t>(type));
  C_Patrol request;
  request.type = static_cast<int32_t>(type);
  Send(request);
  return true;
}

bool NetworkManager::RewardPatrol(EPatrolRewardType type) {
  engine::log::info("정찰 보상 요청 ", static_cast<int32_t>(type));
  C_PatrolReward request;
  request.type = static_cast<int32_t>(type);
  Send(request);
  return true;
}

bool NetworkManager::TutorialNext(int32_t step) {
  engine::log::info("튜토리얼 다음단계");
  C_TutorialNext request;
  // The tutorial step travels in the field called isNewUser.
  request.isNewUser = step;
  Send(request);
  return true;
}

int32_t NetworkManager::DoRevival(int32_t type) {
  engine::log::info("부활 요청 ", type);
  C_DoRevival request;
  request.type = type;
  Send(request);
  return 1;
}

int32_t NetworkManager::CheckChallenge() {
  engine::log::info("챌린지 현황 요청");
  Send(C_Challenge{});
  return 1;
}

int32_t NetworkManager::PlayChallenge(int32_t stage, int32_t difficulty) {
  engine::log::info("챌린지 시작 요청 ", stage, " ", difficulty);
  // The difficulty is passed on unchanged apart from the narrowing to 16 bits, so the caller has
  // to give the wire value, EDifficulty minus one.
  Send(MakeChallengeRequest<C_PlayChallenge>(stage, difficulty));
  return 1;
}

int32_t NetworkManager::ClearChallenge(int32_t stage, int32_t difficulty, int32_t killMonster,
                                       int32_t killBoss) {
  engine::log::info("챌린지 클리어 ", stage, " ", difficulty);
  // Clear and fail carry the same four values and differ only in the message type.
  Send(MakeChallengeResult<C_ClearChallenge>(stage, difficulty, killMonster, killBoss));
  return 1;
}

int32_t NetworkManager::FailChallenge(int32_t stage, int32_t difficulty, int32_t killMonster,
                                      int32_t killBoss) {
  engine::log::info("챌린지 실패 ", stage, " ", difficulty);
  Send(MakeChallengeResult<C_FailChallenge>(stage, difficulty, killMonster, killBoss));
  return 1;
}

int32_t NetworkManager::RemoveCoolTimeChallenge(int32_t stage, int32_t difficulty) {
  engine::log::info("챌린지 쿨타임 제거 ", stage, " ", difficulty);
  Send(MakeChallengeRequest<C_RemoveCoolTimeChallenge>(stage, difficulty));
  return 1;
}

bool NetworkManager::GetEquipList() {
  engine::log::info("보유 장비 리스트");
  Send(C_EquipList{});
  return true;
}

bool NetworkManager::GetWearEquip() {
  engine::log::info("장착 장비");
  Send(C_WearEquip{});
  return true;
}

bool NetworkManager::LevelUpOneEquip(int32_t _index) {
  engine::log::info("LevelUpOneEquip");
  C_LevelUpEquip request;
  request.index = _index;
  Send(request);
  return true;
}

bool NetworkManager::LevelUpAllEquip(int32_t _index) {
  engine::log::info("LevelUpAllEquip");
  C_LevelUpAllEquip request;
  request.index = _index;
  Send(request);
  return true;
}

bool NetworkManager::ResetExpectEquip(int32_t _index, int32_t _type) {
  engine::log::info("ResetExpectEquip");
  // The same two fields as ResetEquip, but in a message of a different type.
  C_ResetExpected request;
  request.index = _index;
  request.type = _type;
  Send(request);
  return true;
}

bool NetworkManager::ResetEquip(int32_t _index, int32_t _type) {
  engine::log::info("ResetEquip");
  C_ResetEquip request;
  request.index = _index;
  request.type = _type;
  Send(request);
  return true;
}

bool NetworkManager::TakeOnEquip(int32_t _index, int32_t _equipPart) {
  engine::log::info("장비 장착");
  C_TakeOnEquip request;
  request.index = _index;
  request.part = _equipPart;
  Send(request);
  return true;
}

void NetworkManager::MergeEquip(std::span<const int32_t> slots) {
  engine::log::info("MergeEquip");
  // With a wrong number of slots there is no request; the builder has already logged it, so
  // nothing more happens here.
  if (std::optional<C_UpgradeOneEquip> request = MakeMergeRequest(slots)) Send(*request);
}

bool NetworkManager::UpgradeEquipOneMSS(int32_t _index, int32_t _index1, int32_t _index2) {
  engine::log::info("UpgradeEquipOne");
  // Both materials are equipment, so both indices are sent.
  Send(MakeUpgradeRequest(UpgradeType::MSS, _index, _index1, _index2));
  return true;
}

bool NetworkManager::UpgradeEquipOneMS(int32_t _index, int32_t _index1) {
  engine::log::info("UpgradeEquipOne");
  // The unused index goes out as 0, whereas a two-slot merge through MakeMergeRequest sends -1 in
  // that place.
  Send(MakeUpgradeRequest(UpgradeType::MS, _index, _index1, 0));
  return true;
}

bool NetworkManager::UpgradeEquipOneMSA(int32_t _index, int32_t _index1) {
  engine::log::info("UpgradeEquipOne");
  // One equipment material and one stack; the 0 stands for the stack.
  Send(MakeUpgradeRequest(UpgradeType::MSA, _index, _index1, 0));
  return true;
}

bool NetworkManager::UpgradeEquipOneMA(int32_t _index) {
  engine::log::info("UpgradeEquipOne");
  Send(MakeUpgradeRequest(UpgradeType::MA, _index, 0, 0));
  return true;
}

bool NetworkManager::UpgradeEquipOneMAA(int32_t _index) {
  engine::log::info("UpgradeEquipOne");
  // The indices are the same as for MA, so only the type tells the server how many stacks are
  // meant.
  Send(MakeUpgradeRequest(UpgradeType::MAA, _index, 0, 0));
  return true;
}

bool NetworkManager::UpgradeEquipAll() {
  engine::log::info("일괄합성");
  Send(C_UpgradeAllEquip{});
  return true;
}

bool NetworkManager::UnlockNormalDNA() {
  engine::log::info("일반유물 해금");
  Send(C_UnlcokNormalDna{});
  return true;
}

bool NetworkManager::UnlockSpecialDNA() {
  engine::log::info("특별유물 해금");
  Send(C_UnlcokSpecialDna{});
  return true;
}

bool NetworkManager::CheckDNA() {
  engine::log::info("유물 해금 현황 및 수치 값");
  Send(C_CheckDna{});
  return true;
}

bool NetworkManager::QuestCheck() {
  engine::log::info("퀘스트 갱신 요청");
  Send(C_QuestAndAchieveChange{});
  return true;
}

void NetworkManager::QuestComplete(EQuestType type, int32_t id) {
  engine::log::info("QuestComplete");
  // The builder picks one of two message types, and visit hands Send whichever the variant holds.
  std::visit([this](const auto& request) { Send(request); }, MakeQuestComplete(type, id));
}

void NetworkManager::QuestRewardBox(EQuestType type, int32_t targetBox) {
  engine::log::info("QuestRewardBox");
  C_QuestRewardGet request;
  request.type = static_cast<int32_t>(type);
  // Names the reward box to claim; QuestRewardAll claims without naming one.
  request.targetTrophy = targetBox;
  Send(request);
}

void NetworkManager::QuestRewardAll(EQuestType type) {
  engine::log::info("QuestRewardAll");
  // Daily and weekly send their type in C_QuestAllRewardGet; other types become an achievement
  // claim with id -1.
  std::visit([this](const auto& request) { Send(request); }, MakeQuestRewardAll(type));
}
