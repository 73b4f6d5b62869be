/*
 * Maps each of the ten track names to byte data linked into the program under extern "C" symbols,
 * matched by index in kTrackNames.
 */
#include <cstddef>
#include <string>

#include "audio/mp3.h"
#include "audio/music.h"

// The tracks' bytes, placed in the program by the build (cmake/assets.cmake).
#define VT_TRACK(i)                                   \
  extern "C" const unsigned char vt_music_##i[];      \
  extern "C" const std::size_t vt_music_##i##_size;
// Each expansion declares one byte array and its size for index i.
VT_TRACK(0)
VT_TRACK(1)
VT_TRACK(2)
VT_TRACK(3)
VT_TRACK(4)
VT_TRACK(5)
VT_TRACK(6)
VT_TRACK(7)
VT_TRACK(8)
VT_TRACK(9)
#undef VT_TRACK

namespace vt {

std::span<const unsigned char> embeddedTrack(const std::string& name) {
  static const std::span<const unsigned char> tracks[10] = {
      {vt_music_0, vt_music_0_size}, {vt_music_1, vt_music_1_size}, {vt_music_2, vt_music_2_size},
      {vt_music_3, vt_music_3_size}, {vt_music_4, vt_music_4_size}, {vt_music_5, vt_music_5_size},
      {vt_music_6, vt_music_6_size}, {vt_music_7, vt_music_7_size}, {vt_music_8, vt_music_8_size},
      {vt_music_9, vt_music_9_size}};
  // The ith name in kTrackNames gets the ith data block; an unknown name gives an empty span,
  // which EngineTrackSource turns into a failed track.
  for (std::size_t i = 0; i < kTrackNames.size(); ++i)
    if (name == kTrackNames[i]) return tracks[i];
  return {};
}

}  // namespace vt
