#pragma once
// Where the batch renderers send their draws: the frame's renderer (registered on the engine
// context by its owner) and the main camera (the active object named "Main Camera").
//
//   if (engine::Renderer* r = batchRenderer()) r->instancedDraws().Add(draw, matrices);
//   engine::Camera* only = mainCamera();   // nullptr: no main camera, every camera draws
//
// Both are looked up on each call, so a renderer or camera made after start-up is found.

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

// nullptr when there is no engine or no renderer registered.
engine::Renderer* batchRenderer();
engine::Camera* mainCamera();
