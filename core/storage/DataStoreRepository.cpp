/*
 * Turns typed settings into entries of the preference file and back. Public operations move their
 * arguments into a callable for runOnIo, and inside it edit() or read() does the blocking work and
 * turns an exception into a logged error result. Changes are made on a snapshot within one edit of
 * the file. Settings and the push token pass through AES with the key store in both directions,
 * while the other values are stored as they are.
 */
#include "core/storage/DataStoreRepository.h"

#include "core/crypto/Aes.h"
#include "core/storage/RunOnIo.h"
#include "core/utility/Log.h"
#include "core/utility/TextRules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tallyvane::storage {

namespace {

using boost::system::in_place_error;
using boost::system::in_place_value;

const std::string kUserSettings(DataStoreRepository::kUserSettingsKey);
const std::string kFbMobileTokenSaved(DataStoreRepository::kFbMobileTokenSavedKey);
const std::string kPrintTaskResetDate(DataStoreRepository::kPrintTaskResetDateKey);
const std::string kPrintRequestNumber(DataStoreRepository::kPrintRequestNumberKey);
const std::string kPrintEnabled(DataStoreRepository::kPrintEnabledKey);
const std::string kUnreadableUserSettings(DataStoreRepository::kUnreadableUserSettingsKey);

// Gives each organization its own entry: "42" becomes "NEXT_REMOTE_PRINT_START_ID_42". The setter
// and the getter both build the key here, so they cannot drift apart.
std::string remotePrintStartIdKey(const std::string& organizationId) {
    return std::string(DataStoreRepository::kNextRemotePrintStartIdPrefix) + organizationId;
}

// Goes through the same decryption and decoding as getUserSettings() and drops the result, so
// false means that the getter would fail on this text too.
bool opensAsUserSettings(const std::string& sealed, const crypto::KeyStore& keyStore) {
    try {
        models::JsonToUserSettings(crypto::decryptAES(sealed, keyStore));
        return true;
    } catch (...) {
        return false;
    }
}

// The stored value, or nothing when the key holds a value of another type.
template <class Getter>
auto storedOrNothing(const PreferenceSnapshot& snapshot, const std::string& key, Getter get)
    -> decltype((snapshot.*get)(key)) {
    // Only a type mismatch counts as nothing stored; another error passes through and makes the
    // surrounding edit() fail.
    try {
        return (snapshot.*get)(key);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

}  // namespace

// The file and the key store are held by reference and pending operations capture this, so all
// three must outlive the last operation.
DataStoreRepository::DataStoreRepository(PreferenceFile& dataStore, const crypto::KeyStore& keyStore,
                                         utility::Executor io)
    : m_dataStore(dataStore), m_keyStore(keyStore), m_io(std::move(io)) {}

// Runs on the calling thread, so callers must already be on the I/O executor. An exception from
// the transaction itself, such as a failed encryption, ends in the same handler as a file error.
PreferenceResult<void> DataStoreRepository::edit(
    const std::string& failureMessage, const std::function<void(PreferenceSnapshot&)>& transaction) {
    try {
        m_dataStore.edit(transaction);
        return {};
    } catch (...) {
        auto error = std::current_exception();
        utility::Log::e(failureMessage, error);
        return {in_place_error, error};
    }
}

// Applies readValue to one snapshot inside the try block, so decryption and decoding errors become
// error results as well. Callers name T themselves because it cannot be deduced from the
// arguments.
template <class T, class Read>
PreferenceResult<T> DataStoreRepository::read(const std::string& failureMessage, Read readValue) {
    try {
        PreferenceSnapshot snapshot = m_dataStore.read();
        return {in_place_value, readValue(snapshot)};
    } catch (...) {
        auto error = std::current_exception();
        utility::Log::e(failureMessage, error);
        return {in_place_error, error};
    }
}

utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setUserSettings(
    models::UserSettings userSettings) {
    // The settings move into the callable because it runs later on another executor; the inner
    // lambda can borrow them, since edit() finishes before the callable returns.
    return runOnIo(m_io, [this, userSettings = std::move(userSettings)] {
        return edit("Failed setUserSettings", [&](PreferenceSnapshot& snapshot) {
            // A value that does not open (another key, a newer format) may still be recovered, so it is kept
            // rather than lost under the new one.
            // A value of another type holds nothing to recover; the setter replaces it and logs that.
            if (auto stored = storedOrNothing(snapshot, kUserSettings, &PreferenceSnapshot::getString);
                stored && !opensAsUserSettings(*stored, m_keyStore)) {
                // A missing entry, or one of another type, starts an empty list.
                auto kept =
                    storedOrNothing(snapshot, kUnreadableUserSettings, &PreferenceSnapshot::getStringSet)
                        .value_or(std::vector<std::string>{});
                // Keeps each sealed text once: with "a" already kept, "b" gives "a" and "b", while
                // a second "a" changes nothing.
                if (std::find(kept.begin(), kept.end(), *stored) == kept.end()) {
                    kept.push_back(*stored);
                    snapshot.setStringSet(kUnreadableUserSettings, kept);
                }
            }
            // Belongs to the same edit as the kept text, so the old value is not replaced without
            // its copy being saved. If encryption throws, neither change is stored.
            snapshot.setString(kUserSettings, crypto::encryptAES(userSettings.toJson(), m_keyStore));
        });
    });
}

utility::Awaitable<PreferenceResult<std::optional<models::UserSettings>>>
DataStoreRepository::getUserSettings() {
    return runOnIo(m_io, [this] {
        return read<std::optional<models::UserSettings>>(
            "Failed getUserSettings",
            [&](const PreferenceSnapshot& snapshot) -> std::optional<models::UserSettings> {
                // Unlike storedOrNothing, this lets a type mismatch throw, so the caller gets an
                // error and not an empty result.
                auto stored = snapshot.getString(kUserSettings);
                if (!stored) return std::nullopt;
                return models::JsonToUserSettings(crypto::decryptAES(*stored, m_keyStore));
            });
    });
}

// Blocks on the file and the cipher; shared by the public getter and writeToken(), which both call
// it on the I/O executor.
PreferenceResult<std::optional<std::string>> DataStoreRepository::readToken() {
    return read<std::optional<std::string>>(
        "Failed getFbMobileToken", [&](const PreferenceSnapshot& snapshot) -> std::optional<std::string> {
            auto stored = snapshot.getString(kFbMobileTokenSaved);
            if (!stored) return std::nullopt;
            return crypto::decryptAES(*stored, m_keyStore);
        });
}

PreferenceResult<void> DataStoreRepository::writeToken(const std::string& token) {
    // An unreadable stored token (already logged) is simply replaced: the new one is what counts.
    auto stored = readToken();
    // Checks in turn that the read succeeded, that a token is stored and that its decrypted text
    // matches; each test makes the next dereference valid. A failed read or a missing token goes
    // on to the write.
    if (stored && *stored && **stored == token) return {};
    return edit("Failed setFbMobileToken", [&](PreferenceSnapshot& snapshot) {
        snapshot.setString(kFbMobileTokenSaved, crypto::encryptAES(token, m_keyStore));
    });
}

utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setFbMobileTokenSaved(std::string token) {
    return runOnIo(m_io, [this, token = std::move(token)] { return writeToken(token); });
}

utility::Awaitable<PreferenceResult<std::optional<std::string>>>
DataStoreRepository::getFbMobileTokenSaved() {
    return runOnIo(m_io, [this] { return readToken(); });
}

utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setNextRemotePrintStartId(
    std::string organizationId, std::optional<std::string> id) {
    return runOnIo(m_io, [this, organizationId = std::move(organizationId), id = std::move(id)] {
        return edit("Failed setNextRemotePrintStartId for org " + organizationId,
                    [&](PreferenceSnapshot& snapshot) {
                        std::string key = remotePrintStartIdKey(organizationId);
                        // Absence is tested first because isBlank needs a text. For organization
                        // "42", the id "17" is stored, while an empty id removes the entry and the
                        // getter then gives an empty optional.
                        if (!id || utility::isBlank(*id))
                            snapshot.remove(key);
                        else
                            snapshot.setString(key, *id);
                    });
    });
}

utility::Awaitable<PreferenceResult<std::optional<std::string>>>
DataStoreRepository::getNextRemotePrintStartId(std::string organizationId) {
    return runOnIo(m_io, [this, organizationId = std::move(organizationId)] {
        return read<std::optional<std::string>>(
            "Failed getNextRemotePrintStartId for org " + organizationId,
            [&](const PreferenceSnapshot& snapshot) {
                return snapshot.getString(remotePrintStartIdKey(organizationId));
            });
    });
}

utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setPrintTaskResetDate(
    std::int64_t epochMillis) {
    return runOnIo(m_io, [this, epochMillis] {
        return edit("Failed setPrintTaskResetDate", [&](PreferenceSnapshot& snapshot) {
            // Written as a long and read back with getLong; both sides must keep the same type,
            // because the snapshot reports a mismatch as PreferenceTypeError.
            snapshot.setLong(kPrintTaskResetDate, epochMillis);
        });
    });
}

utility::Awaitable<PreferenceResult<std::optional<std::int64_t>>>
DataStoreRepository::getPrintTaskResetDate() {
    return runOnIo(m_io, [this] {
        return read<std::optional<std::int64_t>>(
            "Failed getPrintTaskResetDate",
            [](const PreferenceSnapshot& snapshot) { return snapshot.getLong(kPrintTaskResetDate); });
    });
}

// Stores the number exactly as given, with no range check or increment; counting is left to the
// caller.
utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setPrintRequestNumber(std::int32_t value) {
    return runOnIo(m_io, [this, value] {
        return edit("Failed setPrintRequestNumber",
                    [&](PreferenceSnapshot& snapshot) { snapshot.setInt(kPrintRequestNumber, value); });
    });
}

utility::Awaitable<PreferenceResult<std::optional<std::int32_t>>>
DataStoreRepository::getPrintRequestNumber() {
    return runOnIo(m_io, [this] {
        return read<std::optional<std::int32_t>>(
            "Failed getPrintRequestNumber",
            [](const PreferenceSnapshot& snapshot) { return snapshot.getInt(kPrintRequestNumber); });
    });
}

utility::Awaitable<PreferenceResult<void>> DataStoreRepository::setPrintEnabled(bool enabled) {
    return runOnIo(m_io, [this, enabled] {
        return edit("Failed setPrintEnabled",
                    [&](PreferenceSnapshot& snapshot) { snapshot.setBool(kPrintEnabled, enabled); });
    });
}

utility::Awaitable<PreferenceResult<bool>> DataStoreRepository::getPrintEnabled() {
    return runOnIo(m_io, [this] {
        return read<bool>("Failed getPrintEnabled", [](const PreferenceSnapshot& snapshot) {
            // The default covers only a missing entry: a stored false stays false, nothing stored
            // gives true, and a failed read gives an error, not true.
            return snapshot.getBool(kPrintEnabled).value_or(true);
        });
    });
}

}  // namespace tallyvane::storage
