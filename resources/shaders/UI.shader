// UI: texture x colour x vertex colour, for every canvas batch.
#pass Forward
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_TexCoord0.xy;
  v_color = a_Color;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_Color;
void main() {
  o_Color = texture(_BaseMap, v_uv) * _Color * v_color;
  // See-through pixels add nothing, and must not mark the stencil: a mask is its graphic's shape.
  if (o_Color.a < 0.001) discard;
}
