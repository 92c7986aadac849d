/*
 * Draws an SVG file as a single-colour shape. Setting the source reads the file's bytes once; each
 * paint parses them again, renders them into an off-screen image, recolours that image and draws
 * it over the item. A new colour therefore needs only a repaint, not another read.
 */
#include "ui/bridge/SvgIcon.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QtMath>

namespace tallyvane::ui {

namespace {
QString pathOf(const QUrl& url) {
    // Qt's file API reads resources as ":/path" and local files by path.
    if (url.scheme() == QLatin1String("qrc")) return QLatin1Char(':') + url.path();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}
}  // namespace

SvgIcon::SvgIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setImplicitSize(24, 24);
    setAntialiasing(true);
}

void SvgIcon::setSource(const QUrl& source) {
    if (source == m_source) return;
    // Kept even when the read below fails: the icon then paints nothing, and setting the same URL
    // again does not retry.
    m_source = source;
    m_svg.clear();
    if (!source.isEmpty()) {
        QFile file(pathOf(source));
        if (file.open(QIODevice::ReadOnly))
            m_svg = file.readAll();
        else
            qWarning() << "Cannot read the icon" << source;
    }
    Q_EMIT sourceChanged();
    update();
}

void SvgIcon::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void SvgIcon::paint(QPainter* painter) {
    if (m_svg.isEmpty() || width() <= 0 || height() <= 0) return;
    QSvgRenderer renderer(m_svg);
    if (!renderer.isValid()) return;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Sized in device pixels to stay sharp on scaled screens, rounded up: 25 wide at 1.25 is
    // 31.25, so 32.
    QImage shape(QSize(qCeil(width() * scale), qCeil(height() * scale)), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn.
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&shapePainter);
        // Keep the drawing's coverage, take the tint's colour.
        shapePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shapePainter.fillRect(shape.rect(), m_color);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), shape);
}

}  // namespace tallyvane::ui
