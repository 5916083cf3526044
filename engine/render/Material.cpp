#include "engine/render/Material.h"

#include "engine/render/GpuResource.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)), id_(NextResourceId()) {}

Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      blend(o.blend),
      enableInstancing(o.enableInstancing),
      properties(o.properties),
      keywords(o.keywords),
      id_(NextResourceId()),
      renderQueue_(o.renderQueue_) {}

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return blend == BlendMode::Opaque ? (alphaTest() ? RenderQueue::AlphaTest : RenderQueue::Geometry)
                                    : RenderQueue::Transparent;
}

}  // namespace engine
