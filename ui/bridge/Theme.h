#pragma once
// The QML `Theme` singleton's contents, from the core's theme constants: each colour by name (a colour),
// each spacing by name (dp, which are Qt Quick's logical pixels), and `iconSize.<NAME>.size` and
// `.strokeWidth`. Built once on the GUI thread; read-only afterwards.

#include "ui/bridge/HandedOver.h"

#include <QtQml/qqml.h>
#include <QQmlPropertyMap>

class QQmlEngine;

namespace tallyvane::ui {

QQmlPropertyMap* makeTheme(QObject* parent = nullptr);

// The QML singleton `Theme`: the map the shell made with makeTheme and handed over
// (handedOver<QQmlPropertyMap>()).
struct ThemeSingleton {
    Q_GADGET
    QML_FOREIGN(QQmlPropertyMap)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    static QQmlPropertyMap* create(QQmlEngine*, QJSEngine* engine) {
        return handedOverTo<QQmlPropertyMap>(engine, "Theme");
    }
};

}  // namespace tallyvane::ui
