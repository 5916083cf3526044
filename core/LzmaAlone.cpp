/*
 * Packs bytes into an LZMA-alone container and unpacks them again through liblzma. Compress writes
 * the 13 header bytes by hand and lets a raw encoder append the stream, so the header and the
 * encoder options must agree. Read checks the claimed size first, then gives the whole container
 * to liblzma's own decoder and collects the output in a buffer that grows on demand.
 */
#include "core/LzmaAlone.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {

constexpr uint32_t kDictionary = 0x200000;
constexpr uint64_t kUnknownSize = ~uint64_t{0};
// The decoder's memory depends on the dictionary size in the header, so this cap stops a bad
// header from causing a huge allocation.
constexpr uint64_t kDecoderMemory = 64u << 20;

// Little-endian: starting at the highest byte, each step shifts the earlier ones up, so 2C 01
// followed by six zeros gives 300.
uint64_t readSize(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void refuse(std::string_view name, std::string_view why) {
  engine::log::item(engine::LogItem::ResourceBadFormat, name, ": ", why);
}

}  // namespace

namespace LzmaAlone {

std::vector<uint8_t> Compress(std::span<const uint8_t> plain) {
  lzma_options_lzma options{};
  // The preset fills the whole options struct, so it has to run before the individual settings
  // below or it would overwrite them.
  lzma_lzma_preset(&options, 6);
  options.dict_size = kDictionary;
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.mode = LZMA_MODE_NORMAL;
  options.nice_len = 128;
  options.mf = LZMA_MF_BT4;
  options.depth = 0;
  // The extended filter writes no end marker when the size is given.
  options.ext_flags = 0;
  lzma_set_ext_size(options, plain.size());

  std::vector<uint8_t> out(kHeaderSize);
  // The three literal settings share one byte: (2 * 5 + 0) * 9 + 3 = 93, which is 0x5D. A decoder
  // recovers them from it, so a change to lc, lp or pb must go through this formula.
  out[0] = static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(kDictionary >> (8 * i));
  for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<uint8_t>(uint64_t{plain.size()} >> (8 * i));

  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) {
    engine::log::error("LZMA encoder could not start");
    return {};
  }
  out.resize(kHeaderSize + plain.size() + plain.size() / 2 + 1024);
  strm.next_in = plain.data();
  strm.avail_in = plain.size();
  strm.next_out = out.data() + kHeaderSize;
  strm.avail_out = out.size() - kHeaderSize;
  lzma_ret ret;
  // With LZMA_FINISH, LZMA_OK means that the output room ran out before the stream ended. The
  // resize may move the buffer, so next_out is rebuilt from the offset; used includes the header
  // because avail_out never counted it.
  while ((ret = lzma_code(&strm, LZMA_FINISH)) == LZMA_OK) {
    std::size_t used = out.size() - strm.avail_out;
    out.resize(out.size() * 2);
    strm.next_out = out.data() + used;
    strm.avail_out = out.size() - used;
  }
  std::size_t written = out.size() - strm.avail_out;
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) {
    engine::log::error("LZMA encoder failed (", static_cast<int>(ret), ")");
    return {};
  }
  out.resize(written);
  return out;
}

}  // namespace LzmaAlone

// Keeps the liblzma type out of the header and frees the stream's memory with the reader. Each
// Read starts the decoder again on this same stream.
struct LzmaAloneReader::Decoder {
  lzma_stream stream = LZMA_STREAM_INIT;
  ~Decoder() { lzma_end(&stream); }
};

LzmaAloneReader::LzmaAloneReader() : decoder_(std::make_unique<Decoder>()) {}

LzmaAloneReader::~LzmaAloneReader() = default;

std::optional<std::span<const uint8_t>> LzmaAloneReader::Read(std::span<const uint8_t> container,
                                                              std::string_view name) {
  lzma_stream* stream = &decoder_->stream;
  if (container.size() < LzmaAlone::kHeaderSize) {
    refuse(name, "shorter than the LZMA-alone header");
    return std::nullopt;
  }
  const uint64_t size = readSize(container.data() + 5);
  // An unknown size is all ones and would fail the limit check below, so it is let through here
  // and bounded by the output limit instead.
  const bool known = size != kUnknownSize;
  if (known && size > LzmaAlone::kMaxPlainSize) {
    refuse(name, "claims an unreasonable plain size");
    return std::nullopt;
  }
  // The alone decoder reads the header itself, and accepts an end marker after a known size.
  if (lzma_alone_decoder(stream, kDecoderMemory) != LZMA_OK) {
    refuse(name, "LZMA decoder could not start");
    return std::nullopt;
  }
  // Grows as bytes come out, so a large claimed size costs nothing until it is decoded.
  const std::size_t limit = known ? static_cast<std::size_t>(size) : LzmaAlone::kMaxPlainSize;
  std::size_t produced = 0;
  // At least one byte of room: with none the decoder never looks for the end of the stream.
  out_.resize(std::max<std::size_t>(1, std::min<std::size_t>(limit, 1 << 16)));
  stream->next_in = container.data();
  stream->avail_in = container.size();
  stream->next_out = out_.data();
  stream->avail_out = out_.size();
  // liblzma answers a call that can make no progress with LZMA_BUF_ERROR, so this ends.
  lzma_ret ret;
  while ((ret = lzma_code(stream, LZMA_FINISH)) == LZMA_OK) {
    produced = out_.size() - stream->avail_out;
    if (stream->avail_out == 0 && out_.size() < limit) {
      // Doubles up to the limit: for a claimed 200000 bytes the buffer goes 65536, 131072, 200000.
      // Once at the limit it stops growing, and a stream that still has output to give ends in
      // LZMA_BUF_ERROR.
      out_.resize(std::min<std::size_t>(out_.size() * 2, limit));
      stream->next_out = out_.data() + produced;
      stream->avail_out = out_.size() - produced;
    }
  }
  produced = out_.size() - stream->avail_out;
  if (ret == LZMA_MEMLIMIT_ERROR) {
    refuse(name, "needs an unreasonable LZMA dictionary");
    return std::nullopt;
  }
  if (ret != LZMA_STREAM_END) {
    refuse(name, ret == LZMA_BUF_ERROR ? "LZMA stream is truncated or too long" : "LZMA stream is corrupt");
    return std::nullopt;
  }
  // A stream that ends cleanly with fewer bytes than the header claims is refused, not handed on
  // short.
  if (known && produced != size) {
    refuse(name, "LZMA stream is truncated");
    return std::nullopt;
  }
  // When nothing was produced this is an empty span, which still counts as a result, unlike the
  // nullopt of a refusal.
  return std::span<const uint8_t>(out_.data(), produced);
}
