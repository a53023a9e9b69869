// "My songs" on the free-play page: the player's imported songs after the built-in ones, each
// with its best score and a button per difficulty, made as they scroll into view.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "../data/temp_dir.h"
#include "../importer/import_fixtures.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/my_songs.h"
#include "importer/song_import.h"
#include "menu_fixture.h"
#include "menus/my_songs_list.h"
#include "platform/file_picker.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "scenes/main_menu_scene.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

// Fixture for the free-play list: one helper puts song records straight into the songs folder
// under storeDir, the other reads captions back from the scene's objects. Tests that need songs
// store them before OpenMenu, so the records are on disk whenever the list reads the folder.
class MySongsMenu : public test::MenuTest {
protected:
    fs::path Songs() const { return storeDir / "songs"; }
    // A stored song as an import leaves it, without the audio (the list never reads it).
    void StoreRecord(const std::string& name, const std::string& title) {
        MySong song;
        song.title = title;
        song.audio = "audio.wav";
        song.length = 30;
        // The three charts name files such as easy.json that are not written here, so a record
        // made this way is enough for the list but is no complete song.
        for (const char* d : {"easy", "normal", "hard"}) song.charts.push_back({d, d, "3", std::string(d) + ".json", 4, 0, ""});
        fs::create_directories(Songs() / name);
        // The folder has to exist first, as an ofstream does not create one. The stream is a
        // temporary, so the record is flushed and closed when this statement ends.
        std::ofstream(Songs() / name / my_songs::kRecord) << my_songs::ToJson(song);
    }
    // Looks at direct children only. A null object, a missing child or a child without a Text
    // gives "(none)", so a failed lookup shows as a readable mismatch instead of a crash.
    std::string TextOf(GameObject* g, const std::string& child) {
        for (size_t i = 0; g && i < g->ChildCount(); ++i)
            if (g->Child(i)->name == child)
                if (Text* t = g->Child(i)->GetComponent<Text>()) return t->text;
        return "(none)";
    }
};

TEST_F(MySongsMenu, WithNoSongsTheHeaderSaysHowToAddThem) {
    OpenMenu();
    OpenFreePlayPage();
    ASSERT_TRUE(L().mySongs);
    EXPECT_EQ(L().mySongs->Count(), 0u);
    EXPECT_EQ(TextOf(Find("MySongsHeader"), "MySongsNote"), "None yet: add your own with beatduel import");
}

TEST_F(MySongsMenu, ImportedSongsFollowTheBuiltInOnesWithTheirBestScores) {
    // Zebra is stored first but expected last, so the order checked below is not the order of
    // storing.
    StoreRecord("zebra-song", "Zebra Song");
    StoreRecord("apple-song", "Apple Song");
    // The score's key is the entry's name, "my:" and the song's folder, followed by "Score". The
    // apple song gets none and must show five zeros.
    Saved().SetInt("my:zebra-songScore", 4321);
    OpenMenu();
    OpenFreePlayPage();
    L().mySongs->list->SetOffset(L().mySongs->list->MaxOffset());  // down to the end of the list
    Frame();
    GameObject& list = *L().freePlaySongs;
    std::vector<std::string> tail;
    // The header and the two songs guarantee the three children this unsigned subtraction needs.
    for (size_t i = list.ChildCount() - 3; i < list.ChildCount(); ++i) tail.push_back(list.Child(i)->name);
    EXPECT_EQ(tail, (std::vector<std::string>{"MySongsHeader", "my:apple-song", "my:zebra-song"}));
    EXPECT_EQ(TextOf(Find("MySongsHeader"), "MySongsNote"), "2 songs of your own");
    GameObject* zebra = Find("my:zebra-song");
    ASSERT_TRUE(zebra);
    // An entry that has not been filled has no children, so this must stop the test before
    // Child(0) is read.
    ASSERT_GT(zebra->ChildCount(), 0u);
    EXPECT_EQ(zebra->Child(0)->GetComponent<Text>()->text, "high score: 4321");
    EXPECT_EQ(TextOf(zebra, "Title"), "Zebra Song");
    EXPECT_EQ(TextOf(Find("my:apple-song"), "BestScore"), "high score: 00000");
    for (const char* d : {"easy", "normal", "hard"}) EXPECT_TRUE(Find(std::string("my:zebra-song:") + d)) << d;
}

TEST_F(MySongsMenu, ADifficultysButtonStartsAFreePlayBattleOfTheSong) {
    // A real import: a step file beside silent audio.
    test::TempDir in;
    // One measure of four rows at 120 BPM: four single notes, each in another column, half a
    // second apart. They are the 4 notes counted at the end.
    in.Write("s/song.sm", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Hard", "1000\n0100\n0010\n0001")}));
    test::WriteSilentWav(in.path / "s" / "song.wav", 6);
    importer::ImportOptions o;
    // Importing into the folder the menu lists is what makes the song appear there. The entry is
    // named hand-test-nobody, after neither the folder "s" nor the file song.sm.
    o.songsFolder = Songs();
    ASSERT_TRUE(importer::Import(std::vector<fs::path>{in.path / "s"}, o).errors.empty());
    OpenMenu();
    OpenFreePlayPage();
    Frame();
    Click("my:hand-test-nobody:hard");
    // The choice is already in GameData before the battle scene has loaded, so it is checked ahead
    // of the wait.
    EXPECT_EQ(GameData::songName, "my:hand-test-nobody");
    EXPECT_EQ(GameData::gameDiffucltie, "hard");
    EXPECT_EQ(GameData::gameMode, "FreePlay");
    EXPECT_TRUE(Shown(L().loadingPanel));
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == "Prototype" && GameManager::instance; }));
    Frame();
    GameManager& gm = *GameManager::instance;
    EXPECT_EQ(gm.setUpError, "");
    ASSERT_TRUE(gm.songInst && gm.songInst->clip);
    EXPECT_NEAR(gm.songInst->clip->length, 6, 1e-3) << "its own audio is the song's one track";
    EXPECT_EQ(gm.songVoices, nullptr);
    size_t notes = 0;
    // Notes are grouped in sections, so the total has to be summed over them.
    for (const Note& section : gm.rootSong->song.notes) notes += section.sectionNotes.size();
    EXPECT_EQ(notes, 4u);
}

TEST_F(MySongsMenu, EntriesAreMadeAsTheyScrollIntoViewAndTheKeysReachThem) {
    for (int i = 0; i < 300; ++i) {
        char name[32];
        // Three padded digits make the order of names the order of numbers; unpadded, song-10
        // would sort before song-2 and song-299 would not be the last row.
        std::snprintf(name, sizeof name, "song-%03d", i);
        StoreRecord(name, name);
    }
    OpenMenu();
    OpenFreePlayPage();
    Frame();
    MySongsList& mine = *L().mySongs;
    EXPECT_EQ(mine.Count(), 300u);
    EXPECT_LE(mine.FilledCount(), 8u) << "only the rows near the view are made";
    // Every song has its object from the start, so it can be found by name; only its children wait
    // for the row to be seen.
    GameObject* last = Find("my:song-299");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ChildCount(), 0u) << "a placeholder until it is seen";
    // A jump to the end makes the rows there, not those passed over.
    mine.list->SetOffset(mine.list->MaxOffset());
    Frame();
    EXPECT_GT(last->ChildCount(), 0u);
    EXPECT_EQ(TextOf(last, "Title"), "song-299");
    // Twice the first bound: up to eight rows from the top, which stay made, and as many again at
    // the end.
    EXPECT_LE(mine.FilledCount(), 16u);
    EXPECT_EQ(Find("my:song-150")->ChildCount(), 0u);
    // The keys walk the whole list, built-in songs, header and every song of one's own.
    for (int i = 0; i < 400; ++i) Key("down");
    // Of the 400 presses, 300 are for the songs and the rest for the rows above them and some to
    // spare. The spare ones must leave the cursor on the last row, which submit then plays.
    EXPECT_EQ(mine.FilledCount(), 300u) << "each row was made as the cursor brought it into view";
    Key("submit");
    EXPECT_EQ(GameData::songName, "my:song-299");
    EXPECT_EQ(GameData::gameDiffucltie, "normal") << "the entry itself plays its normal chart";
}

}  // namespace
}  // namespace bd

namespace bd {
namespace {

// A picker like the page's: it is opened, then the files the player picks arrive in its folder.
class PickedFiles final : public FilePicker::Source {
public:
    // Only remembers what was asked for; the folder is not created until Pick.
    void Open(const fs::path& folder, const std::string& kinds) override {
        opened = folder;
        accept = kinds;
    }
    // Gives nullopt until something has been picked, then hands the files over once: the exchange
    // leaves the list empty, so the next call gives nullopt again.
    std::optional<std::vector<fs::path>> Take() override {
        if (picked.empty()) return std::nullopt;
        return std::exchange(picked, {});
    }
    void FilesChanged(const std::vector<fs::path>& folders) override {
        ++kept;
        keptFolders = folders;
    }
    // The player picks these (name, content) files.
    void Pick(const std::vector<std::pair<std::string, std::string>>& files) {
        // Open must have run before, since the files go to the folder it recorded.
        fs::create_directories(opened);
        for (const auto& [name, text] : files) {
            // Binary mode keeps the bytes of a WAV as they are where text mode would translate
            // line ends.
            std::ofstream(opened / name, std::ios::binary) << text;
            picked.push_back(opened / name);
        }
    }
    fs::path opened;
    std::string accept;
    std::vector<fs::path> picked;
    int kept = 0;
    std::vector<fs::path> keptFolders;
};

class ImportButton : public MySongsMenu {
protected:
    // The picker is in place before a test opens the menu, whose header then speaks of the Import
    // button instead of the command line.
    void SetUp() override {
        MySongsMenu::SetUp();
        FilePicker::Set(picker);
    }
    // The picker is shared by the whole process, so it is taken out again or later tests would see
    // this one.
    void TearDown() override {
        FilePicker::Set(nullptr);
        MySongsMenu::TearDown();
    }
    // The bytes are read back into the returned string before the temporary folder goes out of
    // scope.
    std::string Wav(double seconds) {
        test::TempDir d;
        test::WriteSilentWav(d.path / "a.wav", seconds);
        return *Resources::ReadFile(d.path / "a.wav");
    }
    // The test keeps its own share of the picker, to feed it files and to read what it was told.
    std::shared_ptr<PickedFiles> picker = std::make_shared<PickedFiles>();
};

TEST_F(ImportButton, PickedFilesBecomeASongOfTheListAndAreKept) {
    OpenMenu();
    OpenFreePlayPage();
    EXPECT_EQ(TextOf(Find("MySongsHeader"), "MySongsNote"), "None yet: press Import to add your own");
    Click(scenes::kImportButton);
    ASSERT_FALSE(picker->opened.empty()) << "the picker opens";
    EXPECT_EQ(picker->accept, ".sm,.ssc,.osu,.zip,.osz,.ogg,.mp3,.wav");
    Frames(3);
    EXPECT_FALSE(Find("my:hand-test-nobody")) << "nothing until the player has picked";
    picker->Pick({{"song.sm", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Hard", "1000\n0100\n0010\n0001")})},
                  {"song.wav", Wav(5)}});
    // A single frame has to take the files, import them and refresh the list.
    Frame();
    EXPECT_TRUE(Find("my:hand-test-nobody")) << "listed at once";
    EXPECT_TRUE(fs::exists(Songs() / "hand-test-nobody" / "hard.json"));
    EXPECT_EQ(picker->kept, 1) << "the page is told to keep the new files";
    EXPECT_EQ(picker->keptFolders, std::vector<fs::path>{Songs() / "hand-test-nobody"}) << "the song's folder, no more";
    EXPECT_FALSE(fs::exists(picker->opened)) << "the picked copies are let go of";
    EXPECT_TRUE(Shown(L().messagePanel));
    EXPECT_EQ(L().messageText->text, "Imported Hand Test (hard)");
    EXPECT_EQ(TextOf(Find("MySongsHeader"), "MySongsNote"), "1 song of your own");
}

TEST_F(ImportButton, ARefusedPickSaysWhyAndKeepsNothing) {
    OpenMenu();
    OpenFreePlayPage();
    Click(scenes::kImportButton);
    picker->Pick({{"bad.sm", "#TITLE:Bad;\n#MUSIC:song.wav;\n#BPMS:0=0;\n" + test::SmChart("Easy", "1000")}, {"song.wav", Wav(5)}});
    Frame();
    EXPECT_TRUE(Shown(L().messagePanel));
    EXPECT_EQ(L().messageText->text,
              "Not imported: bad.sm: line 3 (#BPMS): a tempo of 0 BPM at beat 0 (tempos must be above 0)");
    EXPECT_EQ(picker->kept, 0);
    EXPECT_TRUE(my_songs::List().empty());
}

}  // namespace
}  // namespace bd
