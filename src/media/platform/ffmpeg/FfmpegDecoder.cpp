// The FFmpeg movie decoder: a custom reader over the file, probing limited to the movie
// containers, one video and one audio decoder, scaling and resampling.
#include "media/platform/ffmpeg/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The containers a movie is probed as; anything else is refused before a demuxer runs.
constexpr const char* MovieFormats =
    "avi,mpeg,mpegts,mpegvideo,asf,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,ogg";
// Passed to avio_alloc_context as the size in bytes (65,536) of the buffer FFmpeg reads the source
// through.
constexpr int ReaderBufferSize = 64 * 1024;
// Consecutive packets a decoder may reject before the movie counts as undecodable.
constexpr int DecodeErrorLimit = 64;
// A track beyond either of these two limits gets no resampler: OpenResampler refuses it, so a
// movie with pictures plays silent and one without pictures fails to open.
constexpr int SoundChannelLimit = 16;
constexpr int SoundRateLimit = 768000;

// Pictures in RGB shown at their own size are converted pixel by pixel: the filtering path goes
// through YUV with the colour of each pair of pixels shared, which bleeds unlike neighbours into
// each other (a red pixel beside a blue one both come out purple) and costs five times as long.
// Pictures to be scaled, and pictures in YUV, are filtered as before.
int ScalerFlags(AVPixelFormat source, int width, int height, int outWidth, int outHeight) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(source);
  // An unknown format has no descriptor and counts as not RGB. Palette, float and bitstream
  // formats are kept off the point path even when FFmpeg flags them as RGB.
  const bool rgb =
      descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) &&
      !(descriptor->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BITSTREAM));
  // An RGB frame of 320x240 shown at 320x240 takes SWS_POINT; the same frame shown at 640x480
  // takes SWS_BILINEAR.
  return rgb && width == outWidth && height == outHeight ? SWS_POINT : SWS_BILINEAR;
}

std::string FfmpegText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Where FFmpeg's reader takes its bytes from.
class TByteSource {
public:
  // Virtual because the movie deletes its source through this base, which is how a file source
  // gets to close its descriptor.
  virtual ~TByteSource() = default;
  // Returns the number of bytes stored, which may be fewer than asked for, or a negative AVERROR
  // code. The end is reported as AVERROR_EOF, not as 0.
  virtual int Read(uint8_t* buffer, int size) = 0;
  // Returns the new position, or the total size when whence is AVSEEK_SIZE (nothing moves then); a
  // failure is a negative AVERROR code.
  virtual int64_t Seek(int64_t offset, int whence) = 0;
};

// Owns the descriptor and closes it on destruction. Copying is ruled out because two copies would
// close the same descriptor twice.
class TFileSource : public TByteSource {
public:
  TFileSource(int fd, uint64_t size) : Fd_(fd), Size_(size) {}
  ~TFileSource() override { ::close(Fd_); }
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;
  int Read(uint8_t* buffer, int size) override {
    for (;;) {
      const ssize_t n = ::read(Fd_, buffer, static_cast<size_t>(size));
      // A read interrupted by a signal before any byte arrived is simply repeated; reporting it
      // would look like a broken file.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return AVERROR(EIO);
      return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
  }
  int64_t Seek(int64_t offset, int whence) override {
    // Answered from the size given at opening, without touching the file position.
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(Size_);
    const off_t at = ::lseek(Fd_, static_cast<off_t>(offset), whence);
    return at < 0 ? AVERROR(EIO) : static_cast<int64_t>(at);
  }

private:
  int Fd_ = -1;
  uint64_t Size_ = 0;
};

// Reads straight from the caller's bytes without copying them, so they must stay valid and
// unchanged for as long as the movie exists.
class TMemorySource : public TByteSource {
public:
  TMemorySource(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
  int Read(uint8_t* buffer, int size) override {
    if (Position_ >= Size_) return AVERROR_EOF;
    // At least 1 here, given a positive request, since the end was ruled out above. With 100
    // bytes, position 90 and a request for 64, the result is 10.
    const size_t n = std::min(Size_ - Position_, static_cast<size_t>(size));
    std::memcpy(buffer, Data_ + Position_, n);
    Position_ += n;
    return static_cast<int>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    int64_t base = 0;
    // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off before the
    // modes are compared.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return static_cast<int64_t>(Size_);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(Position_);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(Size_);
      break;
    default:
      return AVERROR(EINVAL);
    }
    // The upper bound is tested by subtraction, and first, so that base + offset cannot overflow
    // when it is computed. With 100 bytes and a position of 90, SEEK_CUR accepts 10 (position 100,
    // where the next Read reports the end) and refuses 11 and -91.
    if (offset > static_cast<int64_t>(Size_) - base || base + offset < 0) return AVERROR(EINVAL);
    Position_ = static_cast<size_t>(base + offset);
    return static_cast<int64_t>(Position_);
  }

private:
  const uint8_t* Data_;
  size_t Size_, Position_ = 0;
};

// FFmpeg hands back the opaque pointer given to avio_alloc_context. It must have been a
// TByteSource* there, since the cast from void* cannot adjust a pointer to a derived class.
int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  return static_cast<TByteSource*>(opaque)->Read(buffer, size);
}
int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  return static_cast<TByteSource*>(opaque)->Seek(offset, whence);
}
// A container that names other files (playlists, references) gets none of them opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct TFormatDeleter {
  // With AVFMT_FLAG_CUSTOM_IO set, closing the input leaves its reader alone; TReaderDeleter frees
  // that separately.
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TReaderDeleter {
  void operator()(AVIOContext* reader) const {
    // The buffer is freed through the reader's own field, because FFmpeg may have replaced the one
    // first allocated, and avio_context_free does not release it.
    if (reader) av_freep(&reader->buffer);
    avio_context_free(&reader);
  }
};
struct TCodecDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TFrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TScalerDeleter {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct TResamplerDeleter {
  void operator()(SwrContext* context) const { swr_free(&context); }
};

// Construction opens the container and its decoders or throws. After that Read drives everything:
// it hands out what the decoders have ready and feeds them another packet only when both have
// nothing to give.
class TFfmpegMovie final : public IVitrelMovie {
public:
  TFfmpegMovie(std::unique_ptr<TByteSource> source, const std::string& name)
      : Name_(name), Source_(std::move(source)) {
    Open();
  }
  const TVitrelMovieInfo& Info() const override { return Info_; }
  // Takes effect with the next picture, as TakePicture passes the size to the scaler each time.
  // Until the first call pictures come out as 1x1.
  void SetPictureSize(int width, int height) override {
    OutWidth_ = std::clamp(width, 1, MovieRectSideLimit);
    OutHeight_ = std::clamp(height, 1, MovieRectSideLimit);
  }
  TRead Read(TVitrelMoviePicture& picture, std::vector<int16_t>& sound) override;

private:
  [[noreturn]] void Fail(const std::string& reason) const { throw EVitrelMovieError(Name_, reason); }
  void Open();
  std::unique_ptr<AVCodecContext, TCodecDeleter> OpenDecoder(int stream);
  bool OpenResampler();
  bool TakePicture(TVitrelMoviePicture& picture);
  bool TakeSound(std::vector<int16_t>& sound);
  void Send(AVCodecContext* decoder, const AVPacket* packet);
  int64_t ToMicroseconds(int64_t timestamp, AVRational timeBase) const;

  std::string Name_;
  // Members are destroyed in reverse order, so the container goes before the reader it reads
  // through, and the reader before the source its callbacks point to. Keep these three in this
  // order.
  std::unique_ptr<TByteSource> Source_;
  std::unique_ptr<AVIOContext, TReaderDeleter> Reader_;
  std::unique_ptr<AVFormatContext, TFormatDeleter> Format_;
  std::unique_ptr<AVCodecContext, TCodecDeleter> Video_, Audio_;
  std::unique_ptr<SwsContext, TScalerDeleter> Scaler_;
  std::unique_ptr<SwrContext, TResamplerDeleter> Resampler_;
  std::unique_ptr<AVFrame, TFrameDeleter> Frame_;
  std::unique_ptr<AVPacket, TPacketDeleter> Packet_;
  // Negative means the movie has no such stream.
  int VideoStream_ = -1, AudioStream_ = -1;
  int OutWidth_ = 1, OutHeight_ = 1;
  // All in microseconds. The default step of 40,000 stands for 25 pictures a second and stays when
  // the file gives no usable rate.
  int64_t Start_ = 0, NextPictureTime_ = 0, PictureStep_ = 40'000;
  // The done flags start as true so that a missing stream counts as finished; Open clears the flag
  // of each stream it finds a decoder for.
  bool Draining_ = false, VideoDone_ = true, AudioDone_ = true;
  // Shared by both decoders, for packets refused as well as frames that fail; a picture or a piece
  // of sound that comes out sets it back to 0.
  int Errors_ = 0;
  TVitrelMovieInfo Info_;
};

void TFfmpegMovie::Open() {
  // FFmpeg's own complaints about a damaged file stay quiet: the player says in one line why a movie
  // was left out.
  av_log_set_level(AV_LOG_QUIET);
  // Must come from av_malloc, since FFmpeg may free or replace the buffer. It belongs to this
  // function until the reader exists, hence the av_free below.
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(ReaderBufferSize));
  if (!buffer) throw std::bad_alloc();
  Reader_.reset(
      avio_alloc_context(buffer, ReaderBufferSize, 0, Source_.get(), &ReadPacket, nullptr, &SeekSource));
  if (!Reader_) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  AVFormatContext* format = avformat_alloc_context();
  if (!format) throw std::bad_alloc();
  // The reader has to be in place before avformat_open_input, which then reads through it instead
  // of opening a file by name.
  format->pb = Reader_.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = &RefuseNestedOpen;
  // The context frees its option strings itself, so both lists must be FFmpeg-allocated copies and
  // not literals.
  format->format_whitelist = av_strdup(MovieFormats);
  format->protocol_whitelist = av_strdup("none");
  // On failure FFmpeg frees the context itself (but not the reader, which is ours).
  if (const int result = avformat_open_input(&format, nullptr, nullptr, nullptr); result < 0)
    Fail("not a movie FFmpeg can read (" + FfmpegText(result) + ")");
  // Ownership is taken only after opening succeeded; holding the context earlier would free it a
  // second time when opening fails.
  Format_.reset(format);
  if (const int result = avformat_find_stream_info(format, nullptr); result < 0)
    Fail("its streams cannot be read (" + FfmpegText(result) + ")");
  // In microseconds, FFmpeg's global time base. ToMicroseconds subtracts it, so a file whose
  // stamps begin at 1.4 seconds still starts at 0.
  Start_ = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;

  VideoStream_ = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // Naming the video stream as the related one makes FFmpeg prefer sound belonging to the same
  // programme when the container holds several.
  AudioStream_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, VideoStream_, nullptr, 0);
  if (VideoStream_ < 0 && AudioStream_ < 0) Fail("it holds neither pictures nor sound");
  if (VideoStream_ >= 0) {
    const AVCodecParameters* parameters = format->streams[VideoStream_]->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > MoviePictureSideLimit ||
        parameters->height > MoviePictureSideLimit)
      Fail("its pictures of " + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) +
           " pixels are not of a size that can be shown");
    Video_ = OpenDecoder(VideoStream_);
    // Unlike sound, pictures that cannot be decoded refuse the whole movie, even if its sound
    // could be played.
    if (!Video_)
      Fail("no decoder for its pictures (" + std::string(avcodec_get_name(parameters->codec_id)) + ")");
    Info_.Width = parameters->width;
    Info_.Height = parameters->height;
    AVRational rate = format->streams[VideoStream_]->avg_frame_rate;
    // Some containers give no average rate; the stream's base rate is the second choice.
    if (rate.num <= 0 || rate.den <= 0) rate = format->streams[VideoStream_]->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) Info_.FrameRate = av_q2d(rate);
    // A rate of 30000/1001 gives a step of 33,366. A rate outside these bounds is still reported
    // in Info_, but the default step is kept.
    if (Info_.FrameRate > 0.5 && Info_.FrameRate < 1000.0)
      PictureStep_ = static_cast<int64_t>(1e6 / Info_.FrameRate);
    VideoDone_ = false;
  }
  // A sound track that cannot be decoded leaves the pictures playing in silence.
  if (AudioStream_ >= 0) {
    Audio_ = OpenDecoder(AudioStream_);
    if (Audio_ && !OpenResampler()) Audio_.reset();
    Info_.HasSound = Audio_ != nullptr;
    AudioDone_ = !Audio_;
  }
  // Reached without a decoder only when there is no video stream, as pictures without a decoder
  // have already failed above.
  if (!Video_ && !Audio_) Fail("no decoder for its sound");
  Frame_.reset(av_frame_alloc());
  Packet_.reset(av_packet_alloc());
  if (!Frame_ || !Packet_) throw std::bad_alloc();
}

// Returns null when the stream cannot be decoded and leaves the verdict to Open: fatal for
// pictures, silence for sound. Only running out of memory throws.
std::unique_ptr<AVCodecContext, TCodecDeleter> TFfmpegMovie::OpenDecoder(int stream) {
  const AVCodecParameters* parameters = Format_->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return nullptr;
  std::unique_ptr<AVCodecContext, TCodecDeleter> context(avcodec_alloc_context3(codec));
  if (!context) throw std::bad_alloc();
  if (avcodec_parameters_to_context(context.get(), parameters) < 0) return nullptr;
  // The size test in Open sees just the container's figures; this makes the decoder itself refuse
  // larger pictures that turn up inside the stream.
  context->max_pixels = int64_t{MoviePictureSideLimit} * MoviePictureSideLimit;
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

// Prepares the conversion of the track to interleaved 16-bit stereo at MovieSoundRate. Audio_ must
// already be open; on false the caller drops it.
bool TFfmpegMovie::OpenResampler() {
  AVCodecContext& audio = *Audio_;
  if (audio.sample_rate <= 0 || audio.sample_rate > SoundRateLimit || audio.ch_layout.nb_channels <= 0 ||
      audio.ch_layout.nb_channels > SoundChannelLimit)
    return false;
  AVChannelLayout input{};
  // Some tracks state only how many channels they have. FFmpeg's usual layout for that count is
  // assumed then, such as left and right for 2.
  if (audio.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&input, audio.ch_layout.nb_channels);
  else if (av_channel_layout_copy(&input, &audio.ch_layout) < 0)
    return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* resampler = nullptr;
  const int result = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, MovieSoundRate, &input,
                                         audio.sample_fmt, audio.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&input);
  // Stored before the result is looked at, so that a half-made resampler is freed on failure too.
  Resampler_.reset(resampler);
  return result >= 0 && Resampler_ && swr_init(resampler) >= 0;
}

int64_t TFfmpegMovie::ToMicroseconds(int64_t timestamp, AVRational timeBase) const {
  // A stamp of 90,000 in a time base of 1/90,000 is 1,000,000 microseconds; with a Start_ of
  // 400,000 the result is 600,000.
  return av_rescale_q(timestamp, timeBase, AVRational{1, 1'000'000}) - Start_;
}

// Returns true with one converted picture, or false when the decoder needs another packet or has
// finished. Frames that fail are skipped until the error limit is passed.
bool TFfmpegMovie::TakePicture(TVitrelMoviePicture& picture) {
  if (!Video_ || VideoDone_) return false;
  for (;;) {
    const int result = avcodec_receive_frame(Video_.get(), Frame_.get());
    if (result == AVERROR(EAGAIN)) return false;
    if (result == AVERROR_EOF) {
      VideoDone_ = true;
      return false;
    }
    if (result < 0) {
      if (++Errors_ > DecodeErrorLimit) Fail("its pictures cannot be decoded (" + FfmpegText(result) + ")");
      continue;
    }
    AVFrame& frame = *Frame_;
    const int64_t stamp = frame.best_effort_timestamp;
    // A frame without a stamp is placed one step after the previous picture: following one at
    // 80,000 with a step of 40,000 it gets 120,000.
    picture.Time = stamp != AV_NOPTS_VALUE ? ToMicroseconds(stamp, Format_->streams[VideoStream_]->time_base)
                                           : NextPictureTime_;
    NextPictureTime_ = picture.Time + PictureStep_;
    const auto sourceFormat = static_cast<AVPixelFormat>(frame.format);
    // sws_getCachedContext either returns the context it was given or frees it and makes a new one
    // for changed sizes or formats. The pointer must therefore be released first, or reset would
    // free it again.
    Scaler_.reset(sws_getCachedContext(
        Scaler_.release(), frame.width, frame.height, sourceFormat, OutWidth_, OutHeight_, AV_PIX_FMT_RGB565,
        ScalerFlags(sourceFormat, frame.width, frame.height, OutWidth_, OutHeight_), nullptr, nullptr,
        nullptr));
    if (!Scaler_ || frame.width <= 0 || frame.height <= 0) {
      av_frame_unref(&frame);
      if (++Errors_ > DecodeErrorLimit) Fail("its pictures cannot be converted");
      continue;
    }
    picture.Width = OutWidth_;
    picture.Height = OutHeight_;
    picture.Pixels.resize(static_cast<size_t>(OutWidth_) * OutHeight_);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture.Pixels.data()), nullptr, nullptr, nullptr};
    // Strides are in bytes and an RGB565 pixel takes two, so a width of 320 gives 640.
    int strides[4] = {OutWidth_ * 2, 0, 0, 0};
    sws_scale(Scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    av_frame_unref(&frame);
    Errors_ = 0;
    return true;
  }
}

// Appends stereo samples behind whatever the vector already holds; emptying it is up to the
// caller.
bool TFfmpegMovie::TakeSound(std::vector<int16_t>& sound) {
  if (!Audio_ || AudioDone_) return false;
  for (;;) {
    const int result = avcodec_receive_frame(Audio_.get(), Frame_.get());
    if (result == AVERROR(EAGAIN)) return false;
    if (result == AVERROR_EOF) {
      AudioDone_ = true;
      return false;
    }
    if (result < 0) {
      if (++Errors_ > DecodeErrorLimit) Fail("its sound cannot be decoded (" + FfmpegText(result) + ")");
      continue;
    }
    AVFrame& frame = *Frame_;
    // A change of format in the middle of the track is not followed: that piece is left out.
    if (frame.sample_rate != Audio_->sample_rate || frame.format != Audio_->sample_fmt ||
        frame.nb_samples <= 0) {
      av_frame_unref(&frame);
      continue;
    }
    // An upper bound that includes samples the resampler still holds from earlier frames, so the
    // output cannot be cut short.
    const int room = swr_get_out_samples(Resampler_.get(), frame.nb_samples);
    if (room <= 0) {
      av_frame_unref(&frame);
      continue;
    }
    const size_t at = sound.size();
    sound.resize(at + 2 * static_cast<size_t>(room));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.data() + at)};
    const int made = swr_convert(Resampler_.get(), out, room,
                                 const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    // Trims the vector to what was really made. With room for 1,000 and 940 made, it grows by
    // 2,000 values and ends up 1,880 longer; a failed conversion restores the old length.
    sound.resize(at + 2 * static_cast<size_t>(std::max(made, 0)));
    av_frame_unref(&frame);
    // The resampler may keep a short frame entirely to itself, so producing nothing leads on to
    // the next frame.
    if (made <= 0) continue;
    Errors_ = 0;
    return true;
  }
}

// A null packet tells the decoder that the input has ended. Other rejected packets are dropped and
// counted, so scattered damage does not stop the movie.
void TFfmpegMovie::Send(AVCodecContext* decoder, const AVPacket* packet) {
  const int result = avcodec_send_packet(decoder, packet);
  if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF && ++Errors_ > DecodeErrorLimit)
    Fail("it cannot be decoded (" + FfmpegText(result) + ")");
}

// Each call yields one picture, one piece of sound or the end. Both decoders are emptied before a
// packet is read, which leaves them room to accept it. After the end, further calls return End
// again.
IVitrelMovie::TRead TFfmpegMovie::Read(TVitrelMoviePicture& picture, std::vector<int16_t>& sound) {
  for (;;) {
    if (TakePicture(picture)) return TRead::Picture;
    if (TakeSound(sound)) return TRead::Sound;
    if (Draining_) {
      if (VideoDone_ && AudioDone_) return TRead::End;
      // A decoder that keeps answering "again" after the end has nothing more to give.
      VideoDone_ = AudioDone_ = true;
      continue;
    }
    const int result = av_read_frame(Format_.get(), Packet_.get());
    if (result < 0) {
      // The end of the file, or a read that fails: what the decoders still hold comes out first.
      Draining_ = true;
      // After the null packet the decoder gives out the frames it held back and then AVERROR_EOF,
      // which sets its done flag.
      if (Video_ && !VideoDone_) Send(Video_.get(), nullptr);
      if (Audio_ && !AudioDone_) Send(Audio_.get(), nullptr);
      continue;
    }
    if (Packet_->stream_index == VideoStream_ && Video_)
      Send(Video_.get(), Packet_.get());
    else if (Packet_->stream_index == AudioStream_ && Audio_)
      Send(Audio_.get(), Packet_.get());
    // Needed for packets of ignored streams as well: av_read_frame hands over a reference each
    // time, and a decoder that accepts a packet keeps its own.
    av_packet_unref(Packet_.get());
  }
}

} // namespace

// Takes over fd whatever happens: it is closed here if the source cannot be made, and by the
// source afterwards, also when opening the movie throws. The caller must not close it.
std::unique_ptr<IVitrelMovie> OpenFfmpegDecoder(int fd, uint64_t size, const std::string& name) {
  std::unique_ptr<TFileSource> source;
  try {
    source = std::make_unique<TFileSource>(fd, size);
  } catch (...) {
    ::close(fd);
    throw;
  }
  return std::make_unique<TFfmpegMovie>(std::move(source), name);
}

// The bytes are borrowed, not copied, and must outlive the returned movie.
std::unique_ptr<IVitrelMovie> OpenFfmpegDecoder(const uint8_t* data, size_t size, const std::string& name) {
  return std::make_unique<TFfmpegMovie>(std::make_unique<TMemorySource>(data, size), name);
}
