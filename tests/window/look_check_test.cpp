// The look check itself (support/look_check.h): it finds a caption drawn in the text face, a
// widget that leaves its panel and a picture that is missing, and passes the same screen once
// each is mended.
#include <gtest/gtest.h>

#include <functional>

#include "paint_fixture.h"
#include "support/look_check.h"

namespace bd::test {
namespace {

// Builds one small screen on a headless backend, changes it in one way per case and checks which
// problems LookShot reports. The fixture gives the engine its own backend, and At lays each widget
// out around its parent's middle. Each case starts from a fresh build, so no change carries over
// to the next. The change has to come before Paint, and Problems is read after it.
class LookCheck : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
    }
    // Clears the engine while face still exists, as the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override { Engine::Get().Reset(); }

    // Both anchors sit at the parent's middle, so centre is an offset from there, with y counting
    // upwards.
    GameObject& At(GameObject& parent, const char* name, Vec2 centre, Vec2 size) {
        GameObject& g = GameObject::Create(name, &parent);
        g.rect.anchorMin = g.rect.anchorMax = {0.5f, 0.5f};
        g.rect.anchoredPosition = centre;
        g.rect.sizeDelta = size;
        return g;
    }
    HeadlessBackend face{60};
};

// These point into the screen build made last, so they must not be used after the next build's
// Reset.
struct Screen {
    GameObject* note;
    GameObject* icon;
    Text* caption;
    Image* iconImage;
};

TEST_F(LookCheck, FindsATextFaceCaptionAWidgetOutOfItsPanelAndAMissingPicture) {
    // A panel holding a button with its caption, a line of text and an icon, all in the look.
    auto build = [this] {
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = At(canvas, "Box", {0, 0}, {600, 400});
        panel.AddComponent<Image>().sprite = "panel-pause";
        GameObject& button = At(panel, "OkButton", {0, -100}, {240, 80});
        button.AddComponent<Image>().sprite = "button-primary";
        button.AddComponent<Button>();
        Text& caption = At(button, "Label", {0, 0}, {200, 70}).AddComponent<Text>();
        caption.text = "OK";
        caption.fontSize = 34;
        caption.lettering = true;
        GameObject& note = At(panel, "Note", {0, 60}, {500, 60});
        Text& words = note.AddComponent<Text>();
        words.text = "A line of text";
        words.fontSize = 28;
        GameObject& icon = At(panel, "Icon", {-200, 150}, {64, 64});
        Image& iconImage = icon.AddComponent<Image>();
        iconImage.sprite = "coin";
        return Screen{&note, &icon, &caption, &iconImage};
    };
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
        const char* found;  // a part of the one problem expected; null: none
    };
    // Expected rectangles count from the shot's top left. The panel's centre is at (640, 360), so
    // the icon moved to (-300, 190) has its left at 640 - 300 - 32 = 308 and its top at 360 - 190
    // - 32 = 138. The note at y 260 spans 230 to 290, wholly above the panel's top at 200.
    const Case cases[] = {
        {"as built", [](Screen&) {}, nullptr},
        {"caption in the text face", [](Screen& s) { s.caption->lettering = false; },
         "\"Canvas/Box/OkButton/Label\" (615, 440, 51 x 40) is drawn in the text face"},
        {"text out above the panel", [](Screen& s) { s.note->rect.anchoredPosition = {0, 260}; }, "\"Canvas/Box/Note\""},
        {"icon over the panel's edge", [](Screen& s) { s.icon->rect.anchoredPosition = {-300, 190}; },
         "\"Canvas/Box/Icon\" (308, 138, 64 x 64) leaves \"Canvas/Box\""},
        {"missing picture", [](Screen& s) { s.iconImage->sprite = "no-such-picture"; }, "picture no-such-picture is missing"},
        {"caption far too long: it shrinks to fit", [](Screen& s) { s.caption->text = "A caption far too long for its button"; },
         nullptr},
    };
    for (const Case& c : cases) {
        Screen screen = build();
        c.change(screen);
        LookShot shot(1280, 720);
        ASSERT_TRUE(shot.Ok());
        shot.Paint();
        const std::vector<std::string> found = shot.Problems("test");
        if (!c.found) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << ::testing::PrintToString(found);
            continue;
        }
        // An assertion, since found[0] is read next; a second problem fails the case too, and a
        // failure ends the remaining cases.
        ASSERT_EQ(found.size(), 1u) << c.what << ": " << ::testing::PrintToString(found);
        EXPECT_NE(found[0].find(c.found), std::string::npos) << c.what << ": " << found[0];
    }
}

}  // namespace
}  // namespace bd::test
