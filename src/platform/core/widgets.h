#pragma once
// Widget and renderer models: what is shown and how it reacts. The window face draws them; the
// headless face only keeps them. Widgets sit under a Canvas and are laid out by anchors on the
// canvas's reference resolution (1280 x 720 reference pixels, origin bottom-left, y up).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace bd {

// Root of a widget tree, drawn over the world.
class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1280, 720};
    int sortOrder = 0;  // higher canvases are drawn over lower ones and get input first
    bool modal = false; // while shown, canvases below it get no pointer or action input
    // Drawn under the world's play field (its sprites and trails of sorting layer
    // kPlayFieldLayer and up: the battle's arrows) instead of over the whole world, so that what
    // moves in the lanes passes over it.
    bool underPlayField = false;
    static constexpr int kPlayFieldLayer = 5;
};

// Marks a widget that takes all input while it is shown, wherever the pointer is: the buttons drawn
// under it (earlier in its canvas, and every lower canvas) get no pointer, action or script click;
// its own buttons and whatever is drawn over it still do. A pause panel is one.
class ModalPanel : public Component {};

// The widget's rectangle in reference pixels, from its anchors, pivot, size and local scale,
// relative to its parent's rectangle (the canvas's is the whole reference resolution).
Rect WidgetRect(const GameObject& obj);

class Graphic : public Component {
public:
    Color color = Color::White();        // tints the picture (white: its own colours)
    Color placeholder = Color::Clear();  // drawn while the picture is missing; clear: `color`
    bool enabled = true;
    bool raycastTarget = true;
};

// A picture (by name) or, without one, a flat rectangle of `color`. Panels are images.
class Image : public Graphic {
public:
    std::string sprite;
    bool preserveAspect = false;
    float fillAmount = 1;  // horizontal fill from the left, 0..1
};

class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    int fontSize = 32;      // reference pixels
    Align align = Align::Center;
    bool bold = false;
    // A small rich-text subset: <b>…</b>, <i>…</i>, <color=#rrggbb>…</color>, <size=N>…</size>.
    bool richText = true;
    Color outline = Color::Clear();
    // Drawn in the art's lettering (titles, button captions: see platform/lettering.h) rather than
    // the text face; it shrinks to fit its rectangle, and `bold`, `outline` and the rich-text
    // styles do not apply (the tags are left out).
    bool lettering = false;
};

// Strips the rich-text tags, leaving what is read.
std::string PlainText(const std::string& rich);

// A bar whose value is clamped to [minValue, maxValue].
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = false;
    bool rightToLeft = false;
    Color backgroundColor = Color::Hex(0x303040);
    Color fillColor = Color::Hex(0x50e070);
    std::string backgroundSprite, fillSprite;
    std::vector<std::function<void(float)>> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float v);
    float NormalizedValue() const;

private:
    float value_ = 0;
};

// Reacts to press, release and click. Several buttons can be held at once (one per finger).
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick, onPress, onRelease;
    // Keyboard or script actions that act on this button ("left", "pause", "submit", ...).
    std::vector<std::string> actions;
    Color normalColor = Color::White();
    Color pressedColor = Color::Hex(0xc8c8c8);
    Color disabledColor = Color{0.78f, 0.78f, 0.78f, 0.5f};
    // The least area a tap reaches, in reference pixels, centred on the button's rectangle: a
    // button drawn smaller than a fingertip answers a padded box round its picture. Zero along an
    // axis: its rectangle's size there.
    Vec2 touchSize{0, 0};

    // Hears every click of every button, before its handlers run (a battle's recording).
    static inline std::function<void(const Button&)> clickHeard;

    bool IsPressed() const { return pressCount_ > 0; }
    // Called by input: press and release (and a click when the release counts as one).
    void Press();
    void Release(bool click);
    void Click();  // press, release and click at once (a script's or a keyboard's tap)

private:
    int pressCount_ = 0;
};

// The rectangle a tap on `button` reaches, in reference pixels: its widget rectangle, grown about
// its centre to the button's touchSize where it is smaller.
Rect TouchRect(const Button& button);

// A button a finger can tap on the screen as it is now, with the rectangle a tap on it reaches
// (TouchRect) and the part of it in view (inside the scrolling lists it is in).
struct TouchTarget {
    Button* button = nullptr;
    Rect area;
    Rect shown;
};
// Every button with an area that a tap could reach now, topmost first: shown, not covered by a
// modal panel or canvas, not scrolled wholly out of view. Buttons that do not take taps at the
// moment (not interactable: a locked entry, a close button counting down) are among them.
// (Kept with the input queries in ui_input.cpp.)
std::vector<TouchTarget> TouchTargets();

// A viewport over a taller list: its `content` child (anchored to the viewport's top, as tall as
// its sizeDelta.y) moves up and down under it. The wheel, a drag that starts inside it and code
// move it; what lies outside the viewport is neither drawn nor hit.
class ScrollRect : public Component {
public:
    Ref<GameObject> content;
    float wheelStep = 80;  // reference pixels per wheel notch

    // How far the content has moved up, from 0 (its top at the viewport's top) to MaxOffset().
    float Offset() const;
    float MaxOffset() const;
    void SetOffset(float offset);  // clamped
    void ScrollBy(float pixels) { SetOffset(Offset() + pixels); }
    // Moves the least needed so that the band [top, top + height] of the content, measured down
    // from the content's top, is inside the viewport.
    void Reveal(float top, float height);
};

class SpriteRenderer : public Component {
public:
    std::string sprite;   // picture name; empty draws a flat box of `color`
    Color color = Color::White();        // tints the picture (white: its own colours)
    Color placeholder = Color::Clear();  // drawn while the picture is missing; clear: `color`
    bool enabled = true;
    Vec2 size{1, 1};      // world units before the object's scale
    int sortingLayer = 0;
    int orderInLayer = 0;
    bool flipX = false;
};

// A fading ribbon behind a moving object. It records the object's position as it moves and
// forgets each point `time` seconds of scaled time after recording it.
class TrailRenderer : public Component {
public:
    struct Point {
        Vec3 position;
        double time;
    };
    float time = 0;
    bool enabled = false;
    float width = 0.5f;
    float minVertexDistance = 0.05f;
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    int sortingLayer = 0;
    int orderInLayer = -1;

    const std::deque<Point>& Points() const { return points_; }
    void Clear() {
        points_.clear();
        hasLast_ = false;
    }
    // Called by the frame loop with the owner's world position and the scaled clock.
    void Tick(Vec3 position, double now);

private:
    std::deque<Point> points_;
    Vec3 last_;  // where the last point was recorded (it may have expired since)
    bool hasLast_ = false;
};

}  // namespace bd
