// The start-up benchmark's floor: a bare Qt Quick window with a 1,000-row ListView of plain two-label rows
// from a C++ model, reporting its first frame the way the app does with TALLYVANE_QUIT_AFTER_FIRST_FRAME=1.

#include "host/FirstFrameReport.h"

#include <QAbstractListModel>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>

namespace {

class PlainRows : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1000; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) return QStringLiteral("Row %1").arg(index.row());
        if (role == Qt::UserRole) return QStringLiteral("Second line of row %1").arg(index.row());
        return {};
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::DisplayRole, "title"}, {Qt::UserRole, "detail"}};
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PlainRows rows;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty("plainRows", &rows);
    engine.loadData(R"(
import QtQuick
Window {
    visible: true; width: 480; height: 800
    ListView {
        anchors.fill: parent
        model: plainRows
        delegate: Column {
            width: ListView.view.width
            Text { text: title }
            Text { text: detail }
        }
    }
})");
    if (engine.rootObjects().isEmpty()) return 1;
    tallyvane::host::quitAfterFirstFrame(*qobject_cast<QQuickWindow*>(engine.rootObjects().first()));
    return QGuiApplication::exec();
}
