#pragma once
#include <string_view>

namespace vt {

// What the game asks of the sound engine and the music player. The default
// does nothing, so the game runs silently until the audio output is wired.
struct AudioHooks {
  virtual ~AudioHooks() = default;
  // A named sound effect (jump, land, step, thud, grab, release, glass, plate,
  // door, zap, hiss, death, win, beep, shot, tick, crunch, sizzle, bounce,
  // crack, fan, lever, dispense, tube, fizzle, portalShot, portalEnter) with its
  // arguments where it takes some (land(v), thud(mass, v), grab(quiet),
  // release(v), plate(on), portalShot(second)).
  virtual void fx(std::string_view /*name*/, double /*a*/ = 0, double /*b*/ = 0) {}
  virtual void humOn() {}
  virtual void humOff() {}
  virtual void birdsOn() {}
  virtual void birdsOff() {}
  virtual void resume() {}     // first user input opens the output
  virtual void toggleAll() {}  // the M key
  // Music player.
  virtual void musicChamber(int /*index*/) {}     // chamber index starts (0-based)
  virtual void musicFadeOut(double /*seconds*/) {}
  virtual void musicStop() {}
  // The settings sheet's two switches and their states.
  virtual void toggleEffects() {}
  virtual void toggleMusic() {}
  virtual bool effectsMuted() const { return false; }
  virtual bool musicMuted() const { return false; }
  // The frame loop calls tick() every frame: it runs the music's 50 ms
  // envelope step and the birds' 250 ms step when they are due.
  virtual void tick() {}
  virtual void windowHidden(bool /*hidden*/) {}  // the music pauses while hidden
};

AudioHooks& audio();               // the installed hooks (a silent default)
void setAudio(AudioHooks* hooks);  // nullptr restores the silent default

}  // namespace vt
