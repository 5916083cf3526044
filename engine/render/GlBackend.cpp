/*
 * Draws meshes and full-screen blits with OpenGL, creating GL objects for meshes, textures and
 * targets the first time they are used. Those objects hang on the engine object's gpu slot, and
 * version numbers tell when mesh or texture data must be uploaded again. SetTarget chooses where
 * Clear and Draw land; both do nothing while current_ is null, which is how it is left after steps
 * that rebind framebuffers. Drawing marks a target as needing a resolve, and sampling or reading
 * it carries that out. Binds go through state_, and the few made directly are reported to it.
 */
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Attribute locations shared by every shader.
enum Attr : GLuint {
  // These numbers must match the layout locations in kVertexPrelude, since BindMesh and Draw
  // address attributes by number and never ask the program.
  kPosition = 0,
  kNormal = 1,
  kTangent = 2,
  kColor = 3,
  kUv0 = 4,
  kUv1 = 5,
  // A mat4 attribute takes four consecutive locations, so the next free one is 12.
  kInstanceMatrix = 8,  // 8..11, one column each
  kRecord0 = 12,
  kRecord1 = 13,
};

// Goes ahead of every vertex stage. In FullScreenPosition vertex ids 0, 1 and 2 give p = (0,0),
// (2,0) and (0,2), hence clip positions (-1,-1), (3,-1) and (-1,3). That one triangle covers the
// whole screen, and FullScreenUV runs from 0 to 1 across its visible part.
const char* kVertexPrelude = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_TexCoord0;
layout(location = 5) in vec4 a_TexCoord1;
layout(location = 8) in mat4 a_InstanceMatrix;
layout(location = 12) in vec4 a_InstanceData0;
layout(location = 13) in vec4 a_InstanceData1;
// A triangle that covers the screen, for full-screen passes drawn with no mesh.
vec4 FullScreenPosition() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  return vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
// Across the part of the source a blit reads (all of it unless a camera has part of the screen).
uniform vec4 _BlitSourceRect;
vec2 FullScreenUV() {
  return _BlitSourceRect.xy + vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * _BlitSourceRect.zw;
}
)";

const char* kCopyShader = R"(
#vertex
out vec2 v_uv;
void main() { gl_Position = FullScreenPosition(); v_uv = FullScreenUV(); }
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_uv); }
)";

// GL objects of one mesh.
struct GlMesh : GpuResource {
  // Tells which back end made the names and whether it still lives, because a mesh can outlast its
  // back end.
  LifeToken alive;
  bool forget = false;  // names of another context: never delete them here
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<size_t, int>> submeshes;  // byte offset, index count
  // Whether the per-instance arrays are enabled in this VAO (-1 unknown): VAO state.
  int8_t matrixArrays = -1, recordArrays = -1;
  ~GlMesh() override {
    // The names mean nothing once their back end is gone, and in another context the same numbers
    // may belong to other objects.
    if (forget || alive.gone()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
  }
};

struct GlTexture : GpuResource {
  LifeToken alive;
  bool forget = false;  // names of another context: never delete them here
  GLuint texture = 0;
  // Keys are never negative, so -1 makes the first bind set filter and wrap.
  int sampling = -1;  // filter and wrap last set (samplingKey)
  ~GlTexture() override {
    if (!forget && alive.alive()) glDeleteTextures(1, &texture);
  }
};

struct GlTarget : GpuResource {
  LifeToken alive;
  bool forget = false;  // names of another context: never delete them here
  GLuint texture = 0;   // the sampled picture (colour, or depth for depth targets)
  GLuint fbo = 0;       // draws land here unless multisampled
  GLuint depth = 0;     // depth renderbuffer of a colour target
  GLuint msaaFbo = 0;   // multisampled draws land here, resolved into fbo
  GLuint msaaColor = 0;
  GLuint msaaDepth = 0;
  int sampling = -1;  // filter and wrap last set (samplingKey)
  ~GlTarget() override {
    if (forget || alive.gone()) return;
    // Parts the target never had are still 0, and GL ignores 0 in its delete calls.
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
  }
};

// Returns 0 after logging when the stage does not compile, so GetProgram can test both stages
// before it links.
GLuint compileStage(GLenum type, const std::string& source, const std::string& what) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char logText[2048] = {};
    glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
    log::error("Shader ", what, (type == GL_VERTEX_SHADER ? " vertex" : " fragment"), " stage: ", logText);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct Formats {
  GLint internal;
  GLenum format;
  GLenum type;
};

Formats formatsOf(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_FLOAT};
    case TextureFormat::Depth: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    // RGBA8 and any format not named above share this layout.
    default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

// Packs what setFilter depends on into one number, so a single comparison shows whether the
// parameters must be set again. Bilinear with repeat and no mips gives 1 + 2 = 3; a clamped
// bilinear target with mips gives 1 + 4 = 5. A setting added to setFilter needs a bit here as
// well, or changes to it go unnoticed.
int samplingKey(const Texture& t, bool mips) {
  return (t.filterMode == FilterMode::Bilinear ? 1 : 0) | (t.wrapMode == WrapMode::Repeat ? 2 : 0) |
         (mips ? 4 : 0) | (t.format() == TextureFormat::Depth ? 8 : 0);
}

void setFilter(GLenum target, const Texture& t, bool mips) {
  // Depth is read unfiltered whatever the texture asks for: ES 3.0 does not filter depth formats,
  // and a linear filter would make the texture incomplete.
  bool linear = t.filterMode == FilterMode::Bilinear && t.format() != TextureFormat::Depth;
  GLint min =
      linear ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  // Magnification never reads smaller levels, so mips play no part here.
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

// A blit draws the whole rectangle once: no culling, depth, blending or stencil.
const RenderState kBlitState{.cull = CullMode::Off,
                             .depthTest = CompareFunction::Disabled,
                             .depthWrite = false,
                             .blend = BlendMode::Opaque,
                             .colorMask = ColorWrite::All};

// The first source that has the name wins, so the order of `sources` is the order of precedence.
// Null entries are skipped, which lets callers leave places empty.
const ShaderValue* lookup(const PropertySources& sources, std::string_view name) {
  for (const ShaderProperties* s : sources)
    if (s)
      if (const ShaderValue* v = s->find(name)) return v;
  return nullptr;
}

}  // namespace

GlBackend::GlBackend(int width, int height) {
  // The same GLSL serves both: desktop 3.3 core and ES 3.0 differ only in the version line.
  version_ = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
  // Core profiles refuse to draw without a vertex array, so blits, which read no attributes, bind
  // this empty one.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &recordVbo_);
  // Whatever the context had before is not known here.
  state_.Forget();
  // Our front faces wind clockwise on screen (left-handed world, y up).
  glFrontFace(GL_CW);
  // Targets may ask for more samples than the card has (ES 3.0 promises only 4).
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  copyShader_ = Shader::Parse("Hidden/Copy", kCopyShader);
  copyMaterial_ = std::make_unique<Material>(copyShader_);
  // Stands in for 2D textures a material leaves unset, so multiplying by the sample changes
  // nothing.
  white_ = std::make_shared<Texture2D>(1, 1);
  white_->SetPixel(0, 0, Color::white());
  white_->name = "white";
  ResizeScreen(width, height);
}

GlBackend::~GlBackend() {
  // These go while alive_ still holds, so that their destructors delete the GL objects. After
  // alive_.end() the same destructors would leave the names alone.
  screen_.reset();
  white_.reset();
  for (auto& [key, p] : programs_) glDeleteProgram(p.id);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &recordVbo_);
  // Anything still holding GL objects past this point just forgets them.
  alive_.end();
}

void GlBackend::ResizeScreen(int width, int height) {
  screen_ =
      std::make_shared<RenderTexture>(RenderTextureDesc{.width = width, .height = height, .depthBits = 32});
  screen_->name = "screen";
  // current_ is a plain pointer and may point at the screen just replaced, so SetTarget must be
  // called again before drawing.
  current_ = nullptr;
}

// Finds or builds the variant of a shader pass for the keywords now on. Returns null for a pass
// out of range or a variant that failed to build, and callers then skip the draw.
GlBackend::Program* GlBackend::GetProgram(const Shader& shader, int pass, bool instanced,
                                          const Keywords* materialKeywords, const Keywords* globalKeywords,
                                          bool mainLightShadows) {
  if (pass < 0 || pass >= static_cast<int>(shader.passes.size())) return nullptr;
  // The key is built in a kept string: no allocation per draw once warmed up.
  std::string& key = keyScratch_;
  key.clear();
  key += std::to_string(shader.id());  // short: fits the string's own storage
  key += '/';
  key += std::to_string(pass);
  key += '/';
  auto enabled = [&](const std::string& k) {
    return (materialKeywords && materialKeywords->count(k)) || (globalKeywords && globalKeywords->count(k)) ||
           (instanced && k == "INSTANCING_ON") || (mainLightShadows && k == "_MAIN_LIGHT_SHADOWS");
  };
  // Only keywords the shader declares enter the key, in the shader's own order. Other keywords
  // make no extra variants, and the order of enabling does not matter. Shader 7, pass 0 with
  // instancing on gives "7/0/INSTANCING_ON ".
  for (const auto& k : shader.keywords) {
    if (!enabled(k)) continue;
    key += k;
    key += ' ';
  }
  if (auto it = programs_.find(key); it != programs_.end()) return it->second.id ? &it->second : nullptr;

  std::string defines;
  for (const auto& k : shader.keywords)
    if (enabled(k)) defines += "#define " + k + " 1\n";
  Program& program = programs_[key];  // a failed compile stays cached as id 0, logged once
  const ShaderPass& p = shader.passes[pass];
  std::string what = "'" + shader.name + "' pass '" + p.tag + "'";
  // The version line must come first in GLSL, so the defines follow it and precede the code that
  // tests them.
  GLuint vs = compileStage(GL_VERTEX_SHADER, version_ + defines + kVertexPrelude + p.vertex, what);
  GLuint fs = compileStage(
      GL_FRAGMENT_SHADER,
      version_ + defines + "precision highp float;\nprecision highp sampler3D;\n" + p.fragment, what);
  if (!vs || !fs) {
    // Either may be 0 here, which glDeleteShader ignores.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return nullptr;
  }
  GLuint id = glCreateProgram();
  // GL may hand out the number of a deleted program again, so anything remembered under this
  // number is stale. The other Forget calls after glGen* are there for the same reason.
  state_.ForgetProgram(id);
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // Shaders attached to a program are only marked by this and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char logText[2048] = {};
    glGetProgramInfoLog(id, sizeof logText, nullptr, logText);
    log::error("Shader ", what, " link: ", logText);
    glDeleteProgram(id);
    return nullptr;
  }
  program.id = id;
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    Uniform u;
    glGetActiveUniform(id, i, sizeof name, nullptr, &u.size, &u.type, name);
    u.location = glGetUniformLocation(id, name);
    u.name = name;
    // GL reports an array as "name[0]"; the bracket is cut so the name matches the property set by
    // the caller.
    if (auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
    // Members of uniform blocks and built-ins have no location and cannot be set with glUniform.
    if (u.location >= 0) program.uniforms.push_back(std::move(u));
  }
  return &program;
}

// Binds the mesh's vertex array, and uploads vertices and indices when the mesh's version differs
// from the uploaded one. The gpu slot is a cache, which is why it is written through a const mesh.
void GlBackend::BindMesh(const Mesh& mesh) {
  auto& slot = const_cast<Mesh&>(mesh).gpu;
  auto* gm = dynamic_cast<GlMesh*>(slot.get());
  if (gm && !gm->alive.isOf(alive_)) {  // made by another back end: make ours, leave theirs alone
    gm->forget = true;
    gm = nullptr;
  }
  if (!gm) {
    auto fresh = std::make_unique<GlMesh>();
    fresh->alive = alive_.token();
    fresh->version = 0;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ebo);
    state_.ForgetVertexArray(fresh->vao);
    state_.ForgetBuffer(fresh->vbo);
    state_.ForgetBuffer(fresh->ebo);
    gm = fresh.get();
    slot = std::move(fresh);
  }
  state_.BindVertexArray(gm->vao);
  if (gm->version == mesh.version()) return;
  // From here on everything is rebuilt into the same buffers, with the vertex array already bound
  // because the attribute layout is recorded in it.
  gm->version = mesh.version();

  size_t n = mesh.vertices().size();
  struct Channel {
    GLuint attr;
    int components;
    const void* data;
    size_t bytes;
  };
  // Channels lie one after another in the buffer, not interleaved. Four vertices with normals and
  // uv0 take 48 bytes of positions at 0, 48 of normals at 48 and 64 of uv at 96, 160 in all. A
  // channel whose length differs from the vertex count is treated as absent.
  std::vector<Channel> channels = {{kPosition, 3, mesh.vertices().data(), n * sizeof(Vector3)}};
  if (mesh.normals().size() == n)
    channels.push_back({kNormal, 3, mesh.normals().data(), n * sizeof(Vector3)});
  if (mesh.tangents().size() == n)
    channels.push_back({kTangent, 4, mesh.tangents().data(), n * sizeof(Vector4)});
  if (mesh.colors().size() == n) channels.push_back({kColor, 4, mesh.colors().data(), n * sizeof(Color)});
  if (mesh.uv(0).size() == n) channels.push_back({kUv0, 4, mesh.uv(0).data(), n * sizeof(Vector4)});
  if (mesh.uv(1).size() == n) channels.push_back({kUv1, 4, mesh.uv(1).data(), n * sizeof(Vector4)});
  size_t total = 0;
  for (const auto& c : channels) total += c.bytes;
  state_.BindArrayBuffer(gm->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
  // An earlier upload may have enabled a channel the mesh has since lost. Left on, it would read
  // at an old offset; switched off, it takes the constant that Draw sets.
  for (GLuint a : {kNormal, kTangent, kColor, kUv0, kUv1}) glDisableVertexAttribArray(a);
  size_t offset = 0;
  for (const auto& c : channels) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(c.bytes), c.data);
    glEnableVertexAttribArray(c.attr);
    glVertexAttribPointer(c.attr, c.components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    offset += c.bytes;
  }
  std::vector<uint16_t> indices;
  gm->submeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    // The offset is in bytes, as glDrawElements expects: submeshes of 6 and 3 indices start at 0
    // and 12. Indices are 16 bits wide, so they reach vertices 0 to 65535.
    gm->submeshes.push_back({indices.size() * sizeof(uint16_t), mesh.indexCount(s)});
    indices.insert(indices.end(), mesh.triangles(s).begin(), mesh.triangles(s).end());
  }
  // This binding belongs to the vertex array, so it has to be made while gm->vao is bound; later
  // draws get the index buffer along with the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_DYNAMIC_DRAW);
  // Per-instance streams: the buffers are refilled per draw; the layout lives in the VAO.
  state_.BindArrayBuffer(instanceVbo_);
  // Each pointer call records the buffer bound at that moment, so instanceVbo_ can be refilled
  // later without touching the layout. Columns start at bytes 0, 16, 32 and 48 of a matrix, and
  // divisor 1 advances once per instance instead of once per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kInstanceMatrix + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                          reinterpret_cast<const void*>(c * sizeof(Vector4)));
    glVertexAttribDivisor(kInstanceMatrix + c, 1);
  }
  state_.BindArrayBuffer(recordVbo_);
  for (GLuint c = 0; c < 2; ++c) {
    glVertexAttribPointer(kRecord0 + c, 4, GL_FLOAT, GL_FALSE, InstanceRecordSize,
                          reinterpret_cast<const void*>(c * sizeof(Vector4)));
    glVertexAttribDivisor(kRecord0 + c, 1);
  }
}

// Makes a texture ready for sampling on `unit`. A render target is created if need be and resolved
// first, so this may rebind framebuffers and clear current_; Draw checks for that after setting
// its uniforms.
void GlBackend::BindTextureAt(int unit, const Texture& texture) {
  if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
    auto& target = const_cast<RenderTexture&>(*rt);
    PrepareTarget(target, unit);
    Resolve(target, unit);
    auto* gt = static_cast<GlTarget*>(target.gpu.get());
    state_.BindTexture(unit, GL_TEXTURE_2D, gt->texture);
    // Filter and wrap may change after the target was made.
    bool mips = target.desc().mipmaps && target.format() != TextureFormat::Depth;
    if (int key = samplingKey(target, mips); !state_.caching() || gt->sampling != key) {
      setFilter(GL_TEXTURE_2D, target, mips);
      gt->sampling = key;
      // One for each of min filter, mag filter and the two wrap directions.
      for (int i = 0; i < 4; ++i) state_.CountStateChange();
    }
    return;
  }
  auto& slot = const_cast<Texture&>(texture).gpu;
  auto* gt = dynamic_cast<GlTexture*>(slot.get());
  // As with meshes, objects made by another back end are abandoned and replaced, not deleted.
  if (gt && !gt->alive.isOf(alive_)) {
    gt->forget = true;
    gt = nullptr;
  }
  if (!gt) {
    auto fresh = std::make_unique<GlTexture>();
    fresh->alive = alive_.token();
    glGenTextures(1, &fresh->texture);
    state_.ForgetTexture(fresh->texture);
    gt = fresh.get();
    slot = std::move(fresh);
  }
  auto* t3 = dynamic_cast<const Texture3D*>(&texture);
  GLenum target = t3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
  state_.BindTexture(unit, target, gt->texture);
  if (gt->version != texture.version()) {
    gt->version = texture.version();
    // Rows are packed without padding. An R8 picture 3 pixels wide has 3-byte rows, where GL's
    // default alignment of 4 would step 4 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t3) {
      glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, t3->width(), t3->height(), t3->depth(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t3->bytes().data());
    } else if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
      Formats f = formatsOf(t2->format());
      // Half-float textures keep their pixels as floats on the CPU side, and GL converts them
      // during the upload.
      const void* data = t2->format() == TextureFormat::RGBA16F
                             ? static_cast<const void*>(t2->floats().data())
                             : static_cast<const void*>(t2->bytes().data());
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, t2->width(), t2->height(), 0, f.format, f.type, data);
    }
  }
  if (int key = samplingKey(texture, false); !state_.caching() || gt->sampling != key) {
    setFilter(target, texture, false);
    gt->sampling = key;
    for (int i = 0; i < 4; ++i) state_.CountStateChange();
  }
}

// Creates the GL objects of a target on its first use here, and does nothing if this back end
// already made them. Creation binds the new texture on `unit`; callers that sample pass the unit
// they are about to fill, so textures bound on other units stay in place.
void GlBackend::PrepareTarget(RenderTexture& target, int unit) {
  auto* gt = dynamic_cast<GlTarget*>(target.gpu.get());
  if (gt && gt->alive.isOf(alive_)) return;
  if (gt) gt->forget = true;
  auto fresh = std::make_unique<GlTarget>();
  fresh->alive = alive_.token();
  gt = fresh.get();
  const RenderTextureDesc& d = target.desc();
  Formats f = formatsOf(d.format);
  bool depthTarget = d.format == TextureFormat::Depth;
  // Asking for 8 samples on a card that offers 4 gives 4.
  int samples = std::min(d.msaaSamples, static_cast<int>(maxSamples_));

  glGenTextures(1, &gt->texture);
  state_.ForgetTexture(gt->texture);
  state_.BindTexture(unit, GL_TEXTURE_2D, gt->texture);
  // Without data the picture starts undefined, so it needs a clear or a full draw before it is
  // read.
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, d.width, d.height, 0, f.format, f.type, nullptr);
  setFilter(GL_TEXTURE_2D, target, d.mipmaps && !depthTarget);
  gt->sampling = samplingKey(target, d.mipmaps && !depthTarget);
  // The mipmap filter needs every level to exist; without them the texture is incomplete and
  // samples black.
  if (d.mipmaps && !depthTarget) glGenerateMipmap(GL_TEXTURE_2D);

  // Every depth buffer carries a stencil: UI masks draw into any target that has depth.
  GLenum depthFormat = GL_DEPTH24_STENCIL8;
  GLenum depthAttach = GL_DEPTH_STENCIL_ATTACHMENT;
  glGenFramebuffers(1, &gt->fbo);
  state_.ForgetFramebuffer(gt->fbo);
  state_.BindFramebuffer(gt->fbo);
  if (depthTarget) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gt->texture, 0);
    // A depth target has no colour attachment, so colour writes and reads are switched off for
    // this framebuffer. ES has only the array form, glDrawBuffers.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt->texture, 0);
    // With multisampling the depth buffer belongs to msaaFbo, where the drawing happens; fbo then
    // only receives the resolved colour.
    if (d.depthBits > 0 && samples <= 1) {
      glGenRenderbuffers(1, &gt->depth);
      glBindRenderbuffer(GL_RENDERBUFFER, gt->depth);
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, d.width, d.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttach, GL_RENDERBUFFER, gt->depth);
    }
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("Render target '", target.name, "' is incomplete on this card");

  // Depth targets are never multisampled, whatever their description asks for.
  if (samples > 1 && !depthTarget) {
    glGenFramebuffers(1, &gt->msaaFbo);
    state_.ForgetFramebuffer(gt->msaaFbo);
    state_.BindFramebuffer(gt->msaaFbo);
    glGenRenderbuffers(1, &gt->msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, gt->msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, f.internal, d.width, d.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gt->msaaColor);
    if (d.depthBits > 0) {
      glGenRenderbuffers(1, &gt->msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, gt->msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, d.width, d.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttach, GL_RENDERBUFFER, gt->msaaDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::error("Multisampled target '", target.name, "' is incomplete on this card");
  }
  // This destroys any previous GL objects; those of another back end were marked to forget their
  // names above.
  target.gpu = std::move(fresh);
  // Whatever was bound before must be bound again by the caller.
  current_ = nullptr;
}

// Brings the sampled texture up to date after drawing: multisampled colour is averaged into fbo,
// then the mip levels are rebuilt from it. The order matters, since mips made first would come
// from the old picture. needsResolve makes repeated calls free until something draws again.
void GlBackend::Resolve(RenderTexture& target, int unit) {
  if (!target.needsResolve) return;
  target.needsResolve = false;
  auto* gt = static_cast<GlTarget*>(target.gpu.get());
  const RenderTextureDesc& d = target.desc();
  if (gt->msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gt->msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gt->fbo);
    state_.FramebufferChangedElsewhere();
    state_.CountStateChange();
    state_.CountStateChange();
    // A multisample resolve requires source and destination rectangles of the same size.
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    current_ = nullptr;
  }
  if (d.mipmaps && d.format != TextureFormat::Depth) {
    state_.BindTexture(unit, GL_TEXTURE_2D, gt->texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

// Directs later Clear and Draw calls to `target`, or to the screen picture when it is null. The
// rectangle is kept in viewport_ so that Draw can restore it after a resolve moved the framebuffer
// binding.
void GlBackend::SetTarget(RenderTexture* target, const Rect& vp) {
  RenderTexture& t = target ? *target : *screen_;
  PrepareTarget(t);
  auto* gt = static_cast<GlTarget*>(t.gpu.get());
  // Drawing goes to the multisampled side when there is one; fbo is then written by Resolve alone.
  state_.BindFramebuffer(gt->msaaFbo ? gt->msaaFbo : gt->fbo);
  current_ = &t;
  viewport_ = vp;
  auto x = Mathf::ToIntClamped(vp.x), y = Mathf::ToIntClamped(vp.y);
  auto w = static_cast<GLsizei>(Mathf::ToIntClamped(vp.width)),
       h = static_cast<GLsizei>(Mathf::ToIntClamped(vp.height));
  state_.Viewport(x, y, w, h);
}

void GlBackend::Clear(bool color, bool depth, Color c) {
  if (!current_ || (!color && !depth)) return;
  // glClear ignores the viewport and obeys the scissor rectangle, so the test is on for this one
  // call and off again for the draws.
  state_.ScissorTest(true);
  state_.PrepareClear(c);
  glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  state_.ScissorTest(false);
  current_->needsResolve = true;
}

namespace {

float floatOf(const ShaderValue* v) {
  // A vector read as a float gives its x, and a missing value gives 0.
  return v ? (v->kind == ShaderValue::Kind::Vector ? v->v.x : v->f) : 0.0f;
}

}  // namespace

// Tells whether a uniform must be uploaded, and remembers the new bytes either way. The comparison
// is bitwise: 0.0 and -0.0 count as different, and a NaN with the same bits as equal. With caching
// off the answer is always yes.
bool GlBackend::Changed(Uniform& u, const void* data, size_t bytes, bool caching) {
  bool same = u.known && std::memcmp(u.last.data(), data, bytes) == 0;
  std::memcpy(u.last.data(), data, bytes);
  u.known = true;
  return !(caching && same);
}

// Gives every active uniform of the program in use a value, falling back to a default when no
// source has the name. Without this a uniform would keep what the previous draw left in it,
// because GL stores uniforms in the program.
void GlBackend::SetUniforms(Program& program, const PropertySources& sources) {
  const bool caching = state_.caching();
  int unit = 0;
  for (Uniform& u : program.uniforms) {
    const ShaderValue* v = lookup(sources, u.name);
    switch (u.type) {
      case GL_FLOAT: {
        float x = floatOf(v);
        if (Changed(u, &x, sizeof x, caching)) {
          glUniform1f(u.location, x);
          state_.CountUniformUpload();
        }
        break;
      }
      case GL_INT: {
        GLint x = v ? Mathf::ToIntClamped(v->f) : 0;
        if (Changed(u, &x, sizeof x, caching)) {
          glUniform1i(u.location, x);
          state_.CountUniformUpload();
        }
        break;
      }
      case GL_FLOAT_VEC2:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC4: {
        if (v && v->kind == ShaderValue::Kind::VectorArray) {
          std::vector<Vector4>& a = arrayScratch_;
          a.assign(v->array.begin(), v->array.end());
          // Fits the array to the length the shader declares: extra elements are dropped, missing
          // ones are default vectors.
          a.resize(static_cast<size_t>(u.size));
          bool same = u.known && u.lastArray.size() == a.size() &&
                      std::memcmp(u.lastArray.data(), a.data(), a.size() * sizeof(Vector4)) == 0;
          u.known = false;  // the single-value slot no longer holds what the uniform has
          if (caching && same) break;
          u.lastArray.assign(a.begin(), a.end());
          if (u.type == GL_FLOAT_VEC4) {
            glUniform4fv(u.location, u.size, &a[0].x);
            state_.CountUniformUpload();
          } else {
            // The scratch array holds four floats per element, while glUniform3fv and glUniform2fv
            // expect three or two packed tightly, so elements go one by one.
            for (GLint i = 0; i < u.size; ++i) {
              u.type == GL_FLOAT_VEC3 ? glUniform3f(u.location + i, a[i].x, a[i].y, a[i].z)
                                      : glUniform2f(u.location + i, a[i].x, a[i].y);
              state_.CountUniformUpload();
            }
          }
          u.known = true;
          break;
        }
        u.lastArray.clear();
        // Unset vectors read white, so an unset "_Color" leaves the texture as it is.
        Vector4 x = !v ? Vector4::one()
                       : (v->kind == ShaderValue::Kind::Float ? Vector4(v->f, v->f, v->f, v->f) : v->v);
        float xyzw[4] = {x.x, x.y, x.z, x.w};
        if (!Changed(u, xyzw, sizeof xyzw, caching)) break;
        if (u.type == GL_FLOAT_VEC4)
          glUniform4f(u.location, x.x, x.y, x.z, x.w);
        else if (u.type == GL_FLOAT_VEC3)
          glUniform3f(u.location, x.x, x.y, x.z);
        else
          glUniform2f(u.location, x.x, x.y);
        state_.CountUniformUpload();
        break;
      }
      case GL_FLOAT_MAT4: {
        // An unset matrix, or a value of another kind, leaves positions unchanged.
        Matrix4x4 m = v && v->kind == ShaderValue::Kind::Matrix ? v->m : Matrix4x4::identity();
        if (Changed(u, m.m, sizeof m.m, caching)) {
          glUniformMatrix4fv(u.location, 1, GL_FALSE, m.m);
          state_.CountUniformUpload();
        }
        break;
      }
      case GL_SAMPLER_2D:
      case GL_SAMPLER_3D: {
        GLenum target = u.type == GL_SAMPLER_3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
        const Texture* tex = v && v->kind == ShaderValue::Kind::Texture ? v->texture.get() : nullptr;
        if (!tex && target == GL_TEXTURE_2D && !(v && v->kind == ShaderValue::Kind::Texture))
          tex = white_.get();
        // A texture of the wrong dimension counts as missing, since GL ties a texture name to the
        // target it was first bound to.
        if (tex && (dynamic_cast<const Texture3D*>(tex) != nullptr) == (target == GL_TEXTURE_3D))
          BindTextureAt(unit, *tex);
        else
          state_.BindTexture(unit, target, 0);  // samples black
        // A sampler's unit follows from the uniform order, so it is set once per program.
        GLint x = unit;
        if (Changed(u, &x, sizeof x, caching)) {
          glUniform1i(u.location, x);
          state_.CountUniformUpload();
        }
        ++unit;
        break;
      }
      default: break;
    }
  }
}

// The order counts: the program must be in use before its uniforms are set, sampling may move the
// framebuffer, so the target is restored next, and the mesh's vertex array must be bound before
// its instance arrays are switched. Items lacking a mesh, material, shader, valid submesh or
// indices are skipped quietly.
void GlBackend::Draw(const DrawItem& item) {
  if (!current_ || !item.mesh || !item.material || !item.material->shader) return;
  if (item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) return;
  if (item.mesh->vertexCount() == 0 || item.mesh->indexCount(item.submesh) == 0) return;
  Program* program = GetProgram(*item.material->shader, item.pass, item.instanced, &item.material->keywords(),
                                item.globalKeywords, item.mainLightShadows);
  if (!program) return;
  state_.UseProgram(program->id);
  // Kept aside because binding a texture can set current_ to null.
  RenderTexture* target = current_;
  SetUniforms(*program, item.sources);
  // Sampling a target may have resolved it through other framebuffers.
  if (current_ != target) SetTarget(target, viewport_);
  state_.Apply(item.state, item.depthOnly);
  BindMesh(*item.mesh);
  auto* gm = static_cast<GlMesh*>(item.mesh->gpu.get());
  const bool caching = state_.caching();
  // Enables or disables a run of arrays of this VAO when they are not so already.
  auto arrays = [&](int8_t& known, GLuint first, GLuint n, bool on) {
    if (caching && known == (on ? 1 : 0)) return;
    for (GLuint c = 0; c < n; ++c) {
      on ? glEnableVertexAttribArray(first + c) : glDisableVertexAttribArray(first + c);
      state_.CountStateChange();
    }
    known = on ? 1 : 0;
  };

  int count = item.instanced ? item.instanceCount : 1;
  if (item.instanced) {
    state_.BindArrayBuffer(instanceVbo_);
    // Respecifying the whole store lets the driver supply fresh memory instead of waiting for
    // earlier draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Matrix4x4)), item.matrices,
                 GL_STREAM_DRAW);
    arrays(gm->matrixArrays, kInstanceMatrix, 4, true);
  } else {
    static const Matrix4x4 kIdentity;
    const Matrix4x4& m0 = item.matrices ? item.matrices[0] : kIdentity;
    // With the arrays off, every vertex reads the constant attribute value, so shaders use
    // a_InstanceMatrix the same way with or without instancing.
    arrays(gm->matrixArrays, kInstanceMatrix, 4, false);
    // Matrices are stored by column: column 3, the translation, is m[12] to m[15].
    for (GLuint c = 0; c < 4; ++c) state_.VertexAttrib(kInstanceMatrix + c, &m0.m[c * 4]);
  }
  if (item.instanced && item.records) {
    state_.BindArrayBuffer(recordVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * InstanceRecordSize, item.records,
                 GL_STREAM_DRAW);
    arrays(gm->recordArrays, kRecord0, 2, true);
  } else {
    arrays(gm->recordArrays, kRecord0, 2, false);
    // Draws without records see ones in the first record vector and zeros in the second.
    state_.VertexAttrib(kRecord0, 1, 1, 1, 1);
    state_.VertexAttrib(kRecord1, 0, 0, 0, 0);
  }
  // Constants for the channels this mesh lacks.
  const Mesh& m = *item.mesh;
  size_t n = m.vertices().size();
  // Constant attributes belong to the context, not the vertex array, so they are given for every
  // draw. The size tests must match those in BindMesh, which decide whether an array is enabled.
  // Missing normals point up, tangents along x, colours are white and uvs zero.
  if (m.normals().size() != n) state_.VertexAttrib(kNormal, 0, 1, 0, 0);
  if (m.tangents().size() != n) state_.VertexAttrib(kTangent, 1, 0, 0, 1);
  if (m.colors().size() != n) state_.VertexAttrib(kColor, 1, 1, 1, 1);
  if (m.uv(0).size() != n) state_.VertexAttrib(kUv0, 0, 0, 0, 0);
  if (m.uv(1).size() != n) state_.VertexAttrib(kUv1, 0, 0, 0, 0);

  auto [offset, indexCount] = gm->submeshes[item.submesh];
  // With an index buffer bound, GL takes this pointer as a byte offset into it.
  const void* first = reinterpret_cast<const void*>(offset);
  if (item.instanced)
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, first, count);
  else
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, first);
  state_.CountDraw();
  current_->needsResolve = true;
}

// Draws the source over a rectangle of the destination through a material pass, or a plain copy
// when no material is given.
void GlBackend::Blit(const BlitItem& item) {
  if (!item.source || !item.destination) return;
  const Material* material = item.material ? item.material : copyMaterial_.get();
  if (!material->shader) return;
  Program* program =
      GetProgram(*material->shader, item.pass, false, &material->keywords(), item.globalKeywords);
  if (!program) return;
  // Sampling a texture while drawing into it gives undefined results in GL.
  if (item.source == item.destination) {
    log::error("Blit of '", item.source->name, "' into itself skipped");
    return;
  }
  // The source is bound as "_MainTex" ahead of the material's own values.
  ShaderProperties main;
  // This shared_ptr owns nothing, so dropping `main` does not delete the source. It must not
  // outlive this call.
  main.SetTexture("_MainTex",
                  std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, const_cast<Texture*>(item.source)));
  // A 512 x 256 source gives (1/512, 1/256, 512, 256).
  main.SetVector("_MainTex_TexelSize", Vector4(1.0f / item.source->width(), 1.0f / item.source->height(),
                                               static_cast<float>(item.source->width()),
                                               static_cast<float>(item.source->height())));
  const Rect& from = item.sourceRect;
  // In fractions of the source: (0, 0, 0.5, 1) reads its left half.
  main.SetVector("_BlitSourceRect", Vector4(from.x, from.y, from.width, from.height));
  RenderTexture& dst = *item.destination;
  // Make the destination before binding textures: making it binds a texture of its own.
  PrepareTarget(dst);
  state_.UseProgram(program->id);
  // `main` comes first, so a "_MainTex" stored in the material cannot hide the source; globals
  // come last. The null places are skipped by lookup.
  SetUniforms(*program, {&main, &material->properties, nullptr, nullptr, item.globals});
  Rect to = item.destinationRect;
  // An empty rectangle means the whole destination.
  if (to.width <= 0 || to.height <= 0)
    to = Rect(0, 0, static_cast<float>(dst.width()), static_cast<float>(dst.height()));
  // Set after the uniforms, because binding the source may resolve it and leave another
  // framebuffer bound.
  SetTarget(&dst, to);
  state_.Apply(kBlitState, false);
  state_.BindVertexArray(emptyVao_);
  // The positions come from gl_VertexID in the prelude. That triangle winds counter-clockwise, a
  // back face here, so kBlitState must keep culling off.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  state_.CountDraw();
  dst.needsResolve = true;
}

// Copies the resolved picture into `out`, bottom row first as GL stores it. Depth targets are
// refused and leave `out` untouched. Afterwards no target is current, so SetTarget must come
// before the next draw.
bool GlBackend::ReadPixels(RenderTexture& target, std::vector<Color32>& out) {
  if (target.format() == TextureFormat::Depth) return false;
  PrepareTarget(target);
  Resolve(target);
  auto* gt = static_cast<GlTarget*>(target.gpu.get());
  // Pixels are read from fbo because glReadPixels cannot read a multisampled framebuffer.
  state_.BindFramebuffer(gt->fbo);
  current_ = nullptr;
  int w = target.width(), h = target.height();
  out.resize(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target.format() == TextureFormat::RGBA8) {
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  } else {
    // Other formats are read as four floats per pixel and converted one at a time.
    std::vector<float> f(out.size() * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, f.data());
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = Color(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]).toColor32();
  }
  // Errors stay pending in GL until asked for, so one raised before this call also gives false.
  return glGetError() == GL_NO_ERROR;
}

void GlBackend::EndFrame() {
  // Takes a single pending error, so a frame logs at most one line here.
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) log::error("OpenGL error 0x", std::hex, e, " this frame");
  state_.EndFrame();
}

// Copies the finished screen picture to the window, stretching it when the sizes differ. The
// resolve has to come first, since fbo may still hold an older picture.
void GlBackend::presentToDefaultFramebuffer(int windowWidth, int windowHeight) {
  PrepareTarget(*screen_);
  Resolve(*screen_);
  auto* gt = static_cast<GlTarget*>(screen_->gpu.get());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gt->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screen_->width(), screen_->height(), 0, 0, windowWidth, windowHeight,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The binds above bypassed state_, which would otherwise take its last framebuffer for the bound
  // one and skip a bind it needs.
  state_.FramebufferChangedElsewhere();
  current_ = nullptr;
}

}  // namespace engine
