#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components that take one frame step, in execution order then creation order. Additions
// wait in a side list until the next pass, so a pass never sees a list change shape; removals
// leave a hole that the next pass closes.
class PhaseList {
public:
    void Add(Component* c, int order, uint64_t sequence);
    void Remove(Component* c, int order, uint64_t sequence);
    size_t Size() const { return m_entries.size() + m_pending.size(); }

    // Calls f(Component*) for each member, in order.
    template <typename F>
    void ForEach(F&& f) {
        Prepare();
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n; ++i) {
            if (Component* c = m_entries[i].component) {
                f(c);
            }
        }
    }

private:
    struct Entry {
        Component* component;
        int order;
        uint64_t sequence;
        bool operator<(const Entry& o) const {
            return order != o.order ? order < o.order : sequence < o.sequence;
        }
    };
    void Prepare();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending;
    std::vector<Entry> m_merge;
    size_t m_holes = 0;
};

}  // namespace engine
