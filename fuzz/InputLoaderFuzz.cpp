// Feeds arbitrary bytes to the mapping-file loader. Besides crashes and sanitizer findings it
// checks that whatever loads also saves and loads back to the same bindings.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/input/InputLoaderXML.h"
#include "game/input/InputSaverXML.h"

namespace {

using Korvex::AxisConfiguration;
using Korvex::ConfigurationList;

// Seven significant digits are written, so a float read back may differ in the last of them.
bool CloseEnough(float a, float b) {
    // NaN is unequal even to itself, so a NaN that came back as NaN would otherwise count as a
    // difference.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // Infinity minus infinity is NaN and would fail the test below; plain equality accepts the
    // same infinity and tells the two signs apart.
    if (std::isinf(a) || std::isinf(b)) {
        return a == b;
    }
    // For 100 the allowed gap is about 0.0001. For tiny values the relative part rounds to zero,
    // as 1e-6 times 1e-40 does in a float, and the added 1e-44 still allows a few of the smallest
    // steps.
    return std::fabs(a - b) <= 1e-6f * std::fabs(a) + 1e-44f;
}

// The first binding field that differs, or null.
const char* DifferentField(const AxisConfiguration& a, const AxisConfiguration& b) {
    if (a.name != b.name) {
        return "name";
    }
    if (a.description != b.description) {
        return "description";
    }
    // Keys, like the flags and enumerations below, must match exactly; only the three numbers get
    // a tolerance.
    if (a.positive != b.positive || a.altPositive != b.altPositive || a.negative != b.negative ||
        a.altNegative != b.altNegative) {
        return "a key";
    }
    if (!CloseEnough(a.deadZone, b.deadZone) || !CloseEnough(a.gravity, b.gravity) ||
        !CloseEnough(a.sensitivity, b.sensitivity)) {
        return "a number";
    }
    if (a.snap != b.snap || a.invert != b.invert) {
        return "a flag";
    }
    if (a.type != b.type || a.axis != b.axis || a.joystick != b.joystick) {
        return "the type, axis or joystick";
    }
    return nullptr;
}

// Prints the saved document because the fuzzer keeps only the input bytes, then aborts so that the
// run counts as a crash.
[[noreturn]] void Fail(const char* what, const std::string& saved) {
    std::fprintf(stderr, "round trip failed: %s\n--- saved document ---\n%s\n", what,
                 saved.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream bytes(std::string(reinterpret_cast<const char*>(data), size));
    Korvex::InputLoaderXML loader(&bytes);
    auto first = loader.Load();
    // Rejecting arbitrary bytes is a normal result, so the case ends here without a failure.
    if (!first) {
        return 0;
    }
    std::string saved;
    // Save returns its error, so a true result means that it failed.
    if (Korvex::InputSaverXML(&saved).Save(first.value)) {
        Fail("the save failed", saved);
    }
    Korvex::InputLoaderXML reader(&saved);
    auto second = reader.Load();
    if (!second) {
        Fail(second.error->ToString().c_str(), saved);
    }
    const auto& p = first.value;
    const auto& q = second.value;
    if (p.playerOneDefault != q.playerOneDefault || p.playerTwoDefault != q.playerTwoDefault ||
        p.playerThreeDefault != q.playerThreeDefault ||
        p.playerFourDefault != q.playerFourDefault) {
        Fail("the defaults differ", saved);
    }
    const ConfigurationList& a = *p.inputConfigurations;
    const ConfigurationList& b = *q.inputConfigurations;
    // Sizes are compared before the loops, which index both lists with one counter; the axes are
    // treated the same way.
    if (a.size() != b.size()) {
        Fail("the configuration count differs", saved);
    }
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c]->name != b[c]->name || a[c]->axes.size() != b[c]->axes.size()) {
            Fail("a configuration differs", saved);
        }
        for (size_t i = 0; i < a[c]->axes.size(); ++i) {
            if (const char* field = DifferentField(*a[c]->axes[i], *b[c]->axes[i])) {
                Fail(field, saved);
            }
        }
    }
    // An empty name selects nothing by design.
    if (!a.empty() && !a.front()->name.empty()) {
        auto one = reader.LoadSelective(a.front()->name);
        // Success may still come with a null value, so that is tested before the axes are counted.
        // Only the count is compared, against the first configuration of that name.
        if (!one || !one.value || one.value->axes.size() != a.front()->axes.size()) {
            Fail("the selective load differs", saved);
        }
    }
    return 0;
}
