#pragma once
// An Ogg Vorbis file decoded a piece at a time, for tracks too long to keep decoded whole. The
// desktop build decodes with libvorbisfile; the page uses the stb_vorbis decoder that its
// SDL_mixer library already carries. Opening reads the headers only (a plain file open, so a
// file fetched into the page's file system just before works the same); Read decodes.
// One stream is used by one thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/result.h"

namespace bd {

class VorbisStream {
public:
    // The stream, or why the file cannot be opened or is not Ogg Vorbis.
    static Result<std::unique_ptr<VorbisStream>> Open(const std::filesystem::path& file);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    std::int64_t Frames() const { return frames_; }  // the whole file's length

    // Decodes up to `frames` frames as interleaved 16-bit samples of Channels() channels.
    // Returns the frames written: 0 at the end of the file, -1 when the file cannot be decoded.
    int Read(std::int16_t* out, int frames);
    // Back to the first frame.
    bool Rewind();

private:
    struct Decoder;
    VorbisStream() = default;
    std::unique_ptr<Decoder> decoder_;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace bd
