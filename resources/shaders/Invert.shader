// Full-screen: the source picture with its colours inverted.
#pass Forward
#vertex
out vec2 v_uv;
void main() {
  gl_Position = FullScreenPosition();
  v_uv = FullScreenUV();
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 o_Color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  o_Color = vec4(1.0 - c.rgb, c.a);
}
