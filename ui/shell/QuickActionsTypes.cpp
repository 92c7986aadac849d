/*
 * Makes four C++ state classes creatable from QML under their own class names, in the module that
 * registerQmlTypes fills.
 */
#include "ui/shell/QuickActionsTypes.h"

#include "ui/components/QuickActionGridState.h"
#include "ui/dialogs/CustomerInfoFormState.h"
#include "ui/dialogs/RouteExtrasFormState.h"
#include "ui/dialogs/StandbyTimeFormState.h"

#include <QQmlEngine>

namespace tallyvane::ui {

void registerQuickActionsTypes() {
    // The QML engine creates the instances itself, so each class must be a default-constructible
    // QObject.
    qmlRegisterType<QuickActionGridState>("Tallyvane", 1, 0, "QuickActionGridState");
    qmlRegisterType<CustomerInfoFormState>("Tallyvane", 1, 0, "CustomerInfoFormState");
    qmlRegisterType<RouteExtrasFormState>("Tallyvane", 1, 0, "RouteExtrasFormState");
    qmlRegisterType<StandbyTimeFormState>("Tallyvane", 1, 0, "StandbyTimeFormState");
}

}  // namespace tallyvane::ui
