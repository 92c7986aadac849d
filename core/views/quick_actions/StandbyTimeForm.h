#pragma once
// The choice of the standby-time dialog: every standby duration in declaration order, five minutes chosen
// on every opening. A plain value owned by the dialog; GUI thread.

#include "core/models/TimeToWait.h"

#include <array>

namespace tallyvane::views::quick_actions {

class StandbyTimeForm {
public:
    static constexpr models::TimeToWait kStartingSelection = models::TimeToWait::FiveMin;

    // The 19 durations offered, in declaration order.
    static const std::array<models::TimeToWait, 19>& options();

    // Showing the dialog starts again from five minutes.
    void setShown(bool show) {
        if (show) m_selection = kStartingSelection;
    }
    void select(models::TimeToWait duration) { m_selection = duration; }
    models::TimeToWait selection() const { return m_selection; }

private:
    models::TimeToWait m_selection = kStartingSelection;
};

}  // namespace tallyvane::views::quick_actions
