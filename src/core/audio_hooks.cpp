/*
 * Holds the installed AudioHooks pointer; audio() falls back to one static do-nothing instance
 * while none is set.
 */
#include "core/audio_hooks.h"

namespace vt {
namespace {
AudioHooks& silent() {
  static AudioHooks s;
  return s;
}
AudioHooks* current = nullptr;
}  // namespace

AudioHooks& audio() { return current ? *current : silent(); }
void setAudio(AudioHooks* hooks) { current = hooks; }

}  // namespace vt
