/*
 * Picks the rectangle a window opens with: a remembered one that is big enough and still
 * reachable, cut down to the available size, or else a new centred one, where the minimum size
 * wins over a smaller screen.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

QRect firstPlace(const QRect& available) {
    const int w = std::max(kMinimumWidth, available.width() * 9 / 10);
    const int h = std::max(kMinimumHeight, available.height() * 9 / 10);
    QRect r(0, 0, std::min(w, std::max(available.width(), kMinimumWidth)),
            std::min(h, std::max(available.height(), kMinimumHeight)));
    r.moveCenter(available.center());
    return r;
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
    // With less than 100 by 20 of the strip on the screen, the remembered place is dropped
    // altogether, not moved back into view.
    const QRect reachable = topStrip.intersected(available);
    if (reachable.width() < 100 || reachable.height() < 20)
        return firstPlace(available);
    return r;
}

} // namespace WindowPlacement
