// ScrollView: content taller than the view scrolls within its range, follows the visible
// width, and a programmatic tap reaches a control below the fold by scrolling to it first.
// Its scroll bar is all track and thumb.
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

TEST(ScrollView, ScrollsWithinItsContentAndATapScrollsItsTargetIntoSight)
{
    auto window = make<Window>(Size{320, 480});
    auto scroll = make<ScrollView>(Rect{0, 0, 320, 480});
    window->addSubview(scroll);
    auto below = make<Button>("Below the fold");
    below->setFrame({20, 1000, 200, 40});
    int taps = 0;
    below->setAction([&taps](Button&) { ++taps; });
    scroll->contentView().addSubview(below);
    scroll->setContentHeight(1200);
    window->makeKeyAndVisible();

    // The offset is clamped to the content: 0 up to the height less the visible part.
    scroll->setContentOffset({0, -50});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->setContentOffset({0, 5000});
    EXPECT_EQ(scroll->contentOffset().y, 1200 - 480);
    scroll->setContentOffset({0, 0});
    EXPECT_LE(scroll->contentView().bounds().width(), 320);

    // Scrolling as little as it takes: the button's bottom at the visible bottom.
    scroll->scrollRectToVisible(below->frame());
    EXPECT_EQ(scroll->contentOffset().y, 1040 - 480);
    scroll->setContentOffset({0, 0});

    EXPECT_TRUE(below->tap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scroll->contentOffset().y, 1040 - 480);

    // Content that fits does not scroll.
    scroll->setContentHeight(300);
    scroll->setContentOffset({0, 100});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

void click(QScrollBar& bar, int y, int dragTo = -1)
{
    const QPointF at(bar.width() / 2.0, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    QPointF end = at;
    if (dragTo >= 0) {
        end = QPointF(at.x(), dragTo);
        QMouseEvent move(QEvent::MouseMove, end, bar.mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, bar.mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &release);
}

// No arrow buttons: the thumb reaches both ends of the bar, a click on the track beyond it
// pages, and dragging it scrolls in proportion.
TEST(ScrollView, ItsScrollBarIsTrackAndThumbEndToEnd)
{
    auto window = make<Window>(Size{320, 480});
    auto scroll = make<ScrollView>(Rect{0, 0, 320, 480});
    window->addSubview(scroll);
    scroll->setContentHeight(1920);
    window->makeKeyAndVisible();
    QApplication::processEvents();
    auto* area = dynamic_cast<QAbstractScrollArea*>(Native::widget(*scroll));
    ASSERT_NE(area, nullptr);
    QScrollBar& bar = *area->verticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const int pageStep = bar.pageStep();
    ASSERT_GT(pageStep, bar.singleStep());
    const int length = bar.height();

    // At the top the thumb starts at the bar's first pixel: pressing there moves nothing.
    click(bar, 1);
    EXPECT_EQ(bar.value(), 0);
    // The bar's last pixel is track, not a step button: a page.
    click(bar, length - 1);
    EXPECT_EQ(bar.value(), pageStep);
    // At the bottom the thumb ends at the last pixel.
    bar.setValue(bar.maximum());
    click(bar, length - 1);
    EXPECT_EQ(bar.value(), bar.maximum());
    // Dragging the thumb (a quarter of the bar here) by half the free track scrolls halfway.
    bar.setValue(0);
    const int thumb = length / 4;
    click(bar, thumb / 2, thumb / 2 + (length - thumb) / 2);
    EXPECT_NEAR(bar.value(), bar.maximum() / 2, bar.maximum() / 20);
}

} // namespace
} // namespace quill
