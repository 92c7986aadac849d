#pragma once
// The failures of a resource lookup. Every one carries the text the caller shows or logs.

#include <stdexcept>
#include <string>

namespace tallyvane::resources {

// No item fits the language, more than one does, or an entry does not hold what its record says.
class ResourceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The item's file is not where the record says, relative to the resource root.
class MissingResourceException : public ResourceException {
public:
    explicit MissingResourceException(const std::string& path)
        : ResourceException("Missing resource with path: " + path) {}
};

// A placeholder of the text names an argument that the lookup was not given.
class PlaceholderException : public ResourceException {
public:
    using ResourceException::ResourceException;
};

}  // namespace tallyvane::resources
