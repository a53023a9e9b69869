#include "platform/scene.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"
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

void JoinWorker() {
    if (Worker().joinable()) Worker().join();
}

}  // namespace

float AsyncOperation::Progress() const {
    if (done_) return 1.0f;
    if (prepared_) return 0.9f;
    if (workTotal_ <= 0) return 0.0f;
    return 0.9f * static_cast<float>(workDone_.load()) / static_cast<float>(workTotal_);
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
        Engine::Get().GetBackend().UsePictures(pictures, "scene " + name);
        w.activeScene = name;
        Log::Info("scene " + name + " loaded");
        if (it->second.build) it->second.build();
        Engine::Get().FlushCreated();
    }

    static std::shared_ptr<AsyncOperation> Begin(std::string_view name) {
        auto op = std::make_shared<AsyncOperation>();
        op->scene_ = std::string(name);
        auto it = SceneRegistry().find(name);
        // The scene's pictures first, then its own preparation (its sounds): each is one step.
        std::vector<std::function<void()>> work;
        if (it != SceneRegistry().end()) {
            if (it->second.pictures) op->pictures_ = it->second.pictures();
            work = Engine::Get().GetBackend().PreparePictures(op->pictures_);
            if (it->second.preparation)
                for (auto& step : it->second.preparation()) work.push_back(std::move(step));
        }
        op->workTotal_ = static_cast<int>(work.size());
        JoinWorker();
        Worker() = std::thread([op, work = std::move(work)] {
            for (const auto& step : work) {
                step();
                ++op->workDone_;
            }
            op->prepared_ = true;
        });
        return op;
    }

    static bool Ready(const AsyncOperation& op) { return op.prepared_ && op.allowSceneActivation; }

    // Headless, frames take no real time while the preparation does: each frame waits for one
    // more step, so a load takes the same number of frames on every run and every machine (and a
    // script's timeout in run seconds means the same everywhere).
    static void PaceHeadless(AsyncOperation& op) {
        const int want = std::min(++op.framesSeen_, op.workTotal_);
        while (!op.prepared_ && op.workDone_.load() < want) std::this_thread::sleep_for(std::chrono::microseconds(50));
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
        }
        SceneSwitcher::Switch(*this, name, pictures);
        return;
    }
    if (pendingAsync && Engine::Get().GetBackend().IsHeadless()) SceneSwitcher::PaceHeadless(*pendingAsync);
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
