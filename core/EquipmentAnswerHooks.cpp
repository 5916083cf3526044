// The answers of equipment, merges and DNA.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/AnswerHookSupport.h"
#include "core/IGameRequests.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "net/PacketHooks.h"
#include "net/messages/AllMessages.h"

namespace answer_hooks {

namespace {

// The inventory position of the entry with this server index; -1 when none has it.
int32_t positionOf(const PlayerInfo& p, int32_t serverIndex) {
  // Null entries are skipped, and the first match wins should an index occur twice. The position
  // holds only until the inventory changes.
  for (size_t i = 0; i < p.Inventory.size(); ++i)
    if (p.Inventory[i] && p.Inventory[i]->index == serverIndex) return static_cast<int32_t>(i);
  return -1;
}

// Listeners may receive -1: wear() passes on whatever positionOf found.
void fireEquipped(gamemanager& g, int32_t position) {
  if (g.OnEquippedOneParam.HasListeners()) g.OnEquippedOneParam.Fire(position);
}

// Binds the worn slots to the inventory's entries. The slot comes from the item's own row,
// not from the field the index stood in; an entry whose row is missing or names no slot is
// logged and binds nothing.
void wear(gamemanager& g, const std::array<int32_t, kPartsCount>& worn) {
  PlayerInfo& p = *g.playerinfo;
  for (int32_t index : worn) {
    // Zero or less is no inventory index, so it is passed over without touching a slot.
    if (index <= 0) continue;
    int32_t position = positionOf(p, index);
    // Fired before the check below, so listeners also hear of a worn index the inventory lacks, as
    // -1.
    fireEquipped(g, position);
    if (position < 0) continue;
    // Shares the inventory's own object: a change made through the inventory entry shows in the
    // worn slot too.
    std::shared_ptr<ItemInfo> entry = p.Inventory[static_cast<size_t>(position)];
    const SOTable::ItemInfo* row = g.data()->items.GetItemInfo(entry->id);
    std::optional<EParts> slot = row ? SlotOfRowPart(row->parts) : std::nullopt;
    if (!slot) {
      engine::log::warning("S_WearEquip: worn item ", entry->id, row ? " names no slot" : " has no row",
                           "; its slot is left as it was");
      continue;
    }
    std::shared_ptr<ItemInfo>& held = p.Parts[PartIndex(*slot)];
    // The entry being replaced is announced while the slot still holds it. With index 7 worn from
    // position 2 and index 12 arriving at position 5, the events are 5, then 2, and only then does
    // the slot hold 12. The old entry is searched by index, not by pointer, because a refreshed
    // list may hold a new object for it.
    if (held && held->index > 0) fireEquipped(g, positionOf(p, held->index));
    held = entry;
  }
  // Once, after the loop, so listeners find all slots settled; it fires even when nothing was
  // bound.
  if (g.OnEquipmentChanged.HasListeners()) g.OnEquipmentChanged.Fire();
}

// A template because the two level-up answers are separate types that share only the field names.
template <class LevelUp>
std::string levelUpTrace(const char* handler, const LevelUp& m) {
  return std::string(handler) + " index " + text(m.index) + " level " + text(m.level);
}

// Each value brings its own trailing space, so callers append the next piece directly. A braced
// float list refuses integer variables, so a field of another type needs its own text() call.
std::string joined(std::initializer_list<float> values) {
  std::string out;
  for (float v : values) out += text(v) + " ";
  return out;
}

}  // namespace

void installEquipment(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, gamemanager& socketSide,
                      IGameRequests& requests) {
  // The hooks run long after this call returns, so they capture these pointers by value; both
  // objects must still exist whenever an answer arrives.
  gamemanager* side = &socketSide;
  IGameRequests* send = &requests;

  onManager<S_EquipList>(hooks, gm, "S_EquipList", [](gamemanager& g, const std::shared_ptr<S_EquipList>& m) {
    g.playerinfo->GetItemFromServer(*m);
  });

  // Needs the equipment list applied first: the answer holds only indexes, and wear() finds them
  // in the inventory as it is now.
  onManager<S_WearEquip>(hooks, gm, "S_WearEquip", [](gamemanager& g, const std::shared_ptr<S_WearEquip>& m) {
    // The order of the six decides only the order of the events, since each slot comes from the
    // item's row. Were kPartsCount larger, the remaining elements would be zero and skipped.
    wear(g, {m->weapon, m->necklace, m->gloves, m->armor, m->pants, m->shoes});
  });

  hooks.TraceWith<S_LevelUpEquip>(
      [](const S_LevelUpEquip& m) { return levelUpTrace("S_LevelUpEquipHandler", m); });
  // Runs on the socket thread, so OnLevelUpResult must not assume it is on the main thread. The
  // level-all answer below takes the same path.
  hooks.OnSocketThread<S_LevelUpEquip>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_LevelUpEquip>& m) {
        side->OnLevelUpResult(*m);
      });
  hooks.TraceWith<S_LevelUpAllEquip>(
      [](const S_LevelUpAllEquip& m) { return levelUpTrace("S_LevelUpAllEquipHandler", m); });
  hooks.OnSocketThread<S_LevelUpAllEquip>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_LevelUpAllEquip>& m) {
        side->OnLevelUpResult(*m);
      });

  // The message goes to the listeners as it came; no player state is changed here.
  onManager<S_ResetExpected>(hooks, gm, "S_ResetExpected",
                             [](gamemanager& g, const std::shared_ptr<S_ResetExpected>& m) {
                               if (g.OnEquipmentLevelDownOneParam.HasListeners())
                                 g.OnEquipmentLevelDownOneParam.Fire(*m);
                             });
  // Only sends the requests: their results come later as messages of their own. Listeners of the
  // reward event below should therefore read the message, not expect the inventory or balances to
  // be refreshed already.
  hooks.OnSocketThread<S_ResetEquip>(
      [send](DummyClient::ServerSession*, const std::shared_ptr<S_ResetEquip>&) {
        send->GetEquipList();
        send->GetCurrency();
      });
  onManager<S_ResetEquip>(hooks, gm, "S_ResetEquip",
                          [](gamemanager& g, const std::shared_ptr<S_ResetEquip>& m) {
                            if (g.OnEquipmentLevelDownRewardOneParam.HasListeners())
                              g.OnEquipmentLevelDownRewardOneParam.Fire(*m);
                          });

  hooks.TraceWith<S_TakeOnEquip>([](const S_TakeOnEquip& m) {
    return "이전 착용하고 있던 장비 " + text(m.index) + " , 장비파츠 " + text(m.part);
  });
  // The message's index and part serve only the trace above. The event carries no data, and this
  // hook leaves the worn slots as they are.
  onManager<S_TakeOnEquip>(hooks, gm, "S_TakeOnEquip",
                           [](gamemanager& g, const std::shared_ptr<S_TakeOnEquip>&) {
                             if (g.OnEquipmentChanged.HasListeners()) g.OnEquipmentChanged.Fire();
                           });

  // A merge refreshes the list before the worn slots, which bind to the new entries.
  hooks.OnSocketThread<S_UpgradeOneEquip>(
      [side, send](DummyClient::ServerSession*, const std::shared_ptr<S_UpgradeOneEquip>& m) {
        send->GetEquipList();
        // Relies on the answers coming back in the order asked. Handled before the new list, an
        // index that only the new list has would give -1 in wear(), and its slot would keep the
        // old entry.
        send->GetWearEquip();
        send->GetCurrency();
        side->OnMergeResult(*m);
      });
  hooks.OnSocketThread<S_UpgradeAllEquip>(
      [side, send](DummyClient::ServerSession*, const std::shared_ptr<S_UpgradeAllEquip>& m) {
        // The same three requests in the same order as for a single merge; only the result handler
        // differs.
        send->GetEquipList();
        send->GetWearEquip();
        send->GetCurrency();
        side->OnMergeAllResult(*m);
      });

  hooks.TraceWith<S_UnlcokDna>([](const S_UnlcokDna& m) {
    std::string line = joined({m.atk, m.hp, m.def, m.meatHeal, m.skillPlus, m.skillEefresh, m.moveSpeed});
    line += text(m.meatHealPercent) + " " + text(m.dropEquip) + " " + text(m.eyesightPercent) + "  " +
            text(m.dropHealItem) + " " + text(m.immortal) + " ";
    // bulletSpeed is added last through text() alone, so the line ends without a space.
    line += joined({m.dropGold, m.levelUpHeal, m.dropScroll, m.critical});
    line += joined({m.multiplyN, m.multiplyM, m.statsUp, m.bulletSize});
    return line + text(m.bulletSpeed);
  });
  hooks.OnSocketThread<S_UnlcokDna>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_UnlcokDna>& m) {
        engine::log::info("일반 유물 ", m->NormalValue, " , 특별유물 ", m->SpecialValue);
        side->OnUnlockDna(*m);
      });

  // Shorter than the unlock trace: the four drop fields (dropEquip, dropHealItem, dropGold,
  // dropScroll) are not printed.
  hooks.TraceWith<S_CheckDna>([](const S_CheckDna& m) {
    std::string line = joined({m.atk, m.hp, m.def, m.meatHeal, m.skillPlus, m.skillEefresh, m.moveSpeed});
    line += text(m.meatHealPercent) + "  " + text(m.eyesightPercent) + "  " + text(m.immortal) + " ";
    line += joined({m.levelUpHeal, m.critical});
    line += joined({m.multiplyN, m.multiplyM, m.statsUp, m.bulletSize});
    return line + text(m.bulletSpeed);
  });
  // Published whole where it is read, so the stage sees the old totals or the new ones.
  hooks.OnSocketThread<S_CheckDna>([side](DummyClient::ServerSession*, const std::shared_ptr<S_CheckDna>& m) {
    if (side->playerinfo)
      side->playerinfo->setDnaInfo(m);
    else
      engine::log::warning("S_CheckDna: no player; dropped");
  });
  // Carries no data: the totals were handed over by the socket-thread hook, and listeners read
  // them from the player. It does not look at the message, so it fires for a plain refresh as well
  // as after an unlock.
  onManager<S_CheckDna>(hooks, gm, "S_CheckDna", [](gamemanager& g, const std::shared_ptr<S_CheckDna>&) {
    if (g.OnDnaUnlocked.HasListeners()) g.OnDnaUnlocked.Fire();
  });
}

}  // namespace answer_hooks
