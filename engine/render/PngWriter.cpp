/*
 * Moves pictures between PNG files, whose rows start at the top, and pixel lists, whose rows start
 * at the bottom. Writing and reading both flip the rows, so a round trip keeps the picture
 * upright. Failures are logged and returned as false.
 */
#include "engine/render/PngWriter.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace engine {

bool writePng(const std::string& path, int width, int height, const std::vector<Color32>& pixels) {
  // The signs are tested first, so the widened product compares correctly and cannot overflow int.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
    log::error("PNG '", path, "': picture size does not match its pixels");
    return false;
  }
  // PNG rows run top to bottom.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> topDown(row * height);
  // With a height of 3, source row 0 lands in row 2 and row 2 in row 0. The byte copy relies on
  // Color32 being four packed bytes.
  for (int y = 0; y < height; ++y)
    std::memcpy(&topDown[(height - 1 - y) * row],
                reinterpret_cast<const unsigned char*>(pixels.data()) + y * row, row);
  if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
    log::error("PNG '", path, "' could not be written");
    return false;
  }
  return true;
}

bool writeTargetPng(RenderBackend& backend, RenderTexture& target, const std::string& path) {
  std::vector<Color32> pixels;
  if (!backend.ReadPixels(target, pixels)) {
    log::error("PNG '", path, "': the target could not be read back");
    return false;
  }
  return writePng(path, target.width(), target.height(), pixels);
}

bool readPng(const std::string& path, int& width, int& height, std::vector<Color32>& pixels) {
  int channels = 0;
  // The final 4 makes stb expand any file to RGBA, so rows are width * 4 bytes whatever the file's
  // own channel count.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    log::error("PNG '", path, "' could not be read");
    return false;
  }
  // Reached only after a successful decode, so a failed read leaves the caller's pixels alone.
  pixels.resize(static_cast<size_t>(width) * height);
  size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(reinterpret_cast<unsigned char*>(pixels.data()) + (height - 1 - y) * row, data + y * row,
                row);
  // stb allocated the buffer, so stb must free it, once the rows are copied.
  stbi_image_free(data);
  return true;
}

}  // namespace engine
