/*
 * Checks that a wave turns its play mode and sound into requests to the current sound backend, and
 * that a wave list leaves playing to its descendants. A recording backend takes the place of the
 * current one for a test's lifetime, and the tests compare its log with the expected plays and
 * stops.
 */
#include "widgets/sound_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarv {
namespace {

// Logs every sound request: "play <flags>" or "stop".
class RecordingBackend final : public SoundBackend {
 public:
  // The log is built before previous_, so the backend can already record when it is registered.
  // The destructor puts the earlier backend back.
  RecordingBackend() : previous_(SetSoundBackend(this)) {}
  ~RecordingBackend() override { SetSoundBackend(previous_); }
  // A null sound is the request to stop. A play is logged with its flags and bytes, such as "play
  // 15 RIFF".
  void Play(const QByteArray* sound, unsigned flags) override {
    log.push_back(sound ? "play " + std::to_string(flags) + " " + sound->toStdString() : "stop " + std::to_string(flags));
  }
  std::vector<std::string> log;

 private:
  SoundBackend* previous_;
};

class Wave : public TabcCustomWave {
 public:
  void Give(const QByteArray* sound) { SetSound(sound); }
};

TEST(Wave, PlayModesSetTheirFlagsAndStopTheSoundOnce) {
  RecordingBackend backend;
  Wave wave;
  EXPECT_EQ(wave.PlayMode(), pmAsync);
  EXPECT_EQ(wave.PlayFlags(), 7u);
  struct Step {
    TabcPlayMode mode;
    unsigned flags;
    std::vector<std::string> log;
  };
  // Loop adds 8 to the 7 of async, giving 15, and sync drops the 1, giving 6.
  const std::vector<Step> steps = {
      {pmLoop, 0x0F, {"stop 0"}},
      {pmLoop, 0x0F, {}},  // unchanged: nothing is stopped
      {pmSync, 6, {"stop 0"}},
      {pmAsync, 7, {"stop 0"}},
  };
  for (const Step& s : steps) {
    backend.log.clear();
    wave.SetPlayMode(s.mode);
    EXPECT_EQ(wave.PlayMode(), s.mode);
    EXPECT_EQ(wave.PlayFlags(), s.flags);
    EXPECT_EQ(backend.log, s.log);
  }
}

TEST(Wave, PlaysOnlyASoundItHasWithTheModesFlags) {
  RecordingBackend backend;
  Wave wave;
  wave.Play();
  EXPECT_TRUE(backend.log.empty());
  const QByteArray riff("RIFF");
  wave.Give(&riff);
  wave.SetPlayMode(pmLoop);
  wave.Play();
  wave.Stop();
  // The first stop comes from the change of mode; Give sends no request of its own.
  EXPECT_EQ(backend.log, (std::vector<std::string>{"stop 0", "play 15 RIFF", "stop 0"}));
}

TEST(Wave, TheSilentBackendServesWhenNoneIsSet) {
  SoundBackend* previous = SetSoundBackend(nullptr);
  Wave wave;
  const QByteArray riff("RIFF");
  wave.Give(&riff);
  wave.Play();  // nothing to hear, nothing to fail
  EXPECT_NE(&CurrentSoundBackend(), nullptr);
  SetSoundBackend(previous);
}

class NamedSounds final : public TabcCustomWaveList {
 public:
  void PlayIndex(int index) override { played.push_back(index); }
  std::vector<int> played;
};

TEST(WaveList, StartsWithoutACurrentSoundAndLeavesPlayingToTheDescendant) {
  NamedSounds list;
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(list.Names().isEmpty());
  list.Names() << "click" << "hover";
  list.PlayIndex(1);
  EXPECT_EQ(list.played, std::vector<int>{1});
}

}  // namespace
}  // namespace tarv
