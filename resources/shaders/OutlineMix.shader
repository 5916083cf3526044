// Full-screen: the camera picture with an outline round everything drawn. A pixel of the
// clear (alpha 0) that has a drawn pixel within _OutlineWidth texels takes _OutlineColor.
#pass Forward
#vertex
out vec2 v_uv;
void main() {
  gl_Position = FullScreenPosition();
  v_uv = FullScreenUV();
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;
in vec2 v_uv;
out vec4 o_Color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec2 step = _MainTex_TexelSize.xy * max(_OutlineWidth, 1.0);
  float around = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) around = max(around, texture(_MainTex, v_uv + vec2(x, y) * step).a);
  float edge = clamp(around - c.a, 0.0, 1.0) * _OutlineColor.a;
  o_Color = vec4(mix(c.rgb, _OutlineColor.rgb, edge), max(c.a, edge));
}
