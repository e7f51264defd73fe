/*
 * Turns styled text into the strings, colours, fonts and formats that Qt draws. fillDocument walks
 * the runs in order, gets each run's format from charFormatFor and writes the text through a
 * cursor, while styledCellData answers a table's roles from the first character. Both take their
 * colours from colorFor and their fonts from charFormatFor, so a cell and a document agree on
 * them. Nothing is kept between calls: after a change of palette or font the caller has to ask
 * again, or fill its document again.
 */
#include "platform/ui/AttributedText.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace tavrine {

// The length is passed along, so a null character inside the text does not end it.
QString toQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString shownText(const std::string& utf8, size_t maxUnits) {
    return toQString(shownPart(utf8, maxUnits));
}

// Counts UTF-16 units, not characters: a character outside the basic plane takes two.
QString shownText(const AttributedString& text, size_t maxUnits) {
    const std::u16string& units = text.utf16();
    if (units.size() <= maxUnits)
        return toQString(units);
    // One unit more than the limit is copied, so that shownPart still sees a text that is too long
    // and marks the cut. With a limit of 10, a text of 5000 units is cut down to 11 before
    // shownPart works on it.
    return toQString(shownPart(text.substring(0, maxUnits + 1), maxUnits).utf16());
}

void showInLabel(QLabel& label, const std::string& utf8) {
    label.setText(shownText(utf8));
    label.setMinimumWidth(1); // not the whole text's width, which would widen the window
}

namespace {

// Replaces the colour's own alpha rather than scaling it; the colour comes by value, so the
// caller's stays as it was.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

Qt::Alignment qtAlignment(TextAlignment a) {
    switch (a) {
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Left:
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

QColor colorFor(ColorRole role, const QPalette& palette) {
    // The label roles and the separator are this colour at a lower opacity, so they follow a light
    // or dark palette, while the named colours are fixed values.
    const QColor text = palette.color(QPalette::Text);
    switch (role) {
    case ColorRole::Label:
        return text;
    case ColorRole::SecondaryLabel:
        return withAlpha(text, 0.55);
    case ColorRole::TertiaryLabel:
        return withAlpha(text, 0.26);
    case ColorRole::QuaternaryLabel:
        return withAlpha(text, 0.10);
    case ColorRole::Red:
        return QColor(255, 59, 48);
    case ColorRole::Blue:
        return QColor(0, 122, 255);
    case ColorRole::Green:
        return QColor::fromRgbF(0.23f, 0.71f, 0.13f);
    case ColorRole::Orange:
        return QColor(255, 149, 0);
    case ColorRole::Purple:
        return QColor(175, 82, 222);
    case ColorRole::Yellow:
        return QColor(255, 204, 0);
    case ColorRole::Gray:
        return QColor(142, 142, 147);
    case ColorRole::Separator:
        return withAlpha(text, 0.10);
    case ColorRole::Link:
        return palette.color(QPalette::Link);
    }
    return text;
}

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::Regular:
        return QFont::Normal;
    case FontWeight::Medium:
        return QFont::Medium;
    case FontWeight::Semibold:
        return QFont::DemiBold;
    case FontWeight::Bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

QTextCharFormat charFormatFor(const TextAttributes& attrs, const QFont& base, const QPalette& palette) {
    // Copying the base keeps its family, and its size too when the run's size is zero or less.
    // Otherwise the size is rounded to whole pixels: 12.5 gives 13, and 0.3 would give 0 but is
    // raised to 1, as Qt accepts no pixel size below 1.
    QFont font = base;
    // Sizes are the original's points, which map one to one onto screen pixels; the row heights
    // measured from them rely on that.
    if (attrs.fontSize > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(attrs.fontSize))));
    font.setWeight(qtWeight(attrs.weight));
    // Any slant other than zero, whichever its sign, becomes plain italic; its amount is not
    // carried over.
    font.setItalic(attrs.obliqueness != 0);
    font.setUnderline(attrs.underline);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colorFor(attrs.color, palette));
    // Without a background the property stays unset, so whatever is painted behind the text shows
    // through.
    if (const auto& bg = attrs.background)
        format.setBackground(QColor::fromRgbF(static_cast<float>(bg->red), static_cast<float>(bg->green),
                                              static_cast<float>(bg->blue), static_cast<float>(bg->alpha)));
    return format;
}

void fillDocument(QTextDocument& doc, const AttributedString& text, const QFont& base,
                  const QPalette& palette) {
    doc.clear();
    doc.setDefaultFont(base);
    QTextCursor cursor(&doc);
    const std::u16string& units = text.utf16();
    // Kept outside the loop over the runs, because a run can begin in the middle of a paragraph
    // and must not change the alignment that the paragraph already has.
    bool paragraphStart = true;
    for (const auto& run : text.runs()) {
        QTextCharFormat format = charFormatFor(run.attributes, base, palette);
        size_t from = run.location;
        const size_t end = run.location + run.length;
        while (from < end) {
            // Set just before the paragraph's first character is handled, even when that is a line
            // break, so an empty paragraph takes the alignment of its own break.
            if (paragraphStart) {
                QTextBlockFormat block = cursor.blockFormat();
                block.setAlignment(qtAlignment(run.attributes.alignment));
                cursor.setBlockFormat(block);
                paragraphStart = false;
            }
            // Finds the stretch of plain text up to the next break, attachment or end of the run.
            // For "a\r\nb" in one run, stop is first 1 and "a" goes in; the pair moves stop on to
            // 2 and opens a block; from becomes 3, and "b" follows.
            size_t stop = from;
            while (stop < end && units[stop] != u'\n' && units[stop] != u'\r' &&
                   units[stop] != AttributedString::kAttachmentChar)
                ++stop;
            if (stop > from)
                cursor.insertText(toQString(units.substr(from, stop - from)), format);
            // At the run's end units[stop] belongs to the next run or lies past the text, so it
            // must not be read with this run's attributes.
            if (stop == end)
                break;
            const NoteAttachment& note = run.attributes.noteAttachment;
            if (units[stop] == AttributedString::kAttachmentChar &&
                note.kind == NoteAttachment::Kind::Label) {
                // A copy, so the label's colour does not reach the text that follows in the same
                // run.
                QTextCharFormat label = format;
                label.setForeground(colorFor(note.labelColor, palette));
                cursor.insertText(toQString(note.labelText) + ": ", label);
            } else if (units[stop] == AttributedString::kAttachmentChar && note.isDivider()) {
                // The line between a note's items and its free note: a ruled empty line.
                QTextBlockFormat block = cursor.blockFormat();
                // The ruler belongs to the block, not to a character, so the attachment character
                // itself puts nothing into the text.
                block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                  QTextLength(QTextLength::PercentageLength, 100));
                cursor.setBlockFormat(block);
            } else if (units[stop] == AttributedString::kAttachmentChar) {
                QTextCharFormat dimmed = format;
                dimmed.setForeground(colorFor(ColorRole::SecondaryLabel, palette));
                const std::string& name = run.attributes.attachment;
                cursor.insertText(QString(QChar(0x2009)) + toQString(name) + QChar(0x2009), dimmed);
            } else {
                // "\r\n" counts as one paragraph break.
                if (units[stop] == u'\r' && stop + 1 < end && units[stop + 1] == u'\n')
                    ++stop;
                // A new block starts with the format of the one before it, which is why the ruler
                // has to be cleared here; the alignment carries over until the next character sets
                // it.
                cursor.insertBlock();
                QTextBlockFormat next = cursor.blockFormat();
                next.clearProperty(
                    QTextFormat::BlockTrailingHorizontalRulerWidth); // a divider rules one line
                cursor.setBlockFormat(next);
                paragraphStart = true;
            }
            // Steps over the break or attachment just handled, so each turn of the loop moves
            // forward by at least one unit.
            from = stop + 1;
        }
    }
}

QVariant styledCellData(const AttributedString& text, int role) {
    // An empty text has no first character to ask, so it answers with the default attributes.
    const TextAttributes attrs = text.empty() ? TextAttributes{} : text.attributesAt(0);
    switch (role) {
    case Qt::DisplayRole:
        return shownText(text);
    case Qt::FontRole:
        return charFormatFor(attrs, QApplication::font(), QApplication::palette()).font();
    case Qt::ForegroundRole:
        return colorFor(attrs.color, QApplication::palette());
    case Qt::TextAlignmentRole:
        return attrs.alignment == TextAlignment::Center ? int(Qt::AlignCenter)
                                                        : int(Qt::AlignLeft | Qt::AlignVCenter);
    // An invalid QVariant tells the view that the model has nothing to say for this role, and the
    // view uses its own default.
    default:
        return {};
    }
}

} // namespace tavrine
