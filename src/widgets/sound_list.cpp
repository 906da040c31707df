/*
 * Passes play and stop requests to one backend shared by the whole program, falling back on a
 * silent one so that callers need no null test.
 */
#include "widgets/sound_list.h"

namespace tarv {
namespace {

class SilentBackend final : public SoundBackend {
 public:
  void Play(const QByteArray*, unsigned) override {}
};

SoundBackend*& Backend() {
  static SoundBackend* backend = nullptr;
  return backend;
}

}  // namespace

SoundBackend* SetSoundBackend(SoundBackend* backend) {
  SoundBackend* previous = Backend();
  Backend() = backend;
  return previous;
}

SoundBackend& CurrentSoundBackend() {
  static SilentBackend silent;
  return Backend() ? *Backend() : silent;
}

void TabcCustomWave::SetPlayMode(TabcPlayMode mode) {
  if (mode == play_mode_) return;
  // Stopped before the flags change, so a looping sound does not play on under the new mode. The
  // stop goes to the shared backend, whichever object started the sound.
  Stop();
  switch (mode) {
    case pmAsync:
      play_flags_ = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
      break;
    case pmSync:
      play_flags_ = SND_NODEFAULT | SND_MEMORY;
      break;
    case pmLoop:
      play_flags_ = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP;
      break;
  }
  play_mode_ = mode;
}

void TabcCustomWave::Play() {
  if (sound_) CurrentSoundBackend().Play(sound_, play_flags_);
}

void TabcCustomWave::Stop() { CurrentSoundBackend().Play(nullptr, 0); }

}  // namespace tarv
