#include "scenes/main_menu_scene.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/my_songs.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menus/free_play_cursor.h"
#include "menus/loader.h"
#include "menus/settings_controls.h"
#include "menus/my_songs_list.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/file_picker.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "scenes/battle_end_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/main_menu_settings.h"

namespace bd::scenes {

namespace {

constexpr unsigned kInk = 0x101018;
constexpr unsigned kPaper = 0xf4f1ff;
constexpr unsigned kGold = 0xffd23f;

// The menu's content, from the game's one roster: the weeks in order (record name, songs) and
// their prices.
struct MenuWeek {
    std::string recordName;
    std::vector<std::string> songs;  // empty when the record cannot be read
};

// The prices come from a fixed table rather than from the week records, so a week added to the
// roster needs a price there as well.
struct MenuContent {
    std::vector<MenuWeek> weeks;
    std::vector<std::int32_t> prices;
};

MenuContent ReadMenuContent() {
    MenuContent c;
    // A week whose record cannot be read keeps its place with no songs. Dropping it would shift
    // the later weeks against their prices and their numbered title pictures.
    for (const RosterWeek& w : Roster::Current().Weeks())
        c.weeks.push_back({w.recordName, w.week ? w.week->songs : std::vector<std::string>{}});
    c.prices.assign(roster::kWeekCoinsWorth.begin(), roster::kWeekCoinsWorth.end());
    return c;
}

GameObject& Widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   bool active = true) {
    return layout::Widget(name, &parent, anchor, position, size, active);
}

using layout::Centred;
using layout::Picture;

void Stretch(GameObject& g) {
    // Anchors on the parent's opposite corners with no extra size or offset make the object follow
    // the parent's size.
    g.rect.anchorMin = {0, 0};
    g.rect.anchorMax = {1, 1};
    g.rect.sizeDelta = {0, 0};
    g.rect.anchoredPosition = {0, 0};
}

Text& Words(GameObject& g, std::string text, int size, unsigned colour = kPaper, Text::Align align = Text::Align::Center) {
    return layout::Words(g, std::move(text), size, colour, align);
}

// A button's caption in the lettering, clear of the button's rounded ends; `left` leaves room
// for an icon on the button's left.
Text& Caption(GameObject& button, std::string text, int size, float left = 0) {
    GameObject& label = GameObject::Create("Label", &button);
    Stretch(label);
    label.rect.sizeDelta = {-32 - left, -10};
    label.rect.anchoredPosition = {left / 2, 0};
    Text& t = Words(label, std::move(text), size, kPaper);
    t.lettering = true;
    return t;
}

// A button whose click reaches the live menu controller.
Button& Bind(GameObject& g, std::function<void(Loader&)> op, std::vector<std::string> actions = {}) {
    auto& b = g.AddComponent<Button>();
    // Names of input actions that press the button as well as the pointer does; with an empty list
    // it answers to the pointer alone.
    b.actions = std::move(actions);
    // Looks the controller up at the moment of the click instead of holding a reference, so a
    // click while there is no Loader does nothing.
    b.onClick.push_back([op = std::move(op)] {
        if (Loader* l = Loader::instance.Get()) op(*l);
    });
    return b;
}

// A root canvas of its own: pop-ups and the loading panel sit over the pages and, while shown,
// keep pointer and key input from everything under them.
GameObject& Overlay(const char* name, int sortOrder) {
    // Has no parent and starts inactive, so it stays hidden and blocks no input until it is shown.
    GameObject& g = GameObject::Create(name, nullptr, false);
    auto& c = g.AddComponent<Canvas>();
    // The callers use 400 for the coin offer, 450 for messages and 500 for loading, so a message
    // covers the offer and loading covers both.
    c.sortOrder = sortOrder;
    c.modal = true;
    return g;
}

std::string Title(const std::string& song) { return SongTitle(song); }

void CoinBalance(GameObject& canvas, Loader& loader) {
    // Top right, under the banner: always in view.
    GameObject& box = Widget("CoinBalance", canvas, {1, 1}, {-170, -110}, {280, 72});
    // None of the balance's pictures take the pointer, so clicks on them reach whatever lies
    // beneath.
    Picture(box, "", 0x0e0b1c, 0.6f).raycastTarget = false;
    Picture(Centred("CoinIcon", box, {-100, 0}, {56, 56}), "coin", kGold).raycastTarget = false;
    // Loader gets the text widget itself; "0" stands there until a balance is written.
    loader.coins = &Words(Centred("Coins", box, {30, 0}, {190, 60}), "0", 40, kGold, Text::Align::Left);
    loader.coins->bold = true;
}

void MainPage(GameObject& canvas, Loader& loader) {
    GameObject& page = GameObject::Create("ContentPanel", &canvas);
    Stretch(page);
    loader.contentPanel = &page;
    struct Card {
        const char* name;
        const char* picture;
        unsigned colour;
        float y;
        void (Loader::*op)();
    };
    const Card cards[] = {{kPlayButton, "menu-play", 0x3ee08f, 150, &Loader::Prototype},
                          {kStoryModeButton, "menu-story-mode", 0xff4fa3, -10, &Loader::StoryModeClicked},
                          {kFreePlayButton, "menu-free-play", 0x33b6ff, -170, &Loader::FreePlayClicked}};
    for (const Card& c : cards) {
        GameObject& g = Centred(c.name, page, {0, c.y}, {504, 144});
        Picture(g, c.picture, c.colour);
        Bind(g, [op = c.op](Loader& l) { (l.*op)(); });
        if (c.op != &Loader::Prototype) continue;
        // What PLAY starts, on the card under its word; read again whenever the page shows.
        GameObject& what = Centred("PlayWhat", g, {30, -34}, {400, 26});
        Text& whatText = Words(what, PlayWhatText(), 19, kInk);
        whatText.bold = true;
        auto& bound = what.AddComponent<BoundText>();
        bound.text = &whatText;
        bound.source = [] { return PlayWhatText(); };
    }
}

void StoryPage(GameObject& canvas, Loader& loader, const MenuContent& content) {
    GameObject& page = GameObject::Create("StoryModePanel", &canvas, false);
    Stretch(page);
    loader.storyModePanel = &page;
    GameObject& weekPanel = Centred("WeekPanel", page, {0, 20}, {700, 405});
    Picture(weekPanel, "panel-week", 0x2a2050).raycastTarget = false;
    // On a locked week: a lock with the week's price and a coin, in the panel's bottom right corner.
    GameObject& badge = Widget("LockBadge", weekPanel, {1, 0}, {-114, 46}, {184, 56}, false);
    Picture(badge, "panel-setting-row", 0x1c1440).raycastTarget = false;
    Picture(Centred("LockIcon", badge, {-62, 2}, {40, 40}), "lock", 0x8a8aa0).raycastTarget = false;
    loader.lockPrice = &Words(Centred("LockPrice", badge, {6, 0}, {84, 40}), "", 22, kGold);
    loader.lockPrice->bold = true;
    Picture(Centred("LockCoin", badge, {66, 0}, {32, 32}), "coin", kGold).raycastTarget = false;
    loader.lockBadge = &badge;

    // One title entry and one track list per week; the page shows week 0 first.
    GameObject& titles = Centred("Titles", page, {0, 20}, {700, 405});
    GameObject& tracks = Centred("Tracks", page, {0, 20}, {700, 405});
    loader.titlesHolder = &titles;
    loader.tracksHolder = &tracks;
    for (size_t w = 0; w < content.weeks.size(); ++w) {
        const bool shown = w == 0;
        GameObject& entry = Centred("WeekTitle" + std::to_string(w), titles, {0, 120}, {528, 120}, shown);
        Picture(Centred("Picture", entry, {0, 0}, {528, 120}), "week-title-" + std::to_string(w), 0xff4fa3)
            .preserveAspect = true;
        Words(Centred("BestScore", entry, {0, -82}, {600, 44}), "high score: 00000", 30, kGold).bold = true;

        GameObject& list = Centred("TrackList" + std::to_string(w), tracks, {0, -85}, {600, 200}, shown);
        std::string text = "<b>Tracks</b>";
        for (const std::string& s : content.weeks[w].songs) text.append("\n").append(Title(s));
        if (content.weeks[w].songs.empty()) text += "\nThis week cannot be played";
        Words(list, text, 28);
    }

    // Weeks: previous and next beside the panel (Up and Down on the keyboard).
    Picture(Centred(kPreviousWeekButton, page, {-440, 20}, {112, 112}), "button-previous", 0x33b6ff);
    Bind(*page.FindChild(kPreviousWeekButton), [](Loader& l) { l.Previous(); }, {"up"});
    Picture(Centred(kNextWeekButton, page, {440, 20}, {112, 112}), "button-next", 0x33b6ff);
    Bind(*page.FindChild(kNextWeekButton), [](Loader& l) { l.Next(); }, {"down"});

    // Difficulties under the panel, easy, normal, hard; Left and Right choose.
    GameObject& difficulties = Centred("Difficulties", page, {0, -265}, {460, 108});
    loader.difficultiesHolder = &difficulties;
    const char* names[] = {"Easy", "Normal", "Hard"};
    const char* pictures[] = {"difficulty-easy", "difficulty-normal", "difficulty-hard"};
    for (int d = 0; d < 3; ++d) {
        // The one shown is the difficulty the run has selected, so picture and choice agree.
        GameObject& g = Centred(names[d], difficulties, {0, 0}, {460, 100}, d == Loader::difficultyID);
        Picture(g, pictures[d], 0x3ee08f).preserveAspect = true;
    }
    Picture(Centred(kLeftDifficultyButton, page, {-290, -265}, {96, 96}), "button-previous", 0xffb21f);
    Bind(*page.FindChild(kLeftDifficultyButton), [](Loader& l) { l.Left(); }, {"left"});
    Picture(Centred(kRightDifficultyButton, page, {290, -265}, {96, 96}), "button-next", 0xffb21f);
    Bind(*page.FindChild(kRightDifficultyButton), [](Loader& l) { l.Right(); }, {"right"});

    // Start, or for a locked week unlock and play once: Enter presses the one shown.
    GameObject& start = Centred(kStartWeekButton, page, {505, -255}, {240, 96});
    Picture(start, "button-primary", 0x3ee08f);
    Caption(start, "Start", 34);
    Bind(start, [](Loader& l) { l.StartStroyMode(false); }, {"submit"});
    loader.startBtn = &start;

    GameObject& unlock = Centred(kUnlockButton, page, {505, -200}, {240, 96}, false);
    Picture(unlock, "button-gold", kGold);
    Caption(unlock, "Unlock", 30);
    Bind(unlock, [](Loader& l) { l.UnlockWeek(); }, {"submit"});
    loader.unlockBtn = &unlock;

    GameObject& video = Centred(kWatchAdButton, page, {505, -302}, {240, 96}, false);
    Picture(video, "button-pink", 0xff4fa3);
    Caption(video, "Play once", 26, 64);
    Picture(Centred("VideoIcon", video, {-92, 0}, {52, 52}), "button-video", kGold).raycastTarget = false;
    Bind(video, [](Loader& l) { l.WatchRewardAd(); });
    loader.watchAdBtn = &video;

    GameObject& back = Widget(kStoryBackButton, page, {0, 1}, {80, -130}, {104, 104});
    Picture(back, "button-back", 0x8a74e8);
    Bind(back, [](Loader& l) { l.BackToMenu(); }, {"pause"});
}

void OutOfCoinsPanel(Loader& loader) {
    GameObject& overlay = Overlay(kOutOfCoinsPanel, 400);
    Picture(overlay, "", 0x0e0b1c, 0.7f);
    overlay.AddComponent<Button>();  // takes the clicks meant for the page under it
    loader.outOfCoinsPanel = &overlay;
    GameObject& box = Centred("Box", overlay, {0, 0}, {680, 420});
    Picture(box, "panel-out-of-coins", 0x2a2050).raycastTarget = false;
    Words(Centred("Offer", box, {0, 40}, {580, 100}), "Watch a video for 1000 coins?", 32);
    GameObject& watch = Centred(kOutOfCoinsWatchButton, box, {-90, -110}, {280, 100});
    Picture(watch, "button-gold", kGold);
    Caption(watch, "Watch", 32, 70);
    Picture(Centred("VideoIcon", watch, {-105, 0}, {56, 56}), "button-video", kGold).raycastTarget = false;
    Bind(watch, [](Loader& l) { l.WatchAds(); }, {"submit"});
    GameObject& close = Centred(kOutOfCoinsCloseButton, box, {170, -110}, {104, 104});
    Picture(close, "button-close", 0xff4f6a);
    Bind(close, [panel = Ref<GameObject>(&overlay)](Loader& l) {
        if (panel) l.Close(*panel);
    }, {"pause"});
}

// "edit-wild-ride" -> "Edit", "challenge" -> "Chall.": a difficulty's label on its small button.
std::string ChipLabel(const std::string& difficulty) {
    std::string word = difficulty.substr(0, difficulty.find('-'));
    if (word.size() > 6) word = word.substr(0, 5) + ".";
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// A title cut to what the entry's line holds, on a whole UTF-8 character.
std::string Shortened(const std::string& text, size_t most) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == most) return text.substr(0, i) + "...";
    }
    return text;
}

// A song of one's own has a row twice as tall as a built-in one: the title and best score on
// top, a line of finger-sized difficulty buttons under them.
constexpr float kMySongRow = 216;
constexpr float kMySongEntryHigh = 208;

// One imported song's entry, made when it first scrolls into view: its picture and button (its
// normal chart), child 0 the best score, the title, and a button per difficulty it has
// ("my:<name>:<difficulty>") in a line along its bottom.
void FillMySongEntry(GameObject& entry, const std::string& name) {
    const std::string songName = my_songs::SongName(name);
    Result<MySong> song = my_songs::Find(name);
    Picture(entry, "panel-free-play-entry", 0x5a47b8);
    Button& b = Bind(entry, [songName](Loader& l) { l.MySongBattle(songName, std::string(kNormal)); });
    const std::int32_t best = Store::Instance().GetInt(progress::SongScoreKey(songName));
    Words(Widget("BestScore", entry, {0, 0.5f}, {230, 30}, {400, 34}), song ? HighScoreText(best) : "cannot be read", 24,
          kGold, Text::Align::Left);
    // In the lettering like the built-in titles; a title with letters the lettering lacks (beyond
    // plain ASCII) in the text face, which shows them.
    const std::string title = Shortened(song ? song->title : name, 20);
    const bool plain = std::all_of(title.begin(), title.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    Text& shown = Words(Widget("Title", entry, {0, 0.5f}, {230, 68}, {400, 44}), title, 30, kPaper, Text::Align::Left);
    if (plain) shown.lettering = true;
    else shown.bold = true;
    if (!song) {
        Log::Error("free play: " + song.error().Text("; "));
        b.interactable = false;
        return;
    }
    // Up to six difficulties in a line along the entry's bottom, from its left. Their touch boxes
    // meet, so a tap between two goes to the nearer one rather than to the entry's normal chart.
    constexpr float kChipStep = 102;
    for (size_t i = 0; i < song->charts.size() && i < 6; ++i) {
        const std::string difficulty = song->charts[i].difficulty;
        const float x = 20 + kChipStep * (static_cast<float>(i) + 0.5f);
        GameObject& chip = Widget(songName + ":" + difficulty, entry, {0, 0.5f}, {x, -52}, {96, 80});
        Picture(chip, "button-secondary", 0x8a74e8);
        Bind(chip, [songName, difficulty](Loader& l) { l.MySongBattle(songName, difficulty); }).touchSize = {kChipStep, 96};
        GameObject& label = GameObject::Create("Label", &chip);
        Stretch(label);
        label.rect.sizeDelta = {-16, -16};
        Words(label, ChipLabel(difficulty), 22, kPaper).lettering = true;
    }
}

void FreePlayPage(GameObject& canvas, Loader& loader, const MenuContent& content) {
    GameObject& page = GameObject::Create("FreePlayPanel", &canvas, false);
    Stretch(page);
    loader.freePlayPanel = &page;
    Words(Widget("FreePlayTitle", page, {0.5f, 1}, {0, -120}, {600, 70}), "Free play", 52).lettering = true;

    // The list: every song of every week, in week order, taller than the screen, so it scrolls.
    constexpr float kRow = 112;
    GameObject& viewport = Centred(kFreePlayList, page, {0, -70}, {680, 500});
    Picture(viewport, "", 0x0e0b1c, 0.35f).raycastTarget = false;
    auto& scroll = layout::ScrollList(viewport, "FreePlaySongs");
    GameObject& songs = *scroll.content;
    loader.freePlaySongs = &songs;
    int row = 0;
    for (const MenuWeek& week : content.weeks) {
        for (const std::string& song : week.songs) {
            GameObject& entry = Widget(song, songs, {0.5f, 1}, {0, -(row * kRow + kRow / 2)}, {640, 104});
            Picture(entry, "panel-free-play-entry", 0x5a47b8);
            Button& b = Bind(entry, [song](Loader& l) { l.FreePlayBattle(song); });
            b.interactable = false;  // locked until its week is open
            // Child 0: the best score; child 1 -> 0 -> 0: the lock mark; then the song's title.
            Words(Widget("BestScore", entry, {0, 0.5f}, {230, -22}, {400, 34}), "high score: 00000", 24, kGold,
                  Text::Align::Left);
            GameObject& lockHolder = Widget("LockHolder", entry, {1, 0.5f}, {-64, 0}, {68, 68});
            GameObject& lockFrame = GameObject::Create("Lock", &lockHolder);
            Stretch(lockFrame);
            GameObject& mark = GameObject::Create("LockMark", &lockFrame);
            Stretch(mark);
            Picture(mark, "lock", 0x8a8aa0).raycastTarget = false;
            Words(Widget("Title", entry, {0, 0.5f}, {230, 16}, {400, 44}), Title(song), 32, kPaper, Text::Align::Left)
                .lettering = true;
            // While the song is locked, a tap on it says which week opens it.
            GameObject& lockedTap = GameObject::Create("LockedTap", &entry);
            Stretch(lockedTap);
            Bind(lockedTap, [song](Loader& l) { l.ShowLockedSong(song, Title(song)); });
            ++row;
        }
    }
    songs.rect.sizeDelta = {0, row * kRow};

    // "My songs": a header row, then one row per imported song, made as they scroll into view.
    GameObject& header = Widget("MySongsHeader", songs, {0.5f, 1}, {0, -(row * kRow + kRow / 2)}, {640, 104});
    Words(Widget("Title", header, {0, 0.5f}, {230, 16}, {400, 44}), "My songs", 32, kGold, Text::Align::Left).lettering = true;
    Text& note = Words(Widget("MySongsNote", header, {0, 0.5f}, {230, -22}, {400, 34}), "", 22, kPaper, Text::Align::Left);
    // Where the player can pick files (the page), its Import button opens the picker.
    const bool picker = FilePicker::Current() != nullptr;
    if (picker) {
        GameObject& import = Widget(kImportButton, header, {1, 0.5f}, {-100, 0}, {170, 96});
        Picture(import, "button-primary", 0x33b6ff);
        Caption(import, "Import", 26);
        Bind(import, [](Loader& l) {
            if (l.mySongs) l.mySongs->PickSongs();
        });
    }
    auto& mine = page.AddComponent<MySongsList>();
    mine.list = &scroll;
    mine.entries = &songs;
    mine.note = &note;
    mine.rowHeight = kMySongRow;
    mine.rowHigh = kMySongEntryHigh;
    mine.top = static_cast<float>(row + 1) * kRow;
    mine.viewHeight = 500;
    mine.noneText = picker ? "None yet: press Import to add your own" : "None yet: add your own with beatduel import";
    mine.fill = [](GameObject& entry, const std::string& name) { FillMySongEntry(entry, name); };
    mine.tell = [](const std::string& message) {
        Loader* l = Loader::instance.Get();
        if (!l) return;
        if (l->messageText) l->messageText->text = message;
        if (l->messagePanel) l->messagePanel->SetActive(true);
    };
    loader.mySongs = &mine;

    // Up and Down move a highlight over the entries, Enter plays the highlighted one.
    auto& cursor = page.AddComponent<FreePlayCursor>();
    cursor.list = &scroll;
    cursor.entries = &songs;
    cursor.rowHeight = kRow;
    const std::pair<const char*, int> keys[] = {{"up", -1}, {"down", 1}};
    for (const auto& [action, step] : keys)
        layout::KeyButton(std::string("FreePlayKey-") + action, page, {action})
            .onClick.push_back([c = Ref<FreePlayCursor>(&cursor), step = step] {
                if (c) c->Move(step);
            });
    layout::KeyButton("FreePlayKey-submit", page, {"submit"}).onClick.push_back([c = Ref<FreePlayCursor>(&cursor)] {
        if (c) c->Choose();
    });

    GameObject& back = Widget(kFreePlayBackButton, page, {0, 1}, {80, -130}, {104, 104});
    Picture(back, "button-back", 0x8a74e8);
    Bind(back, [](Loader& l) { l.BackToMenu(); }, {"pause"});
}

void MessagePanel(Loader& loader) {
    GameObject& overlay = Overlay(kMessagePanel, 450);
    Picture(overlay, "", 0x0e0b1c, 0.7f);
    overlay.AddComponent<Button>();  // takes the clicks meant for the page under it
    loader.messagePanel = &overlay;
    GameObject& box = Centred("Box", overlay, {0, 0}, {760, 440});
    Picture(box, "panel-message", 0x2a2050).raycastTarget = false;
    loader.messageText = &Words(Centred("Message", box, {0, 40}, {660, 240}), "", 28);
    GameObject& ok = Centred(kMessageCloseButton, box, {0, -140}, {240, 96});
    Picture(ok, "button-primary", 0x3ee08f);
    Caption(ok, "OK", 34);
    Bind(ok, [panel = Ref<GameObject>(&overlay)](Loader& l) {
        if (panel) l.Close(*panel);
    }, {"submit", "pause"});
}

void LoadingPanel(Loader& loader) {
    GameObject& panel = Overlay(kLoadingPanel, 500);
    loader.loadingPanel = &panel;
    // The qualified name picks the shared helper over this function of the same name. Loader keeps
    // the addresses taken below after this local is gone, so slider and text must refer to widgets
    // that live in the scene.
    const layout::LoadingWidgets widgets = layout::LoadingPanel(panel, "panel-week");
    loader.slider = &widgets.slider;
    loader.loadingTxt = &widgets.text;
    loader.loadingFailure = widgets.failure;
}

void Build() {
    const MenuContent content = ReadMenuContent();

    layout::MainCamera();

    GameObject& controller = GameObject::Create("Loader");
    // Comes before the pages, which write into its fields as they are built.
    Loader& loader = controller.AddComponent<Loader>();
    // Added in the same order as StoryPage's entries, so one week number fits the names, titles
    // and track lists.
    for (const MenuWeek& w : content.weeks) loader.weeksNames.push_back(w.recordName);
    loader.weekCoinsWorth = content.prices;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    // The first child of the canvas, so that the pages added after it are drawn over it.
    GameObject& background = GameObject::Create("Background", &canvas);
    Stretch(background);
    Picture(background, "menu-background", 0x2a2050).raycastTarget = false;

    MainPage(canvas, loader);
    StoryPage(canvas, loader, content);
    FreePlayPage(canvas, loader, content);
    // Has to follow MainPage, which sets contentPanel.
    if (loader.contentPanel) SettingsPages(canvas, *loader.contentPanel);
    // After the pages on the same canvas, so the balance is drawn on top of whichever page is
    // open.
    CoinBalance(canvas, loader);
    OutOfCoinsPanel(loader);
    MessagePanel(loader);
    LoadingPanel(loader);
    AddBattleAds();
}

// Off the main thread while the menu loads: the sounds its buttons and music play decode into
// the clip cache, so the first press plays at once.
std::vector<std::function<void()>> PrepareMenu() {
    std::vector<std::function<void()>> steps;
    // Each step copies the view, not the characters, so a name listed here must outlive the steps,
    // as a string literal does.
    for (std::string_view sound : {std::string_view("Confirm-Menu"), std::string_view("Cancel-Menu"), roster::kMenuMusic})
        steps.push_back([sound] { Audio::LoadClip(sound); });
    return steps;
}

// The pictures the menu shows; the window face rasterizes them while the menu loads.
std::vector<std::string> MenuPictures() {
    return {"menu-*", "week-title-*", "difficulty-*", "panel-week", "panel-out-of-coins", "panel-loading",
            "panel-free-play-entry", "panel-settings", "panel-calibration", "panel-setting-row",
            "panel-message", "pad-tap", "button-*", "coin", "lock", "slider-*", "letter-*"};
}

}  // namespace

void RegisterMainMenuScene() { SceneManager::Register({kMenuScene, Build, PrepareMenu, MenuPictures}); }

}  // namespace bd::scenes
