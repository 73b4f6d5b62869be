// Composes the game's ten music tracks from a seed each and writes them as
// MP3 files. Deterministic: the same build makes the same music.
//
//   vitrello-compose [--out DIR] [--only NAME] [--wav]
#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/synth.h"
#include "instruments.h"
#include "master.h"
#include "reverb.h"

namespace vt::compose {
namespace {

constexpr int kRate = 44100;

// How the arpeggio sounds: none, bell tones an octave up, or plucks.
enum class Arp { None, Bell, Pluck };

struct Piece {
  const char* file;
  std::uint64_t seed;
  int root;                   // MIDI note of the tonic (octave 3)
  std::vector<int> mode;      // scale steps
  double bpm;
  std::vector<int> progA, progB;  // scale degrees, one chord each
  int beatsPerChord;
  double seconds;             // about how long
  Arp arp;
  // Arpeggio steps per beat. It also sets the pattern length, four beats' worth.
  int arpDiv;                 // notes per beat
  // Each flag switches one voice on for the sections dense enough to carry it.
  bool pulse, bass, beat, clap, hats, lead, ticks;
  double bright;              // pad filter
  double reverbSeconds;
};

// Seven semitone steps above the root each, indexed by scale degree.
const std::vector<int> kAeolian = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> kHarmonic = {0, 2, 3, 5, 7, 8, 11};

// Each piece has its own key, tempo and set of instruments.
std::vector<Piece> pieces() {
  // Fields follow Piece in order. The first track has root 50, is Aeolian at 84 bpm with 8 beats
  // per chord, and lasts about 178 s.
  return {
      {"Behind_The_Airtight_Seal.mp3", 101, 50, kAeolian, 84, {0, 5, 2, 6}, {3, 0, 4, 4}, 8, 178,
       Arp::Bell, 2, false, true, false, false, false, true, false, 0.9, 5.5},
      {"Cold_Iron_Labyrinth.mp3", 202, 49, kPhrygian, 96, {0, 1, 0, 6}, {5, 1, 3, 1}, 8, 188,
       Arp::Pluck, 2, true, true, true, false, false, false, true, 0.7, 4.0},
      {"Nerve_Calibration.mp3", 303, 52, kDorian, 112, {0, 3, 6, 3}, {5, 3, 0, 4}, 8, 168,
       Arp::Pluck, 4, true, true, true, false, true, false, false, 1.1, 3.5},
      {"Observation_Level_Seven.mp3", 404, 53, kLydian, 70, {0, 1, 0, 4}, {5, 1, 3, 4}, 8, 200,
       Arp::Bell, 1, false, false, false, false, false, true, false, 1.2, 7.0},
      {"Pareti_Di_Vetro.mp3", 505, 45, kAeolian, 90, {0, 3, 5, 4}, {5, 6, 2, 4}, 8, 180,
       Arp::Bell, 2, false, true, true, true, true, false, false, 1.0, 4.5},
      {"Sotto_Vetro.mp3", 606, 46, kAeolian, 64, {0, 5, 3, 4}, {0, 2, 5, 6}, 8, 170,
       Arp::Bell, 1, false, false, false, false, false, true, true, 0.8, 7.5},
      {"Sterile_Hallways.mp3", 707, 55, kDorian, 100, {0, 6, 3, 0}, {4, 3, 6, 4}, 8, 160,
       Arp::None, 2, true, true, false, false, true, false, true, 0.9, 3.0},
      {"Sterile_Hallways_2.mp3", 808, 47, kHarmonic, 104, {0, 5, 3, 4}, {0, 3, 5, 4}, 8, 166,
       Arp::Pluck, 2, false, true, true, true, true, true, false, 1.0, 3.2},
      {"Under_Glass.mp3", 909, 51, kLydian, 80, {0, 4, 5, 1}, {3, 4, 0, 5}, 8, 186,
       Arp::Bell, 2, false, true, false, false, false, false, true, 1.1, 6.0},
      {"Vetro_e_Mente.mp3", 1010, 54, kAeolian, 120, {0, 5, 6, 4}, {3, 5, 4, 4}, 4, 150,
       Arp::Pluck, 4, true, true, true, true, true, true, false, 1.2, 3.0},
  };
}

// MIDI note of scale degree `deg` (any integer) above the piece's root.
double degreeNote(const Piece& p, int deg, int octave = 0) {
  int n = static_cast<int>(p.mode.size());
  // Floor division, so negative degrees fall into lower octaves. For deg = −1 and n = 7: o = −1
  // and k = 6, so an Aeolian root of 50 gives 50 − 12 + 10 = 48.
  int o = deg >= 0 ? deg / n : -((-deg + n - 1) / n);
  int k = deg - o * n;
  return p.root + 12 * (o + octave) + p.mode[static_cast<std::size_t>(k)];
}

std::vector<double> chordNotes(const Piece& p, int deg, int octave, bool seventh) {
  // A triad stacked in thirds of the scale. Degrees past the seventh wrap into the next octave
  // through degreeNote.
  std::vector<double> v = {degreeNote(p, deg, octave), degreeNote(p, deg + 2, octave),
                           degreeNote(p, deg + 4, octave)};
  if (seventh) v.push_back(degreeNote(p, deg + 6, octave));
  return v;
}

// The form: sections with a density each (0 pad and air only, 1 arpeggio,
// 2 bass and pulse, 3 beat and lead), and which progression they use.
struct Section {
  int chords;
  int density;
  bool b;
};

Score write(const Piece& p) {
  // Every random choice below comes from the piece's own seed, so each piece always gets the same
  // score.
  Rng rng(p.seed);
  Score sc;
  const double beat = 60.0 / p.bpm;
  const double chordLen = p.beatsPerChord * beat;
  // The length in chords is rounded to a multiple of 4, with at least 8. For the first piece, a
  // chord lasts 8 × 60 / 84 ≈ 5.71 s, and 178 / 5.71 / 4 ≈ 7.8 rounds to 8, giving 32 chords.
  int total = std::max(8, static_cast<int>(std::lround(p.seconds / chordLen / 4)) * 4);
  // Each section's share is rounded to a multiple of 4 separately, with at least 4. With 32 chords
  // the form comes to 4 + 8 + 8 + 4 + 8 + 4 = 36.
  auto part = [&](double share) { return std::max(4, static_cast<int>(std::lround(total * share / 4)) * 4); };
  std::vector<Section> form = {{part(0.12), 0, false}, {part(0.26), 2, false}, {part(0.22), 3, true},
                               {part(0.10), 1, true},  {part(0.20), 3, false}, {part(0.10), 0, false}};
  // Breathing room in the arpeggio: a few of its steps are rests.
  std::vector<int> arpPattern;
  int patLen = p.arpDiv * 4;
  // Each step is a rest (−1) with chance 0.22, or else a tone index. Indexes 4 and up play chord
  // tones an octave higher.
  for (int i = 0; i < patLen; ++i) arpPattern.push_back(rng.chance(0.22) ? -1 : rng.pick(7));
  std::vector<int> bassPattern;  // eighths: 1 plays
  // The first eighth always plays, so every bar has a downbeat.
  for (int i = 0; i < 8; ++i) bassPattern.push_back(i == 0 || rng.chance(0.35));
  // The first lead note glides from here: degree 4, two octaves up.
  double lastLead = midiHz(degreeNote(p, 4, 2));

  double t = 0.5;
  int chordIndex = 0;
  for (std::size_t si = 0; si < form.size(); ++si) {
    const Section& s = form[si];
    const auto& prog = s.b ? p.progB : p.progA;
    for (int c = 0; c < s.chords; ++c, ++chordIndex) {
      // The progression repeats through the section's chords.
      int deg = prog[static_cast<std::size_t>(c) % prog.size()];
      bool lastChord = si + 1 == form.size() && c + 1 == s.chords;
      // The final chord of the last section lasts twice as long, so the piece ends on it.
      double len = chordLen * (lastChord ? 2 : 1);
      // Pad and air everywhere; the intro and outro thin out.
      double padLvl = s.density == 0 ? 0.035 : 0.03;
      // Every third chord, at indexes 1, 4, 7 and so on, adds a seventh.
      auto notes = chordNotes(p, deg, 0, (chordIndex % 3) == 1);
      for (std::size_t k = 0; k < notes.size(); ++k)
        sc.pad(midiHz(notes[k]), t, len, padLvl, p.bright, static_cast<float>(k % 2 ? 0.35 : -0.35));
      if (c % 2 == 0) sc.air(t, chordLen * 2, 0.018);
      // Only pieces without a beat get the drone. It starts every fourth chord, spans four chords
      // and sits an octave below the root.
      if (!p.beat && (c % 4 == 0)) sc.drone(midiHz(degreeNote(p, 0, -1)), t, chordLen * 4, 0.05);

      // Arpeggio.
      if (s.density >= 1 && p.arp != Arp::None) {
        auto tones = chordNotes(p, deg, 1, true);
        // With 8 beats per chord and arpDiv 2, there are 16 steps against an 8-step pattern, so
        // the pattern plays twice per chord.
        int steps = p.beatsPerChord * p.arpDiv;
        double stepLen = beat / p.arpDiv;
        for (int k = 0; k < steps; ++k) {
          int pick = arpPattern[static_cast<std::size_t>(k % patLen)];
          if (pick < 0) continue;
          double note = tones[static_cast<std::size_t>(pick) % tones.size()] + (pick >= 4 ? 12 : 0);
          double at = t + k * stepLen;
          float pan = static_cast<float>(rng.range(-0.5, 0.5));
          if (p.arp == Arp::Bell) sc.bell(midiHz(note + 12), at, 0.05 * rng.range(0.7, 1.0), 2.4, pan);
          else sc.pluck(midiHz(note), at, 0.045 * rng.range(0.7, 1.0), stepLen * 3, 8, pan);
        }
      }
      // Bass and pulse.
      if (s.density >= 2) {
        // The bass plays the chord's root an octave down.
        double bn = midiHz(degreeNote(p, deg, -1));
        if (p.bass)
          for (int k = 0; k < p.beatsPerChord * 2; ++k)
            if (bassPattern[static_cast<std::size_t>(k % 8)]) sc.bass(bn, t + k * beat / 2, beat * 0.45, 0.11);
        if (p.pulse)
          for (int k = 0; k < p.beatsPerChord * 4; ++k)
            sc.pulse(midiHz(degreeNote(p, deg, 0) + (k % 4 == 2 ? 12 : 0)), t + k * beat / 4, beat / 4,
                     0.03 * (k % 2 ? 0.6 : 1.0), 900, static_cast<float>(k % 2 ? 0.25 : -0.25));
        if (p.hats)
          for (int k = 0; k < p.beatsPerChord * 2; ++k)
            sc.hat(t + k * beat / 2, (k % 2 ? 0.03 : 0.018) * rng.range(0.7, 1.0), k % 4 == 3 ? 0.15 : 0.04,
                   static_cast<float>(0.3));
        if (p.ticks)
          for (int k = 0; k < p.beatsPerChord; ++k)
            if (rng.chance(0.4))
              sc.tick(t + (k + 0.5) * beat, 0.05, 3000 + 2000 * rng.uni(), static_cast<float>(rng.range(-0.6, 0.6)));
      }
      // Beat and lead.
      if (s.density >= 3) {
        if (p.beat)
          for (int k = 0; k < p.beatsPerChord; ++k) {
            // Kicks come on the first beat of every four, on the third with chance 0.5, and as an
            // extra half a beat after the second with chance 0.25.
            if (k % 4 == 0 || (k % 4 == 2 && rng.chance(0.5))) sc.kick(t + k * beat, 0.32);
            if (k % 4 == 1 && rng.chance(0.25)) sc.kick(t + (k + 0.5) * beat, 0.2);
            if (p.clap && k % 4 == 2) sc.clap(t + k * beat, 0.09);
          }
        // A phrase of 2 to 4 notes every second chord. Each note glides from the previous one,
        // even across phrases.
        if (p.lead && c % 2 == 0) {
          auto tones = chordNotes(p, deg, 2, false);
          int n = 2 + rng.pick(3);
          double at = t;
          for (int k = 0; k < n; ++k) {
            double dur = beat * (1 + rng.pick(3));
            double f = midiHz(tones[static_cast<std::size_t>(rng.pick(3))] + (rng.chance(0.3) ? 2 : 0));
            sc.lead(lastLead, f, at, dur, 0.045, static_cast<float>(rng.range(-0.2, 0.2)));
            lastLead = f;
            at += dur + beat * rng.pick(2);
            // The phrase stops once the next note would start within a beat of two chords' end.
            if (at > t + chordLen * 2 - beat) break;
          }
        }
      }
      t += len;
    }
  }
  // render starts voices in this order by start time, so sorting them first keeps each one's entry
  // on time.
  std::sort(sc.voices.begin(), sc.voices.end(), [](const VoiceSpec& a, const VoiceSpec& b) { return a.start < b.start; });
  return sc;
}

// Renders a score through the engine (dry and reverb send), then the reverb.
std::vector<float> render(const Score& sc, const Piece& p) {
  double end = 0;
  // The end is the latest voice stop plus 0.6 of the reverb time, leaving room for the tail.
  for (const VoiceSpec& v : sc.voices) end = std::max(end, v.stop);
  end += p.reverbSeconds * 0.6;
  std::size_t frames = static_cast<std::size_t>(end * kRate);
  Engine eng(kRate, 4096);
  eng.setClip(false);
  eng.setMaster(1);
  std::vector<float> dry(frames * 2), aux(frames * 2);
  const int chunk = 2048;
  std::size_t next = 0;
  // Voices starting before a chunk's end are handed to the engine before that chunk is rendered.
  // Buffers are interleaved stereo, hence the 2 × at offset.
  for (std::size_t at = 0; at < frames; at += chunk) {
    int n = static_cast<int>(std::min<std::size_t>(chunk, frames - at));
    double horizon = static_cast<double>(at + static_cast<std::size_t>(n)) / kRate;
    while (next < sc.voices.size() && sc.voices[next].start < horizon) {
      if (!eng.start(sc.voices[next])) break;  // the ring is full: render, then go on
      ++next;
    }
    eng.render(dry.data() + 2 * at, n, aux.data() + 2 * at);
  }
  Reverb rv(kRate, p.reverbSeconds, 1.0 + p.reverbSeconds / 8, 0.35);
  // The reverb takes the aux send and writes its result into dry.
  rv.process(aux.data(), dry.data(), frames, 0.9f);
  // Fade the very end so the tail closes on silence.
  std::size_t fade = static_cast<std::size_t>(2.0 * kRate);
  // Over the last 2 s, the frame i frames from the end is scaled by i / fade, so the final frame
  // is silent.
  for (std::size_t i = 0; i < fade && i < frames; ++i) {
    float g = static_cast<float>(i) / fade;
    dry[2 * (frames - 1 - i)] *= g;
    dry[2 * (frames - 1 - i) + 1] *= g;
  }
  return dry;
}

constexpr double kTargetDb = -20.0;  // integrated loudness of every track
constexpr float kCeiling = 0.79f;    // -2 dBFS before encoding

void master(std::vector<float>& st) {
  double l = loudnessDb(st, kRate);
  // Gain to reach the target. A track measured at −26 dB gets 10^(6/20), about ×2.0, before the
  // limiter caps peaks at the ceiling.
  float g = static_cast<float>(std::pow(10.0, (kTargetDb - l) / 20));
  for (float& x : st) x *= g;
  limit(st, kRate, kCeiling);
}

bool writeMp3(const std::vector<float>& st, const std::string& path) {
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  lame_set_in_samplerate(gf, kRate);
  lame_set_out_samplerate(gf, kRate);
  lame_set_num_channels(gf, 2);
  lame_set_mode(gf, JOINT_STEREO);
  lame_set_brate(gf, 96);
  lame_set_quality(gf, 2);
  lame_set_bWriteVbrTag(gf, 1);  // a tag with the exact length, for gapless decoding
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    return false;
  }
  std::size_t frames = st.size() / 2;
  std::vector<float> l(frames), r(frames);
  // LAME takes the channels separately here, so the interleaved buffer is split.
  for (std::size_t i = 0; i < frames; ++i) l[i] = st[2 * i], r[i] = st[2 * i + 1];
  // Sized for all frames, well above what any 8192-frame chunk can produce.
  std::vector<unsigned char> out(frames * 5 / 4 + 7200);
  std::vector<unsigned char> mp3;
  const int chunk = 8192;
  for (std::size_t at = 0; at < frames; at += chunk) {
    int n = static_cast<int>(std::min<std::size_t>(chunk, frames - at));
    int k = lame_encode_buffer_ieee_float(gf, l.data() + at, r.data() + at, n, out.data(), static_cast<int>(out.size()));
    if (k < 0) {
      lame_close(gf);
      return false;
    }
    mp3.insert(mp3.end(), out.begin(), out.begin() + k);
  }
  int k = lame_encode_flush(gf, out.data(), static_cast<int>(out.size()));
  if (k > 0) mp3.insert(mp3.end(), out.begin(), out.begin() + k);
  // The tag frame is only complete after the flush, so it overwrites the placeholder at the start
  // of the stream.
  std::size_t tag = lame_get_lametag_frame(gf, out.data(), out.size());
  if (tag > 0 && tag <= mp3.size()) std::memcpy(mp3.data(), out.data(), tag);
  lame_close(gf);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  return static_cast<bool>(f);
}

bool writeWav(const std::vector<float>& st, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  // 16-bit samples, two bytes each, across both channels.
  std::uint32_t bytes = static_cast<std::uint32_t>(st.size() * 2);
  // RIFF size 36 + data, a 16-byte fmt chunk, PCM (1), 2 channels, the rate, 4 bytes per frame
  // (rate × 4 per second), 16 bits, then the data chunk.
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(kRate),
      u32(kRate * 4), u16(4), u16(16), f.write("data", 4), u32(bytes);
  for (float x : st) {
    // Clamped before scaling, so overs saturate instead of wrapping.
    auto s = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767));
    f.write(reinterpret_cast<const char*>(&s), 2);
  }
  return static_cast<bool>(f);
}

}  // namespace
}  // namespace vt::compose

int main(int argc, char** argv) {
  using namespace vt::compose;
  std::string out = "assets/Music", only;
  bool wav = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--wav") wav = true;
    else {
      std::fprintf(stderr, "usage: vitrello-compose [--out DIR] [--only NAME] [--wav]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(out);
  int failed = 0;
  for (const Piece& p : pieces()) {
    std::string name = p.file;
    // Substring match: --only Sterile writes both Sterile tracks.
    if (!only.empty() && name.find(only) == std::string::npos) continue;
    Score sc = write(p);
    auto st = render(sc, p);
    master(st);
    std::string path = out + "/" + name;
    bool ok = writeMp3(st, path);
    // Replaces the four characters ".mp3" with ".wav". A failed MP3 still leaves the track marked
    // failed.
    if (wav) ok = writeWav(st, path.substr(0, path.size() - 4) + ".wav") && ok;
    std::printf("%-30s %6.1f s  %5zu notes  peak %.2f dBFS  loudness %.1f dB  %s\n", name.c_str(),
                st.size() / 2.0 / kRate, sc.voices.size(), 20 * std::log10(peakOf(st)), loudnessDb(st, kRate),
                ok ? "ok" : "FAILED");
    failed += !ok;
  }
  // The exit code is 1 if any track failed to write.
  return failed ? 1 : 0;
}
