#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Attribute locations shared by every shader.
enum Attr : GLuint {
  kPosition = 0,
  kNormal = 1,
  kTangent = 2,
  kColor = 3,
  kUv0 = 4,
  kUv1 = 5,
  kInstanceMatrix = 8,  // 8..11, one column each
  kRecord0 = 12,
  kRecord1 = 13,
};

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
  LifeToken alive;
  bool forget = false;  // names of another context: never delete them here
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<size_t, int>> submeshes;  // byte offset, index count
  ~GlMesh() override {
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
  ~GlTarget() override {
    if (forget || alive.gone()) return;
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
  }
};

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
    default: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

void setFilter(GLenum target, const Texture& t, bool mips) {
  bool linear = t.filterMode == FilterMode::Bilinear && t.format() != TextureFormat::Depth;
  GLint min =
      linear ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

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
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &recordVbo_);
  // Our front faces wind clockwise on screen (left-handed world, y up).
  glFrontFace(GL_CW);
  // Targets may ask for more samples than the card has (ES 3.0 promises only 4).
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  copyShader_ = Shader::Parse("Hidden/Copy", kCopyShader);
  copyMaterial_ = std::make_unique<Material>(copyShader_);
  white_ = std::make_shared<Texture2D>(1, 1);
  white_->SetPixel(0, 0, Color::white());
  white_->name = "white";
  ResizeScreen(width, height);
}

GlBackend::~GlBackend() {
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
  current_ = nullptr;
}

GlBackend::Program* GlBackend::GetProgram(const Shader& shader, int pass, bool instanced,
                                          const Keywords* materialKeywords, const Keywords* globalKeywords) {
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
           (instanced && k == "INSTANCING_ON");
  };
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
  GLuint vs = compileStage(GL_VERTEX_SHADER, version_ + defines + kVertexPrelude + p.vertex, what);
  GLuint fs = compileStage(
      GL_FRAGMENT_SHADER,
      version_ + defines + "precision highp float;\nprecision highp sampler3D;\n" + p.fragment, what);
  if (!vs || !fs) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return nullptr;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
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
    if (auto b = u.name.find('['); b != std::string::npos) u.name.resize(b);
    if (u.location >= 0) program.uniforms.push_back(std::move(u));
  }
  return &program;
}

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
    gm = fresh.get();
    slot = std::move(fresh);
  }
  glBindVertexArray(gm->vao);
  if (gm->version == mesh.version()) return;
  gm->version = mesh.version();

  size_t n = mesh.vertices().size();
  struct Channel {
    GLuint attr;
    int components;
    const void* data;
    size_t bytes;
  };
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
  glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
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
    gm->submeshes.push_back({indices.size() * sizeof(uint16_t), mesh.indexCount(s)});
    indices.insert(indices.end(), mesh.triangles(s).begin(), mesh.triangles(s).end());
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_DYNAMIC_DRAW);
  // Per-instance streams: the buffers are refilled per draw; the layout lives in the VAO.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kInstanceMatrix + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                          reinterpret_cast<const void*>(c * sizeof(Vector4)));
    glVertexAttribDivisor(kInstanceMatrix + c, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, recordVbo_);
  for (GLuint c = 0; c < 2; ++c) {
    glVertexAttribPointer(kRecord0 + c, 4, GL_FLOAT, GL_FALSE, InstanceRecordSize,
                          reinterpret_cast<const void*>(c * sizeof(Vector4)));
    glVertexAttribDivisor(kRecord0 + c, 1);
  }
}

GLuint GlBackend::TextureObject(const Texture& texture) {
  if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
    auto& target = const_cast<RenderTexture&>(*rt);
    PrepareTarget(target);
    Resolve(target);
    GLuint id = static_cast<GlTarget*>(target.gpu.get())->texture;
    // Filter and wrap may change after the target was made.
    glBindTexture(GL_TEXTURE_2D, id);
    setFilter(GL_TEXTURE_2D, target, target.desc().mipmaps && target.format() != TextureFormat::Depth);
    return id;
  }
  auto& slot = const_cast<Texture&>(texture).gpu;
  auto* gt = dynamic_cast<GlTexture*>(slot.get());
  if (gt && !gt->alive.isOf(alive_)) {
    gt->forget = true;
    gt = nullptr;
  }
  if (!gt) {
    auto fresh = std::make_unique<GlTexture>();
    fresh->alive = alive_.token();
    glGenTextures(1, &fresh->texture);
    gt = fresh.get();
    slot = std::move(fresh);
  }
  auto* t3 = dynamic_cast<const Texture3D*>(&texture);
  GLenum target = t3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
  glBindTexture(target, gt->texture);
  if (gt->version != texture.version()) {
    gt->version = texture.version();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t3) {
      glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, t3->width(), t3->height(), t3->depth(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t3->bytes().data());
    } else if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
      Formats f = formatsOf(t2->format());
      const void* data = t2->format() == TextureFormat::RGBA16F
                             ? static_cast<const void*>(t2->floats().data())
                             : static_cast<const void*>(t2->bytes().data());
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, t2->width(), t2->height(), 0, f.format, f.type, data);
    }
  }
  setFilter(target, texture, false);
  return gt->texture;
}

void GlBackend::PrepareTarget(RenderTexture& target) {
  auto* gt = dynamic_cast<GlTarget*>(target.gpu.get());
  if (gt && gt->alive.isOf(alive_)) return;
  if (gt) gt->forget = true;
  auto fresh = std::make_unique<GlTarget>();
  fresh->alive = alive_.token();
  gt = fresh.get();
  const RenderTextureDesc& d = target.desc();
  Formats f = formatsOf(d.format);
  bool depthTarget = d.format == TextureFormat::Depth;
  int samples = std::min(d.msaaSamples, static_cast<int>(maxSamples_));

  glGenTextures(1, &gt->texture);
  glBindTexture(GL_TEXTURE_2D, gt->texture);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, d.width, d.height, 0, f.format, f.type, nullptr);
  setFilter(GL_TEXTURE_2D, target, d.mipmaps && !depthTarget);
  if (d.mipmaps && !depthTarget) glGenerateMipmap(GL_TEXTURE_2D);

  // Every depth buffer carries a stencil: UI masks draw into any target that has depth.
  GLenum depthFormat = GL_DEPTH24_STENCIL8;
  GLenum depthAttach = GL_DEPTH_STENCIL_ATTACHMENT;
  glGenFramebuffers(1, &gt->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
  if (depthTarget) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gt->texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt->texture, 0);
    if (d.depthBits > 0 && samples <= 1) {
      glGenRenderbuffers(1, &gt->depth);
      glBindRenderbuffer(GL_RENDERBUFFER, gt->depth);
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, d.width, d.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttach, GL_RENDERBUFFER, gt->depth);
    }
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("Render target '", target.name, "' is incomplete on this card");

  if (samples > 1 && !depthTarget) {
    glGenFramebuffers(1, &gt->msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gt->msaaFbo);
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
  target.gpu = std::move(fresh);
  // Whatever was bound before must be bound again by the caller.
  current_ = nullptr;
}

void GlBackend::Resolve(RenderTexture& target) {
  if (!target.needsResolve) return;
  target.needsResolve = false;
  auto* gt = static_cast<GlTarget*>(target.gpu.get());
  const RenderTextureDesc& d = target.desc();
  if (gt->msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gt->msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gt->fbo);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    current_ = nullptr;
  }
  if (d.mipmaps && d.format != TextureFormat::Depth) {
    glBindTexture(GL_TEXTURE_2D, gt->texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

void GlBackend::SetTarget(RenderTexture* target, const Rect& vp) {
  RenderTexture& t = target ? *target : *screen_;
  PrepareTarget(t);
  auto* gt = static_cast<GlTarget*>(t.gpu.get());
  glBindFramebuffer(GL_FRAMEBUFFER, gt->msaaFbo ? gt->msaaFbo : gt->fbo);
  current_ = &t;
  viewport_ = vp;
  auto x = Mathf::ToIntClamped(vp.x), y = Mathf::ToIntClamped(vp.y);
  auto w = static_cast<GLsizei>(Mathf::ToIntClamped(vp.width)),
       h = static_cast<GLsizei>(Mathf::ToIntClamped(vp.height));
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
}

void GlBackend::Clear(bool color, bool depth, Color c) {
  if (!current_ || (!color && !depth)) return;
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(c.r, c.g, c.b, c.a);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  glDisable(GL_SCISSOR_TEST);
  current_->needsResolve = true;
}

void GlBackend::SetUniforms(const Program& program, const PropertySources& sources) {
  textureUnit_ = 0;
  for (const Uniform& u : program.uniforms) {
    const ShaderValue* v = lookup(sources, u.name);
    switch (u.type) {
      case GL_FLOAT:
        glUniform1f(u.location, v ? (v->kind == ShaderValue::Kind::Vector ? v->v.x : v->f) : 0.0f);
        break;
      case GL_INT: glUniform1i(u.location, v ? Mathf::ToIntClamped(v->f) : 0); break;
      case GL_FLOAT_VEC2:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC4: {
        if (v && v->kind == ShaderValue::Kind::VectorArray) {
          std::vector<Vector4>& a = arrayScratch_;
          a.assign(v->array.begin(), v->array.end());
          a.resize(static_cast<size_t>(u.size));
          if (u.type == GL_FLOAT_VEC4)
            glUniform4fv(u.location, u.size, &a[0].x);
          else
            for (GLint i = 0; i < u.size; ++i)
              u.type == GL_FLOAT_VEC3 ? glUniform3f(u.location + i, a[i].x, a[i].y, a[i].z)
                                      : glUniform2f(u.location + i, a[i].x, a[i].y);
          break;
        }
        // Unset vectors read white, so an unset "_Color" leaves the texture as it is.
        Vector4 x = !v ? Vector4::one()
                       : (v->kind == ShaderValue::Kind::Float ? Vector4(v->f, v->f, v->f, v->f) : v->v);
        if (u.type == GL_FLOAT_VEC4)
          glUniform4f(u.location, x.x, x.y, x.z, x.w);
        else if (u.type == GL_FLOAT_VEC3)
          glUniform3f(u.location, x.x, x.y, x.z);
        else
          glUniform2f(u.location, x.x, x.y);
        break;
      }
      case GL_FLOAT_MAT4: {
        Matrix4x4 m = v && v->kind == ShaderValue::Kind::Matrix ? v->m : Matrix4x4::identity();
        glUniformMatrix4fv(u.location, 1, GL_FALSE, m.m);
        break;
      }
      case GL_SAMPLER_2D:
      case GL_SAMPLER_3D: {
        GLenum target = u.type == GL_SAMPLER_3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
        const Texture* tex = v && v->kind == ShaderValue::Kind::Texture ? v->texture.get() : nullptr;
        if (!tex && target == GL_TEXTURE_2D && !(v && v->kind == ShaderValue::Kind::Texture))
          tex = white_.get();
        glActiveTexture(GL_TEXTURE0 + textureUnit_);
        if (tex && (dynamic_cast<const Texture3D*>(tex) != nullptr) == (target == GL_TEXTURE_3D)) {
          GLuint id = TextureObject(*tex);
          glActiveTexture(GL_TEXTURE0 + textureUnit_);
          glBindTexture(target, id);
        } else {
          glBindTexture(target, 0);  // samples black
        }
        glUniform1i(u.location, textureUnit_);
        ++textureUnit_;
        break;
      }
      default: break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

namespace {

// A render-state value: only the block and the material set these, never globals.
float stateValue(const PropertySources& sources, std::string_view name, float fallback) {
  const ShaderValue* v = lookup({sources[0], sources[1], nullptr, nullptr, nullptr}, name);
  if (!v) return fallback;
  return v->kind == ShaderValue::Kind::Vector ? v->v.x : v->f;
}

GLenum compareOf(int f) {
  static const GLenum table[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f >= 0 && f <= 8 ? table[f] : GL_ALWAYS;
}

GLenum stencilOpOf(int op) {
  static const GLenum table[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op >= 0 && op <= 7 ? table[op] : GL_KEEP;
}

}  // namespace

void GlBackend::ApplyState(const Material* material, const PropertySources& sources, bool invertCulling,
                           bool depthOnly) {
  auto cull = Mathf::ToIntClamped(stateValue(sources, "_Cull", static_cast<float>(CullMode::Back)));
  if (cull == static_cast<int>(CullMode::Off)) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    bool back = (cull != static_cast<int>(CullMode::Front)) != invertCulling;
    glCullFace(back ? GL_BACK : GL_FRONT);
  }
  BlendMode blend = depthOnly ? BlendMode::Opaque : material->blend;
  switch (blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::Multiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
  }
  bool opaque = material->blend == BlendMode::Opaque;
  bool write = stateValue(sources, "_ZWrite", opaque || depthOnly ? 1.0f : 0.0f) != 0.0f;
  auto ztest =
      Mathf::ToIntClamped(stateValue(sources, "_ZTest", static_cast<float>(CompareFunction::LessEqual)));
  if (ztest == static_cast<int>(CompareFunction::Disabled)) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(compareOf(ztest));
  }
  glDepthMask(write ? GL_TRUE : GL_FALSE);
  // Depth passes push depths back a little, slope-scaled, so lit faces do not shadow themselves.
  if (depthOnly) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  auto mask = depthOnly ? 0 : Mathf::ToIntClamped(stateValue(sources, "_ColorMask", 15.0f));
  glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);

  auto comp =
      Mathf::ToIntClamped(stateValue(sources, "_StencilComp", static_cast<float>(CompareFunction::Always)));
  auto op = Mathf::ToIntClamped(stateValue(sources, "_StencilOp", static_cast<float>(StencilOp::Keep)));
  bool stencil = comp != static_cast<int>(CompareFunction::Always) || op != static_cast<int>(StencilOp::Keep);
  if (stencil && comp != static_cast<int>(CompareFunction::Disabled)) {
    glEnable(GL_STENCIL_TEST);
    auto ref = Mathf::ToIntClamped(stateValue(sources, "_Stencil", 0.0f));
    auto readMask = static_cast<GLuint>(stateValue(sources, "_StencilReadMask", 255.0f));
    glStencilFunc(compareOf(comp), ref, readMask);
    glStencilOp(GL_KEEP, GL_KEEP, stencilOpOf(op));
    glStencilMask(static_cast<GLuint>(stateValue(sources, "_StencilWriteMask", 255.0f)));
  } else {
    glDisable(GL_STENCIL_TEST);
  }
}

void GlBackend::Draw(const DrawItem& item) {
  if (!current_ || !item.mesh || !item.material || !item.material->shader) return;
  if (item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) return;
  if (item.mesh->vertexCount() == 0 || item.mesh->indexCount(item.submesh) == 0) return;
  Program* program = GetProgram(*item.material->shader, item.pass, item.instanced, &item.material->keywords,
                                item.globalKeywords);
  if (!program) return;
  glUseProgram(program->id);
  RenderTexture* target = current_;
  SetUniforms(*program, item.sources);
  // Sampling a target may have resolved it through other framebuffers.
  if (current_ != target) SetTarget(target, viewport_);
  ApplyState(item.material, item.sources, item.invertCulling, item.depthOnly);
  BindMesh(*item.mesh);
  auto* gm = static_cast<GlMesh*>(item.mesh->gpu.get());

  int count = item.instanced ? item.instanceCount : 1;
  if (item.instanced) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Matrix4x4)), item.matrices,
                 GL_STREAM_DRAW);
    for (GLuint c = 0; c < 4; ++c) glEnableVertexAttribArray(kInstanceMatrix + c);
  } else {
    static const Matrix4x4 kIdentity;
    const Matrix4x4& m0 = item.matrices ? item.matrices[0] : kIdentity;
    for (GLuint c = 0; c < 4; ++c) {
      glDisableVertexAttribArray(kInstanceMatrix + c);
      glVertexAttrib4fv(kInstanceMatrix + c, &m0.m[c * 4]);
    }
  }
  if (item.instanced && item.records) {
    glBindBuffer(GL_ARRAY_BUFFER, recordVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * InstanceRecordSize, item.records,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kRecord0);
    glEnableVertexAttribArray(kRecord1);
  } else {
    glDisableVertexAttribArray(kRecord0);
    glDisableVertexAttribArray(kRecord1);
    glVertexAttrib4f(kRecord0, 1, 1, 1, 1);
    glVertexAttrib4f(kRecord1, 0, 0, 0, 0);
  }
  // Constants for the channels this mesh lacks.
  const Mesh& m = *item.mesh;
  size_t n = m.vertices().size();
  if (m.normals().size() != n) glVertexAttrib4f(kNormal, 0, 1, 0, 0);
  if (m.tangents().size() != n) glVertexAttrib4f(kTangent, 1, 0, 0, 1);
  if (m.colors().size() != n) glVertexAttrib4f(kColor, 1, 1, 1, 1);
  if (m.uv(0).size() != n) glVertexAttrib4f(kUv0, 0, 0, 0, 0);
  if (m.uv(1).size() != n) glVertexAttrib4f(kUv1, 0, 0, 0, 0);

  auto [offset, indexCount] = gm->submeshes[item.submesh];
  const void* first = reinterpret_cast<const void*>(offset);
  if (item.instanced)
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, first, count);
  else
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, first);
  current_->needsResolve = true;
}

void GlBackend::Blit(const BlitItem& item) {
  if (!item.source || !item.destination) return;
  const Material* material = item.material ? item.material : copyMaterial_.get();
  if (!material->shader) return;
  Program* program =
      GetProgram(*material->shader, item.pass, false, &material->keywords, item.globalKeywords);
  if (!program) return;
  if (item.source == item.destination) {
    log::error("Blit of '", item.source->name, "' into itself skipped");
    return;
  }
  // The source is bound as "_MainTex" ahead of the material's own values.
  ShaderProperties main;
  main.SetTexture("_MainTex",
                  std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, const_cast<Texture*>(item.source)));
  main.SetVector("_MainTex_TexelSize", Vector4(1.0f / item.source->width(), 1.0f / item.source->height(),
                                               static_cast<float>(item.source->width()),
                                               static_cast<float>(item.source->height())));
  const Rect& from = item.sourceRect;
  main.SetVector("_BlitSourceRect", Vector4(from.x, from.y, from.width, from.height));
  RenderTexture& dst = *item.destination;
  // Make the destination before binding textures: making it binds a texture of its own.
  PrepareTarget(dst);
  glUseProgram(program->id);
  SetUniforms(*program, {&main, &material->properties, nullptr, nullptr, item.globals});
  Rect to = item.destinationRect;
  if (to.width <= 0 || to.height <= 0)
    to = Rect(0, 0, static_cast<float>(dst.width()), static_cast<float>(dst.height()));
  SetTarget(&dst, to);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  dst.needsResolve = true;
}

bool GlBackend::ReadPixels(RenderTexture& target, std::vector<Color32>& out) {
  if (target.format() == TextureFormat::Depth) return false;
  PrepareTarget(target);
  Resolve(target);
  auto* gt = static_cast<GlTarget*>(target.gpu.get());
  glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
  current_ = nullptr;
  int w = target.width(), h = target.height();
  out.resize(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target.format() == TextureFormat::RGBA8) {
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  } else {
    std::vector<float> f(out.size() * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, f.data());
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = Color(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]).toColor32();
  }
  return glGetError() == GL_NO_ERROR;
}

void GlBackend::EndFrame() {
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) log::error("OpenGL error 0x", std::hex, e, " this frame");
}

void GlBackend::PresentToDefaultFramebuffer(int windowWidth, int windowHeight) {
  PrepareTarget(*screen_);
  Resolve(*screen_);
  auto* gt = static_cast<GlTarget*>(screen_->gpu.get());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gt->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screen_->width(), screen_->height(), 0, 0, windowWidth, windowHeight,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  current_ = nullptr;
}

}  // namespace engine
