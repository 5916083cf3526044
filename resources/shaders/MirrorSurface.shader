// A lit surface that mixes in a planar mirror's picture, looked up at the pixel's place on the
// screen: "_ReflectionMap" from a mirror of global scope, or with "_BLEND_MIRRORS" on and the
// renderer's "_LocalMirror" 1, its own "_LocalReflectionMap". _Reflectivity is the share of it.
#keywords _BLEND_MIRRORS
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_clip;
void main() {
  vec4 world = a_InstanceMatrix * vec4(a_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(a_InstanceMatrix) * a_Normal;
  v_clip = _MatrixVP * world;
  gl_Position = v_clip;
}
#fragment
#include Lighting
uniform vec4 _Color;
uniform float _Reflectivity;
uniform sampler2D _ReflectionMap;
uniform sampler2D _LocalReflectionMap;
uniform float _LocalMirror;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_clip;
out vec4 o_Color;
void main() {
  vec2 screen = v_clip.xy / v_clip.w * 0.5 + 0.5;
  vec3 reflected = texture(_ReflectionMap, screen).rgb;
#ifdef _BLEND_MIRRORS
  if (_LocalMirror > 0.5) reflected = texture(_LocalReflectionMap, screen).rgb;
#endif
  vec3 base = _Color.rgb * Lighting(v_world, v_normal);
  o_Color = vec4(mix(base, reflected, _Reflectivity), 1.0);
}
