/*
 * Stores both scales directly, without going through setScaleX or setScaleY.
 */
#include "render/ActorRenderer.h"

void ActorRenderer::setScale(float x, float y) {
  scaleX = x;
  scaleY = y;
}
