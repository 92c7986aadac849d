#pragma once
// What the shell draws for each destination: the QML page, the string key of the route's title and how the
// entry's view model becomes an adapter. A destination with an entry in the screen table (ScreenTable.h)
// shows its own page; any other shows the scaffold with its title only. Built on the GUI thread.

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
    // False: the scaffold stands in for a screen this build does not have; it takes the title as its input.
    bool hasScreen = false;
};

// `destination` is the index of the route's alternative.
ScreenBinding screenBinding(std::size_t destination);

// The adapter of the destination's view model, or null when the destination has no screen or the view model
// is none or not the one the screen's adapter serves.
ViewModelAdapter* makeAdapter(std::size_t destination,
                              const std::shared_ptr<views::ViewModelWithLifecycle>& viewModel);

}  // namespace tallyvane::ui
