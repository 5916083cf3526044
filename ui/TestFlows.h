#pragma once
// The sample driver of a collection view: fills it with a list of icon records at start.
// Record i shows icon (i / m_groupSizes) modulo the icon count, so icons come in groups.
//
//   flows->m_coverFlow = view;  flows->m_iconDatas = {a, b, c};  flows->m_numberOfCells = 30;

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Sprite;
}
class UICollectionView;

class TestFlows : public engine::Component {
 public:
  ENGINE_CLONEABLE(TestFlows)

  engine::Handle<UICollectionView> m_coverFlow;
  std::vector<std::shared_ptr<engine::ui::Sprite>> m_iconDatas;
  int m_numberOfCells = 10;
  int m_groupSizes = 10;

  void Start() override;
  void readFields(const engine::FieldReader& fields) override;
};
