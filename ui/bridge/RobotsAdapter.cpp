#include "ui/bridge/RobotsAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/GridRowsModel.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/ShownMembers.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::ui {

using views::robots::RobotCard;
using views::robots::RobotCardRow;
using views::robots::RobotsState;

namespace {

const std::vector<std::string_view> kListedMembers{"robots", "cards", "navigateTo"};

// The keys are read where they are, not copied: every delivery compares them for all the cards and rows.
const std::string& cardKey(const RobotCard& card) {
    return card.robotId;
}

// A row's string key (and its occurrence among equal keys, as for the name and the wait-location line).
const std::string& rowKey(const RobotCardRow& row) {
    return row.key;
}

// A row list that QML reads through rowsOf() or moreRowsOf(), yet the adapter's to delete.
KeyedListModel* rowList(QPointer<KeyedListModel>& list, QObject* parent) {
    if (!list) {
        list = new KeyedListModel(parent);
        QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
    }
    return list;
}

}  // namespace

RobotsAdapter::RobotsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    // Read in place: the state holds every robot's record.
    const auto snapshot = state.snapshot();
    const RobotsState& current = *snapshot;
    setState(toVariantMap(current, kListedMembers));
    m_cards = new KeyedListModel(this);
    showCards(current);
    addList("cards", m_cards);
    // The route asked for is read when the flag rises; the move may be made later, once the entry is known.
    auto route = std::make_shared<std::optional<views::RobotTasksView>>();
    Move move = [route](views::Navigator& navigator, std::uint64_t entryId) {
        const auto top = navigator.currentBackStackEntry();
        if (*route && top && top->id == entryId) navigator.navigateToScreen(**route);
    };
    std::function<void()> taken = [viewModel = std::weak_ptr<ViewModel>(m_viewModel)] {
        if (auto alive = viewModel.lock()) alive->onNavigationTaken();
    };
    // One subscription feeds the state map, the cards and the navigation flag, each only when its own part
    // changed: the fetch flag rises and falls around every fetch without the cards being looked at, and a
    // new battery leaves the map alone. The card list signals only the cards that changed.
    QPointer<RobotsAdapter> self(this);
    auto raised = std::make_shared<bool>(false);
    auto shown = std::make_shared<ShownMembers<RobotsState>>(current, kListedMembers);
    auto cardsShown = std::make_shared<std::uint64_t>(current.cardsVersion);
    auto subscription = std::make_shared<utility::ObservableValue<RobotsState>::Subscription>(state.subscribe(
        guiExecutor(), [self, route, raised, move, taken, shown, cardsShown](const RobotsState& s) {
            if (!self) return;
            if (s.cardsVersion != *cardsShown) {
                *cardsShown = s.cardsVersion;
                self->showCards(s);
            }
            if (shown->changedBy(s)) {
                self->setState(toVariantMap(s, kListedMembers));
            }
            if (s.navigateTo) *route = s.navigateTo;
            const bool turnedTrue = s.navigateTo.has_value() && !*raised;
            *raised = s.navigateTo.has_value();
            if (turnedTrue) self->requestMove(move, taken);
        }));
    keep(std::move(subscription));
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
}

RobotsAdapter::~RobotsAdapter() = default;

void RobotsAdapter::showCards(const RobotsState& state) {
    const std::vector<RobotCard>& cards = state.cards;
    if (cards.size() == m_cardVersions.size() && state.cardVersions.size() == cards.size()) {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (state.cardVersions[i] != m_cardVersions[i]) changed.push_back(i);
        for (const std::size_t i : changed) showRows(cards[i]);
        m_cards->setChangedRecords(cards, changed, cardKey);
    } else {
        for (const RobotCard& card : cards) showRows(card);
        m_cards->setRecords(cards, cardKey);
    }
    dropRowsNotIn(cards);
    m_cardVersions = state.cardVersions;
}

void RobotsAdapter::showRows(const RobotCard& card) {
    CardRows& lists = m_rows[QString::fromStdString(card.robotId)];
    rowList(lists.rows, this)->setRecords(card.rows, rowKey);
    if (lists.moreRows) lists.moreRows->setRecords(card.moreRows, rowKey);
}

void RobotsAdapter::dropRowsNotIn(const std::vector<RobotCard>& cards) {
    if (static_cast<std::size_t>(m_rows.size()) == cards.size()) return;
    QSet<QString> kept;
    for (const RobotCard& card : cards) kept.insert(QString::fromStdString(card.robotId));
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        for (KeyedListModel* list : {it->rows.data(), it->moreRows.data()})
            if (list) list->deleteLater();
        it = m_rows.erase(it);
    }
}

QObject* RobotsAdapter::rowsOf(const QString& robotId) const {
    return m_rows.value(robotId).rows.data();
}

QObject* RobotsAdapter::moreRowsOf(const QString& robotId) {
    auto found = m_rows.find(robotId);
    if (found == m_rows.end()) return nullptr;
    if (!found->moreRows) {
        // Read in place: the state holds every robot's card. It may be newer than the cards shown; their
        // delivery, still to come, then finds these rows as they are.
        const auto snapshot = m_viewModel->state().snapshot();
        const std::string id = robotId.toStdString();
        for (const RobotCard& card : snapshot->cards)
            if (card.robotId == id) rowList(found->moreRows, this)->setRecords(card.moreRows, rowKey);
    }
    return found->moreRows.data();
}

QObject* RobotsAdapter::cardRows(int columns) {
    GridRowsModel*& rows = m_cardRows[columns];
    if (!rows) {
        rows = new GridRowsModel(*m_cards, columns, this);
        QQmlEngine::setObjectOwnership(rows, QQmlEngine::CppOwnership);
    }
    return rows;
}

void RobotsAdapter::onRefresh() {
    QPointer<RobotsAdapter> self(this);
    m_viewModel->onRefresh([self] {
        if (self) Q_EMIT self->refreshCompleted();
    });
}

void RobotsAdapter::watchWaitLocation(const QString& robotId, bool watching) {
    m_viewModel->watchWaitLocation(robotId.toStdString(), watching);
}

void RobotsAdapter::onRobotClicked(const QString& robotId) {
    m_viewModel->onRobotClicked(robotId.toStdString());
}

}  // namespace tallyvane::ui
