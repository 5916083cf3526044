/*
 * Holds an integer grid that starts blank, random or from given cells, and reshapes it by counting
 * neighbours. MakeCaverns asks PlaceWallLogic about each cell, which counts through
 * GetAdjacentWalls and IsWall. Everything beyond the edge counts as wall, and that test runs
 * first, so at() is not reached with an outside cell.
 */
#include "terrain/MapHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

MapHandler::MapHandler(int w, int h) : MapWidth(std::max(0, w)), MapHeight(std::max(0, h)) {
  Map.assign(static_cast<size_t>(MapWidth) * MapHeight, 0);
}

MapHandler::MapHandler(int w, int h, int wall, engine::IRandom& random) : MapHandler(w, h) {
  PercentAreWalls = wall;
  RandomFillMap(random);
}

MapHandler::MapHandler(int w, int h, std::vector<int32_t> map, int percentWalls)
    : MapWidth(std::max(0, w)), MapHeight(std::max(0, h)), PercentAreWalls(percentWalls), Map(std::move(map)) {
  // A grid of the wrong length would be read past its end.
  Map.resize(static_cast<size_t>(MapWidth) * MapHeight, 0);
}

void MapHandler::RandomFillMap(engine::IRandom& random) {
  Map.assign(static_cast<size_t>(MapWidth) * MapHeight, 0);
  const int middle = MapHeight / 2;
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x) {
      // The first match wins: the border is wall even where the middle row meets it, and neither
      // case uses up a random number.
      if (x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1)
        at(x, y) = 1;
      else if (y == middle)
        at(x, y) = 0;
      else
        at(x, y) = RandomPercent(PercentAreWalls, random) ? 1 : 0;
    }
}

void MapHandler::MakeCaverns() {
  // Cells are rewritten in place, so neighbours already visited show their new values and the scan
  // order shapes the caves.
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x) at(x, y) = PlaceWallLogic(x, y);
}

int MapHandler::PlaceWallLogic(int x, int y) const {
  const int walls = GetAdjacentWalls(x, y, 1, 1);
  // A wall stays with 4 wall neighbours. Any other cell needs 5 and becomes 2, which IsWall does
  // not count.
  if (at(x, y) == 1) return walls >= 4 ? 1 : 0;
  return walls >= 5 ? 2 : 0;
}

int MapHandler::GetAdjacentWalls(int x, int y, int scopeX, int scopeY) const {
  int walls = 0;
  for (int iy = y - scopeY; iy <= y + scopeY; ++iy)
    for (int ix = x - scopeX; ix <= x + scopeX; ++ix)
      if ((ix != x || iy != y) && IsWall(ix, iy)) ++walls;
  return walls;
}

bool MapHandler::IsWall(int x, int y) const { return IsOutOfBounds(x, y) || at(x, y) == 1; }

bool MapHandler::IsOutOfBounds(int x, int y) const { return x < 0 || y < 0 || x > MapWidth - 1 || y > MapHeight - 1; }

void MapHandler::BlankMap() { std::fill(Map.begin(), Map.end(), 0); }

// Equality counts: at 45 percent a draw of 45 gives true and 46 gives false.
bool MapHandler::RandomPercent(int percent, engine::IRandom& random) { return percent >= random.Range(0, 101); }

std::string MapHandler::MapToString() const {
  std::string out;
  out.reserve(static_cast<size_t>(MapWidth + 1) * MapHeight);
  for (int y = 0; y < MapHeight; ++y) {
    for (int x = 0; x < MapWidth; ++x) {
      int v = at(x, y);
      out += v == 0 ? '.' : (v == 1 ? '#' : '+');
    }
    out += '\n';
  }
  return out;
}

void MapHandler::PrintMap() const { engine::log::info(MapToString()); }
