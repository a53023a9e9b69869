#pragma once
// The diagnostic log. Game code writes plain lines; tests capture them to assert on.
// spdlog stays behind this header so that widely included code does not pay for its templates.
#include <string>
#include <string_view>
#include <vector>

namespace bd::Log {

void Debug(std::string_view line);
void Info(std::string_view line);
void Warn(std::string_view line);
void Error(std::string_view line);

// Quiets the console (tests and benchmarks); captured lines are still collected.
void SetConsoleLevel(std::string_view level);  // "debug", "info", "warn", "error", "off"

// Collects every line logged while it is alive, in order. Captures may nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;  // some line contains text
    int Count(std::string_view text) const;      // lines that contain text
    void Clear();

private:
    struct Impl;
    Impl* impl;
};

}  // namespace bd::Log
