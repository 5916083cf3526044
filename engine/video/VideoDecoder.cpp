/*
 * Demuxes one video stream with libav and hands out its pictures as tightly packed RGBA. open()
 * gathers the demuxer, decoder and reusable packet and frame in one State, whose presence is what
 * counts as open. next() feeds packets to the decoder until receive() gets a picture, which
 * convert() writes into the caller's buffer. At the end of the file the decoder is drained before
 * next() turns false; rewind() clears that end state so reading can begin again.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine {

struct VideoDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0.0;
  // In timeBase units; subtracted so that picture times count from 0, and the target of rewind().
  int64_t startPts = 0;
  bool flushing = false;  // the file is read to its end; draining the decoder
  bool finished = false;
  std::string file;
};

namespace {

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { close(); }

bool VideoDecoder::isOpen() const { return s_ != nullptr; }

// The libav calls accept null members, so a State that open() filled only in part can be released
// here too.
void VideoDecoder::close() {
  if (!s_) return;
  sws_freeContext(s_->scaler);
  av_frame_free(&s_->frame);
  av_packet_free(&s_->packet);
  avcodec_free_context(&s_->codec);
  avformat_close_input(&s_->format);
  s_.reset();
}

bool VideoDecoder::open(const std::filesystem::path& file, std::string* error) {
  close();
  // libav's own chatter (format guesses) stays quiet; failures are logged by us.
  av_log_set_level(AV_LOG_ERROR);
  auto s = std::make_unique<State>();
  s->file = file.string();
  s_ = std::move(s);  // close() frees whatever was made if a step below fails
  State& st = *s_;
  int rc = avformat_open_input(&st.format, st.file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    setError(error, "cannot open: " + avError(rc));
    close();
    return false;
  }
  if ((rc = avformat_find_stream_info(st.format, nullptr)) < 0) {
    setError(error, "no stream information: " + avError(rc));
    close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  // The decoder is looked up along with the stream, so a video whose codec this libav build cannot
  // decode is refused here.
  st.stream = av_find_best_stream(st.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (st.stream < 0 || !decoder) {
    setError(error, "no decodable video stream");
    close();
    return false;
  }
  AVStream* stream = st.format->streams[st.stream];
  st.codec = avcodec_alloc_context3(decoder);
  if (!st.codec || avcodec_parameters_to_context(st.codec, stream->codecpar) < 0 ||
      (rc = avcodec_open2(st.codec, decoder, nullptr)) < 0) {
    setError(error, "cannot start the decoder");
    close();
    return false;
  }
  if (st.codec->width <= 0 || st.codec->height <= 0) {
    setError(error, "the video has no picture size");
    close();
    return false;
  }
  st.timeBase = av_q2d(stream->time_base);
  st.startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  st.packet = av_packet_alloc();
  st.frame = av_frame_alloc();
  return true;
}

int VideoDecoder::width() const { return s_ ? s_->codec->width : 0; }
int VideoDecoder::height() const { return s_ ? s_->codec->height : 0; }

double VideoDecoder::duration() const {
  if (!s_) return 0.0;
  AVStream* stream = s_->format->streams[s_->stream];
  // The stream counts in its own time base, the container in AV_TIME_BASE units: 12,500,000 there
  // gives 12.5 seconds.
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) return stream->duration * s_->timeBase;
  if (s_->format->duration != AV_NOPTS_VALUE && s_->format->duration > 0)
    return static_cast<double>(s_->format->duration) / AV_TIME_BASE;
  return 0.0;
}

double VideoDecoder::frameRate() const {
  if (!s_) return 0.0;
  AVRational r = s_->format->streams[s_->stream]->avg_frame_rate;
  return r.num > 0 && r.den > 0 ? av_q2d(r) : 0.0;
}

void VideoDecoder::convert(VideoFrame& out) {
  State& st = *s_;
  AVFrame* f = st.frame;
  out.width = f->width;
  out.height = f->height;
  // The best-effort timestamp comes first because libav can estimate one where the packet carried
  // none. With a time base of 1/90000 and a start of 9000, a pts of 12000 becomes 3000 / 90000,
  // about 0.033 seconds.
  int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  out.time = pts == AV_NOPTS_VALUE ? 0.0 : (pts - st.startPts) * st.timeBase;
  // Reuses the scaler while size and pixel format stay the same and builds a new one when either
  // changes mid-stream. Source and target sizes match, so only the format is converted.
  st.scaler =
      sws_getCachedContext(st.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                           f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  out.rgba.resize(static_cast<size_t>(f->width) * f->height * 4);
  // The picture turns transparent black but keeps its size and time, so next() still succeeds and
  // playback timing is undisturbed.
  if (!st.scaler) {
    log::warning("video \"", st.file, "\": cannot convert its pixel format");
    std::fill(out.rgba.begin(), out.rgba.end(), 0);
    return;
  }
  uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
  int strides[4] = {f->width * 4, 0, 0, 0};
  sws_scale(st.scaler, f->data, f->linesize, 0, f->height, planes, strides);
}

// False means either that the decoder wants more packets or that decoding failed; next() answers
// both by feeding more input, or by ending the stream once it is draining.
bool VideoDecoder::receive(VideoFrame& out) {
  int rc = avcodec_receive_frame(s_->codec, s_->frame);
  if (rc < 0) return false;
  convert(out);
  av_frame_unref(s_->frame);
  return true;
}

bool VideoDecoder::next(VideoFrame& out) {
  if (!s_ || s_->finished) return false;
  State& st = *s_;
  while (true) {
    // The decoder is asked before reading because one packet may yield several pictures, or none
    // until later ones arrive.
    if (receive(out)) return true;
    if (st.flushing) {
      st.finished = true;
      return false;
    }
    int rc = av_read_frame(st.format, st.packet);
    // A read error is treated like the end of the file, apart from the log line: pictures the
    // decoder still holds come out first.
    if (rc < 0) {
      if (rc != AVERROR_EOF) log::warning("video \"", st.file, "\": read error: ", avError(rc));
      avcodec_send_packet(st.codec, nullptr);  // drain the frames still held
      st.flushing = true;
      continue;
    }
    if (st.packet->stream_index == st.stream) {
      rc = avcodec_send_packet(st.codec, st.packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) log::warning("video \"", st.file, "\": bad packet: ", avError(rc));
    }
    // Packets of other streams end up here as well; each must be released before the next read
    // reuses the struct.
    av_packet_unref(st.packet);
  }
}

bool VideoDecoder::rewind() {
  if (!s_) return false;
  State& st = *s_;
  if (av_seek_frame(st.format, st.stream, st.startPts, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Drops pictures held from before the seek and takes the decoder out of draining, in which it
  // would accept no new packets.
  avcodec_flush_buffers(st.codec);
  st.flushing = false;
  st.finished = false;
  return true;
}

}  // namespace engine
