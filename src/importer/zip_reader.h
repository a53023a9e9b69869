#pragma once
// A small reader of zip archives (and .osz, which are zip archives): stored and deflated entries,
// inflated with zlib. Entries whose paths would climb out of the folder they are unpacked into
// (absolute paths, "..") refuse the whole archive before anything is written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

namespace bd::importer {

struct ZipEntry {
    std::string name;            // as stored, '/' between folders
    std::uint64_t size = 0;      // unpacked
    std::uint64_t packed = 0;
    std::uint32_t crc = 0;
    int method = 0;              // 0 stored, 8 deflated
    std::uint64_t localHeader = 0;
    bool folder = false;
};

// Limits on what an archive may unpack to.
inline constexpr std::uint64_t kMaxZipBytes = 512ull << 20;
inline constexpr std::uint64_t kMaxZipUnpacked = 1024ull << 20;
inline constexpr size_t kMaxZipEntries = 4096;

// The entries of an archive's central directory; an error for what is not a zip this reads
// (spanned, encrypted or zip64 archives), or for an entry whose path climbs out.
Result<std::vector<ZipEntry>> ListZip(const std::string& bytes, const std::string& name);
// Unpacks every entry into `folder` (made if needed), checking each entry's checksum.
Status UnpackZip(const std::filesystem::path& zip, const std::filesystem::path& folder);
// A path that stays inside the folder it is unpacked into: relative, no "..", no drive letter.
bool SafeEntryPath(const std::string& name);

}  // namespace bd::importer
