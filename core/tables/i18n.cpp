/*
 * Picks a translation by language number and formats a row as text.
 */
#include "core/tables/i18n.h"

namespace SOTable {

const std::string* LanguageInfo::column(int language) const {
  // These numbers do not follow the field order of the row, where KR comes first.
  switch (language) {
    case 0: return &EN;
    case 1: return &KR;
    case 2: return &CN_T;
    case 3: return &CN_S;
    case 4: return &VN;
    default: return nullptr;
  }
}

std::string LanguageInfo::ToString() const {
  return "[LanguageInfo]{EN:" + EN + ", KR:" + KR + ", CN_T:" + CN_T + ", CN_S:" + CN_S + ", VN:" + VN + "}";
}

}  // namespace SOTable
