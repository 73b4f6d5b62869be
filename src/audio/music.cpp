/*
 * Plays shuffled background music through TrackVoice objects, each held in a Voice whose envelope
 * moves toward a target. play, stop, toggle, enable and setHidden change targets and flags. tick
 * polls tracks still loading and, every 50 ms of the injected clock, runs step: it starts the next
 * track near the end of the current one, sets volumes from envelope and edge fades, and removes
 * silent or finished voices. No track starts before enable(), and the mute choice is kept in the
 * store under vitrello_music.
 */
#include "audio/music.h"

#include <algorithm>
#include <cmath>

#include "core/store.h"

namespace vt {

const std::array<const char*, 10> kTrackNames = {
    "Behind_The_Airtight_Seal.mp3", "Cold_Iron_Labyrinth.mp3", "Nerve_Calibration.mp3",
    "Observation_Level_Seven.mp3",  "Pareti_Di_Vetro.mp3",     "Sotto_Vetro.mp3",
    "Sterile_Hallways.mp3",         "Sterile_Hallways_2.mp3",  "Under_Glass.mp3",
    "Vetro_e_Mente.mp3"};

MusicPlayer::MusicPlayer(Deps deps) : d_(std::move(deps)) {
  // An empty name list means the ten built-in tracks; a missing clock or random source returns 0.
  if (d_.names.empty()) d_.names.assign(kTrackNames.begin(), kTrackNames.end());
  if (!d_.nowMs) d_.nowMs = [] { return 0.0; };
  if (!d_.random) d_.random = [] { return 0.0; };
  // Only a stored "1" means muted; a missing key counts as unmuted.
  muted_ = store().get("vitrello_music").value_or("") == "1";
}

MusicPlayer::~MusicPlayer() {
  for (auto& v : voices_) v->track->release();
}

void MusicPlayer::play(int chamberIndex) {
  if (chamberIndex <= 0) {
    stop(kDefaultFade);  // the first chamber of a campaign has no music
    return;
  }
  wanted_ = true;
  if (muted_) return;
  // Before enable() the request is remembered in pending_ and started by enable().
  if (!enabled_) {
    pending_ = true;
    return;
  }
  for (auto& v : voices_)
    if (v->target > 0) return;  // the current track goes on across chambers
  startTrack(kDefaultFade, true);
}

void MusicPlayer::stop(double fade) {
  wanted_ = false;
  pending_ = false;
  // A fade of 0 or less becomes the 1.4 s default.
  fadeAll(fade > 0 ? fade : kDefaultFade);
}

void MusicPlayer::enable() {
  if (enabled_) return;
  enabled_ = true;
  if (pending_) {
    pending_ = false;
    startTrack(kDefaultFade, true);
  }
}

void MusicPlayer::toggle() {
  muted_ = !muted_;
  store().set("vitrello_music", muted_ ? "1" : "0");
  // Muting fades the current voices over 0.6 s; unmuting starts a fresh track only while the game
  // still wants music.
  if (muted_) fadeAll(kMuteFade);
  else if (wanted_) startTrack(kDefaultFade, true);
}

void MusicPlayer::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    // Hiding pauses every voice and stops the step timer, so envelopes and positions stay put
    // until shown again.
    for (auto& v : voices_) v->track->pause();
    timer_ = false;
    return;
  }
  // On showing, loaded voices resume and the timer restarts; with no voices, a wanted track starts
  // fresh.
  if (!voices_.empty()) {
    for (auto& v : voices_)
      if (v->loaded) v->track->play();  // a refusal leaves the voice for next time
    startTimer();
  } else if (wanted_ && enabled_ && !muted_) {
    startTrack(kDefaultFade, true);
  }
}

void MusicPlayer::startTimer() {
  if (timer_) return;
  timer_ = true;
  nextStep_ = d_.nowMs() + kStepMs;
}

void MusicPlayer::tick() {
  // Voices still loading are polled every frame, not only on steps.
  for (auto& v : voices_)
    if (!v->loaded) settle(*v);
  if (!timer_) return;
  double now = d_.nowMs();
  if (now < nextStep_) return;
  nextStep_ += kStepMs;
  if (nextStep_ <= now) nextStep_ = now + kStepMs;  // missed steps are not made up
  step();
}

void MusicPlayer::startTrack(double fade, bool randomStart) {
  if (muted_ || hidden_ || !d_.tracks) return;
  const std::size_t n = d_.names.size();
  if (n == 0) return;
  if (queue_.empty()) {
    queue_ = d_.names;
    // Refilled with a Fisher–Yates shuffle; the min keeps j at most p even if random returns 1.
    // E.g. p=9 with random 0.37 gives j=3.
    for (std::size_t p = n - 1; p >= 1; --p) {
      std::size_t j = std::min(p, static_cast<std::size_t>(d_.random() * static_cast<double>(p + 1)));
      std::swap(queue_[p], queue_[j]);
    }
    // Never the same track twice in a row, even across two shuffles.
    if (n > 1 && queue_[0] == last_) {
      // j falls in 1..n-1; e.g. n=10 with random 0.5 gives 1+min(8,4)=5, moving the repeat away
      // from the front.
      std::size_t j = 1 + std::min(n - 2, static_cast<std::size_t>(d_.random() * static_cast<double>(n - 1)));
      std::swap(queue_[0], queue_[j]);
    }
  }
  std::string name = queue_.front();
  queue_.erase(queue_.begin());
  last_ = name;
  auto v = std::make_unique<Voice>();
  v->name = name;
  v->fade = fade;
  v->randomStart = randomStart;
  v->track = d_.tracks->open(name);
  // A new voice starts silent; step raises its volume along the envelope.
  v->track->setVolume(0);
  Voice& ref = *v;
  voices_.push_back(std::move(v));
  startTimer();
  // A track that loads at once settles here; otherwise tick polls it.
  settle(ref);
}

void MusicPlayer::settle(Voice& v) {
  TrackVoice::Load st = v.track->load();
  if (st == TrackVoice::Load::Pending) return;
  v.loaded = true;
  if (st == TrackVoice::Load::Failed) {
    v.target = 0;  // dropped by the next step
    v.env = 0;
    return;
  }
  double d = v.track->duration();
  // A non-finite or zero duration becomes 0, which turns off edge fades and the advance to the
  // next track.
  v.dur = std::isfinite(d) && d > 0 ? d : 0;
  // A random start leaves at least 10.5 s before the end; e.g. a 180 s track starts somewhere in
  // [0, 169.5).
  if (v.randomStart && v.dur > kRandomStartMargin)
    v.track->setPosition(d_.random() * (v.dur - kRandomStartMargin));
  if (!hidden_) v.track->play();  // a refusal is ignored
}

void MusicPlayer::fadeAll(double f) {
  for (auto& v : voices_) {
    v->target = 0;
    // Fades are at least 0.05 s, one step. Marking the voice advanced keeps a fading voice from
    // starting a successor.
    v->fade = std::max(0.05, f);
    v->advanced = true;
  }
}

double MusicPlayer::edge(const Voice& v) const {
  // Tracks of 7 s or less get no edge fade.
  if (v.dur <= kShortTrack) return 1;
  double p = v.track->position();
  // Ramps over the first and last 3.5 s; e.g. 1.75 s in gives 0.5.
  if (p < kEdgeFade) return std::max(0.0, p / kEdgeFade);
  if (p > v.dur - kEdgeFade) return std::max(0.0, (v.dur - p) / kEdgeFade);
  return 1;
}

void MusicPlayer::step() {
  // 1. Near the end of the current track the next one starts from its
  // beginning; both edge fades overlap into a crossfade.
  Voice* cur = nullptr;
  // The last voice with a positive target counts as the current one.
  for (auto& v : voices_)
    if (v->target > 0) cur = v.get();
  if (cur && !cur->advanced && cur->dur > 0 && cur->track->position() >= cur->dur - kEdgeFade) {
    cur->advanced = true;
    startTrack(kAdvanceFade, false);
  }
  // 2. Envelopes and volumes.
  for (auto& vp : voices_) {
    Voice& v = *vp;
    // Envelope change per 50 ms step, so a full 0 to 1 takes fade seconds; e.g. fade 1.4 gives
    // about 0.036 per step, 28 steps.
    double maxStep = 0.05 / std::max(0.05, v.fade);
    double d = v.target - v.env;
    v.env = std::fabs(d) <= maxStep ? v.target : v.env + (d > 0 ? maxStep : -maxStep);
    // Switching the music off keeps its fade-out audible: only a voice that
    // is not on its way out is silenced at once.
    double vol = (muted_ && v.target > 0) ? 0 : kVolume * v.env * edge(v);
    vol = std::clamp(vol, 0.0, 1.0);
    // Volume is pushed to the track only when it changed by more than 0.0005.
    if (std::fabs(vol - v.track->volume()) > 0.0005) v.track->setVolume(vol);
  }
  // 3. Faded-out and finished voices go.
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = **it;
    // A voice goes once it has faded to silence with target 0, or when its track has ended.
    if ((v.target == 0 && v.env <= 0.0001) || v.track->ended()) {
      v.track->release();
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  // 4.
  if (voices_.empty()) timer_ = false;
}

std::vector<MusicPlayer::VoiceView> MusicPlayer::voices() const {
  std::vector<VoiceView> out;
  for (const auto& v : voices_)
    out.push_back({v->name, v->dur, v->env, v->target, v->fade, v->advanced, v->track.get()});
  return out;
}

}  // namespace vt
