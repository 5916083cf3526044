#pragma once
// The one list of the game protocol: every message by id, in id order. Everything else that
// names the messages (the Protocols enum, the names, the two class lists, the registry and
// the handlers) is expanded from it, so adding a message is one line here plus its class.
//
//   CLIENT(id, Name)         a message the client sends
//   SERVER(id, Name, Shape)  a message the server sends; Shape names how its handler treats
//                            it (the shapes are defined and explained in net/PacketHandler.cpp)
//
//   #define AS_ENUM(id, name, ...) name = id,
//   enum class Protocols : uint16_t { GAME_PROTOCOL_TABLE(AS_ENUM, AS_ENUM) };
//
// Ids 51 and 52 are both answered by 53, and 16 comes unasked.

// clang-format off
#define GAME_PROTOCOL_TABLE(CLIENT, SERVER) \
  CLIENT(1, C_PING)                                   \
  SERVER(2, S_PONG, Quiet)                            \
  SERVER(3, S_CryptoRSA, Quiet)                       \
  CLIENT(4, C_CryptoAES)                              \
  SERVER(5, S_Establish, Quiet)                       \
  CLIENT(6, C_Establish)                              \
  SERVER(7, S_Establish2, Handshake)                  \
  CLIENT(8, C_EditNickname)                           \
  SERVER(9, S_EditNickname, Answer)                   \
  CLIENT(10, C_CurrentEnergy)                         \
  SERVER(11, S_CurrentEnergy, Answer)                 \
  CLIENT(12, C_BuyEnergy)                             \
  SERVER(13, S_BuyEnergy, Answer)                     \
  CLIENT(14, C_CurrentLevelExp)                       \
  SERVER(15, S_CurrentLevelExp, AppliedAnswer)        \
  SERVER(16, S_LevelUpReward, Answer)                 \
  CLIENT(17, C_DoRevival)                             \
  SERVER(18, S_DoRevival, Answer)                     \
  CLIENT(19, C_UnlockStage)                           \
  SERVER(20, S_UnlockStage, Answer)                   \
  CLIENT(21, C_PlayStage)                             \
  SERVER(22, S_PlayStage, Answer)                     \
  CLIENT(23, C_ClearStage)                            \
  SERVER(24, S_ClearStage, Answer)                    \
  CLIENT(25, C_FailStage)                             \
  SERVER(26, S_FailStage, Answer)                     \
  CLIENT(27, C_StageRewardGet)                        \
  SERVER(28, S_StageRewardGet, Answer)                \
  CLIENT(29, C_Patrol)                                \
  SERVER(30, S_Patrol, Answer)                        \
  CLIENT(31, C_PatrolReward)                          \
  SERVER(32, S_PatrolReward, Answer)                  \
  CLIENT(33, C_EquipList)                             \
  SERVER(34, S_EquipList, AnswerUntraced)             \
  CLIENT(35, C_WearEquip)                             \
  SERVER(36, S_WearEquip, AnswerUntraced)             \
  CLIENT(37, C_LevelUpEquip)                          \
  SERVER(38, S_LevelUpEquip, AnswerNotPosted)         \
  CLIENT(39, C_LevelUpAllEquip)                       \
  SERVER(40, S_LevelUpAllEquip, AnswerNotPosted)      \
  CLIENT(41, C_ResetExpected)                         \
  SERVER(42, S_ResetExpected, Answer)                 \
  CLIENT(43, C_ResetEquip)                            \
  SERVER(44, S_ResetEquip, FollowUp)                  \
  CLIENT(45, C_UpgradeOneEquip)                       \
  SERVER(46, S_UpgradeOneEquip, FollowUpNotPosted)    \
  CLIENT(47, C_UpgradeAllEquip)                       \
  SERVER(48, S_UpgradeAllEquip, FollowUpUntraced)     \
  CLIENT(49, C_TakeOnEquip)                           \
  SERVER(50, S_TakeOnEquip, Answer)                   \
  CLIENT(51, C_UnlcokNormalDna)                       \
  CLIENT(52, C_UnlcokSpecialDna)                      \
  SERVER(53, S_UnlcokDna, AnswerNotPosted)            \
  CLIENT(54, C_CheckDna)                              \
  SERVER(55, S_CheckDna, Answer)                      \
  CLIENT(56, C_Challenge)                             \
  SERVER(57, S_Challenge, Answer)                     \
  CLIENT(58, C_PlayChallenge)                         \
  SERVER(59, S_PlayChallenge, Answer)                 \
  CLIENT(60, C_ClearChallenge)                        \
  SERVER(61, S_ClearChallenge, Answer)                \
  CLIENT(62, C_FailChallenge)                         \
  SERVER(63, S_FailChallenge, AnswerNotPosted)        \
  CLIENT(64, C_RemoveCoolTimeChallenge)               \
  SERVER(65, S_RemoveCoolTimeChallenge, Answer)       \
  CLIENT(66, C_CounterCheck)                          \
  SERVER(67, S_CounterCheck, Answer)                  \
  CLIENT(68, C_ContinueRestart)                       \
  SERVER(69, S_ContinueRestart, Answer)               \
  CLIENT(70, C_ResetContinue)                         \
  SERVER(71, S_ResetContinue, Answer)                 \
  CLIENT(72, C_BuyProduct)                            \
  SERVER(73, S_BuyProduct, Purchase)                  \
  CLIENT(74, C_TutorialNext)                          \
  SERVER(75, S_TutorialNext, Echo)                    \
  CLIENT(76, C_TutorialStageClear)                    \
  SERVER(77, S_TutorialStageClear, AnswerUntraced)    \
  CLIENT(78, C_Currency)                              \
  SERVER(79, S_Currency, AppliedUntraced)             \
  CLIENT(80, C_InitializeDatas)                       \
  SERVER(81, S_InitializeDatas, AppliedErrorTrace)    \
  CLIENT(82, C_InitializeDatas2)                      \
  SERVER(83, S_InitializeDatas2, AppliedErrorTrace)   \
  CLIENT(84, C_ResettingCurrency)                     \
  SERVER(85, S_ResettingCurrency, FollowUpNotPosted)  \
  CLIENT(86, C_MailList)                              \
  SERVER(87, S_MailList, Answer)                      \
  CLIENT(88, C_GetMailReward)                         \
  SERVER(89, S_GetMailReward, Answer)                 \
  CLIENT(90, C_GetQuestTrophy)                        \
  SERVER(91, S_GetQuestTrophy, AnswerUntraced)        \
  CLIENT(92, C_QuestRewardGet)                        \
  SERVER(93, S_QuestRewardGet, AnswerUntraced)        \
  CLIENT(94, C_QuestAllRewardGet)                     \
  SERVER(95, S_QuestAllRewardGet, AnswerUntraced)     \
  CLIENT(96, C_AchieveRewardGet)                      \
  SERVER(97, S_AchieveRewardGet, AnswerUntraced)      \
  CLIENT(98, C_QuestAndAchieveChange)                 \
  SERVER(99, S_QuestAndAchieveChange, AnswerUntraced) \
  CLIENT(100, C_ServerCheck)                          \
  SERVER(101, S_ServerCheck, AnswerUntraced)          \
  CLIENT(102, C_UnlockShowStage)                      \
  SERVER(103, S_UnlockShowStage, AnswerNotPosted)     \
  /* every row above ends in a backslash, so a new last row is one line */
// clang-format on
