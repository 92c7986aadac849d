#pragma once
// The string tables for QML. Bindings read `Strings.texts.<key>` (or `Strings.texts["key"]`): every text of
// the current language is a property of its own, so a read is one lookup (a plain map property is copied
// whole into a new script object on every read) and a binding is re-evaluated when its text changes with the
// language. Texts with placeholders go through `format`. Lives on the GUI thread.

#include <QObject>
#include <QQmlPropertyMap>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace tallyvane::resources {
class Resources;
}

namespace tallyvane::ui {

class StringsBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QQmlPropertyMap* texts READ texts CONSTANT)

public:
    explicit StringsBridge(resources::Resources& resources, QObject* parent = nullptr);

    QString language() const;
    QQmlPropertyMap* texts() const { return m_texts; }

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
    void reloadTexts();

    resources::Resources& m_resources;
    // A child of this object.
    QQmlPropertyMap* m_texts;
};

}  // namespace tallyvane::ui
