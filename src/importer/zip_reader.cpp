/*
 * Lists a zip archive held in memory and writes its entries to disk. UnpackZip checks the file's
 * size, reads it whole and hands the bytes to ListZip, which finds the end record, walks the
 * central directory and runs SafeEntryPath on each name. Unpack then takes one listed entry at a
 * time and must succeed before a file is opened for it. The listing finishes before the first
 * write, so an archive that ListZip refuses leaves the folder untouched.
 */
#include "importer/zip_reader.h"

#include <cstring>
#include <fstream>

#ifdef BEATDUEL_HAVE_ZLIB
#include <zlib.h>
#endif

#include "platform/resources.h"

namespace bd::importer {

namespace {

// Zip numbers are little-endian: bytes 50 4b 03 04 read as 0x04034b50. There is no bounds check
// here, so callers first make sure the bytes exist. The cast keeps the top byte out of an int's
// sign bit.
std::uint32_t U32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The entry's bytes, unpacked and checked.
Result<std::string> Unpack(const std::string& bytes, const ZipEntry& e, const std::string& zipName) {
    const std::string where = zipName + ": " + e.name;
    if (e.localHeader + 30 > bytes.size() || U32(bytes, e.localHeader) != 0x04034b50)
        return Error(where + ": its local header is damaged");
    // The data follows the 30 fixed bytes, the name and the extra field. Both lengths come from
    // the local header because its extra field may differ from the directory's. A header at 100
    // with lengths 8 and 4 puts the data at 142.
    const size_t start = e.localHeader + 30 + U16(bytes, e.localHeader + 26) + U16(bytes, e.localHeader + 28);
    if (start + e.packed > bytes.size()) return Error(where + ": the archive ends inside it");
    std::string out;
    if (e.method == 0) {
        if (e.packed != e.size) return Error(where + ": a stored entry whose sizes differ");
        out.assign(bytes, start, e.packed);
    } else if (e.method == 8) {
#ifdef BEATDUEL_HAVE_ZLIB
        out.resize(e.size);
        z_stream z{};
        // Negative window bits mean raw deflate, as zip entries carry no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Error(where + ": cannot start inflating");
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + start));
        z.avail_in = static_cast<uInt>(e.packed);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        // One call has the whole input and room for exactly the listed size, so a stream that
        // unpacks to more cannot reach Z_STREAM_END. inflateEnd runs before the result is checked,
        // so the error return does not leak the state.
        const int rc = inflate(&z, Z_FINISH);
        const auto produced = z.total_out;
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != e.size) return Error(where + ": its compressed data is damaged");
#else
        return Error(where + ": deflated entries are not read here; unpack the archive and pick its files");
#endif
    } else {
        return Error(where + ": compression method " + std::to_string(e.method) + " (only stored and deflated entries are read)");
    }
#ifdef BEATDUEL_HAVE_ZLIB
    if (crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())) != e.crc)
        return Error(where + ": its checksum does not match (damaged archive)");
#endif
    return out;
}

}  // namespace

bool SafeEntryPath(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
    size_t at = 0;
    // Here at may equal the size, which gives an empty last part. Whole parts are compared, so
    // "a/../b" is refused and "a..b" is not.
    while (at <= name.size()) {
        size_t next = name.find_first_of("/\\", at);
        if (next == std::string::npos) next = name.size();
        const std::string part = name.substr(at, next - at);
        if (part == "..") return false;
        at = next + 1;
    }
    // A system call that takes a C string would end the path at a NUL and use another name than
    // the one checked.
    return name.find('\0') == std::string::npos;
}

Result<std::vector<ZipEntry>> ListZip(const std::string& bytes, const std::string& name) {
    // The end record is within the last 64 KiB (its comment) plus its own 22 bytes.
    if (bytes.size() < 22) return Error(name + ": not a zip archive");
    size_t end = std::string::npos;
    const size_t lowest = bytes.size() > 65557 ? bytes.size() - 65557 : 0;
    // 65557 is 65535 + 22. The + 1 makes up for the at-- in the condition: in 1000 bytes the first
    // place tried is 978, the last where 22 bytes fit.
    for (size_t at = bytes.size() - 22 + 1; at-- > lowest;) {
        if (U32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) return Error(name + ": not a zip archive (no central directory)");
    if (U16(bytes, end + 4) != 0 || U16(bytes, end + 6) != 0) return Error(name + ": spanned archives are not read");
    const size_t count = U16(bytes, end + 10);
    // Held in 64 bits so that the sum of the two 32-bit fields cannot wrap and slip under the size
    // check.
    const std::uint64_t dirSize = U32(bytes, end + 12), dirAt = U32(bytes, end + 16);
    if (count == 0xFFFF || dirAt == 0xFFFFFFFF) return Error(name + ": zip64 archives are not read");
    if (count > kMaxZipEntries) return Error(name + ": " + std::to_string(count) + " entries (up to " + std::to_string(kMaxZipEntries) + " are read)");
    if (dirAt + dirSize > bytes.size()) return Error(name + ": its central directory is damaged");
    std::vector<ZipEntry> entries;
    std::uint64_t total = 0;
    size_t at = dirAt;
    std::vector<std::string> errors;
    for (size_t i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || U32(bytes, at) != 0x02014b50) return Error(name + ": its central directory is damaged");
        ZipEntry e;
        const std::uint16_t flags = U16(bytes, at + 8);
        e.method = U16(bytes, at + 10);
        e.crc = U32(bytes, at + 16);
        e.packed = U32(bytes, at + 20);
        e.size = U32(bytes, at + 24);
        const size_t nameLen = U16(bytes, at + 28), extra = U16(bytes, at + 30), comment = U16(bytes, at + 32);
        e.localHeader = U32(bytes, at + 42);
        if (at + 46 + nameLen > bytes.size()) return Error(name + ": its central directory is damaged");
        e.name = bytes.substr(at + 46, nameLen);
        // Moves on before the name is judged, so the continue for a refused name still reaches the
        // next entry.
        at += 46 + nameLen + extra + comment;
        if (flags & 1) return Error(name + ": " + e.name + ": encrypted entries are not read");
        if (!SafeEntryPath(e.name)) {
            errors.push_back(name + ": entry \"" + e.name + "\" climbs out of the archive's folder: the archive is refused");
            continue;
        }
        e.folder = e.name.back() == '/' || e.name.back() == '\\';
        // Adds up listed sizes, as nothing is unpacked yet; Unpack later holds each entry to its
        // listed size.
        total += e.size;
        entries.push_back(std::move(e));
    }
    if (!errors.empty()) return Error(std::move(errors));
    if (total > kMaxZipUnpacked)
        return Error(name + ": unpacks to " + std::to_string(total >> 20) + " MB (archives of up to " +
                     std::to_string(kMaxZipUnpacked >> 20) + " MB unpacked are read)");
    return entries;
}

Status UnpackZip(const std::filesystem::path& zip, const std::filesystem::path& folder) {
    const std::string name = zip.filename().string();
    std::error_code ec;
    const auto bytesOnDisk = std::filesystem::file_size(zip, ec);
    if (ec) return Error(zip.string() + ": cannot be read: " + ec.message());
    if (bytesOnDisk > kMaxZipBytes)
        return Error(zip.string() + ": " + std::to_string(bytesOnDisk >> 20) + " MB (archives of up to " +
                     std::to_string(kMaxZipBytes >> 20) + " MB are read)");
    auto bytes = Resources::ReadFile(zip);
    if (!bytes) return Error(zip.string() + ": cannot be read");
    std::vector<ZipEntry> entries = BD_TRY(ListZip(*bytes, zip.string()));
    for (const ZipEntry& e : entries) {
        std::string relative = e.name;
        // SafeEntryPath splits on both slashes, so this change cannot form a ".." part it has not
        // seen.
        for (char& c : relative)
            if (c == '\\') c = '/';
        const std::filesystem::path target = folder / relative;
        if (e.folder) {
            std::filesystem::create_directories(target, ec);
            continue;
        }
        std::string data = BD_TRY(Unpack(*bytes, e, zip.string()));
        // An archive need not list its folders, so each file makes its own.
        std::filesystem::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // A failed open also shows here. Files written for earlier entries stay in the folder.
        if (!out) return Error(zip.string() + ": " + e.name + ": cannot be written to " + target.string());
    }
    (void)name;
    return {};
}

}  // namespace bd::importer
