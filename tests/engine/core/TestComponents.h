#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"

namespace engine::testing {

// Lines the components below write, "<label>:<step>", in the order the steps ran.
std::vector<std::string>& Events();
void ClearEvents();
// Only the lines of one label, without the label.
std::vector<std::string> EventsOf(const std::string& label);

class Recorder : public Component {
public:
    std::string label = "recorder";
    bool logFrames = true;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (logFrames) {
            Note("FixedUpdate");
        }
    }
    void Update() override {
        if (logFrames) {
            Note("Update");
        }
    }
    void LateUpdate() override {
        if (logFrames) {
            Note("LateUpdate");
        }
    }
    void OnGUI() override {
        if (logFrames) {
            Note("OnGUI");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

protected:
    void Note(const char* step) { Events().push_back(label + ":" + step); }
};

// Runs its frame steps before every component of the default order.
class EarlyRecorder : public Recorder {};

// Has no frame steps at all.
class Quiet : public Component {
public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

enum class TestMode { Idle, Run, Jump };

struct TestRecord {
    float power = 1.0f;
    Ref<GameObject> who;
    bool operator==(const TestRecord& o) const { return power == o.power && who == o.who; }
};

class TestAsset : public Asset {
public:
    float power = 0.0f;
    std::string label;
    std::shared_ptr<TestAsset> next;
};

// One field of every kind content can set.
class Holder : public Component {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float speed = 1.0f;
    std::string title;
    TestMode mode = TestMode::Idle;
    Vector2 size;
    Vector3 offset;
    Color tint = Color::White();
    Quaternion turn;
    AnimationCurve curve;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    Ref<Recorder> buddy;
    std::vector<Ref<Transform>> points;
    std::vector<int32_t> numbers;
    TestRecord settings;
    std::vector<TestRecord> records;
    std::shared_ptr<TestAsset> asset;
    Event onPress;
    int presses = 0;

    void Press() { ++presses; }
    void Reset() { presses = 0; }
    // Operations with one parameter, of each kind a binding can carry; each sets the field of
    // its kind and counts as a press.
    void SetTitle(std::string_view text) {
        title = text;
        ++presses;
    }
    void SetCount(int value) {
        count = value;
        ++presses;
    }
    void SetSpeed(float value) {
        speed = value;
        ++presses;
    }
    void SetFlag(bool value) {
        flag = value;
        ++presses;
    }
    void Aim(GameObject* go) {
        target = go;
        ++presses;
    }
    void Pair(Ref<Recorder> recorder) {
        buddy = std::move(recorder);
        ++presses;
    }
    void Use(const std::shared_ptr<TestAsset>& record) {
        asset = record;
        ++presses;
    }
    int Level() const { return m_level; }
    // Clamped to 1..15, as a setter of a designer-facing property may do.
    void SetLevel(int level) { m_level = level < 1 ? 1 : (level > 15 ? 15 : level); }

private:
    int m_level = 1;
};

// Registers the types above under their names (idempotent).
void RegisterTestComponents();

}  // namespace engine::testing
