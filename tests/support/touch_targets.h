#pragma once
// Measures what a finger can tap on the screen as it stands: every touch target (ui_input.h's
// TouchTargets: the buttons a tap could reach now, each with the rectangle a tap reaches) in CSS
// pixels of a phone held sideways, 844 x 390 CSS px at 3x, both as a desktop browser shows that
// size (no insets) and as the phone itself does (its notch and home-indicator insets, which make
// the game area smaller). A target must be at least 48 CSS px across and down on both, and two
// targets may not overlap unless one wholly holds the other (a chip on a list entry, a panel's
// catch-all backdrop under its buttons), so that a tap between two goes to the one under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/widgets.h"
#include "platform/widgets.h"

namespace bd::test {

inline constexpr float kFingerCssPixels = 48;

struct PhoneScreen {
    const char* name;
    int cssW, cssH, scale;
    SafeInsets cssInsets;
};

inline const std::vector<PhoneScreen>& Phones() {
    static const std::vector<PhoneScreen> phones = {
        {"844x390 at 3x", 844, 390, 3, {}},
        {"844x390 at 3x inside its safe area (47, 0, 47, 21)", 844, 390, 3, {47, 0, 47, 21}},
    };
    return phones;
}

// CSS pixels per reference pixel on `phone`: the game area as the window face and the page fit
// it (Letterbox::Fit over the drawable, inside the safe area), back in CSS pixels.
inline float CssPerReferencePixel(const PhoneScreen& phone) {
    const int k = phone.scale;
    const SafeInsets insets{phone.cssInsets.left * k, phone.cssInsets.top * k, phone.cssInsets.right * k,
                            phone.cssInsets.bottom * k};
    const Letterbox box = Letterbox::Fit(phone.cssW * k, phone.cssH * k, insets);
    return std::min(box.ScaleX(), box.ScaleY()) / static_cast<float>(k);
}

// The reference pixels a target needs on the smallest of the phones.
inline float FingerReferencePixels() {
    float css = 1e9f;
    for (const PhoneScreen& p : Phones()) css = std::min(css, CssPerReferencePixel(p));
    return kFingerCssPixels / css;
}

inline bool Holds(const Rect& outer, const Rect& inner) {
    constexpr float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

inline bool OverlapsWithArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.01f && h > 0.01f;
}

// Checks every touch target on the screen now (see the top of this file); `screen` names it in
// the failures. With BEATDUEL_TOUCH_REPORT set, prints each target's size. Returns how many
// targets there were (a screen a test expects to hold some: more than zero).
inline size_t ExpectFingerSizedTargets(const std::string& screen) {
    std::vector<TouchTarget> targets = TouchTargets();
    // The ad network's banner is the network's own: it comes in the size the network serves (a
    // smart banner is 32 CSS px tall on a phone held sideways), not in the game's layout.
    std::erase_if(targets, [](const TouchTarget& t) { return t.button->Owner()->name == "AdBanner"; });
    const bool report = std::getenv("BEATDUEL_TOUCH_REPORT") != nullptr;
    for (const TouchTarget& t : targets) {
        const std::string name = t.button->Owner()->name;
        for (const PhoneScreen& phone : Phones()) {
            const float k = CssPerReferencePixel(phone);
            const float w = t.area.w * k, h = t.area.h * k;
            if (w < kFingerCssPixels - 1e-3f || h < kFingerCssPixels - 1e-3f)
                ADD_FAILURE() << std::fixed << std::setprecision(1) << screen << ": " << name << " is " << w << " x " << h << " CSS px on " << phone.name << " ("
                << t.area.w << " x " << t.area.h << " reference px; a fingertip needs " << kFingerCssPixels
                << " CSS px, " << kFingerCssPixels / k << " reference px)";
            if (report)
                std::printf("touch: %s | %s | %.0f x %.0f ref | %.1f x %.1f CSS on %s\n", screen.c_str(), name.c_str(),
                            static_cast<double>(t.area.w), static_cast<double>(t.area.h), static_cast<double>(w),
                            static_cast<double>(h), phone.name);
        }
    }
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const Rect& a = targets[i].shown;
            const Rect& b = targets[j].shown;
            if (!OverlapsWithArea(a, b) || Holds(a, b) || Holds(b, a)) continue;
            ADD_FAILURE() << screen << ": the touch areas of " << targets[i].button->Owner()->name << " (" << a.x << ", "
                          << a.y << ", " << a.w << " x " << a.h << ") and " << targets[j].button->Owner()->name << " ("
                          << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ") overlap";
        }
    return targets.size();
}

}  // namespace bd::test
