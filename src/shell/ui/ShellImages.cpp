#include "ShellImages.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

void folder(QPainter &p, bool open)
{
    p.setPen(QColor(0x80, 0x60, 0x10));
    p.setBrush(QColor(0xF0, 0xC8, 0x50));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 3, 5, 2);
    if (open) {
        p.setBrush(QColor(0xFF, 0xE0, 0x80));
        QPolygon flap;
        flap << QPoint(3, 7) << QPoint(15, 7) << QPoint(13, 13) << QPoint(1, 13);
        p.drawPolygon(flap);
    }
}

void page(QPainter &p, const QColor &fill)
{
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(fill);
    p.drawRect(3, 1, 10, 14);
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int y = 4; y <= 12; y += 2)
        p.drawLine(5, y, 11, y);
}

void person(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(5, 1, 6, 6);
    p.drawRoundedRect(2, 8, 12, 7, 3, 3);
}

void chart(QPainter &p, const QColor &colour, bool arrowUp)
{
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawLine(1, 15, 15, 15);
    p.drawLine(1, 1, 1, 15);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRect(3, 10, 3, 5);
    p.drawRect(7, 7, 3, 8);
    p.drawRect(11, 4, 3, 11);
    if (arrowUp) {
        p.setBrush(QColor(0xC0, 0x20, 0x20));
        QPolygon a;
        a << QPoint(9, 0) << QPoint(15, 0) << QPoint(15, 6);
        p.drawPolygon(a);
    }
}

void drawKey(QPainter &p, const QString &key)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    if (key == QLatin1String("AccountFolder")) {
        folder(p, false);
    } else if (key == QLatin1String("AccountFolderOpen")) {
        folder(p, true);
    } else if (key == QLatin1String("RootAccount") || key == QLatin1String("RootAccount2")) {
        p.setPen(QColor(0x20, 0x40, 0x80));
        p.setBrush(key == QLatin1String("RootAccount") ? QColor(0x60, 0x90, 0xD0) : QColor(0x90, 0xB0, 0xE0));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(4, 8, 12, 8);
        p.drawLine(8, 4, 8, 12);
    } else if (key == QLatin1String("Project")) {
        person(p, QColor(0x30, 0x70, 0xC0));
    } else if (key == QLatin1String("Keyword") || key == QLatin1String("LoadKeyword")) {
        page(p, Qt::white);
        if (key == QLatin1String("LoadKeyword")) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x20, 0x90, 0x30));
            QPolygon a;
            a << QPoint(8, 15) << QPoint(3, 9) << QPoint(13, 9);
            p.drawPolygon(a);
        }
    } else if (key == QLatin1String("URL")) {
        p.setPen(QColor(0x20, 0x50, 0x90));
        p.setBrush(QColor(0xB0, 0xD0, 0xF0));
        p.drawEllipse(1, 1, 14, 14);
        p.drawLine(1, 8, 15, 8);
        p.drawEllipse(5, 1, 6, 14);
    } else if (key == QLatin1String("Lookup")) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        p.setBrush(QColor(0xD0, 0xE8, 0xFF));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
    } else if (key == QLatin1String("Stop")) {
        p.setPen(QColor(0x80, 0x00, 0x00));
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        QPolygon octagon;
        octagon << QPoint(5, 1) << QPoint(11, 1) << QPoint(15, 5) << QPoint(15, 11) << QPoint(11, 15) << QPoint(5, 15)
                << QPoint(1, 11) << QPoint(1, 5);
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(5, 8, 11, 8);
    } else if (key == QLatin1String("Report")) {
        page(p, QColor(0xFF, 0xFF, 0xE0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x70, 0xC0));
        p.drawRect(5, 10, 2, 3);
        p.drawRect(8, 8, 2, 5);
    } else if (key == QLatin1String("Scheduler")) {
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.setBrush(Qt::white);
        p.drawEllipse(1, 1, 14, 14);
        p.drawLine(8, 8, 8, 3);
        p.drawLine(8, 8, 12, 8);
    } else if (key == QLatin1String("AutoBid")) {
        chart(p, QColor(0x30, 0xA0, 0x40), true);
    } else if (key == QLatin1String("GetBid")) {
        chart(p, QColor(0x30, 0x70, 0xC0), false);
    } else if (key == QLatin1String("UpdateBid")) {
        chart(p, QColor(0xE0, 0x90, 0x20), true);
    } else if (key == QLatin1String("Property")) {
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawEllipse(3, 3, 10, 10);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 4, 4);
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(45.0 * i);
            p.setBrush(QColor(0x80, 0x80, 0x80));
            p.drawRect(-1, -8, 2, 3);
            p.drawRect(-1, 5, 2, 3);
            p.restore();
        }
    } else if (key == QLatin1String("Show")) {
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.setBrush(Qt::white);
        QPainterPath eye;
        eye.moveTo(1, 8);
        eye.quadTo(8, 1, 15, 8);
        eye.quadTo(8, 15, 1, 8);
        p.drawPath(eye);
        p.setBrush(QColor(0x30, 0x60, 0xA0));
        p.drawEllipse(6, 6, 4, 4);
    } else if (key == QLatin1String("Help")) {
        p.setPen(QColor(0x20, 0x40, 0x90));
        p.setBrush(QColor(0x40, 0x70, 0xD0));
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    }
}

QImage drawn(const QString &key)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawKey(p, key);
    return image;
}

// The greyed picture for a disabled button: luminance, lightened, half transparent.
QImage greyed(const QImage &source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return image;
}

} // namespace

namespace shellimages {

QIcon imgEnable(const QString &key)
{
    static QHash<QString, QIcon> cache;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QImage image = drawn(key);
    QIcon icon;
    bool any = false;
    for (int y = 0; y < image.height() && !any; ++y)
        for (int x = 0; x < image.width() && !any; ++x)
            any = qAlpha(image.pixel(x, y)) != 0;
    if (any) {
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(greyed(image)), QIcon::Disabled);
    }
    cache.insert(key, icon);
    return icon;
}

QIcon programIcon()
{
    return imgEnable(QStringLiteral("AutoBid"));
}

QPixmap splashPicture()
{
    QImage image(480, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, 0, 280);
    sky.setColorAt(0, QColor(0x12, 0x2C, 0x5A));
    sky.setColorAt(1, QColor(0x2E, 0x6F, 0xB8));
    p.fillRect(image.rect(), sky);
    // A rising bid chart along the bottom.
    p.setPen(Qt::NoPen);
    const int bars[] = {40, 62, 55, 84, 78, 110, 128};
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 40 + 20 * i));
        p.drawRect(250 + i * 30, 260 - bars[i], 22, bars[i]);
    }
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x40), 4));
    p.drawLine(250, 220, 460, 120);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(28, 40, 440, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantor Corvane"));
    QFont sub = title;
    sub.setPixelSize(16);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(30, 100, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Bid manager for pay-per-click search engines"));
    p.setPen(QColor(0xC8, 0xD8, 0xF0));
    p.drawText(QRect(30, 240, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quennet"));
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace shellimages
