#include "core/utility/RandomId.h"

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <sys/random.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace tallyvane::utility {

namespace {
std::int64_t epochMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

namespace {
// Bytes of the system's random source, fetched a block at a time: one system call per 64 identifiers
// instead of one each, since records default their ids on every construction.
void systemRandomBytes(std::uint8_t* out, std::size_t count) {
    thread_local std::array<std::uint8_t, 1024> block;
    thread_local std::size_t used = block.size();
    while (count > 0) {
        if (used == block.size()) {
            std::size_t filled = 0;
            while (filled < block.size()) {
                ssize_t got = ::getrandom(block.data() + filled, block.size() - filled, 0);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) throw std::system_error(errno, std::generic_category(), "getrandom");
                filled += static_cast<std::size_t>(got);
            }
            used = 0;
        }
        std::size_t take = std::min(count, block.size() - used);
        std::memcpy(out, block.data() + used, take);
        // Handed-out bytes are not kept around.
        std::memset(block.data() + used, 0, take);
        used += take;
        out += take;
        count -= take;
    }
}
}  // namespace

std::string generateRandomId() {
    boost::uuids::uuid uuid;
    systemRandomBytes(uuid.data, sizeof uuid.data);
    uuid.data[6] = static_cast<std::uint8_t>(0x40 | (uuid.data[6] & 0x0F));
    uuid.data[8] = static_cast<std::uint8_t>(0x80 | (uuid.data[8] & 0x3F));
    return boost::uuids::to_string(uuid) + std::to_string(epochMillis());
}

std::int64_t generateRandomNumber() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> below1000(0, 999);
    return epochMillis() + below1000(engine);
}

// Microseconds, like the instants peers make: a stamp of ours then carries no fraction, 3 or 6 digits.
Instant getCurrentInstant() {
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

}  // namespace tallyvane::utility
