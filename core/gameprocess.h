#pragma once
// The base of every mode object (loading screen, opening, lobby, stage). gamemanager holds
// the current one and drives it once a frame:
//
//   mode->init();                       // sets the loading flag
//   while (mode->isLoading())           // one call per frame
//     mode->loadingupdate();            // a mode loading in steps does one step per call
//   mode->update();                     // every frame afterwards
//   mode->release();                    // when the next mode replaces it
//
// A mode that overrides init or loadingupdate calls the base or sets the flag itself. The
// lobby also implements ILobbyOperations for the routers.

class gameprocess {
 public:
  virtual ~gameprocess() = default;

  virtual void init() { _isLoading = true; }
  virtual void loadingupdate() { _isLoading = false; }
  virtual void update() {}
  virtual void release() {}

  bool isLoading() const { return _isLoading; }
  void setIsLoading(bool loading) { _isLoading = loading; }

 protected:
  bool _isLoading = false;
};
