// Importing songs into the data folder: what is stored, the difficulty names, replacing a song,
// archives, and bad input refused with its file and place, nothing half-written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../data/temp_dir.h"
#include "data/chart.h"
#include "data/my_songs.h"
#include "import_fixtures.h"
#include "importer/song_import.h"
#include "importer/zip_reader.h"
#include "platform/sound_file.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

// Folders and files in `dir`, recursively, as relative paths (hidden staging folders included).
std::vector<std::string> Everything(const fs::path& dir) {
    // The list names folders as well as files, so a stored song with six entries means its own
    // folder plus five files in it.
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that does not exist gives an empty list, so the tests for "nothing written" hold
    // whether or not the import got as far as creating the songs folder.
    if (!fs::exists(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) out.push_back(fs::relative(e.path(), dir).string());
    // Directory iteration has no fixed order. Sorting lets a test compare with a literal list,
    // where a folder comes just before what is in it.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// GoogleTest builds a new fixture object for each test, so `dir` and the songs folder below it are
// made anew and no test sees another's imports. Tests write their input beside `data/songs`, then
// look at what `Run` returned and at what is on disk.
class ImportTest : public ::testing::Test {
protected:
    // The fixture does not create this folder, so before the first import `Everything(Songs())` is
    // empty.
    fs::path Songs() const { return dir.path / "data" / "songs"; }
    importer::ImportOutcome Run(const std::vector<fs::path>& paths, bool dryRun = false) {
        importer::ImportOptions o;
        o.dryRun = dryRun;
        o.songsFolder = Songs();
        return importer::Import(paths, o);
    }
    // A song folder with a step file and a silent WAV of 20 s.
    fs::path SongFolder(const std::string& name, const std::string& stepFile, const std::string& file = "song.sm") {
        // Calling this again with the same name writes over the step file in place, which is how a
        // test makes a new version of a song. The audio is named `song.wav` because
        // `test::StepFile` writes that name in its #MUSIC tag; a step file written by hand has to
        // use it too.
        dir.Write(name + "/" + file, stepFile);
        test::WriteSilentWav(dir.path / name / "song.wav", 20);
        return dir.path / name;
    }
    test::TempDir dir;
};

// One measure of four rows, one note in each column. At 120 BPM the rows are 0.5 s apart, so the
// notes fall at 0, 0.5, 1 and 1.5 s. There is no newline at the end: `SmChart` adds it, and tests
// join a second measure with "\n,\n".
const std::string kFourNotes = "1000\n0100\n0010\n0001";

TEST_F(ImportTest, StoresTheAudioAndOneGameChartPerDifficulty) {
    const fs::path song = SongFolder("in", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Easy", kFourNotes, "2"),
                                                                             test::SmChart("Hard", kFourNotes + "\n,\n" + kFourNotes, "9")}));
    importer::ImportOutcome out = Run({song});
    ASSERT_TRUE(out.errors.empty()) << Joined(out.errors);
    // The folder name comes from title and artist: "Hand Test" and "Nobody" give
    // `hand-test-nobody`. The asserts stop the test here because the paths below are built on that
    // name.
    ASSERT_EQ(out.stored, std::vector<std::string>{"hand-test-nobody"});
    EXPECT_EQ(Everything(Songs()), (std::vector<std::string>{"hand-test-nobody", "hand-test-nobody/audio.wav",
                                                             "hand-test-nobody/easy.json", "hand-test-nobody/hard.json",
                                                             "hand-test-nobody/normal.json", "hand-test-nobody/song.meta"}));
    // One line a difficulty: the notes the battle will play, and the stand-in for the missing one.
    ASSERT_EQ(out.lines.size(), 3u) << Joined(out.lines);
    // The figures follow from the input: meter 2 from `SmChart`, 0:20 from the 20 s WAV, and the
    // first note at 0.000 s because it sits on beat 0 and the step file sets no #OFFSET.
    EXPECT_EQ(out.lines[0], "Hand Test — Nobody: easy (Easy 2): 4 notes, 0 holds; left out: nothing; tempo 120 BPM; "
                            "length 0:20; first note at 0.000 s");
    EXPECT_EQ(out.lines[1], "Hand Test — Nobody: normal: the easy chart stands in (the song has no normal chart): 4 notes");
    EXPECT_NE(out.lines[2].find("hard (Hard 9): 8 notes"), std::string::npos) << out.lines[2];

    // `SetFolder` is a setting outside the fixture that outlives the test. It is put back right
    // after the lookup and before the next ASSERT, since a failed ASSERT returns at once and would
    // leave it pointing at this test's folder.
    my_songs::SetFolder(Songs());
    EXPECT_EQ(my_songs::List(), std::vector<std::string>{"hand-test-nobody"});
    Result<MySong> record = my_songs::Find("hand-test-nobody");
    my_songs::SetFolder({});
    ASSERT_TRUE(record) << record.error().Text();
    EXPECT_EQ(record->title, "Hand Test");
    EXPECT_NEAR(record->length, 20, 1e-3);
    // The count is asserted, not just expected, because `charts[1]` is read further down.
    ASSERT_EQ(record->charts.size(), 3u);
    for (const MySongChart& c : record->charts) {
        // Each chart is one the game reads like its own, with every note the player's.
        ChartResult chart = ReadChartFile((Songs() / "hand-test-nobody" / c.file).string());
        ASSERT_TRUE(chart) << chart.error().Text();
        // Notes are summed over the sections of the chart file and compared with the count in the
        // song's record, so the two stored forms have to agree: 4, 4 and 8 here.
        size_t notes = 0;
        for (const Note& section : chart->song.notes) {
            EXPECT_TRUE(section.mustHitSection);
            notes += section.sectionNotes.size();
        }
        EXPECT_EQ(static_cast<std::int32_t>(notes), c.notes) << c.difficulty;
    }
    // The charts come in the order easy, normal, hard, so index 1 is the normal one that the easy
    // chart fills.
    EXPECT_EQ(record->charts[1].standIn, "easy");
}

TEST_F(ImportTest, DryRunPrintsTheSameAndStoresNothing) {
    const fs::path song = SongFolder("in", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Medium", kFourNotes)}));
    // The dry run has to come first. After a real import the songs folder would hold the song, and
    // its being empty could no longer show that the dry run stored nothing.
    importer::ImportOutcome dry = Run({song}, true);
    EXPECT_TRUE(dry.errors.empty()) << Joined(dry.errors);
    EXPECT_TRUE(dry.stored.empty());
    EXPECT_TRUE(Everything(Songs()).empty());
    importer::ImportOutcome real = Run({song});
    EXPECT_EQ(dry.lines, real.lines);
}

TEST_F(ImportTest, DifficultyNamesMapOntoTheGamesThree) {
    // The five charts are given out of the order expected below, and two of them, Beginner and
    // Easy, compete for "easy". The Edit chart carries a description, "Wild Ride", which becomes
    // part of its key: `edit-wild-ride`.
    const fs::path song = SongFolder(
        "in", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Beginner", kFourNotes), test::SmChart("Easy", kFourNotes),
                                               test::SmChart("Challenge", kFourNotes), test::SmChart("Edit", kFourNotes, "12", "dance-single", "Wild Ride"),
                                               test::SmChart("Medium", kFourNotes)}));
    importer::ImportOutcome out = Run({song});
    ASSERT_TRUE(out.errors.empty()) << Joined(out.errors);
    my_songs::SetFolder(Songs());
    Result<MySong> record = my_songs::Find(out.stored.at(0));
    my_songs::SetFolder({});
    ASSERT_TRUE(record);
    std::vector<std::string> got;
    for (const MySongChart& c : record->charts) got.push_back(c.difficulty + "=" + c.name + (c.standIn.empty() ? "" : "<" + c.standIn));
    // Easy before Beginner for "easy", Challenge alone for "hard"; the others keep their names.
    EXPECT_EQ(got, (std::vector<std::string>{"easy=Easy", "normal=Medium", "hard=Challenge", "beginner=Beginner", "edit-wild-ride=Edit"}));

    // The head is written out here because `test::StepFile` would add an #ARTIST tag. With no
    // artist the folder name is made from the title alone: `only-hard`.
    const fs::path hardOnly = SongFolder("in2", "#TITLE:Only Hard;\n#MUSIC:song.wav;\n#BPMS:0=120;\n" + test::SmChart("Hard", kFourNotes));
    out = Run({hardOnly});
    ASSERT_TRUE(out.errors.empty()) << Joined(out.errors);
    my_songs::SetFolder(Songs());
    record = my_songs::Find("only-hard");
    my_songs::SetFolder({});
    ASSERT_TRUE(record) << record.error().Text();
    got.clear();
    for (const MySongChart& c : record->charts) got.push_back(c.difficulty + "<" + c.standIn);
    EXPECT_EQ(got, (std::vector<std::string>{"easy<hard", "normal<hard", "hard<"}));
}

TEST_F(ImportTest, ASecondImportReplacesTheSongWhole) {
    const fs::path song = SongFolder("in", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Easy", kFourNotes), test::SmChart("Hard", kFourNotes)}));
    ASSERT_TRUE(Run({song}).errors.empty());
    // The new version has one difficulty and twice the notes: nothing of the old one remains.
    SongFolder("in", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Medium", kFourNotes + "\n,\n" + kFourNotes)}));
    // Title and artist are unchanged, so this import lands on the same folder name as the first.
    importer::ImportOutcome again = Run({song});
    ASSERT_TRUE(again.errors.empty()) << Joined(again.errors);
    my_songs::SetFolder(Songs());
    Result<MySong> record = my_songs::Find("hand-test-nobody");
    my_songs::SetFolder({});
    ASSERT_TRUE(record);
    // The one Medium chart has two measures, 8 notes, and fills all three difficulties. A chart
    // left over from the first import would show 4.
    for (const MySongChart& c : record->charts) EXPECT_EQ(c.notes, 8) << c.difficulty;
    // The roles are now turned round: normal, index 1, has its own chart, and easy, index 0,
    // borrows from it.
    EXPECT_EQ(record->charts.at(1).standIn, "");
    EXPECT_EQ(record->charts.at(0).standIn, "normal");
    // No staging folder or old copy is left beside the songs.
    EXPECT_EQ(Everything(Songs()).size(), 6u) << Joined(Everything(Songs()));
}

TEST_F(ImportTest, BeatmapsOfOneSongAreItsDifficulties) {
    // Builds a 4-key beatmap. The x values run 64, 192, 320, 448 and repeat, the middles of four
    // columns on a 512-wide field, so the notes walk through the lanes. Times start at 500 ms and
    // step by 300 ms: 12 notes end at 3800 ms, well within the 10 s of audio.
    auto beatmap = [](const std::string& version, int notes) {
        std::string text = "osu file format v14\n[General]\nAudioFilename: Track.WAV\nMode: 3\n[Metadata]\nTitle:Grid Lines\n"
                           "Artist:Hand\nVersion:" + version + "\n[Difficulty]\nCircleSize:4\nOverallDifficulty:5\n"
                           "[TimingPoints]\n0,400,4,2,0,50,1,0\n[HitObjects]\n";
        for (int i = 0; i < notes; ++i) text += std::to_string(64 + 128 * (i % 4)) + ",192," + std::to_string(500 + 300 * i) + ",1,0,0:0:0:0:\n";
        return text;
    };
    // The two files share title, artist and audio and differ in version and note count, so they
    // must come out as one stored song with two charts of its own.
    dir.Write("bm/a.osu", beatmap("Easy", 4));
    dir.Write("bm/b.osu", beatmap("Insane", 12));
    test::WriteSilentWav(dir.path / "bm" / "track.wav", 10);  // named in another case than the beatmap says
    importer::ImportOutcome out = Run({dir.path / "bm"});
    ASSERT_TRUE(out.errors.empty()) << Joined(out.errors);
    ASSERT_EQ(out.stored, std::vector<std::string>{"grid-lines-hand"});
    // The 5 after the version name is the beatmap's OverallDifficulty. "Insane" is expected to
    // land on hard.
    EXPECT_NE(Joined(out.lines).find("hard (Insane 5): 12 notes"), std::string::npos) << Joined(out.lines);
    EXPECT_NE(Joined(out.lines).find("easy (Easy 5): 4 notes"), std::string::npos) << Joined(out.lines);
}

// A zip archive of stored or deflated entries, written here.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& files, bool deflated) {
    // `out` collects the entries while `dir` collects the central directory in the same loop, one
    // record for each entry. The directory is appended after the last entry, followed by the end
    // record that says where it starts.
    std::string out, dir;
    // Zip fields are little-endian whatever the machine, so numbers are written byte by byte, low
    // byte first. `u32` does the same with its two halves.
    auto u16 = [](std::string& b, std::uint32_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& b, std::uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const auto& [name, data] : files) {
        std::string packed = data;
        if (deflated) {
            z_stream z{};
            // The negative window size asks zlib for a raw deflate stream. Zip entries hold that
            // form; with a positive value the data would carry a zlib header and checksum.
            deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            // `deflateBound` gives the largest size the result can have, so a single `deflate`
            // call with Z_FINISH has room to end the stream. The buffer is then cut down to
            // `total_out`, the bytes really written.
            packed.resize(deflateBound(&z, data.size()));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            z.avail_in = static_cast<uInt>(data.size());
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = static_cast<uInt>(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(z.total_out);
            deflateEnd(&z);
        }
        // The checksum is taken over the unpacked data, also for a deflated entry, as the zip
        // format defines it.
        const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Must be read before the entry's header is added: the directory record points at the
        // start of that header, not at the data.
        const auto offset = static_cast<std::uint32_t>(out.size());
        u32(out, 0x04034b50);
        // The third field is the packing method, 8 for deflate and 0 for stored. It has to match
        // how `packed` was made and be the same in the directory record below.
        u16(out, 20), u16(out, 0), u16(out, deflated ? 8 : 0), u16(out, 0), u16(out, 0);
        u32(out, crc), u32(out, static_cast<std::uint32_t>(packed.size())), u32(out, static_cast<std::uint32_t>(data.size()));
        u16(out, static_cast<std::uint32_t>(name.size())), u16(out, 0);
        out += name + packed;
        u32(dir, 0x02014b50);
        u16(dir, 20), u16(dir, 20), u16(dir, 0), u16(dir, deflated ? 8 : 0), u16(dir, 0), u16(dir, 0);
        u32(dir, crc), u32(dir, static_cast<std::uint32_t>(packed.size())), u32(dir, static_cast<std::uint32_t>(data.size()));
        u16(dir, static_cast<std::uint32_t>(name.size())), u16(dir, 0), u16(dir, 0), u16(dir, 0), u16(dir, 0);
        u32(dir, 0), u32(dir, offset);
        dir += name;
    }
    // Taken before `dir` is appended, so it is the place where the directory begins.
    const auto dirAt = static_cast<std::uint32_t>(out.size());
    out += dir;
    u32(out, 0x06054b50);
    u16(out, 0), u16(out, 0), u16(out, static_cast<std::uint32_t>(files.size())), u16(out, static_cast<std::uint32_t>(files.size()));
    u32(out, static_cast<std::uint32_t>(dir.size())), u32(out, dirAt), u16(out, 0);
    return out;
}

TEST_F(ImportTest, ArchivesAreUnpackedAndPathsThatClimbOutRefuseThem) {
    test::WriteSilentWav(dir.path / "w" / "song.wav", 5);
    // The WAV is read back into a string because `Zip` takes the contents of its entries as
    // strings.
    const std::string wav = *Resources::ReadFile(dir.path / "w" / "song.wav");
    const std::string sm = test::StepFile("#BPMS:0=120;\n", {test::SmChart("Easy", kFourNotes)});
    // Both packing methods go through the same import. The second round finds the song of the
    // first already stored and must still report it as stored.
    for (bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        dir.Write("pack.zip", Zip({{"Hand Test/song.sm", sm}, {"Hand Test/song.wav", wav}}, deflated));
        importer::ImportOutcome out = Run({dir.path / "pack.zip"});
        ASSERT_TRUE(out.errors.empty()) << Joined(out.errors);
        EXPECT_EQ(out.stored, std::vector<std::string>{"hand-test-nobody"});
    }
    // Removes the song stored by the loop above; otherwise the check below for an empty songs
    // folder would fail on it.
    fs::remove_all(Songs());
    // The ways out tried here are a parent folder, an absolute path, a climb hidden behind a
    // folder (`a/..` cancels out and the next `..` leaves) and a drive letter.
    for (const char* evil : {"../escaped.sm", "/tmp/escaped.sm", "a/../../escaped.sm", "C:/escaped.sm"}) {
        SCOPED_TRACE(evil);
        // The bad entry sits between a good step file and its audio. The rest would make a
        // complete song, so an empty songs folder shows that one such entry refuses the whole
        // archive.
        dir.Write("evil.osz", Zip({{"song.sm", sm}, {evil, sm}, {"song.wav", wav}}, true));
        importer::ImportOutcome out = Run({dir.path / "evil.osz"});
        ASSERT_EQ(out.errors.size(), 1u) << Joined(out.errors);
        EXPECT_NE(out.errors[0].find("evil.osz: entry \"" + std::string(evil) + "\" climbs out"), std::string::npos) << out.errors[0];
        EXPECT_TRUE(Everything(Songs()).empty());
        EXPECT_FALSE(fs::exists(dir.path / "escaped.sm"));
    }
}

TEST(SoundFileInfo, Mp3LengthComesFromItsFrames) {
    test::TempDir dir;
    dir.Write("a.mp3", test::SilentMp3(100));
    auto info = ReadSoundFileInfo(dir.path / "a.mp3");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frequency, 44100);
    // 100 frames of 1152 samples each make 115200.
    EXPECT_EQ(info->frames, 115200);
    // An ID3 tag before the frames is skipped.
    dir.Write("b.mp3", std::string("ID3\x04\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, 'x') + test::SilentMp3(10));
    info = ReadSoundFileInfo(dir.path / "b.mp3");
    ASSERT_TRUE(info);
    // The tag is a 10-byte header whose last byte, 0x0A, announces 10 more bytes, the run of 'x'.
    // After these 20 bytes come 10 frames: 10 × 1152 = 11520.
    EXPECT_EQ(info->frames, 11520);
}

// Bad input: each refused with the file and the line or measure, and nothing written.
struct BadCase {
    const char* name;
    // Used both as the file's name and as the name of the folder it is put in, so it must differ
    // from case to case.
    std::string file;
    std::string text;
    std::vector<std::string> said;  // every one appears in the error
};

std::vector<BadCase> BadCases() {
    const std::string head = "#TITLE:Bad;\n#MUSIC:song.wav;\n";
    const std::string osuHead = "osu file format v14\n[General]\nAudioFilename: song.wav\n";
    return {
        {"an unterminated tag", "a.sm", "#TITLE:Bad\n#MUSIC:song.wav;\n#BPMS:0=120;\n" + test::SmChart("Easy", kFourNotes),
         {"a.sm: line 1: tag #TITLE is not closed with ';' before the next tag (line 2)"}},
        {"no #NOTES", "b.sm", head + "#BPMS:0=120;\n", {"b.sm: no charts (#NOTES)"}},
        {"a row of 3 columns", "c.sm", head + "#BPMS:0=120;\n" + test::SmChart("Easy", kFourNotes + "\n,\n1000\n010\n0010\n0001"),
         {"c.sm: line 16 (Easy chart, measure 2): a row of 3 columns (\"010\"); dance-single rows have 4"}},
        {"a row of 5 columns", "d.sm", head + "#BPMS:0=120;\n" + test::SmChart("Easy", "10000\n0100\n0010\n0001"),
         {"d.sm: line 10 (Easy chart, measure 1): a row of 5 columns"}},
        {"a tempo of 0", "e.sm", head + "#BPMS:0=120,\n4=0;\n" + test::SmChart("Easy", kFourNotes),
         {"e.sm: line 3 (#BPMS): a tempo of 0 BPM at beat 4 (tempos must be above 0)"}},
        {"a tempo below 0", "e2.ssc", head + "#BPMS:0=-60;\n" + "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#NOTES:\n1000\n;\n",
         {"e2.ssc: line 3 (#BPMS): a tempo of -60 BPM at beat 0"}},
        {"a 10,000 BPM spike", "f.sm", head + "#BPMS:0=120,4=10000,4.5=120;\n" + test::SmChart("Easy", kFourNotes),
         {"f.sm: line 3 (#BPMS): a tempo of 10000 BPM at beat 4 (tempos of up to 1000 BPM are imported)"}},
        {"a stop of an hour", "g.sm", head + "#BPMS:0=120;\n#STOPS:2=3600;\n" + test::SmChart("Easy", kFourNotes),
         {"g.sm: line 4 (#STOPS): a stop of 3600 s at beat 2 (stops of 0 to 60 s are imported)"}},
        {"notes before the audio starts", "h.sm", head + "#OFFSET:1.5;\n#BPMS:0=120;\n" + test::SmChart("Easy", kFourNotes),
         {"h.sm: line 11 (Easy chart, measure 1): a note at -1.500 s, before the audio starts"}},
        {"a hold that never ends", "i.sm", head + "#BPMS:0=120;\n" + test::SmChart("Hard", "2000\n0000\n0000\n0000"),
         {"i.sm: Hard chart: the hold in column 1 from measure 1 never ends"}},
        {"a note that is no note", "j.sm", head + "#BPMS:0=120;\n" + test::SmChart("Hard", "1000\n0X00\n0000\n0000"),
         {"j.sm: line 11 (Hard chart, measure 1): 'X' is not a note"}},
        {"a beatmap of 7 keys", "k.osu", osuHead + "Mode: 3\n[Difficulty]\nCircleSize:7\n[HitObjects]\n36,192,1000,1,0,0:0:0:0:\n",
         {"k.osu: 7 keys: Beat Duel plays 4"}},
        {"a beatmap with no key count", "k2.osu", osuHead + "Mode: 3\n[HitObjects]\n36,192,1000,1,0,0:0:0:0:\n",
         {"k2.osu: no key count (CircleSize): Beat Duel plays 4"}},
        {"a beatmap of another mode", "l.osu", osuHead + "Mode: 0\n[Difficulty]\nCircleSize:4\n[HitObjects]\n36,192,1000,1,0,0:0:0:0:\n",
         {"l.osu: mode 0 is not the 4-key mode"}},
        {"a beatmap note with no time", "m.osu", osuHead + "Mode: 3\n[Difficulty]\nCircleSize:4\n[HitObjects]\n36,192,soon,1,0\n",
         {"m.osu: line 8: a note that does not read as x,y,time,type"}},
        {"missing audio", "n.sm", "#TITLE:Bad;\n#MUSIC:gone.ogg;\n#BPMS:0=120;\n" + test::SmChart("Easy", kFourNotes),
         {"n.sm: its audio file \"gone.ogg\" is not in"}},
        {"audio that is not audio", "o.sm", "#TITLE:Bad;\n#MUSIC:fake.ogg;\n#BPMS:0=120;\n" + test::SmChart("Easy", kFourNotes),
         {"fake.ogg: not Ogg Vorbis, MP3 or WAV audio"}},
    };
}

TEST_F(ImportTest, BadInputIsRefusedWithWhereAndNothingIsWritten) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir.path / c.file;  // a folder of its own for each case
        dir.Write(c.file + "/" + c.file, c.text);
        // Real audio lies in each folder, so a chart case cannot fail merely for lack of sound.
        // The two audio cases name other files: `gone.ogg`, which is not written, and `fake.ogg`,
        // which is text.
        test::WriteSilentWav(folder / "song.wav", 10);
        dir.Write(c.file + "/fake.ogg", "this is not a sound");
        // The chart file itself is passed here, where most other tests pass its folder.
        importer::ImportOutcome out = Run({folder / c.file});
        const std::string errors = Joined(out.errors);
        for (const std::string& s : c.said) EXPECT_NE(errors.find(s), std::string::npos) << errors;
        EXPECT_TRUE(out.stored.empty());
        // The cases share one songs folder that is not emptied between them, so the trace of the
        // first failure here names the case that wrote something.
        EXPECT_TRUE(Everything(Songs()).empty()) << Joined(Everything(Songs()));
    }
}

TEST_F(ImportTest, AChartFileOverTheSizeLimitIsRefusedUnread) {
    dir.Write("big/big.sm", "#TITLE:Big;\n");
    // 100u << 20 is 104,857,600 bytes, which the message gives as 100.0 MB, so its MB is 2^20
    // bytes.
    fs::resize_file(dir.path / "big" / "big.sm", 100u << 20);  // sparse: nothing is written out
    importer::ImportOutcome out = Run({dir.path / "big"});
    EXPECT_NE(Joined(out.errors).find("big.sm: the file is 100.0 MB; chart files of up to 4.0 MB are imported"),
              std::string::npos)
        << Joined(out.errors);
    EXPECT_TRUE(Everything(Songs()).empty());
}

TEST_F(ImportTest, ARefusedSongLeavesTheOthersOfTheImport) {
    const fs::path good = SongFolder("good", test::StepFile("#BPMS:0=120;\n", {test::SmChart("Easy", kFourNotes)}));
    const fs::path bad = SongFolder("bad", "#TITLE:Bad;\n#MUSIC:song.wav;\n#BPMS:0=0;\n" + test::SmChart("Easy", kFourNotes));
    // The bad song is given first on purpose: an import that stopped at the first error would not
    // reach the good one. One error and one stored song show that each is handled by itself.
    importer::ImportOutcome out = Run({bad, good});
    EXPECT_EQ(out.errors.size(), 1u) << Joined(out.errors);
    EXPECT_EQ(out.stored, std::vector<std::string>{"hand-test-nobody"});
}

}  // namespace
}  // namespace bd
