#pragma once
// Scenes registered by name. A load destroys every object not kept with DontDestroyOnLoad and
// builds the new scene. An asynchronous load does the scene's preparation work off the main
// thread (fetching the files it needs that are not here yet, decoding its audio and pictures)
// and reports progress 0..0.9; it holds at exactly 0.9 until activation is allowed, switches on
// the next frame, and is then done (progress 1). A load whose fetch fails stops there: it says
// so (Failed, Error) and never switches; a new load of the scene tries again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bd {

class AsyncOperation {
public:
    bool allowSceneActivation = true;
    float Progress() const;
    bool IsDone() const { return done_; }
    // True once a file the scene needs could not be fetched; the load goes no further.
    bool Failed() const { return failed_; }
    // What went wrong (empty unless Failed).
    std::string Error() const { return failed_ ? error_ : std::string(); }
    // The bytes this load fetches (0 when every file is here).
    std::uint64_t FetchBytes() const { return fetchBytes_; }

private:
    friend class SceneSwitcher;
    // The progress counts what is done by weight: each byte fetched is one, each other step of
    // the preparation counts as a fixed number of bytes (kStepWeight in scene.cpp).
    std::atomic<std::uint64_t> weightDone_{0};
    std::uint64_t weightTotal_ = 0;
    std::uint64_t fetchBytes_ = 0;
    std::atomic<int> workDone_{0};  // steps done, fetches included (the headless face's pacing)
    int workTotal_ = 0;
    std::string error_;  // written before failed_ is set
    std::atomic<bool> failed_{false};
    std::vector<std::string> pictures_;
    std::atomic<bool> prepared_{false};
    bool done_ = false;
    int framesSeen_ = 0;  // frames since the load began (the headless face's pacing)
    std::string scene_;
};

struct SceneDefinition {
    std::string name;
    std::function<void()> build = nullptr;  // creates the scene's objects on the main thread
    // Preparation that may run on another thread before the build (loading files); each item
    // is one step of the progress.
    std::function<std::vector<std::function<void()>>()> preparation = nullptr;
    // The pictures the scene shows (names, or prefixes ending in '*'), asked for on the main
    // thread as the load begins (it may read the run state). The window face rasterizes them
    // during the load and releases the pictures the scene does not list; a picture drawn without
    // being listed is loaded at once and logged once.
    std::function<std::vector<std::string>()> pictures = nullptr;
    // The resource paths the preparation reads that may have to be fetched first (a web page's
    // song tracks), asked for on the main thread as the load begins. They are fetched before
    // any other step; natively every file is here and nothing is fetched.
    std::function<std::vector<std::string>()> files = nullptr;
};

namespace SceneManager {
void Register(SceneDefinition scene);
bool Has(std::string_view name);
// Switches at the start of the next frame.
void LoadScene(std::string_view name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
const std::string& ActiveSceneName();
void ClearRegistry();
}  // namespace SceneManager

// Waits for a scene load's preparation under way (before what it works on goes away).
void JoinSceneWorker();

}  // namespace bd
