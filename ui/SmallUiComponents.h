#pragma once
// Registers the small components layouts may carry: "RectTransformToMesh", "SafeArea" and
// "ScrollSnapRect" (ui/ of the same names).

namespace engine {
class ComponentRegistry;
}

void registerSmallUiComponents(engine::ComponentRegistry& registry);
