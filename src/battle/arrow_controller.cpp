#include "battle/arrow_controller.h"

#include <cmath>

#include "battle/arrow.h"
#include "battle/game_manager.h"
#include "battle/screen_size.h"
#include "hud/ui_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

// The HUD is laid out in reference units, so each axis is scaled on its own: a centre at a quarter
// of the reference width lands at a quarter of the real width.
Vec3 ScreenPositionOf(const GameObject& hudObject) {
    const Vec2 c = WidgetRect(hudObject).Center();
    return {c.x * static_cast<float>(Screen::width) / Canvas::kReferenceResolution.x,
            c.y * static_cast<float>(Screen::height) / Canvas::kReferenceResolution.y, 0};
}

void ArrowController::Awake() {
    ClaimSingleInstance(instance, *this);
}

void ArrowController::Start() {
    if (Camera* cam = Camera::Main()) {
        const Vec3 corner = cam->ScreenToWorldPoint(
            Vec3{static_cast<float>(Screen::width), static_cast<float>(Screen::height), cam->Owner()->Position().z});
        screenBoundries = corner.xy();
    } else {
        Log::Error("note spawner: there is no main camera");
    }
    SpawnFixedArrows();
}

void ArrowController::SpawnFixedArrows() {
    Camera* cam = Camera::Main();
    const Ref<GameObject> markers[4] = {leftArrow, downArrow, upArrow, rightArrow};
    for (size_t i = 0; i < controls.size() && i < 4; ++i) {
        GameObject* fixed = controls[i].Get();
        if (!fixed || !markers[i] || !cam) continue;
        fixed->SetPosition(cam->ScreenToWorldPoint(ScreenPositionOf(*markers[i])));
    }
    const float w = ScreenSize::GetScreenToWorldWidth();
    for (const Ref<GameObject>& c : controls) {
        GameObject* fixed = c.Get();
        if (!fixed) continue;
        fixed->SetLocalScale(Vec3{w * 0.125f, w * 0.125f, w * 0.125f});
        fixed->SetPosition(Vec3{fixed->Position().x, screenBoundries.y - YIndex, 0});
    }
}

void ArrowController::SpawnArrowsBySong(const std::vector<Note>& notes) {
    GameManager* gm = GameManager::instance.Get();
    for (const Note& section : notes) {
        for (const NoteEntry& e : section.sectionNotes) {
            if (section.mustHitSection) {
                // Entry times are in milliseconds from the song's start, so this has to be called
                // in the frame the song begins.
                StartRoutine(SpawnArrows(e.time, e.lane, e.holdLength));
            } else if (gm) {
                StartRoutine(gm->AnimatePlayer2(e.time, e.lane, e.holdLength));
            }
        }
    }
}

Result<GameObject*> ArrowController::MakeArrow(int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= arrows.size())
        return Error("no arrow template for lane " + std::to_string(lane) + " (" + std::to_string(arrows.size()) +
                     " templates)");
    GameObject& arrow = Instantiate(arrows[static_cast<size_t>(lane)]);
    // An instance made before a failure below stays where its template put it.
    GameObject* fixed = static_cast<size_t>(lane) < controls.size() ? controls[static_cast<size_t>(lane)].Get() : nullptr;
    if (!fixed)
        return Error("no fixed arrow for lane " + std::to_string(lane) + " (" + std::to_string(controls.size()) +
                     " fixed arrows)");
    arrow.SetPosition(Vec3{fixed->Position().x, SpawnY(), 0});
    arrow.SetLocalScale(fixed->LocalScale());
    return &arrow;
}

Routine ArrowController::SpawnArrows(float delai, int arrowId, float duration) {
    // The moment the arrow is due at the spawn line, on the scaled clock.
    const double wait = static_cast<double>(delai) * 0.001 - kLeadTime;
    const double due = Time::time + wait;
    co_await Seconds{wait};

    if (arrowId > 3) arrowId = Random::Range(0, 3);  // lane 3 is never drawn
    Result<GameObject*> made = MakeArrow(arrowId);
    if (!made) {
        Log::Error("note spawner: " + made.error().Text("; ") + "; spawning in lane 0");
        made = MakeArrow(0);
        if (!made) {
            Log::Error("note spawner: " + made.error().Text("; "));
            co_return;
        }
    }
    GameObject* arrow = *made;
    // A wait ends in the first frame at or after its time, so the arrow is made up to one frame
    // late (or, for a note before 1.6 s, as the song starts): it starts where it would be had it
    // been made on time, so that it meets its fixed arrow on the beat.
    if (Arrow* a = arrow->GetComponent<Arrow>()) {
        a->noteTime = static_cast<double>(delai) * 0.001;
        const double late = Time::time - due;
        if (late > 0) arrow->Translate(Vec3{0, static_cast<float>(a->speed * late), 0});
    }
    if (duration > 0) {
        if (GameObject* child = arrow->Child(0)) {
            if (auto* trail = child->GetComponent<TrailRenderer>()) {
                trail->time = duration * 0.001f;
                trail->enabled = true;
                // The first hold the player meets is explained once it is well on screen.
                if (UiManager* ui = UiManager::instance.Get()) ui->OfferHint(settings::Hint::Hold, 0.9);
            }
        }
    }
}

namespace {

// Goes through the children as well, because an arrow's trail sits on child 0 and not on the arrow
// itself.
void HidePictures(GameObject& g) {
    if (auto* sprite = g.GetComponent<SpriteRenderer>()) sprite->enabled = false;
    if (auto* trail = g.GetComponent<TrailRenderer>()) trail->enabled = false;
    for (size_t i = 0; i < g.ChildCount(); ++i)
        if (GameObject* c = g.Child(i)) HidePictures(*c);
}

}  // namespace

void ArrowController::HidePlayField() {
    for (const auto& root : Engine::Get().Roots())
        if (root->tag == "Arrow") HidePictures(*root);
    for (const Ref<GameObject>& fixed : controls)
        if (fixed) HidePictures(*fixed);
}

}  // namespace bd
