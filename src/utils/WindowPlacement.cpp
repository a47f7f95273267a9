#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

QRect firstPlace(const QRect& available) {
    // Nine tenths of a large screen, all of a small one (up to 1024 x 700), at its top left corner.
    const auto side = [](int availableSide, int small, int minimum) {
        return std::max(minimum, std::max(std::min(availableSide, small), availableSide * 9 / 10));
    };
    return QRect(available.topLeft(),
                 QSize(side(available.width(), 1024, kMinimumWidth), side(available.height(), 700, kMinimumHeight)));
}

} // namespace

QRect initial(const QRect& available, const std::optional<QRect>& remembered) {
    if (!remembered || remembered->width() < kMinimumWidth || remembered->height() < kMinimumHeight)
        return firstPlace(available);
    QRect r = *remembered;
    r.setWidth(std::min(r.width(), std::max(available.width(), kMinimumWidth)));
    r.setHeight(std::min(r.height(), std::max(available.height(), kMinimumHeight)));
    // The strip the window is dragged by must stay on the screen.
    const QRect topStrip(r.left(), r.top(), r.width(), 40);
    const QRect reachable = topStrip.intersected(available);
    if (reachable.width() < 100 || reachable.height() < 20)
        return firstPlace(available);
    return r;
}

} // namespace WindowPlacement
