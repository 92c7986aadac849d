#pragma once
// The state of one pending request's detail screen: the request, its texts in the three forms, the dialogs
// and busy flags of its actions, plus a derived record of what the page draws (lines, labels, buttons). The
// default state holds the preview sample request "fake". A value; safe from any thread.

#include "core/models/Location.h"
#include "core/models/PendingTask.h"
#include "core/models/sample/SampleData.h"
#include "core/views/pending_task/TranslationMode.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::pending_task {

// What the page draws of the request, worked out from the rest of the state so that QML holds no logic.
// Optional lines are absent when the page leaves them out.
struct PendingTaskDetail {
    std::string robotName;
    // The local time of day in the user's clock format, then ", " and the date.
    std::string timeText;
    // The request type's label.
    std::string typeLabel;
    // The requested location's name, or the "unknown" text.
    std::string locationName;
    // Only without a requested location: the last known location's name, or the "unknown" text.
    std::optional<std::string> lastKnownLocationName;
    std::optional<std::string> targetLocationName;
    // Only with a current task: its route's name (when it has a route) and its intent's constant name.
    std::optional<std::string> routeName;
    std::optional<std::string> actionIntent;
    // The customer block, only with customer information; the copy button only with a name.
    std::optional<std::string> customerDescription;
    std::optional<std::string> customerName;
    // The split-bill note of the staff and English forms.
    std::optional<std::string> staffSplitBill;
    std::optional<std::string> englishSplitBill;
    // The repeat button, else the special-action button, or neither.
    bool showRepeatAction = false;
    bool showSpecialAction = false;
    // The take-action button, and whether it reads "take other action" (a button above is shown).
    bool showTakeAction = false;
    bool takeOtherAction = false;
    // What the follow-up's confirmation and the success dialog show: the title and the success text, or
    // "<null>" when absent or blank.
    std::string confirmActionText;
    std::string successText;
    // The segment labels of the three forms, in the order of TranslationMode.
    std::vector<std::string> translationModeLabels;
    // The translator's name when it cannot translate into the device's language: the page warns that
    // automatic translation is off. Absent when it can.
    std::optional<std::string> translationDisabledBy;

    bool operator==(const PendingTaskDetail&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTaskDetail, (),
                      (robotName, timeText, typeLabel, locationName, lastKnownLocationName,
                       targetLocationName, routeName, actionIntent, customerDescription, customerName,
                       staffSplitBill, englishSplitBill, showRepeatAction, showSpecialAction, showTakeAction,
                       takeOtherAction, confirmActionText, successText, translationModeLabels,
                       translationDisabledBy))

struct PendingTaskState {
    static constexpr std::string_view kSerialName = "PendingTaskState";

    bool loadingTranslation = true;
    models::PendingTask pendingTask = models::sample::getFakePendingTask();
    bool showDeleteAlert = false;
    bool showLoadingAlert = false;
    std::optional<std::string> errorAlert;
    std::optional<std::string> localTranslatedSplitBill;
    std::string staffTranslatedSummary;
    std::string englishTranslatedSummary;
    std::string localTranslatedSummary;
    std::optional<std::string> staffTranslatedNonOrderableItemsText;
    std::optional<std::string> englishTranslatedNonOrderableItemsText;
    std::optional<std::string> localTranslatedNonOrderableItemsText;
    std::optional<std::string> staffTranslatedOrderableItemsText;
    std::optional<std::string> englishTranslatedOrderableItemsText;
    std::optional<std::string> localTranslatedOrderableItemsText;
    // The request is gone from the pending requests: the screen leaves, then calls onNavigationTaken().
    bool shouldGoBack = false;
    bool canRepeatAction = false;
    bool processingRepeatAction = false;
    bool processingAcknowledge = false;
    bool processingSpecialAction = false;
    TranslationMode translationMode = TranslationMode::STAFF;
    std::optional<std::string> specialActionTitle;
    bool showLocationAlert = false;
    std::vector<models::Location> locations;
    bool showConfirmSendRequestAlert = false;
    std::optional<std::string> successAlertMsg;
    // Derived from the fields above by the view model.
    PendingTaskDetail detail;

    bool operator==(const PendingTaskState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTaskState, (),
                      (loadingTranslation, pendingTask, showDeleteAlert, showLoadingAlert, errorAlert,
                       localTranslatedSplitBill, staffTranslatedSummary, englishTranslatedSummary,
                       localTranslatedSummary, staffTranslatedNonOrderableItemsText,
                       englishTranslatedNonOrderableItemsText, localTranslatedNonOrderableItemsText,
                       staffTranslatedOrderableItemsText, englishTranslatedOrderableItemsText,
                       localTranslatedOrderableItemsText, shouldGoBack, canRepeatAction,
                       processingRepeatAction, processingAcknowledge, processingSpecialAction,
                       translationMode, specialActionTitle, showLocationAlert, locations,
                       showConfirmSendRequestAlert, successAlertMsg, detail))

}  // namespace tallyvane::views::pending_task
