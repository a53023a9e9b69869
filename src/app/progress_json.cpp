#include "app/progress_json.h"

#include <cstdio>
#include <variant>

#include "platform/store.h"

namespace bd::app {

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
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
        else out += JsonQuote(std::get<std::string>(e.value));
        if (i + 1 < entries.size()) out += multiLine ? ",\n" : ", ";
    }
    out += multiLine ? "\n}\n" : "}";
    return out;
}

}  // namespace bd::app
