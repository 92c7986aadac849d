#pragma once
// One atomic change of an observable record made outside its lock: `edit` changes a copy of the current
// record, so it may read the value again or take its time; when another change came first the edit is made
// again on the newer record. Use ObservableValue::update for short edits that need neither.

#include "core/utility/ObservableValue.h"

namespace tallyvane::utility {

template <typename T, typename Edit>
void editCopy(ObservableValue<T>& value, Edit edit) {
    for (;;) {
        const auto current = value.snapshot();
        T next = *current;
        edit(next);
        if (value.compareAndSet(current, std::move(next))) return;
    }
}

}  // namespace tallyvane::utility
