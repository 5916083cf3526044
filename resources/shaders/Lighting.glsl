// Main light with its shadow map, ambient light and up to eight point lights.
uniform vec4 _MainLightDirection;
uniform vec4 _MainLightColor;
uniform vec4 _AmbientColor;
uniform mat4 _MainLightShadowMatrix;
uniform sampler2D _MainLightShadowMap;
uniform vec4 _ShadowParams;  // strength, texel size, bias, soft
uniform float _ShadowNormalOffset;  // world units
uniform float _ReceiveShadows;
uniform vec4 _PointLightPosition[8];  // xyz, range
uniform vec4 _PointLightColor[8];
uniform float _PointLightCount;

float ShadowTap(vec2 uv, float depth) {
  return depth - _ShadowParams.z <= texture(_MainLightShadowMap, uv).r ? 1.0 : 0.0;
}

float MainLightShadow(vec3 world) {
  if (_ShadowParams.x <= 0.0 || _ReceiveShadows < 0.5) return 1.0;
  vec4 s = _MainLightShadowMatrix * vec4(world, 1.0);
  vec3 p = s.xyz / s.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = 0.0;
  if (_ShadowParams.w > 0.5) {
    // Soft: a 5 x 5 box of taps, one and a half texels apart.
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) lit += ShadowTap(p.xy + vec2(x, y) * 1.5 * _ShadowParams.y, p.z);
    lit /= 25.0;
  } else {
    lit = ShadowTap(p.xy, p.z);
  }
  return mix(1.0, lit, _ShadowParams.x);
}

vec3 Lighting(vec3 world, vec3 normal) {
  vec3 n = normalize(normal);
  float ndl = max(dot(n, normalize(_MainLightDirection.xyz)), 0.0);
  // Surfaces at a grazing angle to the light look up their shadow further off the surface.
  vec3 lookup = world + n * _ShadowNormalOffset * (1.0 - ndl);
  vec3 light = _AmbientColor.rgb + _MainLightColor.rgb * ndl * MainLightShadow(lookup);
  for (int i = 0; i < 8; ++i) {
    if (float(i) >= _PointLightCount) break;
    vec3 d = _PointLightPosition[i].xyz - world;
    float dist = length(d);
    float fall = clamp(1.0 - dist / _PointLightPosition[i].w, 0.0, 1.0);
    light += _PointLightColor[i].rgb * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
  }
  return light;
}
