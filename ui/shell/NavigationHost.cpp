#include "ui/shell/NavigationHost.h"

#include "core/views/Navigator.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/ViewModelAdapter.h"
#include "ui/shell/Screens.h"

#include <QVariantMap>

namespace tallyvane::ui {

NavigationHost::NavigationHost(views::Navigator& navigator, QObject* parent)
    : QObject(parent), m_navigator(navigator) {
    onBackStack();
    QPointer<NavigationHost> self(this);
    using Stack = std::vector<views::BackStackEntry>;
    m_subscription = std::make_shared<utility::ObservableValue<Stack>::Subscription>(
        navigator.backStack().subscribe(guiExecutor(), [self](const Stack&) {
            if (self) self->onBackStack();
        }));
}

NavigationHost::~NavigationHost() {
    m_subscription.reset();
    for (const auto& adapter : m_adapters)
        if (adapter) delete adapter.data();
}

void NavigationHost::onBackStack() {
    const std::vector<views::BackStackEntry> stack = m_navigator.backStack().value();
    int keep = 0;
    while (keep < m_pages.size() && keep < static_cast<int>(stack.size()) &&
           m_pages[keep].toMap().value("entryId").toULongLong() == stack[static_cast<std::size_t>(keep)].id)
        ++keep;
    if (keep == m_pages.size() && keep == static_cast<int>(stack.size())) return;

    const bool couldGoBack = canGoBack();
    QVariantList pages = m_pages.mid(0, keep);
    QVariantList push;
    for (std::size_t i = static_cast<std::size_t>(keep); i < stack.size(); ++i) {
        const views::BackStackEntry& entry = stack[i];
        ScreenBinding binding = screenBinding(entry.route.index());
        ViewModelAdapter* adapter = makeAdapter(entry.route.index(), entry.viewModel);
        if (adapter) {
            adapter->setParent(this);
            adapter->attachEntry(m_navigator, entry.id);
            m_adapters.insert(entry.id, adapter);
        }
        QVariantMap properties{{"vm", QVariant::fromValue<QObject*>(adapter)}};
        // Only the placeholder takes the title; a screen shows its own.
        if (!binding.hasScreen && !binding.titleKey.isEmpty())
            properties.insert("titleKey", binding.titleKey);
        QVariantMap page{{"entryId", QVariant::fromValue<qulonglong>(entry.id)},
                         {"page", binding.page},
                         {"properties", properties}};
        pages.append(page);
        push.append(page);
    }
    m_pages = pages;
    updateStarted();
    Q_EMIT stackChanged(keep, push);
    Q_EMIT tabsChanged();
    if (canGoBack() != couldGoBack) Q_EMIT canGoBackChanged();
}

QVariantList NavigationHost::tabs() const {
    std::optional<views::BackStackEntry> current = m_navigator.currentBackStackEntry();
    QVariantList tabs;
    for (std::size_t destination : m_tabs)
        tabs.append(QVariantMap{{"titleKey", screenBinding(destination).titleKey},
                                {"selected", current && current->route.index() == destination}});
    return tabs;
}

int NavigationHost::currentTab() const {
    std::optional<views::BackStackEntry> current = m_navigator.currentBackStackEntry();
    for (std::size_t i = 0; current && i < m_tabs.size(); ++i)
        if (current->route.index() == m_tabs[i]) return static_cast<int>(i);
    return -1;
}

void NavigationHost::setTabs(std::vector<std::size_t> destinations) {
    m_tabs = std::move(destinations);
    Q_EMIT tabsChanged();
}

void NavigationHost::selectTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return;
    std::size_t destination = m_tabs[static_cast<std::size_t>(index)];
    // The tab routes carry no argument: the default value of the destination's alternative.
    views::Route route;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I == destination ? (route = views::Route(std::in_place_index<I>), 0) : 0), ...);
    }
    (std::make_index_sequence<std::variant_size_v<views::Route>>{});
    m_navigator.selectTab(route);
}

bool NavigationHost::back() {
    return m_navigator.tryPopBackStack(true);
}

void NavigationHost::openQuickItemsEditor() {
    m_navigator.navigateToScreen(views::EditPickupDeliverQuickItemsView{});
}

void NavigationHost::release(qulonglong entryId) {
    if (QPointer<ViewModelAdapter> adapter = m_adapters.take(entryId)) {
        adapter->setStarted(false);
        adapter->deleteLater();
    }
}

void NavigationHost::updateStarted() {
    for (auto it = m_adapters.cbegin(); it != m_adapters.cend(); ++it)
        if (it.value()) it.value()->setStarted(m_navigator.isResumed(it.key()));
}

void NavigationHost::attachWindow(QWindow* window) {
    connect(window, &QWindow::visibilityChanged, this, &NavigationHost::onVisibility);
    onVisibility(window->visibility());
}

void NavigationHost::onVisibility(QWindow::Visibility visibility) {
    m_navigator.setHostResumed(visibility != QWindow::Hidden && visibility != QWindow::Minimized);
    updateStarted();
}

}  // namespace tallyvane::ui
