#pragma once
// What a state's map shows (its described members but the listed ones, which go to keyed lists), kept from
// one delivery to the next: a delivery that changes only listed members, or nothing, leaves the map as it is,
// with no conversion and no change signal.

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::ui {

template <class State>
class ShownMembers {
public:
    ShownMembers(const State& first, std::vector<std::string_view> listed) : m_listed(std::move(listed)) {
        copyFrom(first);
    }

    // True, with `state`'s shown members kept, when they differ from those kept last.
    bool changedBy(const State& state) {
        bool same = true;
        forEachShown([&](auto pointer) { same = same && m_shown.*pointer == state.*pointer; });
        if (same) return false;
        copyFrom(state);
        return true;
    }

private:
    template <class Visit>
    void forEachShown(Visit visit) const {
        boost::mp11::mp_for_each<boost::describe::describe_members<State, boost::describe::mod_public>>(
            [&](auto member) {
                if (std::find(m_listed.begin(), m_listed.end(), member.name) == m_listed.end())
                    visit(member.pointer);
            });
    }

    void copyFrom(const State& state) {
        forEachShown([&](auto pointer) { m_shown.*pointer = state.*pointer; });
    }

    std::vector<std::string_view> m_listed;
    // Only the shown members are kept; the listed ones stay as default-made.
    State m_shown{};
};

}  // namespace tallyvane::ui
