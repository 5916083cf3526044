#pragma once
// What start-up and the network-error popup ask of the program around the application
// object: the engine and device settings, the tables, the stored settings, the batch
// renderers and the sign-in. The program implements it; tests record the calls.
//
//   gm->platform = &program;        // before the object is first enabled
//   gm->gameObject()->SetActive(true);   // start-up runs, calling these in order
//
// Every call comes on the main thread.

#include "core/Settings.h"

class IStartupPlatform {
 public:
  virtual ~IStartupPlatform() = default;

  // 60 frames a second, running in the background, one touch, no automatic physics
  // stepping, the screen never sleeps.
  virtual void ApplyEngineSettings() = 0;
  // The device-vibration service, with the stored switch applied.
  virtual void InitVibration() = 0;
  // Switches the engine log off.
  virtual void DisableLog() = 0;
  // Every data table (and what it compiles).
  virtual void LoadTables() = 0;
  // The stored settings, read once.
  virtual Settings ReadLocalSettings() = 0;
  // The instanced batch renderers, bound to this engine.
  virtual void InitRenderers() = 0;
  // The platform's game-services client.
  virtual void ActivateGameServices() = 0;
  // Starts the sign-in sequence off the main thread, so the splash keeps drawing.
  virtual void LoginGooglePlayGames() = 0;
  // The connection check of the popup's "Try Again".
  virtual void CheckStatus() = 0;
};
