/*
 * Builds the first screen and wires its two buttons to the consent controller. Registration hands
 * Build and ConsentPictures to the scene manager; Build makes the long-lived objects first, then
 * the canvas, and the GDPR controller after the panel, because it needs a pointer to it.
 * PrivacyPolicyLink finds the shipped page and passes its path to FileUrl, which turns it into
 * text a browser can open. A missing page leaves the link empty, and the screen is still built.
 */
#include "scenes/consent_scene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ads/sdk_initializer.h"
#include "menus/consent_gdpr.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"
#include "scenes/survivors.h"

namespace bd::scenes {

using namespace layout;

std::string FileUrl(const std::filesystem::path& absolutePath) {
    std::string url = "file://";
    // Read as unsigned so that bytes from 0x80 up stay positive; sign-extended, they would print
    // as more than two hex digits and be cut off by the four-byte buffer. UTF-8 is encoded byte by
    // byte: C3 A9 becomes "%C3%A9".
    for (unsigned char c : absolutePath.generic_string()) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            url += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            url += buf;
        }
    }
    return url;
}

std::string PrivacyPolicyLink() {
    auto page = Resources::Find(kPrivacyPolicyPage);
    if (!page) {
        Log::Error(std::string("consent: the privacy policy page ") + kPrivacyPolicyPage + " is missing");
        return {};
    }
    // With the error code a failed lookup does not throw; the path is then used as it was found.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(*page, ec);
    return FileUrl(ec ? *page : absolute);
}

namespace {

void Build() {
    CreateSurvivors();

    layout::MainCamera();

    // The ad SDK's starter: one per run, it survives every scene change from here on.
    bool starter = false;
    // Looks at root objects only, so the starter has to stay a root for a later build of this
    // scene to find it and not make a second one.
    for (const auto& root : Engine::Get().Roots()) starter |= root->GetComponent<SdkInitializer>() != nullptr;
    if (!starter) GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>().adMediationAppKey = "beatduel";

    GameObject& canvas = GameObject::Create("ConsentCanvas");
    canvas.AddComponent<Canvas>();
    Picture(FullScreen("Backdrop", &canvas), "title-background", 0x2a2050).raycastTarget = false;
    Picture(Widget("Logo", &canvas, {0.5f, 0.5f}, {0, 140}, {656, 352}), "logo", 0xffd23f).raycastTarget = false;

    // The panel, over a dimmed backdrop that takes the taps meant for what it covers.
    GameObject& panel = FullScreen(kConsentPanel, &canvas);
    auto& dim = panel.AddComponent<Image>();
    dim.color = Color{0, 0, 0, 0.55f};
    GameObject& card = Widget("ConsentCard", &panel, {0.5f, 0.5f}, {0, 0}, {900, 540});
    Picture(card, "panel-consent", 0x2a2050).raycastTarget = false;
    GameObject& bodyObject = Widget("ConsentText", &card, {0.5f, 0.5f}, {0, 30}, {760, 250});
    auto& body = bodyObject.AddComponent<Text>();
    body.text =
        "Beat Duel keeps your coins, open weeks, best scores and this answer on this device, "
        "and nowhere else. The game shows ads: agree to let the ad service show ads suited to you. "
        "The privacy policy tells you exactly what is kept and what the ad service would learn.";
    body.fontSize = 28;
    body.color = Color::Hex(0xf6eedc);
    body.raycastTarget = false;

    GameObject& agree = Widget(kAgreeButton, &card, {0.5f, 0}, {170, 90}, {320, 104});
    Picture(agree, "button-primary", 0x3ee08f);
    auto& agreeButton = agree.AddComponent<Button>();
    agreeButton.actions = {"submit"};
    Label(agree, "Agree", 38, 0xfff6e8);
    GameObject& privacy = Widget(kPrivacyPolicyButton, &card, {0.5f, 0}, {-170, 90}, {320, 104});
    Picture(privacy, "button-secondary", 0x33b6ff);
    auto& privacyButton = privacy.AddComponent<Button>();
    Label(privacy, "Privacy policy", 30, 0xfff6e8);

    GameObject& gdprObject = GameObject::Create("GDPR");
    auto& gdpr = gdprObject.AddComponent<GDPR>();
    gdpr.pushServiceAppID = "beatduel-push";
    gdpr.GDPR_panel = &panel;
    gdpr.privacy_policy_link = PrivacyPolicyLink();

    // The handler holds a Ref and tests it on each click, so a click with no controller left does
    // nothing.
    agreeButton.onClick.push_back([g = Ref<GDPR>(&gdpr)] {
        if (g) g->AgreeToGDPR();
    });
    privacyButton.onClick.push_back([g = Ref<GDPR>(&gdpr)] {
        if (g) g->OpenPrivacyPolicy();
    });
}

}  // namespace

// Has to cover the picture names that Build uses; when one changes there, change it here too.
std::vector<std::string> ConsentPictures() {
    return {"title-background", "logo", "panel-consent", "button-primary", "button-secondary", "letter-*"};
}

void RegisterConsentScene() { SceneManager::Register({kConsentScene, Build, {}, ConsentPictures}); }

}  // namespace bd::scenes
