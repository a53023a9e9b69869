/*
 * Sends each logged line through one spdlog logger to two sinks: a stderr console whose level can
 * be changed, and a sink that copies lines into the live captures. The logger and both sinks are
 * built on first use and shared through S(). A Capture registers the address of its own line list
 * when constructed and withdraws it when destroyed; its other methods work on that list alone.
 */
#include "platform/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace bd::Log {
namespace {

// Hands each line to every live Capture.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::vector<std::string>*> targets;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (targets.empty()) return;
        // The payload is the message before the console's pattern is applied: a capture gets "x"
        // where the console prints "[info] x".
        std::string line(msg.payload.data(), msg.payload.size());
        for (auto* t : targets) t->push_back(line);
    }
    void flush_() override {}
};

struct State {
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;
    State() {
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
        capture->set_level(spdlog::level::trace);
        logger = std::make_shared<spdlog::logger>("beatduel", spdlog::sinks_init_list{console, capture});
        // A new spdlog logger starts at info, which would drop debug lines before they reached the
        // capture sink.
        logger->set_level(spdlog::level::trace);
    }
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Debug(std::string_view line) { S().logger->debug("{}", line); }
void Info(std::string_view line) { S().logger->info("{}", line); }
void Warn(std::string_view line) { S().logger->warn("{}", line); }
void Error(std::string_view line) { S().logger->error("{}", line); }

void SetConsoleLevel(std::string_view level) {
    S().console->set_level(spdlog::level::from_str(std::string(level)));
}

struct Capture::Impl {
    std::vector<std::string> lines;
};

Capture::Capture() : impl(new Impl) { S().capture->targets.push_back(&impl->lines); }

Capture::~Capture() {
    auto& t = S().capture->targets;
    // Matches by address, so nested captures may end in any order. It must precede the delete, or
    // the sink would keep a dangling pointer.
    t.erase(std::remove(t.begin(), t.end(), &impl->lines), t.end());
    delete impl;
}

std::vector<std::string> Capture::Lines() const { return impl->lines; }

bool Capture::Contains(std::string_view text) const { return Count(text) > 0; }

int Capture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(impl->lines.begin(), impl->lines.end(),
        [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void Capture::Clear() { impl->lines.clear(); }

}  // namespace bd::Log
