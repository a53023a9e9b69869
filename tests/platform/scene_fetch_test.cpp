// A scene load that has to fetch files first (a web page's song tracks): the fetches come before
// the preparation, the progress counts their bytes, a failed fetch stops the load and says why,
// and a new load tries again.
#include <atomic>
#include <thread>

#include "engine_fixture.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "support/fake_fetcher.h"

namespace bd::test {
namespace {

class SceneFetch : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fetcher = std::make_shared<FakeFetcher>(
            std::vector<FakeFetcher::Entry>{{"audio/song-Inst", 300000}, {"audio/song-Voices", 100000}});
        Resources::SetFetcher(fetcher);
        FakeFetcher* f = fetcher.get();
        SceneManager::Register({"Start", [] { GameObject::Create("old"); }, {}});
        SceneManager::Register({"Battle", [] { GameObject::Create("new"); },
                                [f] {
                                    return std::vector<std::function<void()>>{[f] { f->Note("decode Inst"); },
                                                                              [f] { f->Note("decode Voices"); }};
                                },
                                nullptr,
                                [] { return std::vector<std::string>{"audio/song-Inst", "audio/song-Voices", "audio/here"}; }});
        SceneManager::LoadScene("Start");
        Frames(1);
    }
    void TearDown() override {
        SceneManager::ClearRegistry();
        Resources::SetFetcher(nullptr);
        EngineTest::TearDown();
    }
    // Waits (in real time: the loader's thread) until `done`.
    static void Await(const std::function<bool()>& done) {
        while (!done()) std::this_thread::yield();
    }
    std::shared_ptr<FakeFetcher> fetcher;
};

TEST_F(SceneFetch, TheFilesComeFirstAndTheProgressCountsTheirBytesBesideThePreparationSteps) {
    fetcher->gated = true;
    auto op = SceneManager::LoadSceneAsync("Battle");
    op->allowSceneActivation = false;
    EXPECT_EQ(op->FetchBytes(), 400000u) << "only what is not here yet";
    // 400000 bytes and two steps of 131072 each: the whole is 662144.
    const double whole = 400000 + 2 * 131072;
    const std::pair<int, double> seen[] = {{0, 0},        {1, 75000},  {2, 150000},
                                           {4, 300000},   {6, 350000}, {8, 400000}};
    for (const auto& [pieces, weight] : seen) {
        fetcher->release = pieces;
        Await([&] { return fetcher->piecesSent.load() >= pieces; });
        if (pieces < 8) {
            EXPECT_NEAR(op->Progress(), 0.9 * weight / whole, 1e-6) << pieces << " pieces";
        }
    }
    Await([&] { return op->Progress() == 0.9f; });
    EXPECT_EQ(fetcher->Log(), (std::vector<std::string>{"fetch generated/audio/song-Inst.ogg",
                                                        "fetch generated/audio/song-Voices.ogg", "decode Inst",
                                                        "decode Voices"}));
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(Engine::Get().Find("new"));

    // Fetched once: the next load of the scene fetches nothing and counts its steps alone.
    auto again = SceneManager::LoadSceneAsync("Battle");
    EXPECT_EQ(again->FetchBytes(), 0u);
    Frames(3);
    EXPECT_TRUE(again->IsDone());
    EXPECT_EQ(fetcher->Log().size(), 6u) << "two more decodes, no fetch";
}

TEST_F(SceneFetch, AFailedFetchStopsTheLoadSaysWhyAndANewLoadTriesAgain) {
    Log::Capture log;
    fetcher->failures = 1;
    auto op = SceneManager::LoadSceneAsync("Battle");
    Await([&] { return op->Failed(); });
    EXPECT_EQ(op->Error(), "could not fetch generated/audio/song-Inst.ogg: offline");
    Frames(5);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(Engine::Get().Find("old")) << "a failed load never switches";
    EXPECT_TRUE(log.Contains("scene Battle not loaded: could not fetch generated/audio/song-Inst.ogg: offline"));
    EXPECT_EQ(fetcher->Log(), (std::vector<std::string>{"fetch generated/audio/song-Inst.ogg"}))
        << "nothing after the failed fetch runs";

    auto retry = SceneManager::LoadSceneAsync("Battle");
    Frames(6);
    EXPECT_TRUE(retry->IsDone());
    EXPECT_FALSE(retry->Failed());
    EXPECT_TRUE(Engine::Get().Find("new"));
}

TEST_F(SceneFetch, ALoadAtOnceFetchesTooAndTheMainThreadWaitsThroughTheFetcher) {
    fetcher->gated = true;
    SceneManager::LoadScene("Battle");
    // The switch waits in the fetcher's WaitUntil while the first piece is held back.
    std::thread releaser([&] {
        Await([&] { return fetcher->waits.load() > 0; });
        fetcher->release = 8;
    });
    Frames(1);
    releaser.join();
    EXPECT_TRUE(Engine::Get().Find("new"));
    EXPECT_EQ(fetcher->Log().size(), 4u);
}

}  // namespace
}  // namespace bd::test
