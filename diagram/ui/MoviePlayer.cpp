/*
 * Plays one movie at a time inside a window, through a single player shared by the whole program.
 * The Qt player is created on first use unless another has been installed; the null player shows
 * nothing and records the calls it gets. A movie is opened before it is played, and its natural
 * end is passed on through OnEnd.
 */
#include "diagram/ui/MoviePlayer.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <QWidget>

#include "platform/FileNames.h"

namespace {

// The player over Qt Multimedia: the video shows in a widget laid over the
// movie button's rectangle.
class TQtMoviePlayer : public TMoviePlayer {
 public:
  TQtMoviePlayer() {
    audio_.setMuted(false);
    player_.setAudioOutput(&audio_);
    // OnEnd is looked up when the signal arrives, so it may be set or replaced after construction.
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia && OnEnd) OnEnd();
    });
  }
  ~TQtMoviePlayer() override {
    player_.stop();
    delete video_;
  }
  bool Available() const override { return player_.isAvailable(); }
  bool Open(const std::string& file, QWidget* parent, const QRect& rect) override {
    // Any earlier movie is dropped first, so even a refused Open leaves the player closed.
    Close();
    if (!parent) return false;
    video_ = new QVideoWidget(parent);
    video_->setGeometry(rect);
    video_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    player_.setVideoOutput(video_);
    player_.setSource(QUrl::fromLocalFile(QString::fromStdString(NativeSpelling(file))));
    if (player_.error() != QMediaPlayer::NoError) {
      Close();
      return false;
    }
    video_->show();
    open_ = true;
    return true;
  }
  bool IsOpen() const override { return open_; }
  void Close() override {
    player_.stop();
    // The output is detached before the widget is deleted, so the player never draws into a dead
    // widget.
    player_.setVideoOutput(static_cast<QObject*>(nullptr));
    player_.setSource(QUrl());
    delete video_;
    video_ = nullptr;
    open_ = false;
  }
  // Pausing at position 0 displays the frame without running on; Play then continues from there.
  void ShowFirstFrame() override {
    player_.setPosition(0);
    player_.pause();
  }
  void Play() override { player_.play(); }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  bool Playing() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
  bool Paused() const override { return player_.playbackState() == QMediaPlayer::PausedState; }
  long long Position() const override { return player_.position(); }
  long long Length() const override { return player_.duration(); }
  void SetSound(bool on) override { audio_.setMuted(!on); }
  // An invalid QSize means the resolution is not known, as before the metadata has loaded.
  QSize NativeSize() const override {
    const QVariant v = player_.metaData().value(QMediaMetaData::Resolution);
    return v.isValid() ? v.toSize() : QSize();
  }

 private:
  QMediaPlayer player_;
  QAudioOutput audio_;
  QVideoWidget* video_ = nullptr;
  bool open_ = false;
};

std::unique_ptr<TMoviePlayer>& Installed() {
  static std::unique_ptr<TMoviePlayer> player;
  return player;
}

}  // namespace

// The call is recorded even when refused; file, rect and the state flags then keep their earlier
// values.
bool TNullMoviePlayer::Open(const std::string& f, QWidget*, const QRect& r) {
  calls.push_back("open " + f);
  if (!opens) return false;
  file = f;
  rect = r;
  open_ = true;
  playing_ = paused_ = false;
  return true;
}

void TNullMoviePlayer::Close() {
  calls.push_back("close");
  open_ = playing_ = paused_ = false;
}

void TNullMoviePlayer::Play() {
  // paused_ is read before it is cleared, so Play, Pause, Play records "play", "pause", "resume".
  calls.push_back(paused_ ? "resume" : "play");
  playing_ = true;
  paused_ = false;
}

void TNullMoviePlayer::Pause() {
  calls.push_back("pause");
  playing_ = false;
  paused_ = true;
}

void TNullMoviePlayer::Stop() {
  calls.push_back("stop");
  playing_ = paused_ = false;
}

void TNullMoviePlayer::FinishPlaying() {
  // Cleared before the handler runs, so OnEnd sees a player at rest and may start it again.
  playing_ = false;
  if (OnEnd) OnEnd();
}

TMoviePlayer& MoviePlayer() {
  std::unique_ptr<TMoviePlayer>& p = Installed();
  if (!p) p = std::make_unique<TQtMoviePlayer>();
  return *p;
}

// The previous player is destroyed here, which ends references got from MoviePlayer(). Installing
// null makes the next MoviePlayer() call create a Qt player.
void InstallMoviePlayer(std::unique_ptr<TMoviePlayer> player) { Installed() = std::move(player); }

std::unique_ptr<TMoviePlayer> MakeNullMoviePlayer() { return std::make_unique<TNullMoviePlayer>(); }
