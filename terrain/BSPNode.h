#pragma once
// A rectangle of the terrain generator's binary space partition: columns x to x + width - 1,
// rows y to y + height - 1. A node has no children or both.
//
//   BSPNode root;  root.setCube(0, 0, 64, 64);
//   root.cut(random);          // split once along x or z, when the side allows (each child > 20)

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {
class IRandom;
class GameObject;
}  // namespace engine

class BSPNode {
 public:
  explicit BSPNode(engine::IRandom& random);

  int x = 0, y = 0, width = 0, height = 0;
  BSPNode* parentNode = nullptr;
  std::unique_ptr<BSPNode> leftNode, rightNode;
  engine::Color myColor;
  bool isConnected = false;
  engine::Handle<engine::GameObject> room;

  void setCube(int x, int y, int w, int h);
  void cut();
  void splitX();
  void splitZ();

  BSPNode* getLeftNode() const { return leftNode.get(); }
  BSPNode* getRightNode() const { return rightNode.get(); }
  BSPNode* getParentNode() const { return parentNode; }
  void setLeftNode(std::unique_ptr<BSPNode> n) { leftNode = std::move(n); }
  void setRightNode(std::unique_ptr<BSPNode> n) { rightNode = std::move(n); }
  void setParentNode(BSPNode* n) { parentNode = n; }
  engine::Color getColor() const { return myColor; }
  void setRoom(engine::GameObject* r) { room = r; }
  engine::GameObject* getRoom() const { return room.get(); }
  void setConnected() { isConnected = true; }
  bool getIsConnected() const { return isConnected; }

 private:
  std::unique_ptr<BSPNode> child(int cx, int cy, int w, int h);
  engine::IRandom& random_;
};
