#pragma once
// The recording part of the print preview: the section's state (`downloading`, `recordingUnavailable`,
// `playbackFile`) as `state`, the player's copy as a file address, the download toasts in the Success style
// and the download action. The prints adapter owns it while the preview stays on the screen, hands it the
// previewed recording and starts it while the dialog's body shows. Lives on the GUI thread.

#include "core/models/CustomerRequest.h"
#include "core/models/RecordingRequest.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"
#include "core/views/frame/ToastFeed.h"
#include "core/views/print_preview/RecordingSection.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <memory>
#include <optional>

namespace tallyvane::ui {

class RecordingSectionAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A print's preview makes its recording section")
    // The player's private copy; empty while there is none.
    Q_PROPERTY(QUrl playbackSource READ playbackSource NOTIFY playbackSourceChanged)

public:
    // `clock` times the toasts' quiet period and outlives the adapter.
    explicit RecordingSectionAdapter(std::unique_ptr<views::print_preview::RecordingSection> section,
                                     utility::IClock& clock = utility::SystemClock::instance(),
                                     QObject* parent = nullptr);
    ~RecordingSectionAdapter() override;

    QUrl playbackSource() const { return m_playbackSource; }

    // The previewed request and its recording (none: no recording); a new recording is probed and fetched
    // for the player, the same one is left alone. The credential goes only into the section's requests.
    void setPreview(const std::optional<models::RecordingRequest>& recording,
                    std::optional<models::CustomerRequest> customerRequest);

    // Saves the recording to the Downloads folder; nothing while a download runs.
    Q_INVOKABLE void download();

signals:
    void playbackSourceChanged();

private:
    void show(const views::print_preview::RecordingSectionState& state);

    std::unique_ptr<views::print_preview::RecordingSection> m_section;
    std::optional<models::CustomerRequest> m_customerRequest;
    QUrl m_playbackSource;
    // After the section: they go first, while the state and the stream they follow are still there.
    utility::ObservableValue<views::print_preview::RecordingSectionState>::Subscription m_stateSubscription;
    std::shared_ptr<views::frame::ToastFeed> m_toasts;
};

}  // namespace tallyvane::ui
