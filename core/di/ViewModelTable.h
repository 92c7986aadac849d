#pragma once
// The core half of the screen registration table: for each screen of this build, its destination and how
// its view model is built from the composition root's services. One entry per screen, each in its own file
// core/di/screens/<Screen>Screen.cpp, collected by the build. Read-only; any thread.

#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace tallyvane::di {

class CompositionRoot;

struct ViewModelEntry {
    // The route's alternative index.
    std::size_t destination = 0;
    // A new view model on every call; `route` holds the destination's alternative.
    std::function<std::shared_ptr<views::ViewModelWithLifecycle>(CompositionRoot& root,
                                                                 const views::Route& route)>
        make;
};

// The entry of route type R; `make(root, const R&)` sees the route's own arguments.
template <class R, class Make>
ViewModelEntry viewModelEntry(Make make) {
    return {views::kDestination<R>,
            [make = std::move(make)](CompositionRoot& root, const views::Route& route)
                -> std::shared_ptr<views::ViewModelWithLifecycle> { return make(root, std::get<R>(route)); }};
}

// Every entry of this build, in file-name order (generated from core/di/screens/).
const std::vector<ViewModelEntry>& viewModelTable();

}  // namespace tallyvane::di
