/*
 * Fills version 1.0 of the QML module in one pass: three C++ items, then the QML files, then the
 * quick-actions state classes.
 */
#include "ui/shell/QmlTypes.h"

#include "ui/bridge/DotLottie.h"
#include "ui/bridge/HomeMenuAdapter.h"
#include "ui/bridge/SvgIcon.h"
#include "ui/shell/QuickActionsTypes.h"

#include <QQmlEngine>

namespace tallyvane::ui {

// Generated from the QML files of ui/components and ui/dialogs.
void registerQmlFiles();

void registerQmlTypes() {
    // The initialiser of a function-local static runs once, so later calls skip every
    // registration.
    static const bool registered = [] {
        qmlRegisterType<SvgIcon>("Tallyvane", 1, 0, "SvgIcon");
        qmlRegisterType<DotLottie>("Tallyvane", 1, 0, "DotLottie");
        qmlRegisterType<HomeMenuAdapter>("Tallyvane", 1, 0, "HomeMenuModel");
        registerQmlFiles();
        registerQuickActionsTypes();
        return true;
    }();
    (void)registered;
}

}  // namespace tallyvane::ui
