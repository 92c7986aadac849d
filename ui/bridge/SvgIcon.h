#pragma once
// A one-colour SVG icon for QML (`SvgIcon { source; color }`): the drawing's shape filled with `color`,
// whatever colours the file uses, as the Material icons are tinted. Painted by the software renderer like
// any item; lives on the GUI thread.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>

namespace tallyvane::ui {

class SvgIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit SvgIcon(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void colorChanged();

private:
    QUrl m_source;
    QColor m_color{Qt::black};
    QByteArray m_svg;
};

}  // namespace tallyvane::ui
