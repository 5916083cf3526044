/*
 * Builds a list of icon records and hands it once, at start, to the collection view found while
 * reading fields. The fields must therefore be read before Start; without a view nothing is built.
 */
#include "ui/TestFlows.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "ui/QuadCell.h"
#include "ui/UICollectionView.h"

void TestFlows::Start() {
  UICollectionView* view = m_coverFlow.get();
  if (!view) return;
  CollectionData records;
  records.reserve(static_cast<size_t>(std::max(0, m_numberOfCells)));
  const int icons = static_cast<int>(m_iconDatas.size());
  for (int i = 0; i < m_numberOfCells; ++i) {
    QuadCell::QuadCellData record;
    if (icons > 0) {
      // With 3 icons and groups of 10, record 25 is in group 2 and record 30 wraps to icon 0. A
      // size of 0 puts every record in group 0.
      int group = m_groupSizes != 0 ? i / m_groupSizes : 0;
      int pick = group % icons;
      // A negative group size gives a negative remainder: -1 with 3 icons becomes 2.
      record.icon = m_iconDatas[static_cast<size_t>(pick < 0 ? pick + icons : pick)];
    }
    records.emplace_back(record);
  }
  view->SetData(std::move(records));
}

void TestFlows::readFields(const engine::FieldReader& fields) {
  if (engine::GameObject* view = fields.has("m_coverFlow") ? fields.node("m_coverFlow") : nullptr)
    m_coverFlow = view->GetComponent<UICollectionView>();
  m_numberOfCells = fields.integer("m_numberOfCells", m_numberOfCells);
  m_groupSizes = fields.integer("m_groupSizes", m_groupSizes);
  if (fields.has("m_iconDatas") && fields.resources() && fields.json()["m_iconDatas"].is_array()) {
    const std::string atlas = fields.text("atlas");
    for (const auto& name : fields.json()["m_iconDatas"])
      if (name.is_string())
        m_iconDatas.push_back(engine::ui::LoadSprite(*fields.resources(), atlas, name.get<std::string>()));
  }
}
