/*
 * Cleans, compares and prints the short texts of the chart readers and the import. Reading goes
 * through Trim and ParseNumber, names through ToUtf8, Lower and Slug, and messages through the
 * number printers. The functions share no state; Trim returns a view into its argument, which must
 * outlive it.
 */
#include "importer/chart_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bd::importer {

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8At(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    std::uint32_t min = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) n = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    // Keeps the lead byte's payload bits: five for a sequence of two bytes, four for three, three
    // for four.
    std::uint32_t cp = c & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below the minimum of 0x80), surrogates and
    // values past the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t n = Utf8At(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        // Only bytes from 0x80 up get here, so two bytes are enough: E9 becomes C3 A9.
        const auto c = static_cast<unsigned char>(bytes[i++]);
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// Changes ASCII letters only; the bytes of other characters pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Slug(std::string_view s) {
    std::string out;
    for (char c : Lower(s)) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    // The cut can fall just after a dash, hence the second trimming below.
    if (out.size() > 60) out.resize(60);
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

bool ParseNumber(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty() || s.size() > 64) return false;
    // strtod on a copy that ends: the text may not be followed by a terminating zero.
    char buf[72];
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = '\0';
    // This set of characters keeps out the words and hexadecimal forms that strtod would accept.
    for (size_t i = 0; i < s.size(); ++i)
        if (!std::strchr("0123456789+-.eE", buf[i])) return false;
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    // Text left over ("1-2") and overflow ("1e999") both fail, and out keeps its old value.
    if (end != buf + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string MinutesSeconds(double seconds) {
    // Rounded before the split, so 59.6 gives "1:00" and not "0:60".
    const long total = std::lround(std::max(0.0, seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
    return buf;
}

std::string Fixed3(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

std::string Short(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string out = buf;
    while (out.back() == '0') out.pop_back();
    // The three decimals guarantee a point, where the stripping of zeros stops: "120.000" becomes
    // "120." and then "120".
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

}  // namespace bd::importer
