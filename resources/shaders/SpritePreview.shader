// A sprite card of the clip preview: one mesh renderer per layer, placed by its transform
// (not by the instance placement of the batches). "_flip" 1 mirrors the card about its pivot;
// "_Factor" pulls higher layers a hair nearer, as in the batches.
#keywords _ALPHATEST_ON _MAIN_LIGHT_SHADOWS

#pass Forward
#vertex
uniform mat4 _MatrixVP;
uniform float _flip;
uniform float _Factor;
out vec2 v_uv;
out vec3 v_world;
out float v_row;
void main() {
  vec3 p = a_Position;
  if (_flip < 1.5) p.x = -p.x;
  vec4 world = a_InstanceMatrix * vec4(p, 1.0);
  v_uv = a_TexCoord0.xy;
  v_world = world.xyz;
  v_row = a_TexCoord1.w;
  gl_Position = _MatrixVP * world;
  gl_Position.z += _Factor * 0.0001 * gl_Position.w;
}
#fragment
#include Lighting
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
in vec3 v_world;
in float v_row;
out vec4 o_Color;
void main() {
  vec4 c = texture(_BaseMap, v_uv);
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
  float lit = 1.0;
#ifdef _MAIN_LIGHT_SHADOWS
  lit = MainLightShadow(v_world + vec3(0.0, 0.02, 0.0));
#endif
  float shade = mix(0.55, 1.0, lit) * (1.0 - 0.15 * smoothstep(0.7, 1.0, v_row));
  o_Color = vec4(c.rgb * shade, c.a);
}

#pass ShadowCaster
#vertex
uniform mat4 _MatrixVP;
uniform float _flip;
out vec2 v_uv;
void main() {
  vec3 p = a_Position;
  if (_flip < 1.5) p.x = -p.x;
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(p, 1.0));
}
#fragment
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
void main() {
#ifdef _ALPHATEST_ON
  if (texture(_BaseMap, v_uv).a < _Cutoff) discard;
#endif
}
