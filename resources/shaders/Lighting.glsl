// Main light with its shadow map, ambient light and up to eight point lights.
// Shadow filtering: a 5 x 5 box for soft lights, one tap for hard ones; the keywords
// _POISSON_SHADOWS, _POISSON_SHADOWS_STRATIFIED or _POISSON_SHADOWS_ROTATED switch to a disk
// of _POISSON_SHADOWS_DISK_4/16/32/128 taps spread by _PoissonShadowsSpreadInv (in shadow-map
// uv), turned per pixel by _PoissonShadowsRotationTexture in the rotated variant.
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

#if defined(_POISSON_SHADOWS) || defined(_POISSON_SHADOWS_STRATIFIED) || defined(_POISSON_SHADOWS_ROTATED)
#define POISSON_ANY 1
uniform float _PoissonShadowsSpreadInv;
uniform sampler3D _PoissonShadowsRotationTexture;
#if defined(_POISSON_SHADOWS_DISK_4)
#define POISSON_TAPS 4
#elif defined(_POISSON_SHADOWS_DISK_32)
#define POISSON_TAPS 32
#elif defined(_POISSON_SHADOWS_DISK_128)
#define POISSON_TAPS 128
#else
#define POISSON_TAPS 16
#endif
// Sample i of n on a disk of radius 1: a golden-angle spiral, evenly spread like a Poisson disk.
vec2 DiskSample(int i, int n) {
  float r = sqrt((float(i) + 0.5) / float(n));
  float a = float(i) * 2.39996323;
  return r * vec2(cos(a), sin(a));
}
float Hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }

float PoissonShadow(vec3 p, vec3 world) {
  float lit = 0.0;
  float angle = 0.0;
#if defined(_POISSON_SHADOWS_ROTATED)
  angle = texture(_PoissonShadowsRotationTexture, world * 0.5).r * 6.2831853;
#endif
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  for (int i = 0; i < POISSON_TAPS; ++i) {
    int k = i;
#if defined(_POISSON_SHADOWS_STRATIFIED)
    k = int(mod(float(i) + floor(Hash(floor(world * 1000.0) + float(i)) * float(POISSON_TAPS)), float(POISSON_TAPS)));
#endif
    lit += ShadowTap(p.xy + turn * DiskSample(k, POISSON_TAPS) * _PoissonShadowsSpreadInv, p.z);
  }
  return lit / float(POISSON_TAPS);
}
#endif

float MainLightShadow(vec3 world) {
  if (_ShadowParams.x <= 0.0 || _ReceiveShadows < 0.5) return 1.0;
  vec4 s = _MainLightShadowMatrix * vec4(world, 1.0);
  vec3 p = s.xyz / s.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = 0.0;
#if defined(POISSON_ANY)
  lit = PoissonShadow(p, world);
#else
  if (_ShadowParams.w > 0.5) {
    // Soft: a 5 x 5 box of taps, one and a half texels apart.
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) lit += ShadowTap(p.xy + vec2(x, y) * 1.5 * _ShadowParams.y, p.z);
    lit /= 25.0;
  } else {
    lit = ShadowTap(p.xy, p.z);
  }
#endif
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
