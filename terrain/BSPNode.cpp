/*
 * Cuts a rectangle once, on a random axis at a random place, into two child nodes that the node
 * owns and that point back to it.
 */
#include "terrain/BSPNode.h"

#include "engine/core/Random.h"

BSPNode::BSPNode(engine::IRandom& random) : random_(random) {
  myColor = engine::Color(random_.Range(0.0f, 1.0f), random_.Range(0.0f, 1.0f), random_.Range(0.0f, 1.0f), 1.0f);
}

void BSPNode::setCube(int cx, int cy, int w, int h) {
  x = cx;
  y = cy;
  width = w;
  height = h;
}

std::unique_ptr<BSPNode> BSPNode::child(int cx, int cy, int w, int h) {
  auto node = std::make_unique<BSPNode>(random_);
  node->setCube(cx, cy, w, h);
  node->setParentNode(this);
  return node;
}

void BSPNode::cut() {
  if (random_.Range(0, 2) == 0)
    splitX();
  else
    splitZ();
}

void BSPNode::splitX() {
  const int p = random_.Range(20, width - 20);
  if (p <= 20) return;
  // A width of 64 cut at p = 30 gives children 30 and 34 wide, covering columns 0 to 29 and 30 to
  // 63 counted from x.
  leftNode = child(x, y, p, height);
  rightNode = child(x + p, y, width - p, height);
}

void BSPNode::splitZ() {
  const int p = random_.Range(20, height - 20);
  if (p <= 20) return;
  leftNode = child(x, y, width, p);
  rightNode = child(x, y + p, width, height - p);
}
