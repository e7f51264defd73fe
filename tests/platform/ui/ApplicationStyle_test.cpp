// The application's style draws as the style under it does; the menu bar's overflow icon is read only
// when first drawn, and is the base style's own for either reading direction.

#include "platform/ui/ApplicationStyle.h"

#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tavrine;

namespace {

// Both sides are brought to one pixel format, so that comparing two images compares what was drawn
// and not how it is stored.
QImage drawn(const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Fusion, counting how often it is asked for the overflow icon.
class CountingStyle : public QProxyStyle {
public:
    // The counter lives in the test, since the test keeps no pointer to this style once it is
    // handed over. It must outlive the style.
    explicit CountingStyle(int& asked) : QProxyStyle(QStyleFactory::create("Fusion")), asked_(asked) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Requests for other icons pass through uncounted.
        if (which == SP_ToolBarHorizontalExtensionButton)
            ++asked_;
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    int& asked_;
};

TEST(ApplicationStyleTest, TheOverflowIconIsAskedOfTheBaseStyleOnceWhenFirstDrawn) {
    int asked = 0;
    std::unique_ptr<QStyle> style(makeApplicationStyle(new CountingStyle(asked)));
    const QIcon icon = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    // Neither fetching nor copying the icon may ask the base style. The first pixmap raises the
    // count to 1, and the copy, drawn at another size, must share that result and leave it at 1.
    QIcon copy = icon;
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(icon.pixmap(QSize(16, 16)).isNull());
    EXPECT_FALSE(copy.pixmap(QSize(32, 32)).isNull());
    EXPECT_EQ(asked, 1);
}

TEST(ApplicationStyleTest, EveryIconIsTheBaseStyles) {
    // The factory's style belongs to the caller, hence the delete at the end of the test.
    QStyle* reference = QStyleFactory::create("Fusion");
    std::unique_ptr<QStyle> style(makeApplicationStyle(QStyleFactory::create("Fusion")));
    ASSERT_NE(reference, nullptr);
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        for (QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack}) {
            const QIcon expected = reference->standardIcon(which, &option);
            const QIcon icon = style->standardIcon(which, &option);
            EXPECT_FALSE(icon.isNull()) << which;
            // Two sizes are drawn, so an icon that kept only the size first asked for would differ
            // at the other.
            for (int side : {16, 32})
                EXPECT_EQ(drawn(icon, side), drawn(expected, side)) << which << " at " << side;
            EXPECT_EQ(icon.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64))) << which;
        }
    }
    // The two overflow icons differ, so the direction did reach the base style.
    QStyleOption ltr, rtl;
    // Only this one is set, as a QStyleOption starts out left to right.
    rtl.direction = Qt::RightToLeft;
    EXPECT_NE(drawn(style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &ltr), 16),
              drawn(style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl), 16));
    delete reference;
}

TEST(ApplicationStyleTest, AMenuBarTooNarrowForItsMenusShowsTheOverflowIcon) {
    std::unique_ptr<QStyle> style(makeApplicationStyle(QStyleFactory::create("Fusion")));
    QMenuBar bar;
    // A widget does not take ownership of its style. The bar is declared after the style and so is
    // destroyed first, even when an ASSERT leaves the test early.
    bar.setStyle(style.get());
    for (const char* title : {"File", "Edit", "Cue", "Timing Notes", "Window", "Help"})
        bar.addMenu(title);
    // Six menus do not fit in 80 pixels, which makes the bar bring out its overflow button.
    bar.resize(80, 30);
    bar.show();
    // This is the object name Qt itself gives the button, so the lookup depends on Qt's internals.
    auto* overflow = bar.findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible());
    const QIcon shown = overflow->icon();
    EXPECT_FALSE(shown.isNull());
    EXPECT_FALSE(shown.pixmap(QSize(16, 16)).isNull());
    // A separate Fusion instance gives the expected picture, independent of the style under test.
    QStyle* fusion = QStyleFactory::create("Fusion");
    EXPECT_EQ(drawn(shown, 16), drawn(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
    delete fusion;
    // Detaches the bar from the style before either is destroyed.
    bar.setStyle(nullptr);
}

} // namespace
