/*
 * Lets QML drive a permission flow whose alert type depends on the permission. The constructor
 * picks a FlowOf for the kind and keeps it behind the untyped Flow interface. Requests go in
 * through an event stream, emitted from coroutines in `m_events`; results come back as signals,
 * and the alert to show as an integer. The flow and the emitting coroutines both use the stream,
 * so teardown has to release them before it.
 */
#include "ui/bridge/PermissionFlowAdapter.h"

#include <QPointer>

#include <boost/asio/post.hpp>

#include <utility>

namespace tallyvane::ui {

using views::permissions::PermissionCallbacks;
using views::permissions::PermissionFlowConfig;

// The alert enum differs by kind, so this interface hides it and the adapter can hold any flow
// through one pointer.
class PermissionFlowAdapter::Flow {
public:
    virtual ~Flow() = default;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
    virtual void openAppSettings() = 0;
    virtual void cancel() = 0;
    virtual void dismiss() = 0;
};

template <typename Alert>
class PermissionFlowAdapter::FlowOf final : public PermissionFlowAdapter::Flow {
public:
    FlowOf(PermissionFlowAdapter& adapter, utility::MainExecutor main,
           const utility::EventStream<bool>& requests, PermissionFlowConfig config,
           PermissionCallbacks callbacks)
        : m_flow(main, requests, std::move(config), std::move(callbacks)) {
        QPointer<PermissionFlowAdapter> target(&adapter);
        // The enum is flattened to an int here, so a value has a meaning only together with the
        // adapter's kind.
        m_shown = m_flow.activeAlert().subscribe(std::move(main), [target](Alert alert) {
            if (target) target->setActiveAlert(static_cast<int>(alert));
        });
    }

    void onResume() override { m_flow.onResume(); }
    void onPause() override { m_flow.onPause(); }
    void openAppSettings() override { m_flow.openAppSettings(); }
    void cancel() override { m_flow.cancel(); }
    void dismiss() override { m_flow.dismiss(); }

private:
    views::permissions::PermissionFlow<Alert> m_flow;
    // Declared after `m_flow` so that it is destroyed first: the subscription ends while the value
    // it watches still exists.
    typename utility::ObservableValue<Alert>::Subscription m_shown;
};

PermissionFlowAdapter::PermissionFlowAdapter(Kind kind, utility::MainExecutor main,
                                             PermissionFlowConfig config,
                                             std::function<void()> openAppSettings, QObject* parent)
    : QObject(parent),
      m_main(main),
      m_titleKey(config.deniedTitle ? QString::fromUtf8(config.deniedTitle->key) : QString()),
      m_textKey(config.deniedText ? QString::fromUtf8(config.deniedText->key) : QString()),
      m_settingsOffered(config.offersSettings),
      m_events(std::make_unique<utility::CoroutineScope>(main, "permission requests")) {
    // The flow calls back on the main executor; a callback after the adapter went reaches nobody.
    QPointer<PermissionFlowAdapter> self(this);
    PermissionCallbacks callbacks{
        .onDismiss =
            [self] {
                if (self) Q_EMIT self->dismissed();
            },
        .onPermissionDenied =
            [self] {
                if (self) Q_EMIT self->permissionDenied();
            },
        .onPermissionGranted =
            [self] {
                if (self) Q_EMIT self->permissionGranted();
            },
        .openAppSettings = std::move(openAppSettings),
    };
    // Only one case runs, so `config` and `callbacks` are moved from once. The title key, text key
    // and settings flag were read from `config` in the initialisers, before this move.
    switch (kind) {
        case Kind::Camera:
            m_flow = std::make_unique<FlowOf<views::permissions::CameraPermissionActiveAlert>>(
                *this, main, *m_requests, std::move(config), std::move(callbacks));
            break;
        case Kind::Notification:
            m_flow = std::make_unique<FlowOf<views::permissions::NotificationPermissionActiveAlert>>(
                *this, main, *m_requests, std::move(config), std::move(callbacks));
            break;
        case Kind::LocalNetwork:
            m_flow = std::make_unique<FlowOf<views::permissions::LocalNetworkPermissionActiveAlert>>(
                *this, main, *m_requests, std::move(config), std::move(callbacks));
            break;
    }
}

PermissionFlowAdapter::~PermissionFlowAdapter() {
    // The emitting scope goes first and the flow second, while `m_requests` still holds the stream
    // that the flow was given by reference.
    m_events.reset();
    m_flow.reset();
    // Queued after the cancellations above, so every coroutine that used the stream has run its last step.
    utility::asio::post(m_main, [requests = std::move(m_requests)] {});
}

void PermissionFlowAdapter::setActive(bool active) {
    // Setting the same value again is ignored, so the flow sees no second resume or pause in a
    // row.
    if (active == m_active) return;
    m_active = active;
    if (active)
        m_flow->onResume();
    else
        m_flow->onPause();
    Q_EMIT activeChanged();
}

void PermissionFlowAdapter::request(bool event) {
    // Emitting has to be awaited, so it runs as a coroutine and request() returns without waiting
    // for it. The coroutine's function holds its own share of the stream instead of reaching
    // through the adapter.
    m_events->launch([requests = m_requests, event]() -> utility::Awaitable<void> {
        auto emitting = requests->emit(event);
        co_await std::move(emitting);
    });
}

void PermissionFlowAdapter::openAppSettings() {
    m_flow->openAppSettings();
}

void PermissionFlowAdapter::cancel() {
    m_flow->cancel();
}

void PermissionFlowAdapter::dismiss() {
    m_flow->dismiss();
}

void PermissionFlowAdapter::setActiveAlert(int alert) {
    // The signal is sent only for a real change, after the new value is stored, so a handler that
    // reads the alert sees the new one.
    if (alert == m_activeAlert) return;
    m_activeAlert = alert;
    Q_EMIT activeAlertChanged();
}

}  // namespace tallyvane::ui
