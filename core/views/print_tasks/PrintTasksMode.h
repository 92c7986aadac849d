#pragma once
// The three lists of the prints tab, in the order they are offered: the print queue, the print history of the
// robot server and the prints that came from the cloud. Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <boost/describe/enum.hpp>

namespace tallyvane::views::print_tasks {

enum class PrintTasksMode { CurrentPrintTasks, OldPrintTasks, RemotePrints };
BOOST_DESCRIBE_ENUM(PrintTasksMode, CurrentPrintTasks, OldPrintTasks, RemotePrints)

constexpr utility::JsonEnumForm<PrintTasksMode> jsonEnumForm(PrintTasksMode) {
    return {"PrintTasksMode"};
}

}  // namespace tallyvane::views::print_tasks
