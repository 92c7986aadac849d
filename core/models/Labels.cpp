/*
 * Turns enum constants into display text. Each public overload pairs its enum type with one table,
 * lookup uses the constant's numeric value as the index, and resolve then returns either the
 * string-table entry or the fixed text. The tables are constant and the caller passes in the
 * string table, so the language is chosen anew on each call. Adding, removing or moving an enum
 * constant means making the same change in its table.
 */
#include "core/models/Labels.h"

#include "core/models/StringKeys.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace tallyvane::models {

namespace {

// Either a string-table key or a fixed text that is the same in every language.
struct Text {
    // Left implicit so that a table row can be just a key in braces. Only the address is kept, so
    // the resource must outlive the table; a temporary must not be passed.
    Text(const resources::StringResource& resource) : key(&resource) {}
    explicit Text(std::string_view text) : fixed(text) {}

    // Null marks a fixed text; resolve decides by this pointer alone and not by whether the text
    // is empty.
    const resources::StringResource* key = nullptr;
    // A view that owns nothing; the tables fill it from string literals, which last for the whole
    // program.
    std::string_view fixed;
};

// Names the fixed rows in the tables, where braces alone could not call the explicit constructor.
Text fixedText(std::string_view text) {
    return Text(text);
}

std::string resolve(const Text& text, const resources::IStringTable& strings) {
    if (!text.key) return std::string(text.fixed);
    return strings.getString(*text.key);
}

// Taking the table by reference keeps its length N, which a pointer parameter would lose.
template <class E, std::size_t N>
std::string lookup(E value, const Text (&table)[N], const resources::IStringTable& strings) {
    // Compares the row count with the number of constants described for E, so a forgotten row
    // fails to compile. It cannot see the order: two swapped rows still compile and give each
    // other's text.
    static_assert(N == boost::mp11::mp_size<boost::describe::describe_enumerators<E>>::value,
                  "one entry per constant");
    // Requires enumerators that count up from 0 without gaps, and a declared constant as value, as
    // the index is not range-checked. TAKE_ORDER is 8 and so picks the ninth row,
    // go_to_table_to_take_order.
    return resolve(table[static_cast<std::size_t>(value)], strings);
}

using namespace keys;

// Each table lists the constants in declaration order.
const Text kActionIntentDescriptions[] = {
    {go_to_default_location},
    {go_to_location_and_standby},
    {go_to_location_and_standby},
    {title_notify_pending_tasks_view},
    {go_to_entrance_and_standby},
    {go_to_entrance_and_standby},
    {go_to_entrance_to_seat_customer},
    {show_customer_to_their_table},
    {go_to_table_to_take_order},
    {go_to_table_to_check_on_customer},
    {help_customer_at_table},
    {called_for_help},
    {deliver_to_location_only},
    {pickup_and_deliver_to_table},
    {go_to_location_to_pickup_dishes},
    {go_to_cleaning_location},
    {route},
    {kiosk},
    fixedText("Wait for missed delivery at pickup location"),
};

// The row for OTHER stands first here, although role() handles it last; what counts is the
// position in the enum.
const Text kRoleDescriptions[] = {
    {other_i_e_everything_else},
    {server_e_g_take_customer_orders},
    {delivery_e_g_deliver_food_packages},
    {cleanup_e_g_go_to_location_to_pick_up_dishes},
};

// The fourth row has fixed text, so this label stays the same in every language while its
// neighbours are translated.
const Text kLocationTypeLabels[] = {
    {default_location_type}, {table}, {entrance}, fixedText("Front"), {cleanup}, {charge}, {other},
};

const Text kPendingTaskTypeLabels[] = {
    {hardware_robot_issue},
    {hardware_button_receiver_issue},
    {hardware_light_issue},
    {hardware_speaker_sensor_issue},
    {hardware_rfid_reader_issue},
    {hardware_printer_issue},
    {stuck_at_location},
    {pickup_unfulfilled},
    {missed_delivery},
    {missed_customer_call},
    {robot_location_not_found},
    fixedText("Robot charging failed"),
    {dine_in_request},
    {pick_up_request},
    {order_takeout_request},
    {generic_request},
};

const Text kRobotTaskStatusLabels[] = {{queued}, {navigating}, {running}, {paused}};

const Text kCustomerInfoTypeLabels[] = {
    {dine_in}, {pick_up}, {order_takeout}, {delivery}, {reservation}, {voicemail}, {support_request}, {other},
};

const Text kRouteRepeatTypeLabels[] = {{none}, {repeat}, {infinite}};

const Text kOperationLabels[] = {{add}, {modify}, {cancel}, {question}};

const Text kRobotStatusLabels[] = {{disconnected}, {connected}};

// Same texts as the next table, but kept apart because each is checked against its own enum and
// can grow alone.
const Text kUsbStatusLabels[] = {{disconnected}, {connecting}, {connected}};

const Text kConnectionStatusLabels[] = {{disconnected}, {connecting}, {connected}};

const Text kPrinterConnectionLabels[] = {
    {disconnected}, {connecting}, {connected}, {failed}, {connection_interrupted},
};

const Text kPrinterStatusLabels[] = {{unknown}, {normal}, {cover_open}, {paper_empty}, {send_fail}};

const Text kTimeFormatLabels[] = {{_12_hour}, {_24_hour}};

// Read left to right, then down: the first line holds indexes 0 to 6, so _10_min is 7 and _1_day
// is 18.
const Text kTimeToWaitLabels[] = {
    {_5_sec},  {_10_sec}, {_15_sec},  {_30_sec},  {_1_min},  {_2_min},  {_5_min},
    {_10_min}, {_15_min}, {_20_min},  {_30_min},  {_1_hour}, {_2_hour}, {_3_hour},
    {_4_hour}, {_5_hour}, {_10_hour}, {half_day}, {_1_day},
};

}  // namespace

// The argument's enum type selects the overload and with it the table, so a new enum needs both a
// table and an overload.
std::string getDescription(ActionIntent intent, const resources::IStringTable& strings) {
    return lookup(intent, kActionIntentDescriptions, strings);
}
std::string getDescription(Role role, const resources::IStringTable& strings) {
    return lookup(role, kRoleDescriptions, strings);
}
std::string getLabel(LocationType type, const resources::IStringTable& strings) {
    return lookup(type, kLocationTypeLabels, strings);
}
std::string getLabel(PendingTaskType type, const resources::IStringTable& strings) {
    return lookup(type, kPendingTaskTypeLabels, strings);
}
std::string getLabel(RobotTaskStatus status, const resources::IStringTable& strings) {
    return lookup(status, kRobotTaskStatusLabels, strings);
}
std::string getLabel(CustomerInfoType type, const resources::IStringTable& strings) {
    return lookup(type, kCustomerInfoTypeLabels, strings);
}
std::string getLabel(RouteRepeatType type, const resources::IStringTable& strings) {
    return lookup(type, kRouteRepeatTypeLabels, strings);
}
std::string getLabel(CustomerRequestItemOperation operation, const resources::IStringTable& strings) {
    return lookup(operation, kOperationLabels, strings);
}
std::string getLabel(RobotStatus status, const resources::IStringTable& strings) {
    return lookup(status, kRobotStatusLabels, strings);
}
std::string getLabel(USBConnectionStatus status, const resources::IStringTable& strings) {
    return lookup(status, kUsbStatusLabels, strings);
}
std::string getLabel(PrinterConnectionStatus status, const resources::IStringTable& strings) {
    return lookup(status, kPrinterConnectionLabels, strings);
}
std::string getLabel(PrinterStatus status, const resources::IStringTable& strings) {
    return lookup(status, kPrinterStatusLabels, strings);
}
std::string getLabel(TimeFormat format, const resources::IStringTable& strings) {
    return lookup(format, kTimeFormatLabels, strings);
}
std::string getLabel(TimeToWait duration, const resources::IStringTable& strings) {
    return lookup(duration, kTimeToWaitLabels, strings);
}
std::string getLabel(ZorvClientConnectionStatusEnum status, const resources::IStringTable& strings) {
    return lookup(status, kConnectionStatusLabels, strings);
}

}  // namespace tallyvane::models
