/*
 * Supplies a fixed table of message names and a filter over it that yields the ids of one
 * direction. A name's position in the table is its id, and its first letter tells who sends it, so
 * both functions draw on the same data and cannot disagree. The table is built once and never
 * changed, which lets tests call either function in any order.
 */
#pragma once
// The protocol's message names by id, written out by hand: the oracle the protocol tests
// hold the expanded list, the registry and the class lists against.

#include <cstdint>
#include <string>
#include <vector>

// Returns a reference to one list, built on the first call and shared by every file that includes
// this header, since the function is inline. The position alone sets the id; the numbers at the
// line ends are comments the compiler does not check. Leaving out a line would move each later
// name down by one, so without S_PONG the name S_CryptoRSA would land on id 2. New messages go at
// the end, and the list now has 104 entries for ids 0 to 103.
inline const std::vector<std::string>& OracleProtocolNames() {
  // Index = id; id 0 has no message.
  static const std::vector<std::string> names = {
      "",
      "C_PING",                     // 1
      "S_PONG",                     // 2
      "S_CryptoRSA",                // 3
      "C_CryptoAES",                // 4
      "S_Establish",                // 5
      "C_Establish",                // 6
      "S_Establish2",               // 7
      "C_EditNickname",             // 8
      "S_EditNickname",             // 9
      "C_CurrentEnergy",            // 10
      "S_CurrentEnergy",            // 11
      "C_BuyEnergy",                // 12
      "S_BuyEnergy",                // 13
      "C_CurrentLevelExp",          // 14
      "S_CurrentLevelExp",          // 15
      "S_LevelUpReward",            // 16
      "C_DoRevival",                // 17
      "S_DoRevival",                // 18
      "C_UnlockStage",              // 19
      "S_UnlockStage",              // 20
      "C_PlayStage",                // 21
      "S_PlayStage",                // 22
      "C_ClearStage",               // 23
      "S_ClearStage",               // 24
      "C_FailStage",                // 25
      "S_FailStage",                // 26
      "C_StageRewardGet",           // 27
      "S_StageRewardGet",           // 28
      "C_Patrol",                   // 29
      "S_Patrol",                   // 30
      "C_PatrolReward",             // 31
      "S_PatrolReward",             // 32
      "C_EquipList",                // 33
      "S_EquipList",                // 34
      "C_WearEquip",                // 35
      "S_WearEquip",                // 36
      "C_LevelUpEquip",             // 37
      "S_LevelUpEquip",             // 38
      "C_LevelUpAllEquip",          // 39
      "S_LevelUpAllEquip",          // 40
      "C_ResetExpected",            // 41
      "S_ResetExpected",            // 42
      "C_ResetEquip",               // 43
      "S_ResetEquip",               // 44
      "C_UpgradeOneEquip",          // 45
      "S_UpgradeOneEquip",          // 46
      "C_UpgradeAllEquip",          // 47
      "S_UpgradeAllEquip",          // 48
      "C_TakeOnEquip",              // 49
      "S_TakeOnEquip",              // 50
      "C_UnlcokNormalDna",          // 51
      "C_UnlcokSpecialDna",         // 52
      "S_UnlcokDna",                // 53
      "C_CheckDna",                 // 54
      "S_CheckDna",                 // 55
      "C_Challenge",                // 56
      "S_Challenge",                // 57
      "C_PlayChallenge",            // 58
      "S_PlayChallenge",            // 59
      "C_ClearChallenge",           // 60
      "S_ClearChallenge",           // 61
      "C_FailChallenge",            // 62
      "S_FailChallenge",            // 63
      "C_RemoveCoolTimeChallenge",  // 64
      "S_RemoveCoolTimeChallenge",  // 65
      "C_CounterCheck",             // 66
      "S_CounterCheck",             // 67
      "C_ContinueRestart",          // 68
      "S_ContinueRestart",          // 69
      "C_ResetContinue",            // 70
      "S_ResetContinue",            // 71
      "C_BuyProduct",               // 72
      "S_BuyProduct",               // 73
      "C_TutorialNext",             // 74
      "S_TutorialNext",             // 75
      "C_TutorialStageClear",       // 76
      "S_TutorialStageClear",       // 77
      "C_Currency",                 // 78
      "S_Currency",                 // 79
      "C_InitializeDatas",          // 80
      "S_InitializeDatas",          // 81
      "C_InitializeDatas2",         // 82
      "S_InitializeDatas2",         // 83
      "C_ResettingCurrency",        // 84
      "S_ResettingCurrency",        // 85
      "C_MailList",                 // 86
      "S_MailList",                 // 87
      "C_GetMailReward",            // 88
      "S_GetMailReward",            // 89
      "C_GetQuestTrophy",           // 90
      "S_GetQuestTrophy",           // 91
      "C_QuestRewardGet",           // 92
      "S_QuestRewardGet",           // 93
      "C_QuestAllRewardGet",        // 94
      "S_QuestAllRewardGet",        // 95
      "C_AchieveRewardGet",         // 96
      "S_AchieveRewardGet",         // 97
      "C_QuestAndAchieveChange",    // 98
      "S_QuestAndAchieveChange",    // 99
      "C_ServerCheck",              // 100
      "S_ServerCheck",              // 101
      "C_UnlockShowStage",          // 102
      "S_UnlockShowStage",          // 103
  };
  return names;
}

// The ids of one direction ('S' from the server, 'C' to it), ascending.
inline std::vector<uint16_t> OracleIds(char direction) {
  // The direction has to come from the name, as the ids follow no even and odd rule: C_PING is 1
  // but C_CryptoAES is 4, S_CryptoRSA is 3 but S_UnlockStage is 20, and 51 and 52 are both
  // requests.
  std::vector<uint16_t> ids;
  const auto& names = OracleProtocolNames();
  // Starts at 1 to pass over the entry without a message. Walking the table from front to back
  // gives the ascending order without a sort: 'C' begins 1, 4, 6 and 'S' begins 2, 3, 5. The cast
  // to 16 bits loses nothing for ids up to 103.
  for (size_t id = 1; id < names.size(); ++id)
    if (names[id][0] == direction) ids.push_back(static_cast<uint16_t>(id));
  // The two directions together cover ids 1 to 103 once each, 51 for 'C' and 52 for 'S'. A
  // different letter, or a lower-case one, matches no name and gives an empty vector, not an
  // error.
  return ids;
}
