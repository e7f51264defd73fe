// The printed spotting notes keep the window's columns: each cell prints at its column's place and
// width, aligned as the window shows it.

#include "app/ui/ShellFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

struct Box {
    double xMin = 0, xMax = 0;
};

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0;
};

class SnPrintoutTest : public ShellTest {
protected:
    // Every test reads the printed page back through poppler.
    void SetUp() override {
        ShellTest::SetUp();
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    // The first box of each word on page one, in points, as poppler reads the PDF.
    static std::map<QString, Box> wordBoxes(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        p.waitForFinished(20000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
        std::map<QString, Box> boxes;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            boxes.emplace(m.captured(3), Box{m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        return boxes;
    }

    // Every word of page one, in reading order, with its box in points.
    static std::vector<Word> wordList(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        p.waitForFinished(20000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
        std::vector<Word> words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble()});
        }
        return words;
    }

    Document* openSample() {
        resetProgramWide();
        sOTO.tcType = rate::Fps2997Df;
        sOTO.prdctnInfo = "Harbour Lights";
        sOTO.wrkPrntInfo = "WP 4";
        sOTO.cmpsrInfo = "Mira Okafor";
        sOTO.edtrInfo = "Jon Bell";
        sOTO.dateStr = "03/14/2026 09:30";
        std::vector<CueRow> rows;
        sNA.buildCueArray(107892, 108792, "1M1", "Opening Titles", "fade in from black", "button",
                          "First note line\rSecond note line", "BI", 108253, "door slam on the downbeat",
                          true, "cU", 2);
        rows.push_back(sNA.cueArray);
        sNA.buildCueArray(110000, 111500, "1M2", "Chase", "on the cut", "tail out", "", "BG", 0, "", false,
                          "tS", 2);
        rows.push_back(sNA.cueArray);
        sNA.sortSpNtArray(rows);
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("print.tavrine"), *aTSL.encode().bytes);
        resetProgramWide();
        return open(path("print.tavrine"));
    }

    // The sample printed to a PDF of that name; empty when it did not print.
    QString printedSample(const char* name) {
        Document* document = openSample();
        const QString pdf = path(name);
        if (!document || !document->snViewCntrlrDoc()->exportPdf(pdf)) {
            ADD_FAILURE() << "the sample did not print to " << name;
            return {};
        }
        return pdf;
    }

    // Page one's words of the sample, printed to a PDF of that name.
    std::map<QString, Box> printedWords(const char* name) {
        const QString pdf = printedSample(name);
        return pdf.isEmpty() ? std::map<QString, Box>{} : wordBoxes(pdf);
    }
};

// The sync line's timecode and time start where the lines above start, and the time keeps clear of the
// description, as in the window; read from the PDF's own word boxes.
TEST_F(SnPrintoutTest, EveryPrintedLineKeepsToItsColumn) {
    const std::map<QString, Box> words = printedWords("columns.pdf");
    ASSERT_FALSE(words.empty());
    const auto box = [&](const char* word) {
        const auto found = words.find(word);
        EXPECT_NE(found, words.end()) << word;
        return found == words.end() ? Box{} : found->second;
    };
    const double tolerance = 0.5; // points
    EXPECT_NEAR(box("01:00:12;01").xMin, box("01:00:00;00").xMin, tolerance) << "sync timecode under Mx In";
    EXPECT_NEAR(box("01:00:12;01").xMin, box("01:00:30;00").xMin, tolerance) << "and over Mx Out";
    EXPECT_NEAR(box("0:12.05").xMin, box("0:30.03").xMin, tolerance) << "time under the cue's length";
    EXPECT_LT(box("0:12.05").xMax + 2, box("door").xMin) << "the time keeps clear of the description";
    EXPECT_NEAR(box("door").xMin, box("fade").xMin, tolerance) << "descriptions in one column";
    EXPECT_NEAR(box("in:").xMin, box("1M1").xMin, tolerance) << "labels in the cue column";
}

// Page one's header is the window's header stack: the timecode format the window shows is printed
// with the texts above it.
TEST_F(SnPrintoutTest, TheHeaderCarriesTheTimecodeFormat) {
    const std::map<QString, Box> words = printedWords("header.pdf");
    ASSERT_FALSE(words.empty());
    for (const char* word : {"Production:", "Harbour", "Saved:", "Timecode", "format:", "29.97", "DF"})
        EXPECT_NE(words.find(word), words.end()) << word;
}

// Each header line reads as its label, whole, then its value, whole, clear of the label: the values
// stand in one column after the widest label ("Timecode format:").
TEST_F(SnPrintoutTest, EveryHeaderValueStandsClearOfItsLabel) {
    const QString pdf = printedSample("header-lines.pdf");
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<Word> words = wordList(pdf);
    const struct {
        const char* label;
        const char* value;
    } lines[] = {
        {"Production:", "Harbour Lights"}, {"Workprint:", "WP 4"},         {"Composer:", "Mira Okafor"},
        {"Music editor:", "Jon Bell"},     {"Saved:", "03/14/2026 09:30"}, {"Timecode format:", "29.97 DF"},
    };
    std::optional<double> valueColumn;
    for (const auto& line : lines) {
        const QStringList labelWords = QString(line.label).split(' ');
        const QStringList valueWords = QString(line.value).split(' ');
        // The printed line: the words beside the label's first word, left to right.
        const auto first = std::find_if(words.begin(), words.end(),
                                        [&](const Word& w) { return w.text == labelWords.front(); });
        if (first == words.end()) {
            ADD_FAILURE() << "no line starts with " << line.label;
            continue;
        }
        std::vector<Word> printed;
        for (const Word& w : words)
            if (std::abs(w.yMin - first->yMin) < 2 && w.xMin >= first->xMin)
                printed.push_back(w);
        std::sort(printed.begin(), printed.end(),
                  [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        QStringList read;
        for (const Word& w : printed)
            read << w.text;
        EXPECT_EQ(read.join(' ').toStdString(), (labelWords + valueWords).join(' ').toStdString())
            << line.label;
        if (printed.size() != static_cast<size_t>(labelWords.size() + valueWords.size()))
            continue;
        const Word& labelEnd = printed[static_cast<size_t>(labelWords.size()) - 1];
        const Word& valueStart = printed[static_cast<size_t>(labelWords.size())];
        EXPECT_GT(valueStart.xMin - labelEnd.xMax, 2.0)
            << line.label << ": the value keeps clear of its label";
        if (!valueColumn)
            valueColumn = valueStart.xMin;
        EXPECT_NEAR(valueStart.xMin, *valueColumn, 0.5) << line.label << ": the values stand in one column";
    }
}

} // namespace
