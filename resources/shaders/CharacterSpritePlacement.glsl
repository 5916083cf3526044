// Decodes a character sprite's instance matrix (its placement, not a transform) into the world
// position of a vertex of its card. Columns: 1 (offset x, offset y, flip, 0);
// 2 (scale x, (angle + 360) * pi / 360, scale y, 0); 3 (origin x, y, z, 0).
// Flip 1 mirrors the card about its pivot, 2 leaves it.
vec3 SpriteWorld(mat4 p, vec3 v) {
  if (p[1].z < 1.5) v.x = -v.x;
  vec2 q = (v.xy + p[1].xy) * vec2(p[2].x, p[2].z);
  float angle = p[2].y * 2.0 - 6.28318531;
  float c = cos(angle), s = sin(angle);
  return p[3].xyz + vec3(c * q.x - s * q.y, s * q.x + c * q.y, v.z);
}
