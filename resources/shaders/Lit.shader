// Lit surfaces: colour x texture x vertex colour, main light with shadows, point lights.
#keywords _ALPHATEST_ON _POISSON_SHADOWS _POISSON_SHADOWS_STRATIFIED _POISSON_SHADOWS_ROTATED
#keywords _POISSON_SHADOWS_DISK_4 _POISSON_SHADOWS_DISK_16 _POISSON_SHADOWS_DISK_32 _POISSON_SHADOWS_DISK_128

#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = a_InstanceMatrix * vec4(a_Position, 1.0);
  v_world = world.xyz;
  // The inverse transpose keeps normals upright under non-uniform scale (ground copies and
  // decorations are stretched).
  v_normal = transpose(inverse(mat3(a_InstanceMatrix))) * a_Normal;
  v_uv = a_TexCoord0.xy;
  v_color = a_Color * a_InstanceData0;
  gl_Position = _MatrixVP * world;
}
#fragment
#include Lighting
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_Color;
void main() {
  vec4 albedo = texture(_BaseMap, v_uv) * _Color * v_color;
#ifdef _ALPHATEST_ON
  if (albedo.a < _Cutoff) discard;
#endif
  o_Color = vec4(albedo.rgb * Lighting(v_world, v_normal), albedo.a);
}

#pass ShadowCaster
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
void main() {
#ifdef _ALPHATEST_ON
  if ((texture(_BaseMap, v_uv) * _Color).a < _Cutoff) discard;
#endif
}

#pass DepthOnly
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 o_Color;
void main() {
#ifdef _ALPHATEST_ON
  if ((texture(_BaseMap, v_uv) * _Color).a < _Cutoff) discard;
#endif
  o_Color = vec4(0.0);
}
