#pragma once
// The errors of the shared JSON form: decoding failures carry the texts callers and peers see.

#include <stdexcept>
#include <string>

namespace tallyvane::utility {

class JsonDecodingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonEncodingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tallyvane::utility
