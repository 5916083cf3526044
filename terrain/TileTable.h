#pragma once
// The tile world's two tables: tile keys to tile meshes ("TileTable/TileTable") and object
// keys to object meshes ("TileTable/ObjectTable"). Text, a row per line, fields by commas.
//
//   TileTableRead tiles = ReadTileTable(text);    // rows up to the first bad line
//   if (tiles.error) log(*tiles.error);
//   const TileDat* row = Find(tiles.rows, 15);
//
// Tile rows: "key,disable" | "key,statictile,mesh[,variant...]" |
// "key,animation,frames,mesh[,variant...]" | "key,swaptype,earlierKey" (the key then names the
// earlier row itself). Object rows: "key,mesh". A bad number, an unknown type, a swap to a key
// not defined yet or a repeated key stops the read at that line; the rows before it stay.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TileDat {
  enum class Type { disable = 0, statictile = 1, animation = 2, swaptype = 3 };

  int32_t trans = 0;  // the row's own key
  std::string tilename;
  Type type = Type::disable;
  int32_t totalframe = 0;
  // The mesh name and every variant after it; none for a row without variants.
  std::optional<std::vector<std::string>> othernames;
};

// Rows are shared: a swapped key holds the same row as its target.
using TileRows = std::map<int64_t, std::shared_ptr<TileDat>>;

struct TileTableRead {
  TileRows rows;
  std::optional<std::string> error;  // "line N: why" at the first bad line
};

TileTableRead ReadTileTable(std::string_view text);
TileTableRead ReadObjectTable(std::string_view text);

const TileDat* Find(const TileRows& rows, int64_t key);
// The mesh names of a row's meshes: "tilemesh/<name>", or "tilemesh/<name>-<frame>" per frame
// of an animated row, for each of its names.
std::vector<std::string> TileMeshFiles(const TileDat& row);
