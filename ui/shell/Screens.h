#pragma once
// What the shell draws for each destination: the QML page, the string key of the title its scaffold shows,
// and how the entry's view model becomes an adapter. A destination without a page of its own shows the
// scaffold with its title only. Built on the GUI thread.

#include <QString>
#include <QUrl>

#include <cstddef>
#include <memory>

namespace tallyvane::views {
class ViewModelWithLifecycle;
}

namespace tallyvane::ui {

class ViewModelAdapter;

struct ScreenBinding {
    QUrl page;
    QString titleKey;
};

// `destination` is the index of the route's alternative.
ScreenBinding screenBinding(std::size_t destination);

// The adapter of a view model, or null when the view model has none (yet).
ViewModelAdapter* makeAdapter(const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel);

}  // namespace tallyvane::ui
