#include "platform/ui/MenuLetters.h"

#include <QAction>
#include <QString>
#include <utility>

namespace tavrine {

namespace {

// Where the letter is in `title` (the index of its "&"), or -1 when it has none.
qsizetype markAt(const QString& title) {
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title[i] != '&')
            continue;
        if (title[i + 1] != '&')
            return i;
        ++i; // "&&" shows an "&"
    }
    return -1;
}

// The word of `text` (letters and digits) around `at`: where it starts and how long it is.
std::pair<qsizetype, qsizetype> wordAround(const QString& text, qsizetype at) {
    qsizetype start = at, end = at;
    while (start > 0 && text[start - 1].isLetterOrNumber())
        --start;
    while (end < text.size() && text[end].isLetterOrNumber())
        ++end;
    return {start, end - start};
}

bool startsWord(const QString& text, qsizetype at) {
    return text[at].isLetterOrNumber() && (at == 0 || !text[at - 1].isLetterOrNumber());
}

// Where the new plain title takes the letter the old one had.
qsizetype letterPlace(const QString& oldPlain, qsizetype oldAt, const QString& title) {
    if (oldAt >= 0) {
        const auto [start, length] = wordAround(oldPlain, oldAt);
        const QString word = oldPlain.mid(start, length);
        for (qsizetype i = 0; i + length <= title.size(); ++i)
            if (startsWord(title, i) && title.mid(i, length) == word &&
                (i + length == title.size() || !title[i + length].isLetterOrNumber()))
                return i + (oldAt - start);
        for (qsizetype i = 0; i < title.size(); ++i)
            if (startsWord(title, i) && title[i].toLower() == oldPlain[oldAt].toLower())
                return i;
    }
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i].isLetterOrNumber())
            return i;
    return -1;
}

} // namespace

void retitleKeepingLetter(QAction& item, const QString& title) {
    const QString old = item.text();
    const qsizetype mark = markAt(old);
    // The letter's place in the old title as shown: every "&&" before it shows one character.
    const qsizetype oldAt = mark < 0 ? -1 : shownTitle(old.left(mark)).size();
    const QString oldPlain = shownTitle(old);
    const QString text = titleOfText(title);
    const qsizetype at = letterPlace(oldPlain, oldAt, title);
    if (at < 0) {
        item.setText(text);
        return;
    }
    // Place the "&" in the escaped title: each "&" before the letter stands as "&&" there.
    const qsizetype escapedAt = at + title.left(at).count('&');
    item.setText(text.left(escapedAt) + '&' + text.mid(escapedAt));
}

QString shownTitle(const QString& title) {
    QString shown;
    shown.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == '&' && i + 1 < title.size())
            ++i; // the "&" marks the next character, or is the first of "&&"
        shown += title[i];
    }
    return shown;
}

QString titleOfText(const QString& text) {
    return QString(text).replace('&', "&&");
}

QString numberedTitle(int index, const QString& text) {
    const QString shown = titleOfText(text);
    if (index < 0 || index >= 10)
        return shown;
    const QString number = index < 9 ? "&" + QString::number(index + 1) : QString("1&0");
    return number + ' ' + shown;
}

} // namespace tavrine
