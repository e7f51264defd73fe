// Build-time tool: turns the manual's source text into "Tavrine User Manual.pdf" and draws the
// application icon as a 512-pixel PNG for the desktop and the window title bars. The icon's shapes are
// those of "tavrine icon-512.svg"; a change to one belongs in the other.
//
//   ResourceTool manual <source.md> <output.pdf>
//   ResourceTool icon <output.png>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

namespace {

bool writeManual(const QString& sourcePath, const QString& pdfPath) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(sourcePath));
        return false;
    }
    QTextDocument doc;
    QFont font("DejaVu Sans");
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(pdfPath);
    writer.setTitle("Tavrine User Manual");
    writer.setCreator("Tavrine");
    writer.setResolution(300);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20)));
    doc.print(&writer);
    return QFile::exists(pdfPath);
}

void drawIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 16, 0, 496);
    bg.setColorAt(0, QColor("#2E4A7A"));
    bg.setColorAt(1, QColor("#1F2A44"));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(16, 16, 480, 480), 96, 96);
    p.fillPath(tile, bg);

    QPen staff(QColor(232, 238, 247, 230), 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(staff);
    for (int y = 112; y <= 240; y += 32)
        p.drawLine(72, y, 440, y);

    p.save();
    p.setClipPath(tile);
    p.fillRect(QRectF(16, 340, 480, 100), QColor("#101624"));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#E8EEF7"));
    for (int x = 40; x <= 424; x += 64) {
        p.drawRoundedRect(QRectF(x, 356, 28, 20), 4, 4);
        p.drawRoundedRect(QRectF(x, 404, 28, 20), 4, 4);
    }

    p.setBrush(Qt::white);
    p.save();
    p.translate(180, 240);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 38, 27);
    p.restore();
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(214, 230, 214, 72);
    QPainterPath flag(QPointF(214, 72));
    flag.cubicTo(240, 100, 280, 110, 268, 168);
    flag.cubicTo(262, 132, 240, 122, 214, 118);
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(flag, Qt::white);

    const QColor marker("#FF8A3D");
    p.setPen(QPen(marker, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(340, 92, 340, 452);
    QPainterPath head(QPointF(316, 64));
    head.lineTo(364, 64);
    head.lineTo(340, 96);
    head.closeSubpath();
    p.fillPath(head, marker);
}

bool writeIcon(const QString& pngPath) {
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawIcon(painter);
    painter.end();
    return image.save(pngPath, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "manual")
        return writeManual(args[2], args[3]) ? 0 : 1;
    if (args.size() == 3 && args[1] == "icon")
        return writeIcon(args[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: ResourceTool manual <source.md> <output.pdf> | icon <output.png>\n");
    return 2;
}
