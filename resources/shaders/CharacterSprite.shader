// Character sprites drawn from instanced sprite batches. The instance matrix is not a transform
// but the placement (see CharacterSpritePlacement.glsl). The instance record carries the base
// colour (multiplies the texture) and the overlay colour (added, for hit flashes).
// Materials turn culling off ("_Cull" 0) so mirrored cards still show, and alpha-test.
// Shadows: each point of a card looks its shadow up a little towards the light, off the card
// (which casts its own shadow the other way), so a low shadow darkens only the card's lower
// part. UV channel 1's last value is the card's row (0 top, 1 bottom): the feet darken
// slightly where they meet the ground.
#keywords _ALPHATEST_ON _MAIN_LIGHT_SHADOWS

#pass Forward
#vertex
uniform mat4 _MatrixVP;
uniform float _Factor;
out vec2 v_uv;
// One colour per card: not interpolated, which a software rasteriser does per pixel.
flat out vec4 v_base;
flat out vec4 v_overlay;
#ifdef _MAIN_LIGHT_SHADOWS
out vec3 v_world;
#endif
out float v_row;
#include CharacterSpritePlacement
void main() {
  v_uv = a_TexCoord0.xy;
  v_base = a_InstanceData0;
  v_overlay = a_InstanceData1;
  v_row = a_TexCoord1.w;
  vec3 world = SpriteWorld(a_InstanceMatrix, a_Position);
#ifdef _MAIN_LIGHT_SHADOWS
  v_world = world;
#endif
  gl_Position = _MatrixVP * vec4(world, 1.0);
  // Higher drawing layers have a lower factor: pull them a hair nearer so ties go their way.
  gl_Position.z += _Factor * 0.0001 * gl_Position.w;
}
#fragment
#include Lighting
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
flat in vec4 v_base;
flat in vec4 v_overlay;
#ifdef _MAIN_LIGHT_SHADOWS
in vec3 v_world;
#endif
in float v_row;
out vec4 o_Color;
void main() {
  vec4 c = texture(_BaseMap, v_uv) * v_base;
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
  float lit = 1.0;
#ifdef _MAIN_LIGHT_SHADOWS
  // Only with a map to look up: a software rasteriser runs both sides of a branch, so the
  // lookups would cost every card as much without a shadowing light as with one.
  vec2 toLight = _MainLightDirection.xz;
  float along = length(toLight);
  vec3 lookup = v_world + vec3(0.0, 0.02, 0.0);
  if (along > 0.0001) lookup.xz += toLight / along * 0.3;
  lit = MainLightShadow(lookup);
#endif
  // In full shadow a card keeps about half its brightness, as the ground's ambient light does.
  float shade = mix(0.55, 1.0, lit) * (1.0 - 0.15 * smoothstep(0.7, 1.0, v_row));
  o_Color = vec4(c.rgb * shade + v_overlay.rgb, c.a);
}

#pass ShadowCaster
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
out float v_alpha;
#include CharacterSpritePlacement
void main() {
  v_uv = a_TexCoord0.xy;
  v_alpha = a_InstanceData0.a;
  gl_Position = _MatrixVP * vec4(SpriteWorld(a_InstanceMatrix, a_Position), 1.0);
}
#fragment
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
in float v_alpha;
void main() {
#ifdef _ALPHATEST_ON
  if (texture(_BaseMap, v_uv).a * v_alpha < _Cutoff) discard;
#endif
}

#pass DepthOnly
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
out float v_alpha;
#include CharacterSpritePlacement
void main() {
  v_uv = a_TexCoord0.xy;
  v_alpha = a_InstanceData0.a;
  gl_Position = _MatrixVP * vec4(SpriteWorld(a_InstanceMatrix, a_Position), 1.0);
}
#fragment
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
in float v_alpha;
out vec4 o_Color;
void main() {
#ifdef _ALPHATEST_ON
  if (texture(_BaseMap, v_uv).a * v_alpha < _Cutoff) discard;
#endif
  o_Color = vec4(0.0);
}
