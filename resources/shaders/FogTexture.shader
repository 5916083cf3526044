// FogTexture: _Color over the ground, cleared where the fog texture's alpha is high (near
// what moves). The texture covers the ground rectangle _FogRect (x, z of its first texel,
// width, depth), read at each fragment's world x and z, so any mesh can carry it.
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec3 v_world;
void main() {
  vec4 world = a_InstanceMatrix * vec4(a_Position, 1.0);
  v_world = world.xyz;
  gl_Position = _MatrixVP * world;
}
#fragment
uniform vec4 _Color;
uniform vec4 _FogRect;
uniform sampler2D _MainTex;
in vec3 v_world;
out vec4 o_Color;
void main() {
  vec2 uv = (v_world.xz - _FogRect.xy) / max(abs(_FogRect.zw), vec2(0.0001));
  float seen = texture(_MainTex, uv).a;
  o_Color = vec4(_Color.rgb, _Color.a * (1.0 - seen));
}
