#pragma once
// The QML `Theme` singleton's contents, from the core's theme constants: each colour by name (a colour),
// each spacing by name (dp, which are Qt Quick's logical pixels), and `iconSize.<NAME>.size` and
// `.strokeWidth`. Built once on the GUI thread; read-only afterwards.

#include <QQmlPropertyMap>

namespace tallyvane::ui {

QQmlPropertyMap* makeTheme(QObject* parent = nullptr);

}  // namespace tallyvane::ui
