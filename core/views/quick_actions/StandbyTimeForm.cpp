/*
 * Builds the list of standby durations once, from the described enumerators of the enum, and hands
 * out the same array afterwards.
 */
#include "core/views/quick_actions/StandbyTimeForm.h"

#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cstddef>

namespace tallyvane::views::quick_actions {

const std::array<models::TimeToWait, 19>& StandbyTimeForm::options() {
    static const std::array<models::TimeToWait, 19> durations = [] {
        std::array<models::TimeToWait, 19> all{};
        std::size_t next = 0;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<models::TimeToWait>>(
            [&](auto constant) { all.at(next++) = constant.value; });
        return all;
    }();
    return durations;
}

}  // namespace tallyvane::views::quick_actions
