// TintedParticle: texture x _TintColor x vertex colour x the instance record's first vector;
// the tint is what particle helpers set per drawn particle or trail.
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_TexCoord0.xy;
  v_color = a_Color * a_InstanceData0;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _TintColor;
uniform sampler2D _BaseMap;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_Color;
void main() {
  o_Color = texture(_BaseMap, v_uv) * _TintColor * v_color;
}
