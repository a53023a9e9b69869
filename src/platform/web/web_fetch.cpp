#ifdef __EMSCRIPTEN__
// The page's fetcher: the files beyond the first download (each song's tracks) come from the
// page's own address when a scene that needs them loads, into the in-memory file system, and
// stay there.
//
// The loader's thread asks the page's thread to fetch (its fetch() streams the body and counts
// the bytes into memory both threads share) and waits for the answer, reading the count as it
// grows. The file is written by the page's thread, which owns the file system. While the main
// thread waits for the loader's thread it sleeps through Asyncify, so the page's events (the
// fetch itself) run meanwhile.
#include "platform/web/web_fetch.h"

#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/log.h"
#include "platform/resources.h"

namespace bd::web {

namespace {

// What the page's thread and the loader's thread share for one fetch; 32-bit fields, read and
// written with atomics on both sides.
struct FetchState {
    std::atomic<std::int32_t> state{0};     // 0 running, 1 done, 2 failed
    std::atomic<std::int32_t> received{0};  // bytes of the body so far
    char why[256] = {};                     // the reason of a failure
};
static_assert(sizeof(std::atomic<std::int32_t>) == 4);

// Defines the page-side fetch once, on the page's thread. It fetches `url`, counting the bytes
// of the body into the state as they arrive, checks the size, writes the file and then sets the
// state; a stall of 30 s with no byte is a failure too (a phone that lost its network).
EM_JS(void, DefinePageFetch, (), {
    Module.beatduelFetch = function(urlPtr, pathPtr, statePtr, expected) {
        const url = UTF8ToString(urlPtr);
        const path = UTF8ToString(pathPtr);
        const slot = statePtr >> 2;
        const finish = function(code, message) {
            if (message) stringToUTF8(String(message), statePtr + 8, 256);
            Atomics.store(HEAP32, slot, code);
        };
        const controller = new AbortController();
        let stall = null;
        const watch = function() {
            clearTimeout(stall);
            stall = setTimeout(function() { controller.abort(); }, 30000);
        };
        (async function() {
            watch();
            const response = await fetch(url, { signal: controller.signal });
            if (!response.ok) throw new Error("HTTP " + response.status);
            const reader = response.body.getReader();
            const parts = [];
            let got = 0;
            for (;;) {
                const next = await reader.read();
                if (next.done) break;
                watch();
                parts.push(next.value);
                got += next.value.length;
                Atomics.store(HEAP32, slot + 1, got);
            }
            clearTimeout(stall);
            if (got !== expected) throw new Error("got " + got + " of " + expected + " bytes");
            const data = new Uint8Array(got);
            let at = 0;
            for (const part of parts) { data.set(part, at); at += part.length; }
            FS.mkdirTree(PATH.dirname(path));
            FS.writeFile(path, data);
            const fetched = Module.beatduelFetched || (Module.beatduelFetched = []);
            fetched.push({ url: url, bytes: got });
            finish(1, "");
        })().catch(function(e) {
            clearTimeout(stall);
            finish(2, e && e.name === "AbortError" ? "no data for 30 s" : (e && e.message) || e);
        });
    };
});

class PageFetcher : public Resources::Fetcher {
public:
    // `list`: one line per file beyond the first download, "<path in the file system>\t<bytes>".
    explicit PageFetcher(const std::string& list) {
        std::istringstream lines(list);
        std::string line;
        while (std::getline(lines, line)) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos || line.empty() || line[0] != '/') continue;
            Resources::RemoteFile f;
            f.file = line.substr(0, tab);
            f.url = line.substr(1, tab - 1);  // the page serves the file system's layout
            f.bytes = std::stoull(line.substr(tab + 1));
            files_[f.file.string()] = f;
        }
    }

    size_t Count() const { return files_.size(); }

    std::optional<Resources::RemoteFile> Missing(std::string_view path) override {
        for (const auto& root : Resources::Roots()) {
            for (const char* suffix : {"", ".ogg", ".wav", ".json", ".txt"}) {
                const auto file = root / (std::string(path) + suffix);
                auto it = files_.find(file.lexically_normal().string());
                if (it == files_.end()) continue;
                std::error_code ec;
                if (std::filesystem::is_regular_file(file, ec)) return std::nullopt;  // fetched before
                return it->second;
            }
        }
        return std::nullopt;
    }

    Status Fetch(const Resources::RemoteFile& remote, const std::function<void(std::uint64_t)>& received) override {
        auto state = std::make_unique<FetchState>();
        const std::string url = remote.url, file = remote.file.string();
        MAIN_THREAD_ASYNC_EM_ASM({ Module.beatduelFetch($0, $1, $2, $3); }, url.c_str(), file.c_str(), state.get(),
                                 static_cast<double>(remote.bytes));
        // The strings and the state live until the page's thread has answered.
        for (;;) {
            const std::int32_t now = state->state.load();
            received(static_cast<std::uint64_t>(state->received.load()));
            if (now == 1) return {};
            if (now == 2) return Error(std::string(state->why));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void WaitUntil(const std::function<bool()>& done) override {
        while (!done()) emscripten_sleep(5);
    }

private:
    std::map<std::string, Resources::RemoteFile> files_;
};

}  // namespace

void StartFetching(const char* listFile) {
    const auto list = Resources::ReadFile(listFile);
    if (!list) {
        Log::Warn(std::string("no list of files to fetch at ") + listFile + ": every file must be in the first download");
        return;
    }
    DefinePageFetch();
    auto fetcher = std::make_shared<PageFetcher>(*list);
    Log::Info("files fetched as scenes need them: " + std::to_string(fetcher->Count()));
    Resources::SetFetcher(std::move(fetcher));
}

}  // namespace bd::web
#endif
