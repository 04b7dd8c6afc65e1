/*
 * Keeps components sorted by order, then sequence, while letting them be added or removed during a
 * pass. Add only queues, Remove blanks a sorted entry or drops a queued one, and Prepare merges
 * both lists before the next pass.
 */
#include "engine/core/PhaseList.h"

#include <algorithm>

namespace engine {

void PhaseList::Add(Component* c, int order, uint64_t sequence) {
    m_pending.push_back({c, order, sequence});
}

void PhaseList::Remove(Component* c, int order, uint64_t sequence) {
    // `order` and `sequence` must be those given to Add, or the binary search misses the entry.
    const Entry key{c, order, sequence};
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key);
    if (it != m_entries.end() && it->component == c) {
        // The hole keeps its order and sequence, so the list stays sorted for later searches.
        it->component = nullptr;
        ++m_holes;
        return;
    }
    for (auto p = m_pending.begin(); p != m_pending.end(); ++p) {
        if (p->component == c) {
            m_pending.erase(p);
            return;
        }
    }
}

void PhaseList::Prepare() {
    if (m_pending.empty() && m_holes == 0) {
        return;
    }
    std::sort(m_pending.begin(), m_pending.end());
    m_merge.clear();
    m_merge.reserve(m_entries.size() + m_pending.size());
    auto a = m_entries.begin();
    auto b = m_pending.begin();
    // Entries of order 0 and 5 with a queued 3 become 0, 3, 5; holes are skipped.
    while (a != m_entries.end() || b != m_pending.end()) {
        if (a != m_entries.end() && !a->component) {
            ++a;
        } else if (b == m_pending.end() || (a != m_entries.end() && *a < *b)) {
            m_merge.push_back(*a++);
        } else {
            m_merge.push_back(*b++);
        }
    }
    m_entries.swap(m_merge);
    m_pending.clear();
    m_holes = 0;
}

}  // namespace engine
