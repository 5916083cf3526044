#pragma once
// The collection view's layouts: where a cell sits for its offset o from the current index.
//
//   CarouselFlowLayout     a ring seen from the front (wraps)
//   CoverFlowLayout        cells turned along an arc, the centre one forward
//   DepthFlowLayout        every cell at the layout's own place
//   MessyPaperFlowLayout   a pile on each side with fixed random offsets per item
//   SkillFlowLayout        a diagonal fan, nearest drawn last (wraps)
//
// Each is a component beside (or instead of) another on the view's layout object; the view
// switches between them with SetLayout.

#include <cstdint>
#include <vector>

#include "ui/CollectionViewLayout.h"

class CarouselFlowLayout : public CollectionViewLayout {
 public:
  ENGINE_CLONEABLE(CarouselFlowLayout)
  float m_width = 10, m_depth = 10;
  double Angle = 0;  // radians between neighbours, set before each layout

  bool IndexWrap() const override { return true; }
  void PreLayout(const CollectionData& data, CollectionCells& cells, bool dragging) override;
  engine::Vector3 Position(float offset, int index) const override;
  void readFields(const engine::FieldReader& fields) override;
};

class CoverFlowLayout : public CollectionViewLayout {
 public:
  ENGINE_CLONEABLE(CoverFlowLayout)
  float m_sideGaps = 0.2f, m_centralGap = 1, m_sideDepth = 0, m_centralDepth = 1;
  float m_sideAngles = 90;  // kept for layouts that set it; the placement does not read it
  float m_defaultAngle = -45, m_Angle = 45;
  bool m_wrap = false;

  bool IndexWrap() const override { return m_wrap; }
  // Degrees.
  float RotationAngle(float offset) const { return m_Angle * offset + m_defaultAngle; }
  engine::Vector3 Position(float offset, int index) const override;
  engine::Vector3 EulerAngle(float offset, int index) const override;
  void readFields(const engine::FieldReader& fields) override;
};

class DepthFlowLayout : public CollectionViewLayout {
 public:
  ENGINE_CLONEABLE(DepthFlowLayout)
  float m_sideGaps = 0.2f, m_centralGap = 1, m_sideDepth = 0, m_centralDepth = 1, m_sideAngles = 90;
  bool m_wrap = false;

  bool IndexWrap() const override { return m_wrap; }
  void readFields(const engine::FieldReader& fields) override;
};

class MessyPaperFlowLayout : public CollectionViewLayout {
 public:
  ENGINE_CLONEABLE(MessyPaperFlowLayout)
  engine::Vector3 m_positionOffsetScale{1, 1, 1};
  float m_rotationOffsetScale = 20;
  engine::Vector3 m_leftPosition, m_rightPosition, m_centralPosition;
  std::vector<engine::Vector3> m_positionOffsetsLeft, m_positionOffsetsRight;
  std::vector<float> m_rotationOffsetsLeft, m_rotationOffsetsRight;
  bool ReRandom = false;

  // Draws each item's offsets again (from seed 0) when the item count changed or ReRandom is set.
  void PreLayout(const CollectionData& data, CollectionCells& cells, bool dragging) override;
  engine::Vector3 Position(float offset, int index) const override;
  engine::Vector3 EulerAngle(float offset, int index) const override;
  void readFields(const engine::FieldReader& fields) override;
};

class SkillFlowLayout : public CollectionViewLayout {
 public:
  ENGINE_CLONEABLE(SkillFlowLayout)
  float m_width = 10, m_depth = 10;
  double Angle = 0;

  bool IndexWrap() const override { return true; }
  void Layout(const CollectionData& data, CollectionCells& cells, bool dragging) override;
  void PreLayout(const CollectionData& data, CollectionCells& cells, bool dragging) override;
  engine::Vector3 Position(float offset, int index) const override;
  float TranslationX(float offset) const { return m_width * offset; }
  float TranslationY(float offset) const { return -m_width * offset; }
  void readFields(const engine::FieldReader& fields) override;
};
