#pragma once
// Sound components: a wave sound played in one of three modes, and a list of named
// sounds that a descendant plays by index (the picture button plays one when the
// mouse enters it and one when it is pressed). Sounds go through a backend that is
// silent unless the program sets another.
#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace tarv {

// Flags of a sound request.
inline constexpr unsigned SND_SYNC = 0x0;
inline constexpr unsigned SND_ASYNC = 0x1;
inline constexpr unsigned SND_NODEFAULT = 0x2;
inline constexpr unsigned SND_MEMORY = 0x4;
inline constexpr unsigned SND_LOOP = 0x8;

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Plays the RIFF WAVE image `sound` with the SND_ flags; none stops the sound
  // that plays.
  virtual void Play(const QByteArray* sound, unsigned flags) = 0;
};

// The backend sounds go through (not owned; none: the silent one); returns the
// previous one.
SoundBackend* SetSoundBackend(SoundBackend* backend);
SoundBackend& CurrentSoundBackend();

enum TabcPlayMode { pmAsync = 0, pmSync = 1, pmLoop = 2 };

class TabcCustomWave : public QObject {
  Q_OBJECT

 public:
  explicit TabcCustomWave(QObject* owner = nullptr) : QObject(owner) {}

  unsigned PlayFlags() const { return play_flags_; }
  TabcPlayMode PlayMode() const { return play_mode_; }
  // A new mode stops the sound that plays and sets the flags of the mode.
  void SetPlayMode(TabcPlayMode mode);
  const QByteArray* Sound() const { return sound_; }

  // Plays the sound when there is one.
  void Play();
  void Stop();

 protected:
  // Descendants supply the sound (not owned).
  void SetSound(const QByteArray* sound) { sound_ = sound; }

 private:
  unsigned play_flags_ = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
  TabcPlayMode play_mode_ = pmAsync;
  const QByteArray* sound_ = nullptr;
};

class TabcCustomWaveList : public TabcCustomWave {
  Q_OBJECT

 public:
  explicit TabcCustomWaveList(QObject* owner = nullptr) : TabcCustomWave(owner) {}

  QStringList& Names() { return names_; }
  const QStringList& Names() const { return names_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index) { item_index_ = index; }

  // Where the sounds come from, and which one an index selects, is the
  // descendant's.
  virtual void PlayIndex(int index) = 0;

 private:
  QStringList names_;
  int item_index_ = -1;
};

}  // namespace tarv
