/*
 * Start records where the camera and target rest; Update refreshes those places while shaking is
 * off, and LateUpdate builds the shaken positions on them while it is on. Each method fetches the
 * target anew and copes with null.
 */
#include "render/effects/cameratarget.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace engine;

void cameratarget::Start() {
  originposition = transform()->position();
  if (Transform* t = target.get())
    origintargetposition = t->position();
  else
    log::error("cameratarget: no target on ", gameObject()->name());
}

void cameratarget::Update() {
  Transform* t = target.get();
  if (!useshake) {
    originposition = transform()->position();
    if (t) origintargetposition = t->position();
  }
  if (!t) return;
  transform()->LookAt(t->position());
  t->localRotation = transform()->localRotation;
}

void cameratarget::LateUpdate() {
  if (!useshake) return;
  transform()->setPosition(originposition + shakemoving);
  Transform* t = target.get();
  if (t) t->setPosition(origintargetposition + shaketargetmoving);
  // Taking the offset off again keeps the shake from piling up: a resting x of 5 with offset 0.1
  // is shown at 5.1 and stored as 5.
  originposition = transform()->position() - shakemoving;
  if (t) origintargetposition = t->position() - shaketargetmoving;
}

void cameratarget::readFields(const FieldReader& f) {
  Component::readFields(f);
  if (f.has("target"))
    if (GameObject* g = f.node("target")) target = g->transform();
  useshake = f.boolean("useshake", useshake);
  shakemoving = f.vector3("shakemoving", shakemoving);
  shaketargetmoving = f.vector3("shaketargetmoving", shaketargetmoving);
}

// A target the map has no copy for stays as it is.
void cameratarget::remapReferences(const CloneMap& map) {
  if (Transform* t = target.get())
    if (GameObject* copy = map.map(t->gameObject())) target = copy->transform();
}
