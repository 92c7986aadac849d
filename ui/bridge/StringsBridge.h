#pragma once
// The string tables for QML, the `StringTables` singleton of the module Tallyvane: a map of every text in the
// current language and the operations on texts. Screens read them through the `Strings` singleton
// (components/Strings.qml), which keeps the map as one script object per language: reading this map property
// copies every text into a new script object each time. Lives on the GUI thread.

#include "ui/bridge/HandedOver.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

class QQmlEngine;

namespace tallyvane::resources {
class Resources;
}

namespace tallyvane::ui {

class StringsBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StringTables)
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY languageChanged)

public:
    // The QML singleton `StringTables`: the object the shell handed over (handedOver<StringsBridge>()).
    static StringsBridge* create(QQmlEngine*, QJSEngine* engine) {
        return handedOverTo<StringsBridge>(engine, "StringTables");
    }

    explicit StringsBridge(resources::Resources& resources, QObject* parent = nullptr);

    QString language() const;
    // Read from the resources when first asked for (and again when the language changes), so that making the
    // bridge costs nothing.
    QVariantMap texts() const;

    // Fills "%1$s"-style placeholders of a text taken from `texts`; a missing argument leaves an empty text
    // and a warning rather than breaking the screen.
    Q_INVOKABLE QString format(const QString& text, const QVariantList& arguments) const;
    // Empty or white space only, by the core's text rules.
    Q_INVOKABLE bool isBlank(const QString& text) const;
    // The SVG file of a drawable, by name.
    Q_INVOKABLE QUrl drawable(const QString& name) const;

    void setLocale(const QString& locale);

signals:
    void languageChanged();

private:
    void reloadTexts() const;

    resources::Resources& m_resources;
    // Empty until first read.
    mutable QVariantMap m_texts;
};

}  // namespace tallyvane::ui
