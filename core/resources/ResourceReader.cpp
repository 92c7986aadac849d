/*
 * Finds the resource item for a language and reads its bytes from disk. For strings, the file is
 * read whole, the entry is cut out by offset and size, split into kind, key and value, checked
 * against the requested key and decoded from Base64. Choosing an item is a separate step that the
 * caller takes first. Failures found here are thrown as ResourceException or its missing-file
 * subclass.
 */
#include "core/resources/ResourceReader.h"

#include "core/resources/ResourceErrors.h"
#include "core/utility/Base64.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace tallyvane::resources {

namespace {

// The bytes of the entry the item points at within its file's bytes.
std::string_view entryBytes(std::string_view file, const ResourceItem& item) {
    if (item.offset < 0 && item.size < 0) return file;
    // The offset is checked first so that the subtraction cannot wrap. In a 100-byte file, offset
    // 90 with size 20 fails because only 10 bytes remain. Having just one of the two negative is
    // an error too.
    if (item.offset < 0 || item.size < 0 || static_cast<std::uint64_t>(item.offset) > file.size() ||
        static_cast<std::uint64_t>(item.size) > file.size() - static_cast<std::uint64_t>(item.offset)) {
        throw ResourceException(fmt::format("Resource entry at offset {} with size {} lies outside {}",
                                            item.offset, item.size, item.path));
    }
    return file.substr(static_cast<std::size_t>(item.offset), static_cast<std::size_t>(item.size));
}

}  // namespace

// The returned reference points into items, so their storage must outlive its use.
const ResourceItem& chooseItem(std::string_view id, std::span<const ResourceItem> items,
                               std::string_view language) {
    std::vector<const ResourceItem*> kept;
    for (const ResourceItem& item : items) {
        if (item.qualifiers && item.qualifiers->language == language) kept.push_back(&item);
    }
    // The unqualified item is considered only when no item matches the language, so having both is
    // not a conflict.
    if (kept.empty()) {
        for (const ResourceItem& item : items) {
            if (!item.qualifiers) kept.push_back(&item);
        }
    }
    if (kept.empty()) throw ResourceException(fmt::format("Resource with ID='{}' not found", id));
    // Two equally good items raise an error instead of letting their order decide.
    if (kept.size() > 1) {
        std::string paths;
        for (const ResourceItem* item : kept) {
            if (!paths.empty()) paths += ", ";
            paths += item->path;
        }
        throw ResourceException(fmt::format("Resource with ID='{}' has more than one file: {}", id, paths));
    }
    return *kept.front();
}

std::filesystem::path resolveItemFile(const std::filesystem::path& root, const ResourceItem& item) {
    std::filesystem::path file = root / item.path;
    std::error_code error;
    // The error_code overload does not throw on file system errors, so an unreadable path is
    // reported as missing as well.
    if (!std::filesystem::is_regular_file(file, error))
        throw MissingResourceException(std::string(item.path));
    return file;
}

std::string readItemFile(const std::filesystem::path& root, const ResourceItem& item) {
    // Offsets and sizes count raw bytes, so binary mode is needed to keep line ends from being
    // translated on some platforms.
    std::ifstream in(resolveItemFile(root, item), std::ios::binary);
    if (!in) throw MissingResourceException(std::string(item.path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readStringEntry(const std::filesystem::path& root, const ResourceItem& item,
                            std::string_view key) {
    return stringEntryText(readItemFile(root, item), item, key);
}

// Works on file contents already in memory, so one read can serve several entries.
std::string stringEntryText(std::string_view file, const ResourceItem& item, std::string_view key) {
    const std::string_view entry = entryBytes(file, item);
    const auto firstBar = entry.find('|');
    const auto secondBar = firstBar == std::string::npos ? std::string::npos : entry.find('|', firstBar + 1);
    // Exactly two bars are required. Base64 has no bar in its alphabet, so a third one means the
    // range does not cover a single entry. In "string|title|SGk=" the bars are at 6 and 12, and
    // the value decodes to "Hi".
    if (secondBar == std::string::npos || entry.find('|', secondBar + 1) != std::string::npos) {
        throw ResourceException(
            fmt::format("Resource entry at offset {} of {} is not kind|key|value", item.offset, item.path));
    }
    const std::string_view view = entry;
    const std::string_view kind = view.substr(0, firstBar);
    const std::string_view entryKey = view.substr(firstBar + 1, secondBar - firstBar - 1);
    // Catches offsets that no longer match the file, which could otherwise return another key's
    // text unnoticed.
    if (entryKey != key) {
        throw ResourceException(fmt::format("Resource entry at offset {} of {} holds the key '{}', not '{}'",
                                            item.offset, item.path, entryKey, key));
    }
    if (kind != "string") {
        throw ResourceException(
            fmt::format("Resource entry of '{}' in {} is of kind '{}', not a string", key, item.path, kind));
    }
    auto text = utility::decodeBase64(view.substr(secondBar + 1));
    if (!text) {
        throw ResourceException(
            fmt::format("Resource entry of '{}' in {} is not valid Base64", key, item.path));
    }
    // Without the move, the string inside the optional would be copied.
    return std::move(*text);
}

}  // namespace tallyvane::resources
