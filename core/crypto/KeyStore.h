#pragma once
// The installation's stored-value key: one file holding 32 random bytes, mode 0600, in a folder of its own
// (mode 0700). Nothing is cached; every call reads the file again. Safe from any thread and from several
// processes at once: a new key appears only whole and only where none exists, so racing creators end with
// one key.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane::crypto {

class KeyStore {
public:
    static constexpr std::string_view kKeyName = "secret_encryption_key";
    static constexpr std::size_t kKeySize = 32;

    explicit KeyStore(std::filesystem::path keyFile);

    // TALLYVANE_KEY_FILE when set, else $XDG_STATE_HOME/tallyvane/keys/secret_encryption_key
    // (XDG_STATE_HOME defaulting to ~/.local/state).
    static std::filesystem::path defaultKeyFile();

    // The stored key, made and stored first when the store certainly holds none. Throws KeyStoreException
    // when the store cannot be read, holds something that is not a 32-byte key, or a new key cannot be
    // stored; an existing key is never replaced.
    std::vector<unsigned char> getOrCreateAESKey() const;

    const std::filesystem::path& keyFile() const { return m_keyFile; }

private:
    // nullopt only when nothing exists at the key's path.
    std::optional<std::vector<unsigned char>> readKey() const;
    // False when another creator stored its key first.
    bool storeKey(const std::vector<unsigned char>& key) const;

    std::filesystem::path m_keyFile;
};

}  // namespace tallyvane::crypto
