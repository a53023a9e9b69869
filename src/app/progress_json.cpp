/*
 * Turns the store's entries into one JSON object, in the order Store::All gives them. Keys and
 * text values pass through the same quoting, which checks bytes from 0x80 up for well-formed
 * UTF-8, so that stray bytes cannot make the output invalid. Integers are written bare, and blobs
 * become hex text before they are quoted.
 */
#include "app/progress_json.h"

#include <cstdio>
#include <variant>

#include "platform/store.h"

namespace bd::app {

namespace {

// The length of the well-formed UTF-8 sequence at `s[i]`, or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i) {
    // Read as unsigned, since a plain char from 0x80 up may be negative and would spoil the
    // comparisons and shifts.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) return 1;
    // The lead byte gives the length, its payload bits and the smallest code point that needs that
    // length. 0xc0 and 0xc1 are left out because they could only encode values below 0x80.
    if (c >= 0xc2 && c <= 0xdf) { n = 2; cp = c & 0x1f; min = 0x80; }
    else if (c >= 0xe0 && c <= 0xef) { n = 3; cp = c & 0x0f; min = 0x800; }
    else if (c >= 0xf0 && c <= 0xf4) { n = 4; cp = c & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: c3 a9 gives (3 << 6) | 0x29 = 0xe9.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range: e0 80 80 yields 0,
    // below the minimum of 0x800.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 goes out as it is; any other byte as the text \xNN.
            if (const size_t n = Utf8Length(text, i)) {
                out.append(text.substr(i, n));
                // The loop's own increment steps over the last byte.
                i += n - 1;
            } else {
                // The backslash is itself escaped, so byte ff is written as \\xff and a JSON
                // reader gets the four characters \xff.
                out += "\\\\x" + Hex(text.substr(i, 1));
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string ProgressJson(Store& store, bool multiLine) {
    const auto entries = store.All();
    if (entries.empty()) return multiLine ? "{}\n" : "{}";
    std::string out = multiLine ? "{\n" : "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (multiLine) out += "  ";
        out += JsonQuote(e.key) + ": ";
        if (const auto* n = std::get_if<std::int64_t>(&e.value)) out += std::to_string(*n);
        else if (e.kind == Store::Kind::Blob) out += JsonQuote("x'" + Hex(std::get<std::string>(e.value)) + "'");
        else out += JsonQuote(std::get<std::string>(e.value));
        if (i + 1 < entries.size()) out += multiLine ? ",\n" : ", ";
    }
    out += multiLine ? "\n}\n" : "}";
    return out;
}

}  // namespace bd::app
