#pragma once
// Shows the navigator's back stack to the shell's page stack: after each change it tells the view how many of
// its pages stay and which pages to push, each with its adapter. It also carries the bottom tabs and the back
// action to the navigator, and maps the window's visibility to the navigator's lifecycle (hidden or
// minimised pauses; losing the focus does not). A paused page stays shown: what the staff started on it
// goes on until the page is covered or popped. Lives on the GUI thread, which is the main executor's.

#include "core/views/root/TabBarItem.h"
#include "ui/bridge/HandedOver.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>

class QQmlEngine;

namespace tallyvane::views {
class Navigator;
}

namespace tallyvane::ui {

class ViewModelAdapter;

class NavigationHost : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
    // Each tab: {titleKey, title, selected, badge (empty for none), alert (the alert animation stands for the
    // icon), glyph (a filled icon) or source (a drawing)}.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    // The tab of the shown screen, or -1 when the shown screen is no tab's.
    Q_PROPERTY(int currentTab READ currentTab NOTIFY tabsChanged)
    // The tab bar's alert animation: the dotLottie archive's file path.
    Q_PROPERTY(QString alertArchive READ alertArchive CONSTANT)
    // The back stack holds a screen under the shown one.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)

public:
    // The QML singleton `Navigation`: the object the shell handed over (handedOver<NavigationHost>()).
    static NavigationHost* create(QQmlEngine*, QJSEngine* engine) {
        return handedOverTo<NavigationHost>(engine, "Navigation");
    }

    explicit NavigationHost(views::Navigator& navigator, QObject* parent = nullptr);
    ~NavigationHost() override;

    QVariantList tabs() const;
    int currentTab() const;
    bool canGoBack() const { return m_pages.size() > 1; }
    // The tabs on offer, in order.
    void setTabItems(std::vector<views::root::TabBarItem> items);
    QString alertArchive() const { return m_alertArchive; }
    void setAlertArchive(const QString& path) { m_alertArchive = path; }

    // Hooks the window's visibility to the navigator's lifecycle.
    void attachWindow(QWindow* window);

    // The pages the view should hold, bottom first: {entryId, page, properties: {vm, ...}}.
    Q_INVOKABLE QVariantList pages() const { return m_pages; }
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE bool back();
    // The quick-items editor, from the edit button of the manual-input area.
    Q_INVOKABLE void openQuickItemsEditor();
    // The view has removed the entry's page; its adapter may go.
    Q_INVOKABLE void release(qulonglong entryId);

signals:
    void tabsChanged();
    void canGoBackChanged();
    // The view keeps its first `keep` pages and pushes `push` on top of them.
    void stackChanged(int keep, const QVariantList& push);

private:
    void onBackStack();
    void onVisibility(QWindow::Visibility visibility);
    // Tells each adapter whether its entry's page is the shown one (the top of the back stack, window shown
    // or not) and whether it is at least started (on this desktop, the resumed one: shown in a shown window).
    void updateLifecycle();

    views::Navigator& m_navigator;
    std::shared_ptr<void> m_subscription;
    QVariantList m_pages;
    std::vector<views::root::TabBarItem> m_tabs;
    QString m_alertArchive;
    QHash<qulonglong, QPointer<ViewModelAdapter>> m_adapters;
};

}  // namespace tallyvane::ui
