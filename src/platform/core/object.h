#pragma once
// The scene tree: objects with a transform, components and behaviours, and the handles that
// observe them. Objects are owned by their parent (or by the world when they have none); game
// code keeps Ref<T> handles, which read as empty once the object is destroyed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace bd {

class GameObject;
class Collider2D;
class Routine;

// Liveness shared between an object and every handle to it.
struct Life {
    bool alive = true;
};

// Base of everything a handle can observe.
class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Life>& LifeToken() const { return life_; }

protected:
    std::shared_ptr<Life> life_;
};

// A handle that reads as empty once its object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->LifeToken() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

// Layout of a widget inside its parent's rectangle (reference pixels; see platform/widgets.h).
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

class Component : public Object {
public:
    ~Component() override = default;
    GameObject* Owner() const { return owner_; }
    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// `c` as a T, or nullptr when it is not one: the answer of dynamic_cast, which is asked once per
// concrete class and then remembered (the adjustment from Component to T is fixed for a class).
// GetComponent runs many times a frame, and dynamic_cast walks the class tree on every call.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        struct Known {
            const std::type_info* type;
            std::ptrdiff_t offset;  // from the Component to the T; kNotOne when it is no T
        };
        constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
        constexpr int kKept = 16;  // classes remembered per T; beyond that every call casts
        // Per thread, so that worker threads never race the main thread on the table.
        static thread_local Known known[kKept];
        static thread_local int count = 0;
        const std::type_info* type = &typeid(*c);
        for (int i = 0; i < count; ++i) {
            if (known[i].type != type) continue;
            if (known[i].offset == kNotOne) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + known[i].offset);
        }
        T* t = dynamic_cast<T*>(c);
        if (count < kKept)
            known[count++] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotOne};
        return t;
    }
}

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Game code: override what you need. A hidden object's behaviours get no calls.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnDestroy() {}
    // The game went behind something else (false) or came back to the front (true): another
    // app, a notification, a locked screen, a minimised window. Told to started, enabled
    // behaviours of active objects, as the focus event is handled (frame step 3).
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // Runs the routine at once up to its first wait; the engine resumes it between frames.
    // A hidden object cannot start routines (logged; the handle is empty).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Public operations that scene data (buttons, animation events) call by name.
    void BindOperation(std::string name, std::function<void()> op);
    bool Invoke(std::string_view name);

    // A disabled behaviour gets no Start or Update (its object may still be shown).
    bool enabled = true;

    // Shorthands for the owner's transform.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    void Move(Vec3 delta);

    bool IsActiveAndEnabled() const;

    // Engine bookkeeping: this behaviour's live routines in the scheduler.
    int routineCount_ = 0;

private:
    friend class GameObject;
    friend class World;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an object; with no parent it is a root of the current scene.
    static GameObject& Create(std::string name, GameObject* parent = nullptr, bool active = true);

    std::string name;
    std::string tag = "Untagged";

    // Tree.
    GameObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const;
    GameObject* FindChild(std::string_view childName) const;  // direct children only
    // Moves the object under a new parent (nullptr: a root), keeping its world position.
    void SetParent(GameObject* newParent, bool keepWorldPosition = true);
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }

    // Activation: a hidden object, or one below a hidden parent, is inactive in the hierarchy.
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }

    // Transform: local values, relative to the parent (rotation in degrees about z). World
    // values are worked out from the parents' when first asked for and kept until a local value
    // here or above changes, or the object moves to another parent.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Vec3& LocalScale() const { return localScale_; }
    float LocalRotation() const { return localRotation_; }
    void SetLocalPosition(Vec3 position);
    void SetLocalScale(Vec3 scale);
    void SetLocalRotation(float degrees);
    Vec3 Position() const { return Pose().position; }
    void SetPosition(Vec3 world);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    Vec3 LossyScale() const { return Pose().scale; }
    float Rotation() const { return Pose().rotation; }
    struct WorldPose {
        Vec3 position;
        Vec3 scale;
        float rotation = 0;
    };
    const WorldPose& Pose() const;
    // Goes up whenever the world pose may have changed, so that what is worked out from it (a
    // collider's bounds) can be kept while it stays the same.
    std::uint64_t PoseVersion() const { return poseVersion_; }

    // Widget layout (used when the object sits under a canvas).
    RectLayout rect;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {  // self first, then depth-first
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // The object's behaviours, in the order they were added (no casts on the frame's hot paths).
    const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }
    // Whether this object or one above it carries a Rigidbody2D. Asked every frame for every
    // collider; the answer is kept until a body is added anywhere or an object changes parent.
    bool HasBody() const {
        if (bodySeen_ != bodyLayout_) {
            hasBody_ = false;
            for (const GameObject* g = this; g && !hasBody_; g = g->parent_) hasBody_ = g->bodies_ > 0;
            bodySeen_ = bodyLayout_;
        }
        return hasBody_;
    }

    bool IsDestroyPending() const { return destroyPending_; }
    bool dontDestroyOnLoad = false;

private:
    friend class World;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void MarkDestroyPending();

    // This object's world pose and every one below it are no longer known. The ones below an
    // object whose pose is not known do not know theirs either (a pose is worked out from the
    // parent's, which it works out first), so the walk stops at such an object.
    void PoseChanged();

    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    mutable WorldPose pose_;
    mutable bool poseKnown_ = false;
    std::uint64_t poseVersion_ = 0;

    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;
    int bodies_ = 0;
    // Counts the changes that can change a HasBody answer (a body added, an object reparented).
    static inline std::uint64_t bodyLayout_ = 0;
    mutable std::uint64_t bodySeen_ = ~std::uint64_t{0};
    mutable bool hasBody_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once placed in the tree
    bool destroyPending_ = false;
};

// Authored object tree that Instantiate turns into new objects: the root's transform and a
// build step that adds components and children. Scenes and week records name templates.
struct Template {
    std::string name;
    bool active = true;
    Vec3 position{0, 0, 0};  // world position of the new root
    Vec3 scale{1, 1, 1};
    float rotation = 0;
    std::string tag = "Untagged";
    std::function<void(GameObject& root)> build;
};

// Creates an instance; below a parent it keeps the world position the template gives it.
GameObject& Instantiate(const Template& t, GameObject* parent = nullptr);

// Destroys at the end of this frame (children too); the handles read empty from then on.
void Destroy(GameObject* obj);
inline void Destroy(GameObject& obj) { Destroy(&obj); }
// Destroys after `seconds` of scaled time.
void Destroy(GameObject* obj, double seconds);

// The single-instance rule of the game's controllers: `self` becomes `instance` unless another
// live one holds it; then `self`'s object destroys itself and the answer is false. An instance
// whose scene was unloaded reads as empty, so the next scene's controller takes over.
template <class T>
bool ClaimSingleInstance(Ref<T>& instance, T& self) {
    if (instance && instance.Get() != &self) {
        Destroy(self.Owner());
        return false;
    }
    instance = &self;
    return true;
}

// Keeps a root object (and its children) alive across scene changes.
void DontDestroyOnLoad(GameObject& obj);

// Named templates, registered by the scenes' content and resolved by name from records.
namespace Templates {
void Register(Template t);
const Template* Find(std::string_view name);
bool Has(std::string_view name);
// Every registered name, sorted (tools and tests that walk all templates).
std::vector<std::string> Names();
void Clear();
}  // namespace Templates

}  // namespace bd
