#include "platform/scene.h"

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
    static void Switch(World& w, const std::string& name) {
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
        w.activeScene = name;
        Log::Info("scene " + name + " loaded");
        if (it->second.build) it->second.build();
        Engine::Get().FlushCreated();
    }

    static std::shared_ptr<AsyncOperation> Begin(std::string_view name) {
        auto op = std::make_shared<AsyncOperation>();
        op->scene_ = std::string(name);
        auto it = SceneRegistry().find(name);
        std::vector<std::function<void()>> work;
        if (it != SceneRegistry().end() && it->second.preparation) work = it->second.preparation();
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
    static void Finish(AsyncOperation& op) { op.done_ = true; }
    static const std::string& Name(const AsyncOperation& op) { return op.scene_; }
};

void World::SwitchSceneIfPending() {
    if (!pendingScene.empty()) {
        std::string name = std::move(pendingScene);
        pendingScene.clear();
        SceneSwitcher::Switch(*this, name);
        return;
    }
    if (pendingAsync && SceneSwitcher::Ready(*pendingAsync)) {
        JoinWorker();
        auto op = std::move(pendingAsync);
        SceneSwitcher::Switch(*this, SceneSwitcher::Name(*op));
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
    SceneRegistry().clear();
}

}  // namespace SceneManager

void JoinSceneWorker() { JoinWorker(); }

}  // namespace bd
