/*
 * Carries a connection through its handshake by reacting to each server message in turn. The
 * server key arrives first and is answered with a sealed AES key; S_Establish is answered with the
 * token, and S_Establish2 settles whether the session stands. State lives in the session and the
 * link, so the functions here keep none of their own. A step that fails disconnects the session
 * and sends nothing more.
 */
#include "net/ConnectionHooks.h"

#include "engine/core/Log.h"
#include "net/Base64.h"
#include "net/CryptoRSA.h"
#include "net/PacketHooks.h"
#include "net/ServerSession.h"
#include "net/wire/Protocols.h"
#include "net/messages/HandshakeMessages.h"
#include "net/messages/UpkeepMessages.h"

namespace {

using DummyClient::ServerSession;

void onServerKey(ServerSession* session, const S_CryptoRSA& message, ConnectionLink& link) {
  auto key = ServerCore::RsaPublicKey::FromXml(message.key);
  if (!key) {
    engine::log::error("S_CryptoRSA: the server key is unreadable; closing");
    session->Disconnect();
    return;
  }
  std::string pin = link.ServerKeyPin();
  std::string fingerprint = key->Fingerprint();
  // Compared before any cipher is made, so no AES key is created for a server that fails the
  // check. An empty pin is refused as well, rather than taken as "accept any key".
  if (pin.empty() || fingerprint != pin) {
    engine::log::error(pin.empty() ? "S_CryptoRSA: no server key is pinned; closing before the key exchange"
                                   : "S_CryptoRSA: the server key does not match the pinned one; closing",
                       " (offered ", fingerprint, ")");
    link.PostNetworkError();
    session->Disconnect();
    return;
  }
  ServerCore::CryptoAES* aes = session->CreateCrypto();
  if (!aes || !aes->KeyCreate()) {
    engine::log::error("S_CryptoRSA: a second key exchange or no cipher; closing");
    session->Disconnect();
    return;
  }
  // Reading switches over before the key goes out, since the server can reply as soon as it has
  // it. Sending stays as it is until onEstablish(), because this answer is sealed with RSA
  // instead.
  session->SetCryptoRead();
  C_CryptoAES answer;
  answer.key = ServerCore::Base64Encode(aes->Key());
  answer.iv = ServerCore::Base64Encode(aes->Iv());
  ServerCore::SendSegment sealed = ServerCore::CryptoRSA::EncryptPacket(answer.Write().bytes(), *key);
  if (sealed.empty()) {
    session->Disconnect();
    return;
  }
  // Registered before sending; an answer that came in first would find no wait to remove and leave
  // a stale one behind.
  session->ExpectAnswerTo(static_cast<uint16_t>(Protocols::C_CryptoAES));
  session->Send(std::move(sealed));
}

void onEstablish(ServerSession* session, ConnectionLink& link) {
  if (!session->Crypto()) {
    engine::log::error("S_Establish: before the key exchange; closing");
    session->Disconnect();
    return;
  }
  // Must precede the Send() below, so that the token travels encrypted.
  session->SetCryptoWrite();
  C_Establish request;
  request.isa = true;
  request.token = link.SessionToken();
  request.version = ClientVersion;
  request.plaform = link.Platform();
  session->ExpectAnswerTo(static_cast<uint16_t>(Protocols::C_Establish));
  session->Send(request.Write());
}

void onEstablish2(ServerSession* session, const S_Establish2& answer, ConnectionLink& link) {
  if (!answer.isa) {
    engine::log::error("S_Establish2: refused with code ", answer.code);
    session->Disconnect();
    return;
  }
  // On a session that has closed, the old token stays and no reconnect is signalled.
  if (!session->SetEstablish()) return;  // closed meanwhile
  // The new token first: the reconnect that wakes up may connect again with it.
  link.ReplaceSessionToken(answer.token);
  if (answer.code == 1004) link.ReconnectAccepted();
}

}  // namespace

// The lambdas hold the link by reference, so it must live until UninstallConnectionHooks() has
// run. S_Establish2 fills two slots: the socket one updates session and token, the main-thread one
// starts what the player sees.
void InstallConnectionHooks(PacketHooks& hooks, ConnectionLink& link) {
  hooks.OnSocketThread<S_CryptoRSA>([&link](ServerSession* session, const std::shared_ptr<S_CryptoRSA>& m) {
    if (session) onServerKey(session, *m, link);
  });
  hooks.OnSocketThread<S_Establish>([&link](ServerSession* session, const std::shared_ptr<S_Establish>&) {
    if (session) onEstablish(session, link);
  });
  hooks.OnSocketThread<S_Establish2>([&link](ServerSession* session, const std::shared_ptr<S_Establish2>& m) {
    if (session) onEstablish2(session, *m, link);
  });
  hooks.OnSocketThread<S_PONG>([&link](ServerSession* session, const std::shared_ptr<S_PONG>&) {
    if (session) session->SetEstablish();
    // The link is told even when no session came with the message.
    link.PongReceived();
  });
  hooks.OnMainThread<S_Establish2>([&link](const std::shared_ptr<S_Establish2>& m) {
    if (m->isa) {
      link.GetInitializeData();
    } else if (m->code == -2) {
      link.ShowUpdate();
    }
  });
  hooks.OnMainThread<S_ServerCheck>(
      [&link](const std::shared_ptr<S_ServerCheck>& m) { link.ServerCheckAnswered(m->build); });
}

// Overwrites each slot that the install function fills with a function that does nothing. A hook
// added there needs its line here too, or its lambda would keep a reference to a link that is
// gone.
void UninstallConnectionHooks(PacketHooks& hooks) {
  auto none = [](ServerSession*, const auto&) {};
  hooks.OnSocketThread<S_CryptoRSA>(none);
  hooks.OnSocketThread<S_Establish>(none);
  hooks.OnSocketThread<S_Establish2>(none);
  hooks.OnSocketThread<S_PONG>(none);
  hooks.OnMainThread<S_Establish2>([](const auto&) {});
  hooks.OnMainThread<S_ServerCheck>([](const auto&) {});
}
