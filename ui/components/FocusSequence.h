#pragma once
// Gives a text field the focus when its dialog opens and, a moment later, shows the on-screen keyboard, the
// way the manual-input dialogs ask for it; writes how that went to the log. A `FocusSequence` element in QML
// whose `active` follows the dialog's visibility. Lives on the GUI thread, which is the main executor's.

#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tallyvane::ui {

struct FocusSequenceOptions {
    // Between the focus and the keyboard: the field must be laid out before the keyboard can attach to it.
    std::chrono::milliseconds keyboardDelay{200};
};

class FocusSequence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    // The sequence's key: it runs each time this turns true; turning false (or the element going away)
    // before the keyboard step ends the run with the failure line and no keyboard.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using Options = FocusSequenceOptions;

    // For QML: the GUI executor, the system clock, and the input method's keyboard where a virtual keyboard
    // is installed (a desktop without one has no keyboard to show, which is no failure).
    explicit FocusSequence(QObject* parent = nullptr);
    // `showKeyboard` empty: there is no on-screen keyboard.
    FocusSequence(utility::Executor main, utility::IClock& clock, std::function<void()> showKeyboard,
                  Options options = {}, QObject* parent = nullptr);
    ~FocusSequence() override;

    QQuickItem* target() const { return m_state->target; }
    void setTarget(QQuickItem* target);
    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void targetChanged();
    void activeChanged();

private:
    // Shared with a run, which may resume once after the element is gone.
    struct State {
        State(utility::IClock& c, std::function<void()> k, Options o)
            : clock(c), showKeyboard(std::move(k)), options(o) {}
        utility::IClock& clock;
        std::function<void()> showKeyboard;
        Options options;
        // Read when the run starts, so the order in which QML sets the two properties does not matter.
        QPointer<QQuickItem> target;
        std::atomic<std::uint64_t> generation{0};
    };
    static utility::Awaitable<void> run(std::shared_ptr<State> state, std::uint64_t generation);
    void stop();

    std::shared_ptr<State> m_state;
    utility::CoroutineScope m_scope;
    utility::Job m_job;
    bool m_active = false;
};

}  // namespace tallyvane::ui
