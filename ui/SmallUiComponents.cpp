/*
 * Makes three independent UI component types known to the given registry, each under a string
 * equal to its class name.
 */
#include "ui/SmallUiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/RectTransformToMesh.h"
#include "ui/SafeArea.h"
#include "ui/ScrollSnapRect.h"

void registerSmallUiComponents(engine::ComponentRegistry& registry) {
  registry.add<RectTransformToMesh>("RectTransformToMesh");
  registry.add<SafeArea>("SafeArea");
  registry.add<ScrollSnapRect>("ScrollSnapRect");
}
