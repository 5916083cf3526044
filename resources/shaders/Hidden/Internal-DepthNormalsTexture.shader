// View-space normal and linear depth packed in RGBA8: normal stereographic in rg, depth
// (0 at the eye, 1 at the far plane) as two bytes in ba. Used as an override material.
#pass DepthOnly
#vertex
uniform mat4 _MatrixV;
uniform mat4 _MatrixVP;
uniform vec4 _ProjectionParams;
out vec3 v_viewNormal;
out float v_depth;
void main() {
  vec4 world = a_InstanceMatrix * vec4(a_Position, 1.0);
  v_viewNormal = mat3(_MatrixV) * (mat3(a_InstanceMatrix) * a_Normal);
  v_depth = -(_MatrixV * world).z * _ProjectionParams.w;
  gl_Position = _MatrixVP * world;
}
#fragment
in vec3 v_viewNormal;
in float v_depth;
out vec4 o_Color;
void main() {
  vec3 n = normalize(v_viewNormal);
  const float scale = 1.7777;
  vec2 enc = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
  vec2 depth = fract(vec2(1.0, 255.0) * clamp(v_depth, 0.0, 0.999));
  depth.x -= depth.y / 255.0;
  o_Color = vec4(enc, depth);
}
