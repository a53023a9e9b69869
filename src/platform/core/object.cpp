/*
 * Maintains the tree of game objects: ownership, active state, world poses, templates and requests
 * for destruction. An object is owned by its parent's child list or by World's roots, while World
 * also lists components by kind; Attach registers them and the GameObject destructor takes them
 * out. Active state is cached and pushed down the tree by RefreshActive, whereas a world pose is
 * computed on demand by Pose and dropped down the tree by PoseChanged. New behaviours and destroy
 * requests are only queued here, for World to work off.
 */
#include "platform/object.h"

#include <algorithm>
#include <map>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bd {

// ---- Behaviour ----

Behaviour::~Behaviour() { World::Get().StopRoutinesOf(*this); }

void Behaviour::BindOperation(std::string name, std::function<void()> op) {
    // Binding a name again replaces its operation, so a name occurs at most once and Invoke can
    // stop at the first match.
    for (auto& [n, f] : operations_)
        if (n == name) { f = std::move(op); return; }
    operations_.emplace_back(std::move(name), std::move(op));
}

bool Behaviour::Invoke(std::string_view name) {
    for (auto& [n, f] : operations_)
        if (n == name) { f(); return true; }
    return false;
}

Vec3 Behaviour::Position() const { return Owner()->Position(); }
void Behaviour::SetPosition(Vec3 world) { Owner()->SetPosition(world); }
void Behaviour::Move(Vec3 delta) { Owner()->Translate(delta); }

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && Owner() && Owner()->ActiveInHierarchy();
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    auto& w = World::Get();
    // Every component leaves World's lists before the first one is freed, so those lists hold no
    // dangling pointer while component destructors run.
    for (auto& c : components_) {
        Component* p = c.get();
        if (auto* b = ComponentAs<Behaviour>(p)) w.behaviours.Remove(b);
        else if (auto* col = ComponentAs<Collider2D>(p)) w.colliders.Remove(col);
        else if (auto* a = ComponentAs<Animator>(p)) w.animators.Remove(a);
        else if (auto* t = ComponentAs<TrailRenderer>(p)) w.trails.Remove(t);
        else if (auto* s = ComponentAs<AudioSource>(p)) w.sources.Remove(s);
        else if (auto* cv = ComponentAs<Canvas>(p)) w.canvases.Remove(cv);
    }
    // Components go before children so that a behaviour never outlives the objects it may own.
    components_.clear();
    children_.clear();
}

GameObject& GameObject::Create(std::string name, GameObject* parent, bool active) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    raw->activeSelf_ = active;
    raw->parent_ = parent;
    if (parent) {
        // Set directly rather than through RefreshActive: a new object has no behaviours or
        // children to tell.
        raw->activeInHierarchy_ = active && parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        raw->activeInHierarchy_ = active;
        World::Get().roots.push_back(std::move(obj));
    }
    return *raw;
}

GameObject* GameObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so it refuses both the object and its descendants. A
    // cycle would cut the subtree off from the roots.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) { Log::Error("SetParent: " + name + " cannot go below its own child"); return; }
    // Read before relinking, because afterwards the pose is worked out from the new parent.
    const Vec3 world = Position();
    auto& w = World::Get();
    auto& from = parent_ ? parent_->children_ : w.roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out first; erasing the entry while it still held the object would destroy
    // it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : w.roots).push_back(std::move(self));
    PoseChanged();
    ++bodyLayout_;
    // Only the position is kept. Local scale and rotation stay as they are, so the world ones
    // follow the new parent.
    if (keepWorldPosition) SetPosition(world);
    RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // An object marked for destruction counts as inactive whatever its own flag says.
    const bool now = parentActive && activeSelf_ && !destroyPending_;
    // Nothing changed here means nothing changes below. Activating an object under an inactive
    // parent stops at this line, with only activeSelf_ altered.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    auto& w = World::Get();
    // Index loops: a callback may add components or children.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (now) w.Enable(*b);
        else w.Disable(*b);
        // The nested call has already brought the remaining behaviours and children to the newer
        // state; going on would apply the old one over it.
        if (activeInHierarchy_ != now) return;  // the callback changed it again
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

const GameObject::WorldPose& GameObject::Pose() const {
    if (poseKnown_) return pose_;
    if (!parent_) {
        pose_ = {localPosition_, localScale_, localRotation_};
    } else {
        // With the parent at (10, 0), scale 2 and rotation 90, a local (1, 0) is scaled to (2, 0),
        // turned to (0, 2) and lands at (10, 2).
        const WorldPose& p = parent_->Pose();
        pose_ = {p.position + RotateZ(Scale(p.scale, localPosition_), p.rotation), Scale(p.scale, localScale_),
                 p.rotation + localRotation_};
    }
    poseKnown_ = true;
    return pose_;
}

void GameObject::PoseChanged() {
    // Computing a child's pose computes its parent's first, so below an unknown pose no known one
    // exists and the walk can stop. Several moves between two reads therefore raise poseVersion_
    // once.
    if (!poseKnown_) return;
    poseKnown_ = false;
    ++poseVersion_;
    for (const auto& c : children_) c->PoseChanged();
}

void GameObject::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    PoseChanged();
}

void GameObject::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    PoseChanged();
}

void GameObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    PoseChanged();
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) { SetLocalPosition(world); return; }
    const WorldPose& p = parent_->Pose();
    // Undoes Pose in reverse order: subtract, rotate back, then divide by the scale. World (10, 2)
    // in the example there gives (1, 0) again.
    const Vec3 rel = RotateZ(world - p.position, -p.rotation);
    const Vec3 s = p.scale;
    // An axis the parent scales to 0 cannot be inverted, so its local coordinate becomes 0.
    SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    auto& w = World::Get();
    Component* p = c.get();
    p->owner_ = this;
    components_.push_back(std::move(c));
    if (auto* b = ComponentAs<Behaviour>(p)) {
        behaviours_.push_back(b);
        w.behaviours.Add(b);
        // Only queued, so a builder can finish adding components and children before FlushCreated
        // wakes the behaviours.
        w.created.emplace_back(b);
    } else if (auto* col = ComponentAs<Collider2D>(p)) {
        col->id = w.nextColliderId++;
        w.colliders.Add(col);
    } else if (auto* a = ComponentAs<Animator>(p)) {
        w.animators.Add(a);
    } else if (auto* t = ComponentAs<TrailRenderer>(p)) {
        w.trails.Add(t);
    } else if (auto* s = ComponentAs<AudioSource>(p)) {
        w.sources.Add(s);
    } else if (auto* cv = ComponentAs<Canvas>(p)) {
        w.canvases.Add(cv);
    } else if (ComponentAs<Rigidbody2D>(p)) {
        ++bodies_;
        ++bodyLayout_;
    }
}

void GameObject::MarkDestroyPending() {
    // Sets flags only; the cached active state follows when RefreshActive next runs.
    destroyPending_ = true;
    for (auto& c : children_) c->MarkDestroyPending();
}

// ---- Templates and destruction ----

GameObject& Instantiate(const Template& t, GameObject* parent) {
    GameObject& root = GameObject::Create(t.name, parent, t.active);
    root.tag = t.tag;
    root.SetLocalScale(t.scale);
    root.SetLocalRotation(t.rotation);
    // The template's position is taken in world space even under a parent, while its scale and
    // rotation are local. It comes last of the three and before build adds anything.
    root.SetPosition(t.position);
    if (t.build) t.build(root);
    // Wakes the new behaviours once the whole object is built, and before the caller gets it.
    World::Get().FlushCreated();
    return root;
}

void Destroy(GameObject* obj) {
    if (!obj || obj->IsDestroyPending()) return;
    // The object stays in the tree until World works off the queue, so the running callback may
    // still use it.
    World::Get().destroyQueue.emplace_back(obj);
}

void Destroy(GameObject* obj, double seconds) {
    if (!obj) return;
    if (seconds <= 0) { Destroy(obj); return; }
    // Due by the game's clock: 3 seconds asked for at Time::time 12 fall due at 15.
    World::Get().timedDestroys.push_back({Ref<GameObject>(obj), Time::time + seconds});
}

void DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->Parent()) root = root->Parent();
    if (root != &obj) Log::Warn("DontDestroyOnLoad: " + obj.name + " is not a root; keeping its root " + root->name);
    root->dontDestroyOnLoad = true;
}

namespace Templates {
namespace {
std::map<std::string, Template, std::less<>>& All() {
    // Built on first use, so registration from another file's static initialiser finds it ready.
    // The transparent comparator lets Find search by string_view without building a string.
    static std::map<std::string, Template, std::less<>> all;
    return all;
}
}  // namespace
void Register(Template t) {
    // Copied first, because the move on the next line takes t.name along. A template of the same
    // name is replaced.
    std::string key = t.name;
    All()[key] = std::move(t);
}
const Template* Find(std::string_view name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : &it->second;
}
bool Has(std::string_view name) { return Find(name) != nullptr; }
std::vector<std::string> Names() {
    std::vector<std::string> names;
    names.reserve(All().size());
    // The map keeps its keys ordered, so the names come out sorted.
    for (const auto& [name, t] : All()) names.push_back(name);
    return names;
}
void Clear() { All().clear(); }
}  // namespace Templates

}  // namespace bd
