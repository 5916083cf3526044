#pragma once
// The translation table: one row per English text, with the text in every language.
//
//   const SOTable::LanguageInfo* row = tables.i18n.GetLanguageInfo("Try Again");
//   if (row) label = *row->column(1);   // KR; row is nullptr for an unknown key
//
// Keys are the exact English text: case, spaces and line breaks count.
// Stored as "Tables/i18n": {"mVersion": 1, "_LanguageInfoItems": [{"_KR": ..., "_EN": ...}]}.

#include <cstdint>
#include <string>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct LanguageInfo : TableRow<LanguageInfo> {
  static constexpr const char* kName = "LanguageInfo";

  std::string KR;
  std::string EN;
  std::string CN_T;
  std::string CN_S;
  std::string VN;

  static constexpr auto kKey = &LanguageInfo::EN;

  // The column of a language setting value (EN 0, KR 1, CN_T 2, CN_S 3, VN 4);
  // nullptr for any other value.
  const std::string* column(int language) const;
  // Lists EN first, then KR, CN_T, CN_S, VN.
  std::string ToString() const;

  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("KR", r.KR);
    visit("EN", r.EN);
    visit("CN_T", r.CN_T);
    visit("CN_S", r.CN_S);
    visit("VN", r.VN);
  }
};

class i18n : public Table<LanguageInfo, std::string> {
 public:
  static constexpr const char* kPath = "Tables/i18n";

  const LanguageInfo* GetLanguageInfo(const std::string& en) { return find(en); }
  const Dic& GetLanguageInfoAll() { return all(); }
  void SetDicLanguageInfo() { setDic(); }
};

}  // namespace SOTable
