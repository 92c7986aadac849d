#pragma once
// The robots overview's adapter: the count and the fetch flag as `state`, the cards as `lists.cards` (keyed
// by robot id, so a poll redraws only the cards that changed) and each card's rows and open-card rows as
// lists of their own (so a new battery redraws only that text), the error texts as toasts, and a card's tap
// as the move to that robot's task queue. Lives on the GUI thread.

#include "core/views/robots/RobotsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tallyvane::ui {

class GridRowsModel;
class KeyedListModel;

class RobotsAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::robots::RobotsViewModel;

    explicit RobotsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~RobotsAdapter() override;

    // A pull: fetches once; refreshCompleted() follows when the view model is done.
    Q_INVOKABLE void onRefresh();
    // A card opened (true) or closed or went (false); see RobotsViewModel::watchWaitLocation.
    Q_INVOKABLE void watchWaitLocation(const QString& robotId, bool watching);
    Q_INVOKABLE void onRobotClicked(const QString& robotId);
    // The rows of the card of `robotId` as a list model (roles key, argument, colour and title); null for a
    // robot without a card.
    Q_INVOKABLE QObject* rowsOf(const QString& robotId) const;
    // The rows an open card adds, in the same form; made when first asked for, as most cards never open.
    Q_INVOKABLE QObject* moreRowsOf(const QString& robotId);
    // The cards in rows of `columns` (GridRowsModel over `lists.cards`), for a view that makes only the rows
    // in sight; one model per column count, kept by the adapter.
    Q_INVOKABLE QObject* cardRows(int columns);

signals:
    void refreshCompleted();

private:
    // Brings the card list and each card's row lists up to `state`, looking only at the cards whose version
    // moved while the list keeps its length: a card's rows are made before its card is shown, and the lists
    // of a card that left are dropped after.
    void showCards(const views::robots::RobotsState& state);
    void showRows(const views::robots::RobotCard& card);
    void dropRowsNotIn(const std::vector<views::robots::RobotCard>& cards);

    struct CardRows {
        QPointer<KeyedListModel> rows;
        QPointer<KeyedListModel> moreRows;
    };

    std::shared_ptr<ViewModel> m_viewModel;
    QHash<QString, CardRows> m_rows;
    KeyedListModel* m_cards = nullptr;
    // The version of each card shown, as the state gave it.
    std::vector<std::uint64_t> m_cardVersions;
    QHash<int, GridRowsModel*> m_cardRows;
};

}  // namespace tallyvane::ui
