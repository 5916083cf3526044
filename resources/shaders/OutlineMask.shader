// Full-screen into a one-channel mask: 1 where the camera picture's coverage (alpha) changes
// within _OutlineWidth texels, 0 elsewhere.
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
uniform float _OutlineWidth;
in vec2 v_uv;
out vec4 o_Color;
void main() {
  float c = texture(_MainTex, v_uv).a;
  vec2 step = _MainTex_TexelSize.xy * max(_OutlineWidth, 1.0);
  float low = c, high = c;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      float a = texture(_MainTex, v_uv + vec2(x, y) * step).a;
      low = min(low, a);
      high = max(high, a);
    }
  o_Color = vec4(high - low, 0.0, 0.0, 1.0);
}
