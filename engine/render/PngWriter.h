#pragma once
// Writes pictures as PNG.
//
//   std::vector<Color32> pixels;               // bottom row first, as targets read back
//   backend.ReadPixels(*target, pixels);
//   writePng("out.png", target->width(), target->height(), pixels);
//   writeTargetPng(backend, *target, "out.png");  // both steps

#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class RenderBackend;
class RenderTexture;

bool writePng(const std::string& path, int width, int height, const std::vector<Color32>& bottomUpPixels);
bool writeTargetPng(RenderBackend& backend, RenderTexture& target, const std::string& path);
// Reads a PNG as RGBA8 pixels, bottom row first. False (logged) on failure.
bool readPng(const std::string& path, int& width, int& height, std::vector<Color32>& bottomUpPixels);

}  // namespace engine
