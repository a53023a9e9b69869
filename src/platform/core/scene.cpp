#include "platform/scene.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "platform/backend.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace bd {

namespace {

std::map<std::string, SceneDefinition, std::less<>>& SceneRegistry() {
    static std::map<std::string, SceneDefinition, std::less<>> all;
    return all;
}

std::thread& Worker() {
    static std::thread worker;
    return worker;
}

// True while the loader's thread runs a load's work.
std::atomic<bool>& WorkerBusy() {
    static std::atomic<bool> busy{false};
    return busy;
}

void JoinWorker() {
    if (!Worker().joinable()) return;
    // The loader's thread may be waiting for a file that the main thread's own events deliver
    // (a page's fetch): the fetcher lets them run until the work is over.
    if (auto fetcher = Resources::CurrentFetcher(); fetcher && WorkerBusy()) fetcher->WaitUntil([] { return !WorkerBusy(); });
    Worker().join();
}

// How much one step of the preparation (pictures, a decoded track) counts in the progress,
// beside the bytes of the files fetched: about what a phone downloads while a step runs.
constexpr std::uint64_t kStepWeight = 128 * 1024;

}  // namespace

float AsyncOperation::Progress() const {
    if (done_) return 1.0f;
    if (prepared_) return 0.9f;
    if (weightTotal_ == 0) return 0.0f;
    return 0.9f * static_cast<float>(weightDone_.load()) / static_cast<float>(weightTotal_);
}

// Runs the switch itself; a friend of AsyncOperation.
class SceneSwitcher {
public:
    static void Switch(World& w, const std::string& name, const std::vector<std::string>& pictures) {
        auto it = SceneRegistry().find(name);
        if (it == SceneRegistry().end()) {
            Log::Error("scene " + name + " is not registered");
            return;
        }
        // Everything not kept across scene changes ends with the old scene.
        std::vector<GameObject*> doomed;
        for (auto& r : w.roots)
            if (!r->dontDestroyOnLoad) doomed.push_back(r.get());
        for (GameObject* g : doomed) w.DestroyNow(*g);
        // The old scene is gone: its pictures that the new one does not list go with it.
        CurrentBackend().UsePictures(pictures, "scene " + name);
        w.activeScene = name;
        Log::Info("scene " + name + " loaded");
        if (it->second.build) it->second.build();
        World::Get().FlushCreated();
    }

    static std::shared_ptr<AsyncOperation> Begin(std::string_view name) {
        auto op = std::make_shared<AsyncOperation>();
        op->scene_ = std::string(name);
        auto it = SceneRegistry().find(name);
        // The files to fetch first (the steps open them), then the scene's pictures, then its own
        // preparation (its sounds): each is one step.
        std::vector<Resources::RemoteFile> fetches;
        std::vector<std::function<void()>> work;
        const std::shared_ptr<Resources::Fetcher> fetcher = Resources::CurrentFetcher();
        if (it != SceneRegistry().end()) {
            if (fetcher && it->second.files)
                for (const std::string& path : it->second.files())
                    if (auto remote = fetcher->Missing(path)) fetches.push_back(std::move(*remote));
            if (it->second.pictures) op->pictures_ = it->second.pictures();
            work = CurrentBackend().PreparePictures(op->pictures_);
            if (it->second.preparation)
                for (auto& step : it->second.preparation()) work.push_back(std::move(step));
        }
        for (const auto& remote : fetches) op->fetchBytes_ += remote.bytes;
        op->workTotal_ = static_cast<int>(fetches.size() + work.size());
        op->weightTotal_ = op->fetchBytes_ + kStepWeight * work.size();
        JoinWorker();
        WorkerBusy() = true;
        Worker() = std::thread([op, fetcher, fetches = std::move(fetches), work = std::move(work)] {
            for (const auto& remote : fetches) {
                const std::uint64_t before = op->weightDone_;
                Status got = fetcher->Fetch(remote, [&op, &remote, before](std::uint64_t received) {
                    op->weightDone_ = before + std::min(received, remote.bytes);
                });
                if (!got) {
                    op->error_ = "could not fetch " + remote.url + ": " + got.error().Text("; ");
                    op->failed_ = true;
                    WorkerBusy() = false;
                    return;
                }
                op->weightDone_ = before + remote.bytes;
                ++op->workDone_;
            }
            for (const auto& step : work) {
                step();
                op->weightDone_ += kStepWeight;
                ++op->workDone_;
            }
            op->prepared_ = true;
            WorkerBusy() = false;
        });
        return op;
    }

    static bool Ready(const AsyncOperation& op) { return op.prepared_ && op.allowSceneActivation; }
    static bool Failed(const AsyncOperation& op) { return op.failed_; }

    // Headless, frames take no real time while the preparation does: each frame waits for one
    // more step, so a load takes the same number of frames on every run and every machine (and a
    // script's timeout in run seconds means the same everywhere).
    static void PaceHeadless(AsyncOperation& op) {
        const int want = std::min(++op.framesSeen_, op.workTotal_);
        while (!op.prepared_ && !op.failed_ && op.workDone_.load() < want)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (op.framesSeen_ > op.workTotal_) JoinWorker();  // all steps done: the thread ends soon
    }
    static void Finish(AsyncOperation& op) { op.done_ = true; }
    static const std::string& Name(const AsyncOperation& op) { return op.scene_; }
    static const std::vector<std::string>& Pictures(const AsyncOperation& op) { return op.pictures_; }
};

// A load at once still does its preparation (decoding sounds, rasterizing pictures) on the
// loader's thread; the switch waits for it, so the main thread never decodes.
std::shared_ptr<AsyncOperation>& ImmediateLoad() {
    static std::shared_ptr<AsyncOperation> op;
    return op;
}

void World::SwitchSceneIfPending() {
    if (!pendingScene.empty()) {
        std::string name = std::move(pendingScene);
        pendingScene.clear();
        std::vector<std::string> pictures;
        if (auto op = std::move(ImmediateLoad())) {
            JoinWorker();
            if (SceneSwitcher::Name(*op) == name) pictures = SceneSwitcher::Pictures(*op);
            // A load at once has nobody to show the failure to: the scene is built all the same,
            // and what it cannot open it reports itself.
            if (op->Failed()) Log::Error("scene " + name + ": " + op->Error());
        }
        SceneSwitcher::Switch(*this, name, pictures);
        return;
    }
    if (pendingAsync && CurrentBackend().IsHeadless()) SceneSwitcher::PaceHeadless(*pendingAsync);
    if (pendingAsync && SceneSwitcher::Failed(*pendingAsync)) {
        // The load stops here; whoever started it sees Failed() and may start it again.
        JoinWorker();
        Log::Error("scene " + SceneSwitcher::Name(*pendingAsync) + " not loaded: " + pendingAsync->Error());
        pendingAsync.reset();
        return;
    }
    if (pendingAsync && SceneSwitcher::Ready(*pendingAsync)) {
        JoinWorker();
        auto op = std::move(pendingAsync);
        SceneSwitcher::Switch(*this, SceneSwitcher::Name(*op), SceneSwitcher::Pictures(*op));
        SceneSwitcher::Finish(*op);
    }
}

namespace SceneManager {

void Register(SceneDefinition scene) {
    std::string key = scene.name;
    SceneRegistry()[key] = std::move(scene);
}

bool Has(std::string_view name) { return SceneRegistry().count(name) > 0; }

void LoadScene(std::string_view name) {
    if (!Has(name)) {
        Log::Error("cannot load scene " + std::string(name) + ": it is not registered");
        return;
    }
    World::Get().pendingScene = std::string(name);
    ImmediateLoad() = SceneSwitcher::Begin(name);
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
    if (!Has(name)) Log::Error("cannot load scene " + std::string(name) + ": it is not registered");
    auto op = SceneSwitcher::Begin(name);
    if (Has(name)) World::Get().pendingAsync = op;
    return op;
}

const std::string& ActiveSceneName() { return World::Get().activeScene; }

void ClearRegistry() {
    JoinWorker();
    ImmediateLoad().reset();
    SceneRegistry().clear();
}

}  // namespace SceneManager

void JoinSceneWorker() { JoinWorker(); }

}  // namespace bd
