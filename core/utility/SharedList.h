#pragma once
// An immutable list whose copies share one block: copying it copies a pointer. A state record that holds a
// long list stays cheap to copy for an edit of one of its flags, and two copies of one list compare equal
// without comparing their elements. A changed list is a new list, made from a vector. Safe from any thread.

#include "core/utility/TypeTraits.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tallyvane::utility {

template <class T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    SharedList() = default;
    // Implicit: a vector is the value a list is made from.
    SharedList(std::vector<T> items)
        : m_items(items.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(items))) {}
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

    const std::vector<T>& items() const { return m_items ? *m_items : none(); }
    // Implicit: reads as the vector it holds, wherever one is asked for.
    operator const std::vector<T>&() const { return items(); }

    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }
    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const T& operator[](std::size_t index) const { return items()[index]; }
    const T& at(std::size_t index) const { return items().at(index); }
    const T& front() const { return items().front(); }
    const T& back() const { return items().back(); }

    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.m_items == b.m_items || a.items() == b.items();
    }
    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.items() == b; }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<T>> m_items;
};

template <class T>
struct IsSharedList<SharedList<T>> : std::true_type {};

}  // namespace tallyvane::utility
