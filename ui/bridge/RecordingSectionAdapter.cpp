/*
 * Feeds the first state value and each later one through show(), which turns it into the state map
 * and the playback address. Toasts take a separate path through a feed that runs only while the
 * adapter is started. setPreview() passes the recording to the section and remembers the customer
 * request, which download() needs: without one it does nothing.
 */
#include "ui/bridge/RecordingSectionAdapter.h"

#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>

#include <string>
#include <utility>

namespace tallyvane::ui {

using views::print_preview::RecordingSectionState;

RecordingSectionAdapter::RecordingSectionAdapter(
    std::unique_ptr<views::print_preview::RecordingSection> section, utility::IClock& clock, QObject* parent)
    : ViewModelAdapter(parent), m_section(std::move(section)) {
    // Bound here rather than kept by the base: the bindings must end before the section they follow.
    show(m_section->state().value());
    QPointer<RecordingSectionAdapter> self(this);
    m_stateSubscription =
        m_section->state().subscribe(guiExecutor(), [self](const RecordingSectionState& value) {
            if (self) self->show(value);
        });
    m_toasts = std::make_shared<views::frame::ToastFeed>(
        m_section->toastMessages(), views::frame::BetterToastType::Success, guiExecutor(), clock,
        [self](const views::frame::Toast& toast) {
            if (self)
                Q_EMIT self->toast(toVariant(toast.type).toString(), QString::fromStdString(toast.text));
        });
    // Held weakly, so these callbacks cannot keep the feed alive after the section whose stream it
    // follows is gone.
    std::weak_ptr<views::frame::ToastFeed> feed = m_toasts;
    whileStarted(
        [feed] {
            if (auto f = feed.lock()) f->start();
        },
        [feed] {
            if (auto f = feed.lock()) f->stop();
        });
}

RecordingSectionAdapter::~RecordingSectionAdapter() = default;

void RecordingSectionAdapter::show(const RecordingSectionState& value) {
    setState(toVariantMap(value));
    // A missing path and an empty one both become an empty address.
    const QUrl source = value.playbackFile && !value.playbackFile->empty()
                            ? QUrl::fromLocalFile(QString::fromStdString(*value.playbackFile))
                            : QUrl();
    // A change of another field, such as the download flag, stops here, so the player is not told
    // to load the same file again.
    if (source == m_playbackSource) return;
    m_playbackSource = source;
    Q_EMIT playbackSourceChanged();
}

void RecordingSectionAdapter::setPreview(const std::optional<models::RecordingRequest>& recording,
                                         std::optional<models::CustomerRequest> customerRequest) {
    // Kept even when there is no recording, since download() looks only at this request.
    m_customerRequest = std::move(customerRequest);
    if (!recording) {
        m_section->setRecording(std::nullopt, {});
        return;
    }
    m_section->setRecording(recording->url, {{"Authorization", recording->authorization}});
}

void RecordingSectionAdapter::download() {
    if (m_customerRequest) m_section->download(*m_customerRequest);
}

}  // namespace tallyvane::ui
