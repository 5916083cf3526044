// Unlit: colour x texture x vertex colour x the instance record's first vector.
#keywords _ALPHATEST_ON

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
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_Color;
void main() {
  vec4 c = texture(_BaseMap, v_uv) * _Color * v_color;
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
  o_Color = c;
}

#pass ShadowCaster
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
void main() {
#ifdef _ALPHATEST_ON
  if ((texture(_BaseMap, v_uv) * _Color).a < _Cutoff) discard;
#endif
}

#pass DepthOnly
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform vec4 _Color;
uniform sampler2D _BaseMap;
uniform float _Cutoff;
in vec2 v_uv;
out vec4 o_Color;
void main() {
#ifdef _ALPHATEST_ON
  if ((texture(_BaseMap, v_uv) * _Color).a < _Cutoff) discard;
#endif
  o_Color = vec4(0.0);
}
