#pragma once
// A stand-in for a web page's fetcher: the resource paths it is told of count as "not here yet"
// until fetched. A fetch reports its bytes in a few pieces (each piece waits for `release` when
// gated) and fails while `failures` is above 0. It writes nothing: the files it names are the
// real ones, so what the preparation opens afterwards is there.
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace bd::test {

class FakeFetcher : public Resources::Fetcher {
public:
    struct Entry {
        std::string path;  // resource path, as a scene names it
        std::uint64_t bytes = 0;
    };
    explicit FakeFetcher(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    std::atomic<int> failures{0};
    std::atomic<bool> gated{false};
    std::atomic<int> release{0};       // pieces allowed to arrive, when gated
    std::atomic<int> piecesSent{0};
    std::atomic<int> waits{0};         // calls of WaitUntil

    std::optional<Resources::RemoteFile> Missing(std::string_view path) override {
        std::lock_guard<std::mutex> hold(lock_);
        for (const Entry& e : entries_) {
            if (e.path != path || fetched_.count(e.path)) continue;
            return Resources::RemoteFile{"generated/" + e.path + ".ogg", "/nowhere/" + e.path, e.bytes};
        }
        return std::nullopt;
    }

    Status Fetch(const Resources::RemoteFile& remote, const std::function<void(std::uint64_t)>& received) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            log_.push_back("fetch " + remote.url);
        }
        if (failures > 0) {
            --failures;
            return Error("offline");
        }
        for (int piece = 1; piece <= 4; ++piece) {
            while (gated && release.load() <= piecesSent.load()) std::this_thread::yield();
            received(remote.bytes * piece / 4);
            ++piecesSent;
        }
        std::lock_guard<std::mutex> hold(lock_);
        for (const Entry& e : entries_)
            if ("generated/" + e.path + ".ogg" == remote.url) fetched_.insert(e.path);
        return {};
    }

    void WaitUntil(const std::function<bool()>& done) override {
        ++waits;
        while (!done()) std::this_thread::yield();
    }

    // What was asked, in order: "fetch <url>" lines, and anything a test adds.
    void Note(const std::string& line) {
        std::lock_guard<std::mutex> hold(lock_);
        log_.push_back(line);
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> hold(lock_);
        return log_;
    }

private:
    std::vector<Entry> entries_;
    std::set<std::string> fetched_;
    std::vector<std::string> log_;
    std::mutex lock_;
};

// Makes a fetcher the resources' fetcher for as long as it lives.
struct UsingFetcher {
    explicit UsingFetcher(std::shared_ptr<Resources::Fetcher> f) { Resources::SetFetcher(std::move(f)); }
    ~UsingFetcher() { Resources::SetFetcher(nullptr); }
    UsingFetcher(const UsingFetcher&) = delete;
    UsingFetcher& operator=(const UsingFetcher&) = delete;
};

}  // namespace bd::test
