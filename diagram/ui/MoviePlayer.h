// The player behind movie buttons: shows an audio-visual file inside a
// rectangle of a window, steps to its first frame, plays, pauses, resumes,
// stops and reports its position and length. The program's player works
// over Qt Multimedia; tests install a null player.
#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class TMoviePlayer {
 public:
  virtual ~TMoviePlayer() = default;
  // False when this build or machine has no player backend.
  virtual bool Available() const = 0;
  // Opens file for display inside rect of parent; false when it cannot.
  virtual bool Open(const std::string& file, QWidget* parent, const QRect& rect) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual void ShowFirstFrame() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  virtual bool Paused() const = 0;
  virtual long long Position() const = 0;  // ms
  virtual long long Length() const = 0;    // ms, 0 unknown
  virtual void SetSound(bool on) = 0;
  // The movie's frame size from its metadata, empty when unknown.
  virtual QSize NativeSize() const = 0;
  // Called when the position reaches the length.
  std::function<void()> OnEnd;
};

// The frame size of a movie whose metadata gives none.
inline constexpr int DefaultMovieWidth = 352, DefaultMovieHeight = 240;

// The player the diagram's movie buttons use (made on first use).
TMoviePlayer& MoviePlayer();
// Replaces it (tests: a null player); nullptr puts back the Qt one.
void InstallMoviePlayer(std::unique_ptr<TMoviePlayer> player);
// A player that plays nothing and records what it was asked (tests).
class TNullMoviePlayer : public TMoviePlayer {
 public:
  bool Available() const override { return available; }
  bool Open(const std::string& file, QWidget* parent, const QRect& rect) override;
  bool IsOpen() const override { return open_; }
  void Close() override;
  void ShowFirstFrame() override { calls.push_back("first frame"); }
  void Play() override;
  void Pause() override;
  void Stop() override;
  bool Playing() const override { return playing_; }
  bool Paused() const override { return paused_; }
  long long Position() const override { return 0; }
  long long Length() const override { return 0; }
  void SetSound(bool on) override { calls.push_back(on ? "sound on" : "sound off"); }
  QSize NativeSize() const override { return nativeSize; }
  // Plays to the end at once (OnEnd is called).
  void FinishPlaying();

  bool available = true;
  bool opens = true;          // Open succeeds
  QSize nativeSize;           // the metadata's size, empty: none
  std::string file;
  QRect rect;
  std::vector<std::string> calls;

 private:
  bool open_ = false, playing_ = false, paused_ = false;
};
