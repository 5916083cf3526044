#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/i18n.h"

namespace {

SOTable::LanguageInfo lang(std::string en, std::string kr) {
  SOTable::LanguageInfo row;
  row.EN = std::move(en);
  row.KR = std::move(kr);
  return row;
}

TEST(TableTest, DuplicateKeyKeepsFirstRowAndEnumeratesOnlyIt) {
  SOTable::i18n table;
  table.setItems({lang("Play", "first"), lang("Back", "b"), lang("Play", "second")});

  const SOTable::LanguageInfo* play = table.GetLanguageInfo("Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->KR, "first");

  std::vector<std::string> seen;
  for (const auto& [key, row] : table.GetLanguageInfoAll()) seen.push_back(key + "=" + row->KR);
  EXPECT_EQ(seen, (std::vector<std::string>{"Play=first", "Back=b"}));
  // The later duplicate stays among the stored rows.
  EXPECT_EQ(table.items().size(), 3u);
}

}  // namespace
