/*
 * Packs a recorded battle into a compact checked byte string, unpacks it again, and moves it to
 * and from disk. EncodeReplay writes the body with one Writer, then wraps it in a header and a
 * checksum; DecodeReplay checks that wrapping first and only then reads the body fields, in the
 * same order. A reader's fault is sticky, so decoding can run on and report the first one at the
 * end. The rest finds the newest file, fingerprints a chart and sums up an outcome.
 */
#include "data/replay_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/chart.h"
#include "platform/store.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bd {

namespace {

// The bits of a number as an integer of the same size, and back (exact, no rounding).
template <class To, class From>
To Bits(const From& v) {
    static_assert(sizeof(To) == sizeof(From));
    To out;
    // Copying the bytes is the defined way to do this; reading through a cast pointer would break
    // the aliasing rules.
    std::memcpy(&out, &v, sizeof out);
    return out;
}

constexpr char kMagic[8] = {'B', 'D', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr size_t kHeadSize = 16;  // magic, version, body length
// In bytes; a longer length in the data is taken as a fault before anything is allocated for it.
constexpr size_t kMaxString = 4096;

// CRC-32 (the polynomial of zip and PNG), computed bitwise: a replay is a few kilobytes.
std::uint32_t Crc32(const char* data, size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= static_cast<unsigned char>(data[i]);
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends values to `out`. Fixed-size numbers go low byte first by shifting, so the bytes come out
// the same whatever the machine's own byte order.
class Writer {
public:
    std::string out;
    void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F64(double v) { U64(Bits<std::uint64_t>(v)); }
    void F32(float v) { U32(Bits<std::uint32_t>(v)); }
    // Seven bits a byte, lowest group first; the high bit says that another byte follows. 300
    // becomes AC 02 in hex, and values below 128 take one byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void SVar(std::int64_t v) { Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void Str(const std::string& s) {
        Var(s.size());
        out += s;
    }
};

// Reads the body; the first fault stops it and is kept, every later read gives zeros.
class Reader {
public:
    Reader(const char* p, size_t n) : p_(p), n_(n) {}
    std::string fault;
    // Also true after a fault, since Fail moves to the end, so `fault` has to be checked as well.
    bool AtEnd() const { return at_ == n_; }

    std::uint8_t U8() {
        if (!Need(1)) return 0;
        return static_cast<std::uint8_t>(p_[at_++]);
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{U8()} << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{U8()} << (8 * i);
        return v;
    }
    double F64() { return Bits<double>(U64()); }
    float F32() { return Bits<float>(U32()); }
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Ten bytes at most, enough for 64 bits. After a fault U8 gives 0, which has no high bit
        // and ends the loop at once.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = U8();
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs on too long");
        return 0;
    }
    std::int64_t SVar() {
        const std::uint64_t z = Var();
        // Undoes the writer's folding: 1 gives 0 ^ -1 = -1, and 2 gives 1 ^ 0 = 1.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::string Str(const char* what) {
        const std::uint64_t n = Var();
        if (n > kMaxString) {
            Fail(std::string(what) + " is " + std::to_string(n) + " bytes long");
            return {};
        }
        if (!Need(static_cast<size_t>(n))) return {};
        std::string s(p_ + at_, static_cast<size_t>(n));
        at_ += static_cast<size_t>(n);
        return s;
    }
    // A count of items of at least `minBytes` each: never more than the bytes left could hold.
    size_t Count(const char* what, size_t minBytes) {
        const std::uint64_t n = Var();
        // Dividing what is left avoids the overflow that multiplying a huge count could cause.
        // With 60 bytes left and 6 per item, 10 items pass and 11 fail, so callers can reserve the
        // count without a damaged file asking for huge memory.
        if (n > (n_ - at_) / std::max<size_t>(minBytes, 1)) {
            Fail(std::string(what) + ": " + std::to_string(n) + " items cannot fit in what is left");
            return 0;
        }
        return static_cast<size_t>(n);
    }
    // Keeps the first reason, because later ones would only follow from it, and skips to the end
    // so that nothing more is read.
    void Fail(std::string why) {
        if (fault.empty()) fault = std::move(why);
        at_ = n_;
    }

private:
    bool Need(size_t k) {
        if (!fault.empty()) return false;
        // `at_` never passes `n_`, so the subtraction cannot wrap.
        if (n_ - at_ < k) {
            Fail("the data ends early");
            return false;
        }
        return true;
    }
    const char* p_;
    size_t n_;
    size_t at_ = 0;
};

// GetOutcome reads these fields back in exactly this order; change both together. Song samples are
// stored as the difference from the one before, so 48000, 48500 is written as 48000, 500, and the
// misses start again from 0.
void Put(Writer& w, const ReplayOutcome& o) {
    for (std::int32_t v : {o.sick, o.good, o.combo, o.bad, o.miss, o.revives, o.score, o.coins})
        w.SVar(v);
    w.Str(o.result);
    w.Var(o.hits.size());
    std::int64_t last = 0;
    for (const ReplayHit& h : o.hits) {
        w.SVar(h.songSample - last);
        last = h.songSample;
        w.F32(h.offsetMs);
        w.U8(static_cast<std::uint8_t>(h.rating));
    }
    w.Var(o.misses.size());
    last = 0;
    for (std::int64_t m : o.misses) {
        w.SVar(m - last);
        last = m;
    }
}

std::int32_t I32(Reader& r) {
    const std::int64_t v = r.SVar();
    // After a fault SVar gives 0, which passes here. A value out of range is still cut to 32 bits
    // and returned, but the fault makes DecodeReplay drop the whole replay.
    if (v < INT32_MIN || v > INT32_MAX) r.Fail("a count is out of range");
    return static_cast<std::int32_t>(v);
}

ReplayOutcome GetOutcome(Reader& r) {
    ReplayOutcome o;
    for (std::int32_t* v : {&o.sick, &o.good, &o.combo, &o.bad, &o.miss, &o.revives, &o.score, &o.coins})
        *v = I32(r);
    o.result = r.Str("the result");
    // The smallest hit is 6 bytes: one for the sample difference, four for the offset and one for
    // the rating.
    const size_t hits = r.Count("hits", 6);
    o.hits.reserve(hits);
    std::int64_t last = 0;
    for (size_t i = 0; i < hits; ++i) {
        ReplayHit h;
        last += r.SVar();
        h.songSample = last;
        h.offsetMs = r.F32();
        // A rating of -1 is stored as the byte 255; the signed type brings it back to -1 before
        // the range check.
        h.rating = static_cast<std::int8_t>(r.U8());
        if (h.rating < -1 || h.rating > 3) r.Fail("a hit has rating " + std::to_string(h.rating));
        o.hits.push_back(h);
    }
    const size_t misses = r.Count("misses", 1);
    o.misses.reserve(misses);
    last = 0;
    for (size_t i = 0; i < misses; ++i) o.misses.push_back(last += r.SVar());
    return o;
}

}  // namespace

// The order of the writes is the format itself: DecodeReplay has no field names to go by, so a
// field added, dropped or moved here needs the same change there, and files already written keep
// the old layout.
std::string EncodeReplay(const Replay& p) {
    Writer w;
    w.Str(p.gameMode);
    w.Str(p.difficulty);
    w.Str(p.songName);
    w.Str(p.song);
    for (std::int32_t v : {p.weekID, p.songID, p.weekScore, p.backgroundID, p.player2ID}) w.SVar(v);
    w.U8(p.adsWatched ? 1 : 0);
    w.Str(p.adMode);
    w.SVar(p.audioOffsetMs);
    w.U64(p.chartDigest);
    w.SVar(p.recordedAt);
    w.F64(p.startTime);
    w.F64(p.startUnscaledTime);
    w.Var(p.startFrame);
    for (std::uint64_t v : p.random) w.U64(v);
    // Ticks as runs of equal lengths: a fixed step is one run, a window's frames many.
    std::vector<std::pair<std::uint64_t, double>> runs;
    for (double t : p.ticks) {
        // Comparing bits joins only lengths that are exactly the same, so decoding restores each
        // tick unchanged. 600 equal ticks take 10 bytes: two for the count and eight for the
        // length.
        if (!runs.empty() && Bits<std::uint64_t>(runs.back().second) == Bits<std::uint64_t>(t))
            ++runs.back().first;
        else
            runs.push_back({1, t});
    }
    w.Var(runs.size());
    for (const auto& [count, length] : runs) {
        w.Var(count);
        w.F64(length);
    }
    w.Var(p.events.size());
    std::uint32_t lastTick = 0;
    for (const ReplayEvent& e : p.events) {
        // Events must be in tick order: the difference is unsigned, and a step back would wrap to
        // a huge number.
        w.Var(e.tick - lastTick);
        lastTick = e.tick;
        w.U8(static_cast<std::uint8_t>(e.kind));
        // A click carries its button's name and the other kinds a lane byte, so the kind has to be
        // written first for the decoder to know which follows.
        if (e.kind == ReplayEvent::Kind::Click) w.Str(e.button);
        else w.U8(static_cast<std::uint8_t>(e.lane));
        w.SVar(e.songSample);
    }
    Put(w, p.outcome);

    Writer file;
    file.out.append(kMagic, sizeof kMagic);
    file.U32(Replay::kVersion);
    file.U32(static_cast<std::uint32_t>(w.out.size()));
    file.out += w.out;
    // The checksum covers the header as well as the body, so it has to be added last.
    file.U32(Crc32(file.out.data(), file.out.size()));
    return file.out;
}

Result<Replay> DecodeReplay(const std::string& bytes) {
    // Tested before the length, so a short file of another sort is called not a replay rather than
    // a truncated one.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Error("not a replay: it does not start as a Beat Duel replay does");
    if (bytes.size() < kHeadSize)
        return Error("truncated: the file ends at " + std::to_string(bytes.size()) + " bytes, inside its header");
    Reader head(bytes.data() + sizeof kMagic, 8);
    const std::uint32_t version = head.U32();
    const std::uint32_t length = head.U32();
    if (version == 0 || version > Replay::kVersion)
        return Error("replay format version " + std::to_string(version) + " is not one this game reads (it reads " +
                     std::to_string(Replay::kVersion) + ")");
    // Header, body and the 4 checksum bytes: a body of 100 bytes makes a file of 120. The size
    // must match exactly before the checksum is looked up at its end.
    const size_t whole = kHeadSize + size_t{length} + 4;
    if (bytes.size() < whole)
        return Error("truncated: the file ends at " + std::to_string(bytes.size()) + " bytes, its header says " +
                     std::to_string(whole));
    if (bytes.size() > whole)
        return Error("damaged: " + std::to_string(bytes.size() - whole) + " bytes follow the end of the replay");
    Reader tail(bytes.data() + whole - 4, 4);
    if (tail.U32() != Crc32(bytes.data(), whole - 4)) return Error("damaged: its checksum does not match its contents");

    Reader r(bytes.data() + kHeadSize, length);
    Replay p;
    p.gameMode = r.Str("the mode");
    p.difficulty = r.Str("the difficulty");
    p.songName = r.Str("the song name");
    p.song = r.Str("the song");
    for (std::int32_t* v : {&p.weekID, &p.songID, &p.weekScore, &p.backgroundID, &p.player2ID}) *v = I32(r);
    p.adsWatched = r.U8() != 0;
    p.adMode = r.Str("the ads' mode");
    p.audioOffsetMs = I32(r);
    p.chartDigest = r.U64();
    p.recordedAt = r.SVar();
    p.startTime = r.F64();
    p.startUnscaledTime = r.F64();
    p.startFrame = r.Var();
    for (std::uint64_t& v : p.random) v = r.U64();
    // A run is at least 9 bytes: one for the count and eight for the length.
    const size_t runs = r.Count("tick runs", 9);
    for (size_t i = 0; i < runs && r.fault.empty(); ++i) {
        const std::uint64_t count = r.Var();
        const double length = r.F64();
        // Written as a negation so that a length that is not a number fails too. The limit of
        // 4194304 ticks, over 19 hours at 60 a second, holds for the total as well; testing
        // `count` alone first keeps the sum from overflowing. Without it, a few bytes could ask
        // for an enormous vector.
        if (!(length > 0 && length <= 1) || count > (1u << 22) || p.ticks.size() + count > (1u << 22)) {
            r.Fail("a tick run of " + std::to_string(count) + " ticks of " + std::to_string(length) + " s");
            break;
        }
        p.ticks.insert(p.ticks.end(), static_cast<size_t>(count), length);
    }
    const size_t events = r.Count("events", 3);
    p.events.reserve(events);
    std::uint64_t tick = 0;
    for (size_t i = 0; i < events && r.fault.empty(); ++i) {
        ReplayEvent e;
        tick += r.Var();
        // Each event must fall on a recorded tick, so a replay without ticks can have no events.
        // The tick limit above also means that a tick passing here fits in 32 bits.
        if (tick >= p.ticks.size()) r.Fail("an event comes at tick " + std::to_string(tick) + ", after the last");
        e.tick = static_cast<std::uint32_t>(tick);
        const std::uint8_t kind = r.U8();
        if (kind > 2) r.Fail("an event of kind " + std::to_string(kind));
        e.kind = static_cast<ReplayEvent::Kind>(kind);
        if (e.kind == ReplayEvent::Kind::Click) {
            e.button = r.Str("a button's name");
        } else {
            e.lane = r.U8();
            if (e.lane > 3) r.Fail("an event on lane " + std::to_string(e.lane));
        }
        e.songSample = r.SVar();
        p.events.push_back(std::move(e));
    }
    p.outcome = GetOutcome(r);
    // A body must be used up exactly; bytes left over mean that the fields were not read as they
    // were written.
    if (r.fault.empty() && !r.AtEnd()) r.Fail("data follows the outcome");
    if (!r.fault.empty()) return Error("damaged: " + r.fault);
    return p;
}

// Writes a ".part" file beside the target and renames it into place once it is complete, so a
// failure on the way leaves no half-written replay under the final name.
Status WriteReplayFile(const std::filesystem::path& path, const Replay& replay, Store::Syncing syncing) {
    const std::string bytes = EncodeReplay(replay);
    std::filesystem::path temp = path;
    temp += ".part";
    std::error_code ec;
    // The error is not looked at here: without the folder, opening the file below fails and
    // reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
#ifndef _WIN32
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error("cannot write " + temp.string() + ": " + std::generic_category().message(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from `done`; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Fetched before the close and the removal, which may change errno.
            const std::string why = std::generic_category().message(errno);
            ::close(fd);
            std::filesystem::remove(temp, ec);
            return Error("cannot write " + temp.string() + ": " + why);
        }
        done += static_cast<size_t>(n);
    }
    // The data is synced before the rename, so that after a power cut the final name does not
    // stand for contents that never reached the disk. ForThisRun skips the sync and counts as
    // success.
    const bool synced = syncing == Store::Syncing::ForThisRun || ::fsync(fd) == 0;
    const std::string syncWhy = synced ? "" : std::generic_category().message(errno);
    ::close(fd);
    if (!synced) {
        std::filesystem::remove(temp, ec);
        return Error("cannot write " + temp.string() + ": " + syncWhy);
    }
#else
    {
        // The inner block closes the stream before the rename below, since Windows may refuse to
        // rename a file that is still open.
        std::ofstream out(temp, std::ios::binary);
        out << bytes;
        if (!out.flush()) return Error("cannot write " + temp.string());
    }
#endif
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Error("cannot put the replay in place at " + path.string() + ": " + ec.message());
    }
    return {};
}

Result<Replay> ReadReplayFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error(path.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    Result<Replay> r = DecodeReplay(text.str());
    // DecodeReplay knows only bytes, so the path is added to its error here.
    if (!r) return Error(path.string() + ": " + r.error().Text("; "));
    return r;
}

std::filesystem::path ReplayFolder() { return Store::DataDir() / "replays"; }

std::optional<Replay> NewestReplay(const std::filesystem::path& folder) {
    // "<song>.<difficulty>.<yyyymmdd-hhmmss>[-n].replay": the stamp after the last dot of the stem
    // sorts by time; the whole name breaks a tie.
    std::error_code ec;
    std::filesystem::path newest;
    std::string newestKey;
    // A folder that cannot be opened sets `ec` and gives an empty range, so the result is nullopt
    // and not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".replay") continue;
        const std::string stem = entry.path().stem().string();
        const size_t dot = stem.rfind('.');
        // For a stem "tune.hard.T" the key is "T/tune.hard.T", so the stamp decides first,
        // whatever the song. A stem without a dot is its own stamp.
        const std::string key = (dot == std::string::npos ? stem : stem.substr(dot + 1)) + "/" + stem;
        if (key > newestKey) {
            newestKey = key;
            newest = entry.path();
        }
    }
    if (newest.empty()) return std::nullopt;
    Result<Replay> r = ReadReplayFile(newest);
    // An unreadable newest file gives nothing; no older one is tried.
    if (!r) return std::nullopt;
    return std::move(*r);
}

// Two charts are compared through this number, so changing what is mixed in, or its order, makes
// the digests in stored replays stop matching.
std::uint64_t ChartDigest(const Root& chart, double songSeconds) {
    // FNV-1a over the values the battle plays, in play order.
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    for (const Note& section : chart.song.notes) {
        mix(section.mustHitSection ? 1 : 2);
        // With the count mixed in, moving a note across a section border changes the digest even
        // when the notes themselves stay the same.
        mix(section.sectionNotes.size());
        for (const NoteEntry& e : section.sectionNotes) {
            mix(Bits<std::uint32_t>(e.time));
            mix(static_cast<std::uint32_t>(e.lane));
            mix(Bits<std::uint32_t>(e.holdLength));
        }
    }
    // The audio's length counts as whole samples, so differences too small to change the rounded
    // count are ignored.
    mix(static_cast<std::uint64_t>(std::llround(songSeconds * kReplaySampleRate)));
    return h;
}

std::string PlayedDifficulty(const Replay& r) {
    // rfind from position 0 tests only the start of the name. Outside story mode, a song without
    // the "my:" prefix gives "normal" whatever difficulty was stored.
    if (r.gameMode != "StoryMode" && r.songName.rfind("my:", 0) != 0) return "normal";
    return r.difficulty;
}

double AccuracyPercent(const ReplayOutcome& o) {
    const double judged = static_cast<double>(o.sick) + o.good + o.combo + o.bad + o.miss;
    if (judged <= 0) return 0;
    // `combo` is a rating here, worth half a sick. 8 sick and 2 good give 100 * (8 + 1.5) / 10 =
    // 95; misses add only to the divisor. The sum is made in doubles, so large counts cannot
    // overflow.
    return 100.0 * (o.sick + 0.75 * o.good + 0.5 * o.combo + 0.25 * o.bad) / judged;
}

TimingSummary Summarize(const ReplayOutcome& o) {
    TimingSummary s;
    s.accuracy = AccuracyPercent(o);
    // Walk hits and misses together by song time (a miss before a hit of the same sample).
    size_t h = 0, m = 0;
    std::int32_t streak = 0;
    while (h < o.hits.size() || m < o.misses.size()) {
        // Both lists must be in ascending order of sample. On a tie the miss goes first, so the
        // hit at that sample starts a new streak of 1 instead of adding to the old one.
        if (m < o.misses.size() && (h == o.hits.size() || o.misses[m] <= o.hits[h].songSample)) {
            streak = 0;
            ++m;
        } else {
            s.bestStreak = std::max(s.bestStreak, ++streak);
            ++h;
        }
    }
    // Misses have no offset and are left out. The spread is the standard deviation over all hits:
    // offsets of 10 and 30 ms give a mean of 20 and a spread of 10. Without hits this is skipped,
    // which avoids dividing by zero.
    if (!o.hits.empty()) {
        double sum = 0;
        for (const ReplayHit& hit : o.hits) sum += hit.offsetMs;
        s.meanOffsetMs = sum / static_cast<double>(o.hits.size());
        double sq = 0;
        for (const ReplayHit& hit : o.hits) sq += (hit.offsetMs - s.meanOffsetMs) * (hit.offsetMs - s.meanOffsetMs);
        s.offsetSpreadMs = std::sqrt(sq / static_cast<double>(o.hits.size()));
    }
    return s;
}

}  // namespace bd
