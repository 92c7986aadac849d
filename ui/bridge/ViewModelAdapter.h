#pragma once
// The base of every screen's adapter: the view model's state as a QVariantMap that QML binds to, replaced
// only on the GUI thread, its listed members as keyed list models (`lists.<name>`), the moves its state asks
// for (made through the navigator for the adapter's own entry) and its event streams as signals, which
// flow only while the entry is at least started. Derived adapters add one Q_INVOKABLE per action and bind
// their view model with the helpers of StateBinding.h. Lives on the GUI thread. A derived adapter names this
// base with its namespace (`public tallyvane::ui::ViewModelAdapter`): Qt 6.4's type registrar takes the
// base's name as written, and the QML tools would otherwise not know the adapter's `state` and `lists`.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tallyvane::views {
class Navigator;
}

namespace tallyvane::ui {

class KeyedListModel;

class ViewModelAdapter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")
    Q_PROPERTY(QVariantMap state READ state NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap lists READ lists NOTIFY listsChanged)
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)

public:
    // A move the view model asks for, made by the navigator for the adapter's entry.
    using Move = std::function<void(views::Navigator& navigator, std::uint64_t entryId)>;
    // The back step of the adapter's entry, made only while that entry is on top.
    static Move backStep(bool shouldDebounce);

    explicit ViewModelAdapter(QObject* parent = nullptr);
    ~ViewModelAdapter() override;

    QVariantMap state() const { return m_state; }
    QVariantMap lists() const { return m_lists; }
    bool isStarted() const { return m_started; }

    // GUI thread only.
    void setState(QVariantMap state);
    // Keeps the state subscription (and whatever else must live as long as the adapter).
    void keep(std::shared_ptr<void> binding);
    // Shows `model` (a child of the adapter) to QML as `lists.<name>`.
    void addList(const QString& name, KeyedListModel* model);

    // The navigator's entry whose page this adapter serves; the navigation host attaches it right after
    // making the adapter. A move asked for before then is made at this point.
    void attachEntry(views::Navigator& navigator, std::uint64_t entryId);
    // The entry's page is the one the page stack shows, whether the window is shown or not. A page is shown
    // before it starts and stops before it is hidden.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // `onShow` runs each time the entry's page becomes the shown one (at once when it is), `onHide` each time
    // it is covered or popped; hiding or minimising the window does neither. The staff's own actions on the
    // page live here, so that a hidden window never cancels one under way.
    void whileShown(std::function<void()> onShow, std::function<void()> onHide);
    // The entry is at least started: it is the shown screen of a shown window.
    void setStarted(bool started);
    // `onStart` runs each time the entry starts (at once when it already has), `onStop` each time it stops:
    // for what only a visible page needs (its streams, toasts, polling).
    void whileStarted(std::function<void()> onStart, std::function<void()> onStop);
    // Makes `move` once for the adapter's entry, then calls `taken` (which clears the view model's flag).
    void requestMove(Move move, std::function<void()> taken);

signals:
    void stateChanged();
    void listsChanged();
    void startedChanged();
    // A toast to draw: its kind ("Error", "Success", "Info", "Warn") and its text.
    void toast(const QString& type, const QString& text);
    // One event of the view model's stream `stream` (snackbar texts, permission requests, ...).
    void event(const QString& stream, const QVariant& value);

private:
    struct Hooks {
        std::function<void()> onStart;
        std::function<void()> onStop;
    };
    struct PendingMove {
        Move move;
        std::function<void()> taken;
    };

    QVariantMap m_state;
    QVariantMap m_lists;
    bool m_shown = false;
    bool m_started = false;
    views::Navigator* m_navigator = nullptr;
    std::uint64_t m_entryId = 0;
    std::vector<Hooks> m_shownHooks;
    std::vector<Hooks> m_hooks;
    std::vector<PendingMove> m_pendingMoves;
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace tallyvane::ui
