#pragma once
// Reads a video file frame by frame and turns each frame into RGBA (libav underneath).
//
//   engine::VideoDecoder dec;
//   if (!dec.open(file, &error)) ...             // the file's first video stream
//   engine::VideoFrame frame;
//   while (dec.next(frame)) use(frame.rgba);     // presentation order, times from 0
//   dec.rewind();                                 // back to the first frame (loops)
//
// Frames are 8-bit RGBA, top row first (as in a PNG); a texture upload flips them.
// Sound tracks are ignored. A read or decode error ends the stream with a log line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoFrame {
  int width = 0;
  int height = 0;
  double time = 0.0;          // seconds from the start of the clip
  std::vector<uint8_t> rgba;  // width x height x 4, top row first
};

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  bool open(const std::filesystem::path& file, std::string* error = nullptr);
  void close();
  bool isOpen() const;

  int width() const;
  int height() const;
  // Seconds; 0 when the file does not say.
  double duration() const;
  double frameRate() const;

  // The next frame in presentation order; false once the stream is over.
  bool next(VideoFrame& out);
  bool rewind();

 private:
  struct State;
  bool receive(VideoFrame& out);
  void convert(VideoFrame& out);
  std::unique_ptr<State> s_;
};

}  // namespace engine
