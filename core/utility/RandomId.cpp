#include "core/utility/RandomId.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <random>

namespace tallyvane::utility {

namespace {
std::int64_t epochMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

std::string generateRandomId() {
    // random_generator draws from the system's random source and sets the version-4 and variant bits.
    thread_local boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator()) + std::to_string(epochMillis());
}

std::int64_t generateRandomNumber() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> below1000(0, 999);
    return epochMillis() + below1000(engine);
}

Instant getCurrentInstant() { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); }

}  // namespace tallyvane::utility
