/*
 * Mirrors the navigator's back stack as a list of page maps and reports each change to the view as
 * a kept prefix plus pages to push. Adapters are made when an entry first appears and stay in
 * m_adapters, by entry id, until the view calls release for the removed page. Calls from QML go to
 * the navigator, and the resulting stack comes back through the subscription. Stack and window
 * changes both end in updateLifecycle, which brings the adapters into line with the navigator.
 */
#include "ui/shell/NavigationHost.h"

#include "core/views/Navigator.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/ViewModelAdapter.h"
#include "ui/shell/Screens.h"

#include <QVariantMap>

namespace tallyvane::ui {

namespace {

// How the destination's page comes and goes: the home tabs fade, the onboarding fades in and leaves at once,
// the menu and detail screens slide from and to the end edge.
QString transitionOf(const views::Route& route) {
    if (std::holds_alternative<views::OnboardingView>(route)) return QStringLiteral("onboarding");
    return views::isHomeTab(route) ? QStringLiteral("tab") : QStringLiteral("slide");
}

}  // namespace

NavigationHost::NavigationHost(views::Navigator& navigator, QObject* parent)
    : QObject(parent), m_navigator(navigator) {
    // Takes over the stack as it stands now, so pages() is filled before the view first asks.
    onBackStack();
    // The callback runs through the GUI executor and may come after this object is gone; the
    // QPointer is null by then.
    QPointer<NavigationHost> self(this);
    using Stack = std::vector<views::BackStackEntry>;
    m_subscription = std::make_shared<utility::ObservableValue<Stack>::Subscription>(
        navigator.backStack().subscribe(guiExecutor(), [self](const Stack&) {
            if (self) self->onBackStack();
        }));
}

NavigationHost::~NavigationHost() {
    // The subscription ends first, so no stack change is taken in while the adapters go. Adapters
    // already released are no longer in the map; as children they go with the QObject base if
    // their deferred deletion has not run.
    m_subscription.reset();
    for (const auto& adapter : m_adapters)
        if (adapter) delete adapter.data();
}

// Finds the longest common prefix of the old pages and the new stack, and rebuilds what lies above
// it. With pages 1, 2, 3 and a new stack 1, 4, keep is 1 and push holds the page of entry 4; the
// adapters of 2 and 3 live on until their pages are released. Entries are compared by id, so a new
// entry for the same route gets a new page.
void NavigationHost::onBackStack() {
    const std::vector<views::BackStackEntry> stack = m_navigator.backStack().value();
    int keep = 0;
    while (keep < m_pages.size() && keep < static_cast<int>(stack.size()) &&
           m_pages[keep].toMap().value("entryId").toULongLong() == stack[static_cast<std::size_t>(keep)].id)
        ++keep;
    if (keep == m_pages.size() && keep == static_cast<int>(stack.size())) return;

    // canGoBack counts m_pages, so the old answer must be taken before the list is replaced.
    const bool couldGoBack = canGoBack();
    QVariantList pages = m_pages.mid(0, keep);
    QVariantList push;
    for (std::size_t i = static_cast<std::size_t>(keep); i < stack.size(); ++i) {
        const views::BackStackEntry& entry = stack[i];
        ScreenBinding binding = screenBinding(entry.route.index());
        ViewModelAdapter* adapter = makeAdapter(entry.route.index(), entry.viewModel);
        // A route may have no adapter; its page then gets a null vm and nothing is stored for the
        // entry.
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
                         {"properties", properties},
                         {"transition", transitionOf(entry.route)}};
        pages.append(page);
        push.append(page);
    }
    m_pages = pages;
    // The adapters get their state before the view hears of the change, so a newly pushed page
    // starts with an adapter that is already up to date.
    updateLifecycle();
    Q_EMIT stackChanged(keep, push);
    // The selected tab follows from the shown entry, so a stack change can move it even when the
    // tab items stay the same.
    Q_EMIT tabsChanged();
    if (canGoBack() != couldGoBack) Q_EMIT canGoBackChanged();
}

namespace {

// A named vector icon as the icon font's character (filled) or our drawing (outlined).
void addIcon(QVariantMap& tab, const views::root::TabIcon& icon) {
    using Kind = views::root::TabIcon::Kind;
    // A name missing from these tables yields an empty string, which leaves the tab without that
    // form of icon.
    static const QHash<QString, QString> glyphs{
        {"Filled.AccessibilityNew", QString(QChar(0xe92e))},
        {"Filled.RocketLaunch", QString(QChar(0xeb9b))},
        {"AutoMirrored.Filled.ReceiptLong", QString(QChar(0xef6e))},
    };
    static const QHash<QString, QString> drawings{
        {"Outlined.AccessibilityNew", "qrc:/tallyvane/icons/accessibility_new.svg"},
        {"Outlined.RocketLaunch", "qrc:/tallyvane/icons/rocket_launch.svg"},
        {"AutoMirrored.Outlined.ReceiptLong", "qrc:/tallyvane/icons/receipt_long.svg"},
    };
    const QString name = QString::fromStdString(icon.name);
    tab.insert("alert", icon.kind == Kind::Alert);
    tab.insert("glyph", icon.kind == Kind::Vector ? glyphs.value(name) : QString());
    QString source;
    if (icon.kind == Kind::Vector) source = drawings.value(name);
    // A painter icon's name is its file name: "bag" would give qrc:/tallyvane/drawables/bag.svg.
    if (icon.kind == Kind::Painter) source = "qrc:/tallyvane/drawables/" + name + ".svg";
    tab.insert("source", source);
    // Mirrored in right-to-left layouts.
    tab.insert("mirrored", name.startsWith("AutoMirrored."));
}

}  // namespace

// The maps are built anew on each read, because the selected flag, and with it the icon, depends
// on the current entry.
QVariantList NavigationHost::tabs() const {
    const int current = currentTab();
    QVariantList tabs;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const views::root::TabBarItem& item = m_tabs[i];
        const bool selected = current == static_cast<int>(i);
        QVariantMap tab{{"titleKey", screenBinding(item.destination.index()).titleKey},
                        {"title", QString::fromStdString(item.title)},
                        {"selected", selected},
                        {"badge", QString::fromStdString(item.badgeText())}};
        addIcon(tab, item.icon(selected));
        tabs.append(tab);
    }
    return tabs;
}

// The first tab whose destination is the shown screen's.
int NavigationHost::currentTab() const {
    std::optional<views::BackStackEntry> current = m_navigator.currentBackStackEntry();
    // An empty back stack ends the loop at once, and the result is -1.
    for (std::size_t i = 0; current && i < m_tabs.size(); ++i)
        if (views::sameDestination(current->route, m_tabs[i].destination)) return static_cast<int>(i);
    return -1;
}

void NavigationHost::setTabItems(std::vector<views::root::TabBarItem> items) {
    // An equal list sends no signal, which spares the bar a rebuild.
    if (items == m_tabs) return;
    m_tabs = std::move(items);
    Q_EMIT tabsChanged();
}

void NavigationHost::selectTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return;
    m_navigator.selectTab(m_tabs[static_cast<std::size_t>(index)].destination);
}

bool NavigationHost::back() {
    return m_navigator.tryPopBackStack(true);
}

void NavigationHost::openQuickItemsEditor() {
    m_navigator.navigateToScreen(views::EditPickupDeliverQuickItemsView{});
}

void NavigationHost::release(qulonglong entryId) {
    // Taking the adapter out of the map makes a repeated release, or one for a page without an
    // adapter, do nothing. It is stopped, then hidden, and deleted from the event loop, so QML
    // code still running in the caller does not lose it midway.
    if (QPointer<ViewModelAdapter> adapter = m_adapters.take(entryId)) {
        adapter->setStarted(false);
        adapter->setShown(false);
        adapter->deleteLater();
    }
}

void NavigationHost::updateLifecycle() {
    const std::optional<views::BackStackEntry> top = m_navigator.currentBackStackEntry();
    for (auto it = m_adapters.cbegin(); it != m_adapters.cend(); ++it) {
        ViewModelAdapter* adapter = it.value();
        if (!adapter) continue;
        const bool shown = top && top->id == it.key();
        // An adapter is shown before it can be started, and has its started state updated before
        // it is hidden; hence the two separate checks around setStarted.
        if (shown) adapter->setShown(true);
        adapter->setStarted(m_navigator.isResumed(it.key()));
        if (!shown) adapter->setShown(false);
    }
}

void NavigationHost::attachWindow(QWindow* window) {
    connect(window, &QWindow::visibilityChanged, this, &NavigationHost::onVisibility);
    // The signal reports later changes only, so the present visibility is passed on once by hand.
    onVisibility(window->visibility());
}

void NavigationHost::onVisibility(QWindow::Visibility visibility) {
    // updateLifecycle asks the navigator which entries are resumed, so the navigator must learn of
    // the window's state first.
    m_navigator.setHostResumed(visibility != QWindow::Hidden && visibility != QWindow::Minimized);
    updateLifecycle();
}

}  // namespace tallyvane::ui
