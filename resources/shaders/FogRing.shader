// FogRing: the fog round the player's sight. The ring's u runs from 0.5 on its inner edge to
// 1 on its outer; the fog thickens from clear to _Color over the first _Softness of it.
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform float _Softness;
in vec2 v_uv;
out vec4 o_Color;
void main() {
  float fog = smoothstep(0.5, 0.5 + max(_Softness, 0.0001), v_uv.x);
  o_Color = vec4(_Color.rgb, _Color.a * fog);
}
