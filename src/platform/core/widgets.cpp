/*
 * Works out where widgets lie and what state their input leaves them in. Layout is recomputed from
 * the object tree on request, so tap areas and scroll limits follow the current anchors and scales
 * without a cached rectangle to refresh. Scrolling keeps no offset of its own: it reads and writes
 * the content's anchored position. Sliders and buttons change their state first and then run their
 * handler lists, while trails age and grow by one tick at a time.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <cmath>

namespace bd {

namespace {

// Maps p to o + s * p per axis: the scales of the widget's ancestors.
struct Affine {
    Vec2 s{1, 1}, o{0, 0};
};

}  // namespace

Rect WidgetRect(const GameObject& obj) {
    std::vector<const GameObject*> chain;
    // The walk stops at the nearest canvas, whose own layout and scale are left out; its area is
    // the full reference resolution.
    for (const GameObject* g = &obj; g; g = g->Parent()) {
        if (g->GetComponent<Canvas>()) break;
        chain.push_back(g);
    }
    Rect r{0, 0, Canvas::kReferenceResolution.x, Canvas::kReferenceResolution.y};
    Affine a;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectLayout& l = (*it)->rect;
        const Vec2 aMin{r.x + l.anchorMin.x * r.w, r.y + l.anchorMin.y * r.h};
        const Vec2 aMax{r.x + l.anchorMax.x * r.w, r.y + l.anchorMax.y * r.h};
        // Stretched anchors make sizeDelta a difference from the parent: anchors 0 and 1 across
        // 1280 with a sizeDelta of -40 give a width of 1240.
        const Vec2 size{aMax.x - aMin.x + l.sizeDelta.x, aMax.y - aMin.y + l.sizeDelta.y};
        const Vec2 pivot{aMin.x + (aMax.x - aMin.x) * l.pivot.x + l.anchoredPosition.x,
                         aMin.y + (aMax.y - aMin.y) * l.pivot.y + l.anchoredPosition.y};
        // This rectangle stays unscaled, since children resolve their anchors against it; scales
        // gather in `a` and are applied once at the end.
        r = {pivot.x - size.x * l.pivot.x, pivot.y - size.y * l.pivot.y, size.x, size.y};
        const Vec3 k = (*it)->LocalScale();
        // This widget's own scale about its pivot applies to it and to everything below it.
        a.o = {a.o.x + a.s.x * pivot.x * (1 - k.x), a.o.y + a.s.y * pivot.y * (1 - k.y)};
        a.s = {a.s.x * k.x, a.s.y * k.y};
    }
    Rect out{a.o.x + a.s.x * r.x, a.o.y + a.s.y * r.y, a.s.x * r.w, a.s.y * r.h};
    // A negative scale mirrors the widget, so the corner is moved to keep width and height
    // positive.
    if (out.w < 0) { out.x += out.w; out.w = -out.w; }
    if (out.h < 0) { out.y += out.h; out.h = -out.h; }
    return out;
}

Rect TouchRect(const Button& button) {
    if (!button.Owner()) return {};
    Rect r = WidgetRect(*button.Owner());
    if (r.w < button.touchSize.x) {
        r.x -= (button.touchSize.x - r.w) / 2;
        r.w = button.touchSize.x;
    }
    if (r.h < button.touchSize.y) {
        r.y -= (button.touchSize.y - r.h) / 2;
        r.h = button.touchSize.y;
    }
    return r;
}

float ScrollRect::Offset() const { return content ? content->rect.anchoredPosition.y : 0; }

// Content 1000 tall at scale 1 in a viewport of 400 can move 600; content that fits gives 0.
float ScrollRect::MaxOffset() const {
    if (!content || !Owner()) return 0;
    const float viewport = WidgetRect(*Owner()).h;
    const float k = content->LocalScale().y != 0 ? content->LocalScale().y : 1;
    return std::max(0.0f, content->rect.sizeDelta.y * k - viewport);
}

void ScrollRect::SetOffset(float offset) {
    if (!content) return;
    content->rect.anchoredPosition.y = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollRect::Reveal(float top, float height) {
    if (!content || !Owner()) return;
    const float viewport = WidgetRect(*Owner()).h;
    const float offset = Offset();
    if (top < offset) SetOffset(top);
    else if (top + height > offset + viewport) SetOffset(top + height - viewport);
}

std::string PlainText(const std::string& rich) {
    std::string out;
    out.reserve(rich.size());
    for (size_t i = 0; i < rich.size(); ++i) {
        if (rich[i] == '<') {
            const size_t close = rich.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(rich.data() + i + 1, close - i - 1);
                // Dropping the slash lets one test match both opening and closing tags; unknown
                // tags and a '<' without '>' stay as text.
                if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
                if (tag == "b" || tag == "i" || tag.starts_with("color") || tag.starts_with("size")) {
                    i = close;
                    continue;
                }
            }
        }
        out += rich[i];
    }
    return out;
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // An unchanged value tells nobody, so a handler that sets the same value again does not loop.
    if (v == value_) return;
    value_ = v;
    for (auto& f : onValueChanged) f(v);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

void Button::Press() {
    if (!interactable) return;
    ++pressCount_;
    for (size_t i = 0; i < onPress.size(); ++i) onPress[i]();
}

void Button::Release(bool click) {
    if (pressCount_ == 0) return;
    // The count drops before the handlers run, so IsPressed() already excludes this hold;
    // `interactable` is read after onRelease, which can thus still cancel the click.
    --pressCount_;
    for (size_t i = 0; i < onRelease.size(); ++i) onRelease[i]();
    if (click && interactable) {
        if (clickHeard && !onClick.empty()) clickHeard(*this);
        for (size_t i = 0; i < onClick.size(); ++i) onClick[i]();
    }
}

void Button::Click() {
    // Without this test Press() would count nothing and Release() could use up another finger's
    // hold.
    if (!interactable) return;
    Press();
    Release(true);
}

// Old points expire even while the trail is disabled, so its tail still fades out. Spacing is
// measured in x and y only, from the last recorded point.
void TrailRenderer::Tick(Vec3 position, double now) {
    while (!points_.empty() && now - points_.front().time >= time) points_.pop_front();
    if (!enabled || time <= 0) return;
    if (hasLast_) {
        const Vec3 d = position - last_;
        if (std::sqrt(d.x * d.x + d.y * d.y) < minVertexDistance) return;
    }
    hasLast_ = true;
    last_ = position;
    points_.push_back({position, now});
}

}  // namespace bd
