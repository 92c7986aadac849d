/*
 * Keeps one key in one file and makes it on first need. getOrCreateAESKey() first tries readKey();
 * when that finds nothing it fills a new key and offers it to storeKey(), which publishes it under
 * the final name in a single step. A lost race sends control back to reading, so the caller gets
 * the key that won. Failures from the system calls and the folder helpers are turned into
 * KeyStoreException, while the object itself holds nothing but the path.
 */
#include "core/crypto/KeyStore.h"

#include "core/crypto/CryptoErrors.h"
#include "core/utility/FileDescriptor.h"
#include "core/utility/PrivateFiles.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyvane::crypto {

namespace {

using utility::FileDescriptor;

std::string systemError(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// write() may take fewer bytes than asked, so the pointer and the remaining size move on by what
// was taken until nothing is left; an interrupted call is repeated.
void writeAll(int fd, const unsigned char* data, std::size_t size, const std::filesystem::path& path) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw KeyStoreException(systemError("Cannot write the key store", path, errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Made 0700, or narrowed to that when others may look inside.
void makeKeyFolder(const std::filesystem::path& folder) {
    try {
        utility::makePrivateFolder(folder);
    } catch (const std::system_error& error) {
        throw KeyStoreException(std::string("Cannot prepare the key folder: ") + error.what());
    }
}

// Asks for the new directory entry to reach the disk as well. This is best effort: the key is
// already in place, so a failure here is not reported.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// Fills a new key from the random source.
void fillNewKey(std::vector<unsigned char>& key) {
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw KeyStoreException("The system random source gave no bytes for a new key");
}

}  // namespace

KeyStore::KeyStore(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile)) {}

std::filesystem::path KeyStore::defaultKeyFile() {
    // A variable that is set but empty counts as unset here and below. With only HOME=/home/u the
    // result is /home/u/.local/state/tallyvane/keys/secret_encryption_key.
    if (const char* file = std::getenv("TALLYVANE_KEY_FILE"); file && *file) return file;
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        throw KeyStoreException("Neither TALLYVANE_KEY_FILE, XDG_STATE_HOME nor HOME is set");
    }
    return state / "tallyvane" / "keys" / std::string(kKeyName);
}

std::vector<unsigned char> KeyStore::getOrCreateAESKey() const {
    // Normally one pass; another pass only when a racing creator won between our read and our store.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (auto key = readKey()) return *key;

        std::vector<unsigned char> key(kKeySize);
        fillNewKey(key);
        // When storeKey() gives false the fresh key is dropped and the next pass reads the
        // winner's; returning it would seal values under a key that no file holds.
        if (storeKey(key)) return key;
    }
    throw KeyStoreException("The key store " + m_keyFile.string() + " keeps changing while it is read");
}

std::optional<std::vector<unsigned char>> KeyStore::readKey() const {
    // A bare file name such as "my.key" has an empty parent, which means the current folder.
    const std::filesystem::path folder = m_keyFile.parent_path().empty() ? "." : m_keyFile.parent_path();
    // O_NONBLOCK so that a FIFO planted at the path fails the type check instead of hanging the caller.
    FileDescriptor fd(::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
        // Only ENOENT means that there is no key. A symbolic link (refused through O_NOFOLLOW) or
        // a permission error must throw, or a new key would be made while values sealed under the
        // old one still exist.
        if (errno == ENOENT) return std::nullopt;
        throw KeyStoreException(systemError("Cannot read the key store", m_keyFile, errno));
    }
    struct stat info {};
    // Checked on the open descriptor, not the path, so the file tested is the file read below.
    if (::fstat(fd.get(), &info) != 0)
        throw KeyStoreException(systemError("Cannot read the key store", m_keyFile, errno));
    if (!S_ISREG(info.st_mode))
        throw KeyStoreException("The key store " + m_keyFile.string() + " is not a file");
    // A key others could read or replace is narrowed before it is trusted with anything.
    try {
        utility::narrowToPrivate(folder);
        utility::narrowToPrivate(fd.get(), m_keyFile);
    } catch (const std::system_error& error) {
        throw KeyStoreException(std::string("Cannot protect the key store: ") + error.what());
    }

    // One byte of extra room exposes a file that is too long: 33 or more bytes give total 33, a
    // short file gives less than 32, and both are refused.
    std::vector<unsigned char> key(kKeySize + 1);
    std::size_t total = 0;
    while (total < key.size()) {
        ssize_t got = ::read(fd.get(), key.data() + total, key.size() - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw KeyStoreException(systemError("Cannot read the key store", m_keyFile, errno));
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    if (total != kKeySize)
        throw KeyStoreException("The key store " + m_keyFile.string() + " does not hold a " +
                                std::to_string(kKeySize) + "-byte key");
    key.resize(kKeySize);
    return key;
}

bool KeyStore::storeKey(const std::vector<unsigned char>& key) const {
    const std::filesystem::path folder = m_keyFile.parent_path().empty() ? "." : m_keyFile.parent_path();
    makeKeyFolder(folder);

    // The key is written whole to a private temporary file and then linked into place: link() fails when
    // the name exists, so the key appears complete and only where there was none.
    std::string name = m_keyFile.filename().string();
    name.insert(0, 1, '.');
    name.append(".XXXXXX");
    std::string pattern = (folder / name).string();
    // mkostemp replaces the X's inside pattern, so the real name is known only after this call.
    // The file sits in the key's own folder because link() cannot cross file systems.
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) throw KeyStoreException(systemError("Cannot create the key store in", folder, errno));
    const std::filesystem::path temporary = pattern;
    // Removes the temporary name on every way out, success included; after link() the key's own
    // name still keeps the file alive.
    struct Remover {
        const std::filesystem::path& path;
        ~Remover() { ::unlink(path.c_str()); }
    } remover{temporary};

    if (::fchmod(fd.get(), 0600) != 0)
        throw KeyStoreException(systemError("Cannot protect", temporary, errno));
    writeAll(fd.get(), key.data(), key.size(), temporary);
    // The contents must be on disk before the name is linked, or a crash could leave the key's
    // name on an empty or partial file.
    if (::fsync(fd.get()) != 0)
        throw KeyStoreException(systemError("Cannot write the key store", temporary, errno));
    // The descriptor is released first so that close() is called here, where its error can still
    // stop the key from being published.
    if (::close(fd.release()) != 0)
        throw KeyStoreException(systemError("Cannot write the key store", temporary, errno));

    if (::link(temporary.c_str(), m_keyFile.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw KeyStoreException(systemError("Cannot store the key at", m_keyFile, errno));
    }
    syncFolder(folder);
    return true;
}

}  // namespace tallyvane::crypto
