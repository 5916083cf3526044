#pragma once
// Mail templates.
//
//   const SOTable::MailInfo* row = tables.mail.GetMailInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.mail.GetMailInfoAll()) ...      // stored order
//
// Stored as "Tables/mail": {"mVersion": 1, "_MailInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct MailInfo : TableRow<MailInfo> {
  static constexpr const char* kName = "MailInfo";

  int32_t id = 0;
  std::string title;
  std::string content;
  std::vector<int32_t> sentDate;
  std::vector<int32_t> expirationDate;
  std::vector<int32_t> rewards;
  std::vector<int32_t> values;

  static constexpr auto kKey = &MailInfo::id;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("title", r.title);
    visit("content", r.content);
    visit("sentDate", r.sentDate);
    visit("expirationDate", r.expirationDate);
    visit("rewards", r.rewards);
    visit("values", r.values);
  }
};

class mail : public Table<MailInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/mail";

  const MailInfo* GetMailInfo(int32_t id) { return find(id); }
  const Dic& GetMailInfoAll() { return all(); }
  void SetDicMailInfo() { setDic(); }
};

}  // namespace SOTable
