#pragma once
// Where the screens' canvas stands in front of the stage camera. The canvas draws in the
// camera's transparent pass, sorted back to front with the skeletons (the player, the pet),
// so it must stand nearer than anything the camera shows: the camera hangs about 28 units
// from the point it follows, and the nearest of the view comes within about 20. It stays far
// enough beyond the near plane for a panel turned in 3D to keep its edges.
//
//   canvas->planeDistance = app::kScreenCanvasDistance;

namespace app {

inline constexpr float kScreenCanvasDistance = 10.0f;

}  // namespace app
