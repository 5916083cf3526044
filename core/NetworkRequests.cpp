/*
 * Forwards the core's request interface to the network client, one call for one call, keeping no
 * state and returning no result; answers do not come back through here.
 */
#include "core/NetworkRequests.h"

#include "net/NetworkManager.h"
#include "net/messages/MailMessages.h"

void NetworkRequests::GetEnergy() { network_.GetEnergy(); }
void NetworkRequests::ExpectPatrol(EPatrolExpectType type) { network_.ExpectPatrol(type); }
void NetworkRequests::CheckChallenge() { network_.CheckChallenge(); }
// The client takes the slot as a plain number, so the numeric values of EParts are part of the
// protocol.
void NetworkRequests::TakeOnEquip(int32_t index, EParts part) {
  network_.TakeOnEquip(index, static_cast<int32_t>(part));
}
void NetworkRequests::GetEquipList() { network_.GetEquipList(); }
void NetworkRequests::GetWearEquip() { network_.GetWearEquip(); }
// The mail list has no request method of its own; its senders build it.
void NetworkRequests::GetMailList() { network_.Send(C_MailList{}); }
void NetworkRequests::GetCurrency() { network_.GetCurrency(); }
void NetworkRequests::CheckCounter() { network_.CheckCounter(); }
void NetworkRequests::CheckDNA() { network_.CheckDNA(); }
