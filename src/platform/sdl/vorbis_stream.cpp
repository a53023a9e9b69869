#include "platform/sdl/vorbis_stream.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
// The page's SDL_mixer is built with stb_vorbis reading through SDL_RWops; its functions are in
// that library, so only their declarations are taken here.
#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_SDL 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include "stb_vorbis/stb_vorbis.h"
#else
#include <vorbis/vorbisfile.h>
#endif

namespace bd {

#ifdef __EMSCRIPTEN__

struct VorbisStream::Decoder {
    stb_vorbis* file = nullptr;
    ~Decoder() {
        if (file) stb_vorbis_close(file);
    }
};

Result<std::unique_ptr<VorbisStream>> VorbisStream::Open(const std::filesystem::path& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return Error(std::string("cannot open it: ") + SDL_GetError());
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_rwops(rw, 1, &code, nullptr);
    if (!v) {
        // A failed open has closed the file already (it was handed over to be closed).
        return Error("not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")");
    }
    std::unique_ptr<VorbisStream> s(new VorbisStream);
    s->decoder_ = std::make_unique<Decoder>();
    s->decoder_->file = v;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    s->rate_ = static_cast<int>(info.sample_rate);
    s->channels_ = info.channels;
    s->frames_ = stb_vorbis_stream_length_in_samples(v);
    return s;
}

int VorbisStream::Read(std::int16_t* out, int frames) {
    if (frames <= 0) return 0;
    // The library takes the buffer's size in samples but returns frames: 1024 stereo frames are
    // asked for as 2048.
    return stb_vorbis_get_samples_short_interleaved(decoder_->file, channels_, out, frames * channels_);
}

bool VorbisStream::Rewind() { return stb_vorbis_seek_start(decoder_->file) != 0; }

#else

struct VorbisStream::Decoder {
    OggVorbis_File file{};
    ~Decoder() { ov_clear(&file); }
};

Result<std::unique_ptr<VorbisStream>> VorbisStream::Open(const std::filesystem::path& file) {
    std::unique_ptr<VorbisStream> s(new VorbisStream);
    auto decoder = std::make_unique<Decoder>();
    if (const int code = ov_fopen(file.string().c_str(), &decoder->file); code != 0) {
        // A failed open has cleared the decoder already; clearing it again does nothing.
        return Error(code == OV_ENOTVORBIS || code == OV_EBADHEADER
                         ? "not an Ogg Vorbis file"
                         : "cannot open it (libvorbisfile error " + std::to_string(code) + ")");
    }
    const vorbis_info* info = ov_info(&decoder->file, -1);
    s->rate_ = static_cast<int>(info->rate);
    s->channels_ = info->channels;
    s->frames_ = ov_pcm_total(&decoder->file, -1);
    s->decoder_ = std::move(decoder);
    if (s->frames_ < 0) {
        return Error("its length cannot be read");
    }
    return s;
}

int VorbisStream::Read(std::int16_t* out, int frames) {
    // ov_read writes bytes in the order asked for; the machine's own order makes them valid int16
    // values.
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    const int frameBytes = 2 * channels_;
    int done = 0;
    int holes = 0;
    // One ov_read may give less than asked. If 1000 stereo frames are wanted and 2304 bytes come,
    // `done` is 576; the next call writes at out + 1152 and asks for 1696 bytes.
    while (done < frames) {
        int section = 0;
        const long got = ov_read(&decoder_->file, reinterpret_cast<char*>(out + done * channels_), (frames - done) * frameBytes,
                                 bigEndian, 2, 1, &section);
        if (got == 0) break;  // the end
        // Seven gaps are skipped in one call; the eighth falls through and counts as an error.
        if (got == OV_HOLE && ++holes < 8) continue;  // a gap in the data: decoding goes on after it
        // Frames already decoded are delivered first; -1 is returned only when this call has none.
        if (got < 0) return done > 0 ? done : -1;
        done += static_cast<int>(got / frameBytes);
    }
    return done;
}

bool VorbisStream::Rewind() { return ov_pcm_seek(&decoder_->file, 0) == 0; }

#endif

// Defined here because destroying `decoder_` needs the complete Decoder, which the header only
// declares.
VorbisStream::~VorbisStream() = default;

}  // namespace bd
