#pragma once
// The UI half of the screen registration table: for each screen of this build, its destination, its QML page
// in ui/screens/ and how the entry's view model becomes the page's adapter. One entry per screen, each in its
// own file ui/shell/screens/<Screen>Screen.cpp, collected by the build. Read on the GUI thread.

#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tallyvane::ui {

struct ScreenEntry {
    // The route's alternative index.
    std::size_t destination = 0;
    QUrl page;
    // A new adapter, or null when the view model is not the one the adapter serves.
    std::function<ViewModelAdapter*(const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel)> adapt;
    // The adapter's class, for checks that need no view model.
    const QMetaObject* adapterType = nullptr;
};

// The page of a QML file in ui/screens/.
inline QUrl screenPage(const QString& qmlFile) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Tallyvane/screens/") + qmlFile);
}

// The entry of route type R shown by `qmlFile` through Adapter, which serves Adapter::ViewModel.
template <class R, class Adapter>
ScreenEntry screenEntry(const QString& qmlFile) {
    return {views::kDestination<R>, screenPage(qmlFile),
            [](const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel) -> ViewModelAdapter* {
                auto served = std::dynamic_pointer_cast<typename Adapter::ViewModel>(viewModel);
                return served ? new Adapter(std::move(served)) : nullptr;
            },
            &Adapter::staticMetaObject};
}

// Every entry of this build, in file-name order (generated from ui/shell/screens/).
const std::vector<ScreenEntry>& screenTable();

}  // namespace tallyvane::ui
