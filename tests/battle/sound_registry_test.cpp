// The sound registry: effects by name from `sounds`, tracks from `songs` or `voices` by whether
// the name contains "Inst", one audio source per entry made on first use and kept.
#include "battle_fixture.h"

namespace bd::test {
namespace {

// Builds a registry by hand whose lists share names on purpose: "song-Inst" is in sounds and
// songs, "Instinct-Voices" in songs and voices, and "only-voices-Inst" in voices alone. A lookup
// in the wrong list then gives another source or null, not the same answer by luck.
class SoundRegistry : public BattleTest {
protected:
    AudioManager& Make(const char* objectName = "AudioManager") {
        GameObject& obj = GameObject::Create(objectName);
        auto& audio = obj.AddComponent<AudioManager>();
        auto entry = [](std::string name, float volume = 1) {
            Sound s;
            // Copied before the name is moved from on the next line; the other order would leave
            // the clip name unspecified.
            s.clipName = name;
            s.name = std::move(name);
            s.volume = volume;
            return s;
        };
        audio.sounds = {entry("Cancel-Menu", 0.6f), entry("Intro1"), entry("song-Inst")};
        audio.songs = {entry("song-Inst"), entry("Instinct-Voices")};
        audio.voices = {entry("song-Voices"), entry("Instinct-Voices"), entry("only-voices-Inst")};
        Engine::Get().FlushCreated();
        return audio;
    }
    void SetUp() override {
        BattleTest::SetUp();
        for (const char* s : {"song-Inst", "song-Voices", "Instinct-Voices", "only-voices-Inst"})
            TestContent::WriteSound(s, 3);
    }
};

TEST_F(SoundRegistry, PlayingTwiceRestartsTheOneSourceOfTheEntry) {
    AudioManager& audio = Make();
    audio.Play("Cancel-Menu");
    AudioSource* first = audio.sounds[0].audioSource.Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->volume, 0.6f) << "the entry's settings are copied";
    // Ten frames are about 0.17 s. Without this wait the zero expected after the second Play would
    // prove nothing.
    Frames(10);
    EXPECT_GT(first->Time(), 0.1);
    audio.Play("Cancel-Menu");
    EXPECT_EQ(audio.sounds[0].audioSource.Get(), first);
    EXPECT_EQ(first->Time(), 0.0) << "from the start again";
    EXPECT_TRUE(first->IsPlaying());
    int sources = 0;
    // Counted on the owner's components, because a second source could exist there while the entry
    // still pointed at the first.
    for (const auto& c : audio.Owner()->Components()) sources += dynamic_cast<AudioSource*>(c.get()) != nullptr;
    EXPECT_EQ(sources, 1);
}

TEST_F(SoundRegistry, TracksAreSearchedInSongsWhenTheNameHoldsInstAndInVoicesOtherwise) {
    AudioManager& audio = Make();
    // Cleared so that the count at the end covers only this test's two failed lookups.
    log.Clear();
    AudioSource* inst = audio.GetAudioSource("song-Inst");
    AudioSource* voices = audio.GetAudioSource("song-Voices");
    // A song whose own name holds "Inst" has its voices looked up in `songs`.
    AudioSource* instinct = audio.GetAudioSource("Instinct-Voices");
    EXPECT_EQ(inst, audio.songs[0].audioSource.Get());
    EXPECT_EQ(voices, audio.voices[0].audioSource.Get());
    EXPECT_EQ(instinct, audio.songs[1].audioSource.Get());
    // The voices entry of the same name was never reached, so no source was made for it.
    EXPECT_FALSE(audio.voices[1].audioSource);
    // The name holds "Inst", so only songs is searched; the entry in voices does not help and the
    // result is null.
    EXPECT_EQ(audio.GetAudioSource("only-voices-Inst"), nullptr);
    EXPECT_EQ(audio.GetAudioSource("song-voices"), nullptr) << "names differ in case";
    EXPECT_EQ(log.Count("Sound Not Found"), 2);
}

TEST_F(SoundRegistry, GetAudioSourceMakesTheSourceWithoutPlayingItAndPlayUsesAnotherEntry) {
    AudioManager& audio = Make();
    AudioSource* track = audio.GetAudioSource("song-Inst");
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_EQ(audio.GetAudioSource("song-Inst"), track) << "made once, then kept";
    audio.Play("song-Inst");  // the `sounds` entry of the same name
    // Index 2 is the sounds entry. Play searches that list, so the track of the same name stays
    // untouched and silent.
    EXPECT_NE(audio.sounds[2].audioSource.Get(), track);
    EXPECT_FALSE(track->IsPlaying());
}

TEST_F(SoundRegistry, OnlyOneSongsTracksStayDecoded) {
    TestContent::WriteSound("other-Inst", 3);
    TestContent::WriteSound("other-Voices", 3);
    AudioManager& audio = Make();
    // Copied before any lookup, so the new entries do not share a source with the ones they came
    // from.
    audio.songs.push_back(audio.songs[0]);
    audio.songs.back().name = audio.songs.back().clipName = "other-Inst";
    audio.voices.push_back(audio.voices[0]);
    audio.voices.back().name = audio.voices.back().clipName = "other-Voices";
    AudioSource* inst = audio.GetAudioSource("song-Inst");
    AudioSource* voices = audio.GetAudioSource("song-Voices");
    ASSERT_TRUE(inst && voices && inst->clip && voices->clip);
    inst->Play();
    // Asking for another song's track is what lets go of the clips of the song before, but only of
    // those not playing.
    AudioSource* other = audio.GetAudioSource("other-Inst");
    ASSERT_TRUE(other && other->clip);
    EXPECT_TRUE(inst->clip) << "a track still playing is kept";
    EXPECT_FALSE(voices->clip) << "the other song's stopped track is let go";
    // Once stopped, this track loses its clip at the next request for the other song. Its source
    // stays, which is why the later lookup returns the same pointer.
    inst->Stop();
    audio.GetAudioSource("other-Voices");
    EXPECT_FALSE(inst->clip);
    // Asked for again, a released track is decoded again, on the same source.
    EXPECT_EQ(audio.GetAudioSource("song-Inst"), inst);
    ASSERT_TRUE(inst->clip);
    EXPECT_NEAR(inst->clip->length, 3, 1e-6);
    // It works both ways: going back to the first song lets go of the other one's stopped track.
    EXPECT_FALSE(other->clip);
}

TEST_F(SoundRegistry, UnknownNamesAreLoggedAndDoNothing) {
    AudioManager& audio = Make();
    log.Clear();
    audio.Play("intro1");
    audio.Stop("Nope");
    // The name is known, so nothing is logged, and Stop does not make a source for an entry that
    // has none.
    audio.Stop("Intro1");  // never played: nothing to stop
    EXPECT_EQ(log.Count("Sound Not Found"), 2);
    EXPECT_FALSE(audio.sounds[1].audioSource);
}

TEST_F(SoundRegistry, SecondRegistryRemovesItselfAndTheFirstPlaysOn) {
    AudioManager& first = Make();
    first.Play("Intro1");
    // Given a name of its own so that Find can tell it from the first.
    Make("AudioManager (again)");
    // The second registry is gone only after a frame has run.
    Frame();
    EXPECT_EQ(AudioManager::instance.Get(), &first);
    EXPECT_FALSE(Engine::Get().Find("AudioManager (again)"));
    EXPECT_TRUE(first.sounds[1].audioSource->IsPlaying());
    EXPECT_TRUE(first.Owner()->dontDestroyOnLoad);
}

TEST_F(SoundRegistry, VoicesLeftSilentByABattleStartTheNextBattleOfTheSongSilent) {
    Load({{6000, 0}});
    StartAndWaitForMusic();
    Press(0);  // a miss press
    // Kept to show that the next battle uses this very source, and with it the volume of 0 that
    // the miss press left.
    AudioSource* voices = &Voices();
    EXPECT_EQ(voices->volume, 0.0f);
    LoadFromRunState();  // the same song again: the registry survived
    EXPECT_EQ(&Voices(), voices);
    EXPECT_EQ(Voices().volume, 0.0f);
}

TEST_F(SoundRegistry, ABrokenWeekRecordCostsOnlyItsOwnWeekAndEveryLaterWeekKeepsItsTracks) {
    // Week 0, a broken week 1, then week 2.
    TestContent::Write("Weeks/week1.json", R"({"weekID": 1, "songs": 5})");
    TestContent::WeekPlan two;
    two.weekID = 2;
    two.songs = {"after-the-gap"};
    TestContent::WriteWeek(two);
    TestContent::WriteSong("after-the-gap", ChartJson({{6000, 0}}), 8);
    // A destructor does the clean-up so that it also runs when an ASSERT leaves the test early.
    // The broken week would otherwise stay in the content for later tests.
    struct Remove {
        ~Remove() {
            for (const char* w : {"Weeks/week1.json", "Weeks/week2.json"}) std::filesystem::remove(TestContent::Root() / w);
        }
    } remove;
    log.Clear();
    Load({{6000, 0}});
    EXPECT_EQ(log.Count("week 1 cannot be played"), 1) << "reported once, by name";
    EXPECT_TRUE(log.Contains("Weeks/week1: songs"));
    AudioManager& audio = *AudioManager::instance;
    ASSERT_TRUE(audio.GetAudioSource("after-the-gap-Inst")) << "week 2's tracks are in the registry";
    ASSERT_TRUE(audio.GetAudioSource("after-the-gap-Voices"));

    // The broken week fails only when it is chosen: its battle reports the error, and week 2
    // afterwards sets up without one.
    GameData::weekID = 1;
    LoadFromRunState();
    EXPECT_NE(Gm().setUpError.find("week 1 cannot be played"), std::string::npos) << Gm().setUpError;
    GameData::weekID = 2;
    LoadFromRunState();
    EXPECT_TRUE(Gm().setUpError.empty()) << Gm().setUpError;
    EXPECT_EQ(Gm().songInst.Get(), audio.GetAudioSource("after-the-gap-Inst"));
    // Three loads have run by now and the line is still there once.
    EXPECT_EQ(log.Count("week 1 cannot be played;"), 1) << "the roster was read once";
}

}  // namespace
}  // namespace bd::test
