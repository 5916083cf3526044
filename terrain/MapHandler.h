#pragma once
// The terrain generator's integer work grid, indexed [x, z]: 0 empty, 1 filled, 2 stroke; and
// a cellular-automaton cave fill the generator does not use.
//
//   MapHandler grid(32, 32);                  // all 0
//   grid.at(3, 4) = 1;
//   MapHandler caves(40, 30, 45, random);     // border walls, 45% walls inside
//   caves.MakeCaverns();

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class IRandom;
}

class MapHandler {
 public:
  MapHandler(int w, int h);
  MapHandler(int w, int h, int wall, engine::IRandom& random);
  MapHandler(int w, int h, std::vector<int32_t> map, int percentWalls);

  int MapWidth = 0, MapHeight = 0;
  int PercentAreWalls = 0;
  std::vector<int32_t> Map;  // MapWidth * MapHeight, column-major: [x * MapHeight + y]

  int32_t& at(int x, int y) { return Map[static_cast<size_t>(x) * MapHeight + y]; }
  int32_t at(int x, int y) const { return Map[static_cast<size_t>(x) * MapHeight + y]; }

  void RandomFillMap(engine::IRandom& random);
  void MakeCaverns();
  int PlaceWallLogic(int x, int y) const;
  int GetAdjacentWalls(int x, int y, int scopeX, int scopeY) const;
  bool IsWall(int x, int y) const;
  bool IsOutOfBounds(int x, int y) const;
  void BlankMap();
  static bool RandomPercent(int percent, engine::IRandom& random);
  std::string MapToString() const;
  void PrintMap() const;
};
