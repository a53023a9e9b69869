#include "hud/timing_plot.h"

#include <algorithm>
#include <string>

#include "platform/widgets.h"

namespace bd {

namespace {

// A flat box anchored at a point of the plot (fractions of its rectangle), of a size in reference
// pixels; or, with `stretch`, spanning the plot's width between two heights.
GameObject& Box(GameObject& plot, const std::string& name, Vec2 at, Vec2 size, unsigned colour, float alpha) {
    GameObject& g = GameObject::Create(name, &plot);
    g.rect.anchorMin = g.rect.anchorMax = at;
    g.rect.anchoredPosition = {0, 0};
    g.rect.sizeDelta = size;
    auto& image = g.AddComponent<Image>();
    image.color = Color::Hex(colour, alpha);
    image.raycastTarget = false;
    return g;
}

GameObject& Band(GameObject& plot, const std::string& name, float fromY, float toY, unsigned colour, float alpha) {
    GameObject& g = GameObject::Create(name, &plot);
    g.rect.anchorMin = {0, fromY};
    g.rect.anchorMax = {1, toY};
    g.rect.sizeDelta = {0, 0};
    auto& image = g.AddComponent<Image>();
    image.color = Color::Hex(colour, alpha);
    image.raycastTarget = false;
    return g;
}

void Label(GameObject& plot, const std::string& name, const std::string& text, Vec2 at, Vec2 pivot) {
    GameObject& g = GameObject::Create(name, &plot);
    g.rect.anchorMin = g.rect.anchorMax = at;
    g.rect.pivot = pivot;
    g.rect.anchoredPosition = {pivot.x < 0.5f ? 6.0f : -6.0f, pivot.y < 0.5f ? 4.0f : -4.0f};
    g.rect.sizeDelta = {90, 22};
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = 18;
    t.bold = true;
    t.color = Color::Hex(0xc9c3ff);
    t.align = pivot.x < 0.5f ? Text::Align::Left : Text::Align::Right;
    t.raycastTarget = false;
}

float Height(float ms) { return 0.5f + std::clamp(ms, -kPlotRangeMs, kPlotRangeMs) / (2 * kPlotRangeMs); }

}  // namespace

void FillTimingPlot(GameObject& plot, const ReplayOutcome& o, double songSeconds) {
    for (size_t i = plot.ChildCount(); i > 0; --i)
        if (GameObject* c = plot.Child(i - 1)) Destroy(c);
    // The rating windows, widest first, each in its rating's colour; the note's moment across.
    for (int r = 3; r >= 0; --r)
        Band(plot, std::string("Band-") + kRatingNames[r], Height(-kRatingWindowMs[r]), Height(kRatingWindowMs[r]),
             kRatingColours[r], r == 0 ? 0.30f : 0.16f);
    Band(plot, "OnTheBeat", 0.5f, 0.5f, 0xf4f1ff, 0.55f).rect.sizeDelta = {0, 2};
    Label(plot, "LateLabel", "late", {0, 1}, {0, 1});
    Label(plot, "EarlyLabel", "early", {0, 0}, {0, 0});
    const double length = songSeconds > 0 ? songSeconds : 1;
    auto across = [length](std::int64_t sample) {
        return std::clamp(static_cast<float>(static_cast<double>(sample) / kReplaySampleRate / length), 0.0f, 1.0f);
    };
    for (std::int64_t m : o.misses) Box(plot, "Miss", {across(m), 0}, {4, 18}, kMissColour, 1).rect.pivot = {0.5f, 0};
    for (const ReplayHit& h : o.hits) {
        const unsigned colour = h.rating >= 0 && h.rating < 4 ? kRatingColours[h.rating] : 0xf4f1ff;
        // A dark rim keeps a dot apart from the band of its own colour.
        Box(plot, "HitRim", {across(h.songSample), Height(h.offsetMs)}, {14, 14}, 0x101018, 0.9f);
        Box(plot, "Hit", {across(h.songSample), Height(h.offsetMs)}, {10, 10}, colour, 1);
    }
}

}  // namespace bd
