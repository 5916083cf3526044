/*
 * Computes where cells sit, and how they turn, from their offset to the current index, for several
 * flow styles. The ring layouts derive Angle in PreLayout from the number of live cells, and the
 * messy paper layout fills its tables of random shifts there. Position and EulerAngle just read
 * that state, so PreLayout has to run before them, as the base Layout does. The skill flow also
 * reorders the siblings once the base pass is done.
 */
#include "ui/FlowLayouts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

// 2π over the ring's slots: the live cells and a third more, so the ring never closes.
double ringAngle(const CollectionCells& cells, int most) {
  // The window can hold one cell more than asked for, so the count is capped. Six cells give 6 + 2
  // = 8 slots of 45 degrees; nine give 9 + 3 + 1 = 13. No cells give angle 0, avoiding a division
  // by zero.
  int m = std::min(static_cast<int>(cells.size()), most);
  int slots = m + m / 3 + (m % 2 == 1 ? 1 : 0);
  return slots > 0 ? 2.0 * std::numbers::pi / slots : 0.0;
}

float absf(float x) { return std::fabs(x); }

// The gap, depth and wrap fields the cover flow and the depth flow share.
template <class Layout>
void readGapFields(Layout& l, const engine::FieldReader& fields) {
  l.m_sideGaps = fields.number("m_sideGaps", l.m_sideGaps);
  l.m_centralGap = fields.number("m_centralGap", l.m_centralGap);
  l.m_sideDepth = fields.number("m_sideDepth", l.m_sideDepth);
  l.m_centralDepth = fields.number("m_centralDepth", l.m_centralDepth);
  l.m_sideAngles = fields.number("m_sideAngles", l.m_sideAngles);
  l.m_wrap = fields.boolean("m_wrap", l.m_wrap);
}

}  // namespace

// ---------------------------------------------------------------- carousel

void CarouselFlowLayout::PreLayout(const CollectionData&, CollectionCells& cells, bool) {
  // PrepareCells has already run, so this is the cell count of the present pass.
  Angle = ringAngle(cells, TotalCellsNeeded());
}

engine::Vector3 CarouselFlowLayout::Position(float offset, int) const {
  double a = Angle * offset;
  // The current item sits at x = 0, z = 0. With 8 slots an offset of 2 is a quarter turn: x =
  // m_width and z = m_depth.
  return {static_cast<float>(std::sin(a) * m_width), 0.0f, static_cast<float>(m_depth - std::cos(a) * m_depth)};
}

void CarouselFlowLayout::readFields(const engine::FieldReader& fields) {
  // The override replaces the base version, so the shared fields are read only through this call.
  CollectionViewLayout::readFields(fields);
  m_width = fields.number("m_width", m_width);
  m_depth = fields.number("m_depth", m_depth);
}

// ---------------------------------------------------------------- cover flow

engine::Vector3 CoverFlowLayout::Position(float offset, int) const {
  float theta = RotationAngle(offset) * std::numbers::pi_v<float> / 180.0f;
  bool central = absf(offset) < 1.0f;
  // The central gap lifts a cell only while it is less than one step from the centre.
  float y = 0.25f * m_sideGaps * std::sin(theta) + (central ? m_centralGap : 0.0f);
  // Within one step the depth runs linearly from m_centralDepth to m_sideDepth, halfway at 0.5. At
  // offset 1 both formulas give m_sideDepth, so a cell leaving to that side does not jump in
  // depth.
  float z = central ? m_centralDepth - absf(offset) * (m_centralDepth - m_sideDepth) : offset * m_sideDepth;
  return {m_sideGaps * std::cos(theta), y, z};
}

engine::Vector3 CoverFlowLayout::EulerAngle(float offset, int) const { return {0, 0, RotationAngle(offset)}; }

void CoverFlowLayout::readFields(const engine::FieldReader& fields) {
  CollectionViewLayout::readFields(fields);
  readGapFields(*this, fields);
  m_defaultAngle = fields.number("m_defaultAngle", m_defaultAngle);
  m_Angle = fields.number("m_Angle", m_Angle);
}

// ---------------------------------------------------------------- depth

void DepthFlowLayout::readFields(const engine::FieldReader& fields) {
  CollectionViewLayout::readFields(fields);
  readGapFields(*this, fields);
}

// ---------------------------------------------------------------- messy paper

void MessyPaperFlowLayout::PreLayout(const CollectionData& data, CollectionCells&, bool) {
  const size_t count = data.size();
  // The tables are kept from pass to pass, or the papers would shift at each layout. Changed scale
  // fields take effect once ReRandom is set or the item count changes.
  if (!ReRandom && m_positionOffsetsLeft.size() == count) return;
  // The fixed seed makes a rebuild with the same scales repeat the same mess.
  std::mt19937 random(0);
  // Keeps the top 24 bits, which a float holds exactly, so the largest result stays below 1 and
  // does not round up to it.
  auto unit = [&] { return static_cast<float>(random() >> 8) / static_cast<float>(1u << 24); };  // [0, 1)
  auto offset = [&] {
    return engine::Vector3(unit() * m_positionOffsetScale.x, unit() * m_positionOffsetScale.y,
                           unit() * m_positionOffsetScale.z);
  };
  const float r = std::fabs(m_rotationOffsetScale);
  const int reach = static_cast<int>(std::trunc(r / 2.0f));
  auto turn = [&]() -> float {
    if (r <= 2.0f || reach <= 0) return 0.0f;
    // Whole degrees from -reach to reach - 1: a scale of 10 gives reach 5 and turns from -5 to 4.
    // The test above also keeps the divisor from being 0.
    return static_cast<float>(-reach + static_cast<int>(random() % static_cast<uint32_t>(2 * reach)));
  };
  m_positionOffsetsLeft.assign(count, {});
  m_positionOffsetsRight.assign(count, {});
  m_rotationOffsetsLeft.assign(count, 0.0f);
  m_rotationOffsetsRight.assign(count, 0.0f);
  // Each item makes the same number of draws, so when the list grows the earlier items keep their
  // shifts.
  for (size_t i = 0; i < count; ++i) {
    m_positionOffsetsLeft[i] = offset();
    m_positionOffsetsRight[i] = offset();
    m_rotationOffsetsLeft[i] = turn();
    m_rotationOffsetsRight[i] = turn();
  }
  ReRandom = false;
}

engine::Vector3 MessyPaperFlowLayout::Position(float o, int index) const {
  if (o == 0.0f) return m_centralPosition;
  const bool right = o > 0;
  const auto& offsets = right ? m_positionOffsetsRight : m_positionOffsetsLeft;
  const engine::Vector3 side = right ? m_rightPosition : m_leftPosition;
  const engine::Vector3 off =
      index >= 0 && static_cast<size_t>(index) < offsets.size() ? offsets[static_cast<size_t>(index)] : engine::Vector3{};
  const engine::Vector3 c = m_centralPosition;
  const float a = absf(o);
  // From one step out x and y are fixed, and depth grows by 0.001 per step to keep the pile in
  // order: offset 3 lies at 0.003.
  if (a >= 1.0f) return {side.x + off.x, side.y + off.y, 0.001f * a};
  const float reach = absf(side.x + off.x);
  // Runs from the centre to the resting x at one step. With c.x = 0 and a left sum of -200, offset
  // -0.5 gives 200 * -0.5 = -100. Because reach is an absolute value, the ends meet only if the
  // right sum is not negative and the left sum not positive.
  const float x = right ? c.x + (reach - c.x) * o : c.x + (reach + c.x) * o;
  return {x, c.y + a * (side.y + off.y - c.y), c.z - a * (c.z - 0.001f)};
}

engine::Vector3 MessyPaperFlowLayout::EulerAngle(float o, int index) const {
  if (o == 0.0f) return {};
  const auto& turns = o > 0 ? m_rotationOffsetsRight : m_rotationOffsetsLeft;
  const float turn =
      index >= 0 && static_cast<size_t>(index) < turns.size() ? turns[static_cast<size_t>(index)] : 0.0f;
  // The turn grows with the offset and reaches its full value at one step.
  return {0, 0, std::min(absf(o), 1.0f) * turn};
}

void MessyPaperFlowLayout::readFields(const engine::FieldReader& fields) {
  CollectionViewLayout::readFields(fields);
  m_positionOffsetScale = fields.vector3("m_positionOffsetScale", m_positionOffsetScale);
  m_rotationOffsetScale = fields.number("m_rotationOffsetScale", m_rotationOffsetScale);
  m_leftPosition = fields.vector3("m_leftPosition", m_leftPosition);
  m_rightPosition = fields.vector3("m_rightPosition", m_rightPosition);
  m_centralPosition = fields.vector3("m_centralPosition", m_centralPosition);
}

// ---------------------------------------------------------------- skill flow

void SkillFlowLayout::PreLayout(const CollectionData&, CollectionCells& cells, bool) {
  Angle = ringAngle(cells, TotalCellsNeeded());
}

engine::Vector3 SkillFlowLayout::Position(float offset, int) const {
  // The distance is capped at one step and the sign is dropped, so offsets 1, 3 and -3 share one
  // place, while 0.5 lies halfway along x and y.
  const float t = std::min(absf(offset), 1.0f);
  return {t * m_width, -t * m_width, static_cast<float>(m_depth - std::cos(Angle * t) * m_depth)};
}

void SkillFlowLayout::Layout(const CollectionData& data, CollectionCells& cells, bool dragging) {
  CollectionViewLayout::Layout(data, cells, dragging);
  // Drawing order follows sibling order: the farthest first, the nearest last.
  std::vector<iCollectionViewCell*> order;
  for (auto& cell : cells)
    if (cell) order.push_back(cell.get());
  // Compares where the cells are now, which for a tweened cell is not yet its target. Several
  // cells can share a depth, and the stable sort keeps their order in the list.
  std::stable_sort(order.begin(), order.end(), [](iCollectionViewCell* a, iCollectionViewCell* b) {
    return a->transform()->localPosition.z > b->transform()->localPosition.z;
  });
  for (iCollectionViewCell* cell : order) {
    cell->gameObject()->SetParent(gameObject(), false);
    // Moving each cell to the end in turn leaves the siblings in the sorted order.
    cell->gameObject()->SetAsLastSibling();
  }
}

void SkillFlowLayout::readFields(const engine::FieldReader& fields) {
  CollectionViewLayout::readFields(fields);
  m_width = fields.number("m_width", m_width);
  m_depth = fields.number("m_depth", m_depth);
}
