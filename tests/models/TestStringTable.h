#pragma once
// A string table for tests: a key reads as "<key>", a key with arguments as "<key:a,b>", so that every
// text built from the table shows exactly which keys and arguments went into it.

#include "core/resources/IStringTable.h"
#include "core/utility/TextForm.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::testing {

class TestStringTable : public resources::IStringTable {
public:
    using resources::IStringTable::getString;

    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        std::string text = "<";
        text.append(resource.key);
        for (std::size_t i = 0; i < args.size(); ++i) text.append(i ? "," : ":").append(args[i]);
        return text.append(">");
    }
};

// A table whose every lookup fails, as a broken resource file would.
class FailingStringTable : public resources::IStringTable {
public:
    using resources::IStringTable::getString;

    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        throw std::runtime_error("Resource with ID='" + std::string(resource.id) + "' not found");
    }
};

}  // namespace tallyvane::testing

namespace tallyvane::models {

// GoogleTest prints records in their text form.
template <class T>
requires boost::describe::has_describe_members<T>::value void PrintTo(const T& value, std::ostream* out) {
    *out << utility::toText(value);
}

}  // namespace tallyvane::models
