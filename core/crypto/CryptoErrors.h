#pragma once
// The failures of sealing and opening stored values and of the key store. Plain exception types, thrown
// to the caller unchanged; catching and logging them is the caller's business.

#include <stdexcept>
#include <string>

namespace tallyvane::crypto {

// The cipher refused to seal or open a value ("Encryption failed", "Decryption failed").
class CipherStateException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The key store exists but cannot be used (unreadable, not a 32-byte key, cannot be written). Never means
// "there is no key": a new key is only made when the store is certainly absent.
class KeyStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tallyvane::crypto
