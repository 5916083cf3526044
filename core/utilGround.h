#pragma once
// util: circle-segment tests on the ground (x/z), power-of-two sizes, and platform odds.
// (The file is not called util.h: that would clash with Util.h on case-blind file systems.)
//
//   engine::Vector3 ip;
//   bool hit = util::InterSectionCircle(centre, radius, from, to, ip);
//   int texture = util::getpot(100);   // 128
//   if (util::IsDestroyed(handle)) ...
//
// A segment wholly inside the circle does not count as meeting it: only crossings of its
// outline that lie on the segment do.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

class util {
 public:
  // IP: the touching point, or of two crossings the one nearer to the segment's middle
  // (for a segment along z, the one nearer to AP1).
  static bool InterSectionCircle(engine::Vector3 center, float r, engine::Vector3 AP1, engine::Vector3 AP2,
                                 engine::Vector3& IP);
  // The same test; a segment along z cut twice reports the chord's middle.
  static bool InterSectionCircleCenter(engine::Vector3 center, float r, engine::Vector3 AP1,
                                       engine::Vector3 AP2, engine::Vector3& IP);
  // The smallest power of two at least `size`; powers of two, 0 and negatives unchanged.
  // No power of two fits above 2^30: such a size comes back unchanged and is logged.
  static int32_t getpot(int32_t size);
  static std::string getstreamingassets(const std::string& dataPath);
  // Set once, but its object has been destroyed since.
  template <class T>
  static bool IsDestroyed(const engine::Handle<T>& ref) {
    return !(ref == engine::Handle<T>()) && ref.gone();
  }

 private:
  static bool circleSegment(engine::Vector3 c, float r, engine::Vector3 AP1, engine::Vector3 AP2,
                            bool chordMiddle, engine::Vector3& IP);
};
