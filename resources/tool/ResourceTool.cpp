// Build-time tool: turns the manual's source text into "Tavrine User Manual.pdf" and draws the
// application icon as a 512-pixel PNG for the desktop and the window title bars. The icon's shapes are
// those of "tavrine icon-512.svg"; a change to one belongs in the other.
//
//   ResourceTool manual <source.md> <pictures folder> <output.pdf>
//
// The pictures folder holds the windows drawn by the manual's picture tool and the shortcut table read
// from the menus, which takes the place of the line "<!-- shortcut table -->" in the source.
//   ResourceTool icon <output.png>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The page: A4 with 18 mm margins; the text is laid out at 96 units per inch and scaled onto the page.
constexpr double kMmPerInch = 25.4;
constexpr double kLayoutDpi = 96;
constexpr double kPageWidthMm = 210, kPageHeightMm = 297, kMarginMm = 18, kFooterMm = 8;

double layoutUnits(double mm) {
    return mm / kMmPerInch * kLayoutDpi;
}

// The manual's source with the generated shortcut table put in place of its marker line.
std::optional<QString> manualText(const QString& sourcePath, const QString& picturesDir) {
    QFile source(sourcePath);
    QFile shortcuts(QDir(picturesDir).filePath("shortcuts.md"));
    if (!source.open(QIODevice::ReadOnly) || !shortcuts.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or the shortcut table\n", qPrintable(sourcePath));
        return std::nullopt;
    }
    QString text = QString::fromUtf8(source.readAll());
    const QString marker = "<!-- shortcut table -->";
    if (!text.contains(marker)) {
        std::fprintf(stderr, "the manual has no line %s\n", qPrintable(marker));
        return std::nullopt;
    }
    return text.replace(marker, QString::fromUtf8(shortcuts.readAll()));
}

// Every picture the text names is loaded from the pictures folder and fitted to the text width; a
// picture drawn at twice its size is shown at its own size where that fits.
bool placePictures(QTextDocument& doc, const QString& picturesDir, double textWidth, double pageHeight) {
    bool ok = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString name = format.name();
            QImage image(QDir(picturesDir).filePath(QFileInfo(name).fileName()));
            if (image.isNull()) {
                std::fprintf(stderr, "the manual's picture %s is missing\n", qPrintable(name));
                ok = false;
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
            const double natural = image.width() / 2.0;
            const double scale =
                std::min({1.0, textWidth / natural, pageHeight * 0.8 / (image.height() / 2.0)});
            format.setWidth(natural * scale);
            format.setHeight(image.height() / 2.0 * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return ok;
}

// Each chapter (a second-level heading) starts on a new page.
void breakBeforeChapters(QTextDocument& doc) {
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 2)
            continue;
        if (first) {
            first = false;
            continue;
        }
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

int pageOf(QTextDocument& doc, const QTextBlock& block) {
    doc.pageCount(); // the layout runs lazily: have it reach the end first
    // A line that does not fit is moved to the next page inside its block: the first line tells.
    double top = doc.documentLayout()->blockBoundingRect(block).top();
    if (block.layout() && block.layout()->lineCount() > 0)
        top += block.layout()->lineAt(0).position().y();
    return static_cast<int>((top + 0.5) /
                            doc.pageSize().height()); // a line moved down starts right on the page
}

// A heading never stands alone at the foot of a page: it moves to the page of what follows it.
void keepHeadingsWithText(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (block.blockFormat().headingLevel() == 0 || !next.isValid() ||
            pageOf(doc, block) == pageOf(doc, next))
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

bool writeManual(const QString& sourcePath, const QString& picturesDir, const QString& pdfPath) {
    const std::optional<QString> text = manualText(sourcePath, picturesDir);
    if (!text)
        return false;
    QTextDocument doc;
    QFont font("DejaVu Sans");
    font.setPointSizeF(10.5);
    // Without shaping there are no fi and fl ligatures, so the PDF's text reads back (and searches) as it
    // was written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setMarkdown(*text);
    const QSizeF page(layoutUnits(kPageWidthMm - 2 * kMarginMm),
                      layoutUnits(kPageHeightMm - 2 * kMarginMm - kFooterMm));
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setMargin(0);
    doc.rootFrame()->setFrameFormat(root);
    doc.setPageSize(page);
    if (!placePictures(doc, picturesDir, page.width(), page.height()))
        return false;
    breakBeforeChapters(doc);
    keepHeadingsWithText(doc);

    QPdfWriter writer(pdfPath);
    writer.setTitle("Tavrine User Manual");
    writer.setCreator("Tavrine");
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    const double scale = writer.resolution() / kLayoutDpi;
    painter.scale(scale, scale);
    const int pages = doc.pageCount();
    QFont footer = font;
    footer.setPixelSize(11); // in layout units, like the text

    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        doc.drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
        painter.setFont(footer);
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRectF(0, page.height(), page.width(), layoutUnits(kFooterMm)),
                         Qt::AlignRight | Qt::AlignBottom,
                         QString("Tavrine User Manual \u2014 %1").arg(i + 1));
    }
    painter.end();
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
    // Without a runtime folder Qt makes runtime-<user> in the temporary folder and leaves it there; the
    // build runs this tool, so it gets one of its own for the run, removed after the application.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "manual")
        return writeManual(args[2], args[3], args[4]) ? 0 : 1;
    if (args.size() == 3 && args[1] == "icon")
        return writeIcon(args[2]) ? 0 : 1;
    std::fprintf(
        stderr,
        "usage: ResourceTool manual <source.md> <pictures folder> <output.pdf> | icon <output.png>\n");
    return 2;
}
