#pragma once
// The only reader and writer of the preference file: the user's settings and the last registered push token
// (both sealed with the installation's key), the print counters, the print switch and the per-organization
// remote-print cursors. Operations may be awaited from any executor; the file work runs on the I/O pool and
// the caller resumes on its own executor.
//
// Results: every operation returns a PreferenceResult instead of throwing. A getter gives an empty optional
// when the key is not stored, and an error (the cause, already logged) when the file or the value cannot be
// read, decrypted or decoded, so a damaged value is never mistaken for a missing one. A setter gives success
// once the new file is on disk, or the error that prevented it (logged as well); the old file is then intact.
// A stored settings value that cannot be opened is kept under kUnreadableUserSettingsKey before a new one
// replaces it.

#include "core/crypto/KeyStore.h"
#include "core/models/UserSettings.h"
#include "core/storage/PreferenceFile.h"
#include "core/utility/Awaitable.h"

#include <boost/system/result.hpp>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::storage {

// A value, or the error that prevented the operation. Converts to true on success.
template <class T>
using PreferenceResult = boost::system::result<T, std::exception_ptr>;

class DataStoreRepository {
public:
    static constexpr std::string_view kUserSettingsKey = "USER_SETTINGS";
    static constexpr std::string_view kFbMobileTokenSavedKey = "FB_MOBILE_TOKEN_SAVED";
    static constexpr std::string_view kPrintTaskResetDateKey = "PRINT_TASK_RESET_DATE";
    static constexpr std::string_view kPrintRequestNumberKey = "PRINT_REQUEST_NUMBER";
    static constexpr std::string_view kPrintEnabledKey = "PRINT_ENABLED";
    static constexpr std::string_view kNextRemotePrintStartIdPrefix = "NEXT_REMOTE_PRINT_START_ID_";
    // A set of every stored settings text that could not be opened when new settings were saved over it.
    static constexpr std::string_view kUnreadableUserSettingsKey = "USER_SETTINGS_UNREADABLE";

    // `io` is where the blocking file and cipher work runs (the I/O pool).
    DataStoreRepository(PreferenceFile& dataStore, const crypto::KeyStore& keyStore, utility::Executor io);

    utility::Awaitable<PreferenceResult<void>> setUserSettings(models::UserSettings userSettings);
    utility::Awaitable<PreferenceResult<std::optional<models::UserSettings>>> getUserSettings();

    // Writes nothing when the stored token already equals `token`.
    utility::Awaitable<PreferenceResult<void>> setFbMobileTokenSaved(std::string token);
    utility::Awaitable<PreferenceResult<std::optional<std::string>>> getFbMobileTokenSaved();

    // A null or blank cursor removes the organization's key.
    utility::Awaitable<PreferenceResult<void>> setNextRemotePrintStartId(std::string organizationId,
                                                                         std::optional<std::string> id);
    utility::Awaitable<PreferenceResult<std::optional<std::string>>> getNextRemotePrintStartId(
        std::string organizationId);

    utility::Awaitable<PreferenceResult<void>> setPrintTaskResetDate(std::int64_t epochMillis);
    utility::Awaitable<PreferenceResult<std::optional<std::int64_t>>> getPrintTaskResetDate();

    utility::Awaitable<PreferenceResult<void>> setPrintRequestNumber(std::int32_t value);
    utility::Awaitable<PreferenceResult<std::optional<std::int32_t>>> getPrintRequestNumber();

    utility::Awaitable<PreferenceResult<void>> setPrintEnabled(bool enabled);
    // True when the switch was never stored.
    utility::Awaitable<PreferenceResult<bool>> getPrintEnabled();

private:
    PreferenceResult<std::optional<std::string>> readToken();
    PreferenceResult<void> writeToken(const std::string& token);
    PreferenceResult<void> edit(const std::string& failureMessage,
                                const std::function<void(PreferenceSnapshot&)>& transaction);
    template <class T, class Read>
    PreferenceResult<T> read(const std::string& failureMessage, Read readValue);

    PreferenceFile& m_dataStore;
    const crypto::KeyStore& m_keyStore;
    utility::Executor m_io;
};

}  // namespace tallyvane::storage
