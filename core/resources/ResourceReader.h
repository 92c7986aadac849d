#pragma once
// Reads what a resource record points at: picks the item for a language and reads a string entry's bytes
// from its file. Stateless; any thread.

#include "core/resources/Resource.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tallyvane::resources {

// The items qualified with `language`; when there are none, the items without a qualifier. Exactly one must
// be left, else ResourceException ("Resource with ID='...' not found" or "... has more than one file: ...").
const ResourceItem& chooseItem(std::string_view id, std::span<const ResourceItem> items,
                               std::string_view language);

// The file of the item under `root`; MissingResourceException when there is no such file.
std::filesystem::path resolveItemFile(const std::filesystem::path& root, const ResourceItem& item);

// The whole file of the item under `root`; MissingResourceException when there is no such file.
std::string readItemFile(const std::filesystem::path& root, const ResourceItem& item);

// The text of the "string" entry the item points at, within `file`, the bytes of the item's file. The entry
// must hold `key`: an entry of another key means the record and the file are out of step.
std::string stringEntryText(std::string_view file, const ResourceItem& item, std::string_view key);

// The same, reading the item's file under `root`.
std::string readStringEntry(const std::filesystem::path& root, const ResourceItem& item,
                            std::string_view key);

}  // namespace tallyvane::resources
