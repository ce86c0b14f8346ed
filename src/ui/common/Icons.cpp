#include "ui/common/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> map{
        {"sidebar.left", "sidebar-expand-left"},
        {"folder", "document-open-folder"},
        {"square.grid.3x3", "view-grid"},
        {"slider.horizontal.3", "adjustlevels"},
        {"wand.and.stars.inverse", "tools-wizard"},
        {"sdcard", "media-flash-sd-mmc"},
        {"camera.badge.ellipsis", "camera-photo"},
        {"camera.shutter.button", "camera-photo"},
        {"arrow.clockwise", "view-refresh"},
        {"square.and.arrow.up", "document-export"},
        {"arrow.uturn.backward", "edit-undo"},
        {"arrow.uturn.forward", "edit-redo"},
        {"crop.rotate", "transform-crop-and-resize"},
        {"square.split.2x1", "view-split-left-right"},
        {"rectangle.split.2x1", "object-columns"},
        {"plus", "list-add"},
        {"folder.badge.gearshape", "document-open"},
        {"doc.richtext", "application-rtf"},
        {"doc", "text-x-generic"},
        {"xmark", "window-close"},
        {"photo.on.rectangle.angled", "image-x-generic"},
        {"minus.magnifyingglass", "zoom-out"},
        {"plus.magnifyingglass", "zoom-in"},
        {"qrcode", "view-barcode-qr"},
        {"person.crop.circle", "user-identity"},
        {"rectangle.on.rectangle.angled", "object-group"},
        {"sparkles", "tools-wizard"},
        {"bandage", "draw-brush"},
        {"info.circle", "help-about"},
        {"eyedropper", "color-picker"},
        {"crop", "transform-crop"},
        {"checkmark", "dialog-ok-apply"},
        {"rotate.left", "object-rotate-left"},
        {"rotate.right", "object-rotate-right"},
        {"arrow.left.and.right.righttriangle.left.righttriangle.right", "object-flip-horizontal"},
        {"rectangle.portrait.rotate", "transform-rotate"},
        {"level", "transform-rotate"},
        {"line.diagonal", "draw-line"},
        {"camera", "camera-photo"},
        {"camera.fill", "camera-photo"},
        {"rectangle.split.2x1.fill", "object-columns"},
        {"person.fill.viewfinder", "user-identity"},
        // The library and metadata views.
        {"wand.and.stars", "tools-wizard"},
        {"doc.on.doc", "edit-copy"},
        {"doc.on.clipboard", "edit-paste"},
        {"magnifyingglass", "edit-find"},
        {"xmark.circle.fill", "edit-clear"},
        {"tag", "tag"},
        {"line.3.horizontal.decrease.circle.fill", "view-filter"},
        {"arrow.down", "arrow-down"},
        {"arrow.up", "arrow-up"},
        {"photo", "image-x-generic"},
        {"square.and.arrow.up.on.square", "document-export"},
        {"person.crop.rectangle.stack", "user-identity"},
        {"doc.text.below.ecg", "document-edit"},
        {"sparkle.magnifyingglass", "system-search"},
        // The preset batch sheet, its report and the review banner.
        {"checkmark.circle.fill", "dialog-ok-apply"},
        {"scissors", "edit-cut"},
        {"circle", "draw-circle"},
        {"square.stack.3d.up", "object-group"},
        {"square.stack.3d.up.fill", "object-group"},
        {"xmark.octagon", "process-stop"},
        {"sun.max", "weather-clear"},
        {"bolt", "flash"},
        {"timer", "chronometer"},
        {"camera.aperture", "camera-photo"},
        {"dial.medium", "speedometer"},
        {"light.max", "brightness-high"},
        {"thermometer.sun", "temperature-normal"},
        {"circle.lefthalf.filled", "contrast"},
        {"paintpalette", "color-management"},
        {"chevron.right", "arrow-right"},
        // The preset panel.
        {"circle.dashed", "draw-circle"},
        {"person.crop.square", "user-identity"},
        {"square.stack.3d.down.right", "edit-select-all"},
        {"square.and.arrow.down", "document-save"},
        // The AI panels.
        {"checkmark.seal", "emblem-checked"},
        {"checkmark.seal.fill", "emblem-checked"},
        {"cpu", "cpu"},
        {"server.rack", "network-server"},
        {"globe", "globe"},
        {"gearshape", "configure"},
        {"sparkle", "draw-star"},
        {"text.bubble", "dialog-messages"},
        {"paperplane.fill", "document-send"},
        {"arrow.turn.down.right", "go-next"},
        {"paintbrush.pointed", "draw-brush"},
        {"paintbrush.pointed.fill", "draw-brush"},
        {"trash", "edit-delete"},
        {"lightbulb", "help-hint"},
        {"drop.halffull", "color-fill"},
        {"exclamationmark.circle.fill", "dialog-warning"},
        {"xmark.octagon.fill", "dialog-error"},
        {"largecircle.fill.circle", "media-record"},
        // The folder browser and the export recipe sheet.
        {"chevron.left", "arrow-left"},
        {"arrow.clockwise", "view-refresh"},
        {"externaldrive", "drive-harddisk"},
        {"house", "user-home"},
        {"menubar.dock.rectangle", "user-desktop"},
        {"arrow.down.circle", "folder-download"},
        {"folder.fill", "folder"},
        {"list.bullet.indent", "view-list-tree"},
        {"rectangle.split.3x1", "view-file-columns"},
        {"square.grid.2x2", "view-list-icons"},
        {"rectangle.on.rectangle", "view-preview"},
        {"minus", "list-remove"},
        // The layers and heal panels, and the model rows.
        {"eye", "view-visible"},
        {"eye.slash", "view-hidden"},
        {"trash", "edit-delete"},
        {"square.bottomhalf.filled", "paint-gradient-linear"},
        {"paintbrush.pointed", "draw-brush"},
        {"cloud.sun", "weather-few-clouds"},
        {"ellipsis.circle", "overflow-menu"},
        {"arrow.down.circle", "download"},
        // The portrait panels.
        {"eye.square", "visibility"},
        {"eye", "visibility"},
        {"paintbrush.pointed", "draw-brush"},
        {"trash", "edit-delete"},
        {"hand.point.up.left", "tool-pointer"},
        {"xmark.circle", "edit-clear"},
        {"arrow.left", "arrow-left"},
        {"arrow.right", "arrow-right"},
    };
    return map;
}

// A glyph of our own: the two-headed arrow of the compare divider, the
// warning triangle (the theme's warning icon is a speech bubble), or the
// symbol's first letter in a rounded square for anything else.
QIcon paintedGlyph(const QString& symbol) {
    QIcon icon;
    for (int side : {16, 22, 32, 44, 64}) {
        for (qreal dpr : {1.0, 2.0}) {
            QPixmap pm(QSize(side, side) * dpr);
            pm.setDevicePixelRatio(dpr);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor ink = theme::text();
            const qreal s = side;
            if (symbol == QLatin1String("arrow.left.and.right")) {
                QPen pen(ink, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.setPen(pen);
                p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.85, s * 0.5));
                p.drawPolyline(QPolygonF{{s * 0.35, s * 0.3}, {s * 0.15, s * 0.5}, {s * 0.35, s * 0.7}});
                p.drawPolyline(QPolygonF{{s * 0.65, s * 0.3}, {s * 0.85, s * 0.5}, {s * 0.65, s * 0.7}});
            } else if (symbol.startsWith(QLatin1String("exclamationmark.triangle"))) {
                QPainterPath triangle;
                triangle.moveTo(s * 0.5, s * 0.08);
                triangle.lineTo(s * 0.95, s * 0.9);
                triangle.lineTo(s * 0.05, s * 0.9);
                triangle.closeSubpath();
                p.fillPath(triangle, ink);
                p.setCompositionMode(QPainter::CompositionMode_Clear);
                p.fillRect(QRectF(s * 0.45, s * 0.35, s * 0.1, s * 0.3), Qt::transparent);
                p.fillRect(QRectF(s * 0.45, s * 0.71, s * 0.1, s * 0.1), Qt::transparent);
            } else {
                p.setPen(QPen(ink, std::max(1.0, s * 0.06)));
                p.drawRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), s * 0.18, s * 0.18);
                p.setFont(theme::font(s * 0.5, QFont::DemiBold));
                p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, symbol.left(1).toUpper());
            }
            p.end();
            icon.addPixmap(pm);
        }
    }
    return icon;
}

}  // namespace

QString themeIconName(const QString& symbol) { return table().value(symbol); }

QIcon symbolIcon(const QString& symbol) {
    // Per theme: an icon looked up before the theme was set is looked up again.
    static QHash<QString, QIcon> cache;
    const QString key = QIcon::themeName() + QLatin1Char('/') + symbol;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const QString name = themeIconName(symbol);
    QIcon icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    if (icon.isNull()) icon = paintedGlyph(symbol);
    cache.insert(key, icon);
    return icon;
}

QPixmap tintedSymbol(const QString& symbol, int size, const QColor& color, qreal pixelRatio) {
    QPixmap pm = symbolIcon(symbol).pixmap(QSize(size, size), pixelRatio);
    if (pm.isNull()) return pm;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRect(QPoint(0, 0), pm.size()), color);
    p.end();
    return pm;
}

}  // namespace qf::ui
