/*
 * Finds for each band the topmost y at which its text clears every layer, with one entry per band
 * in the order given. Bands are placed independently and do not see each other's texts.
 */
#include "LabelPlacement.h"

#include <algorithm>

std::vector<std::optional<double>> LabelPlacement::place(const std::vector<Band>& bands, double top,
                                                         double bottom, const std::vector<QRectF>& layers,
                                                         double inset, double gap) {
    std::vector<QRectF> keepOut;
    keepOut.reserve(layers.size());
    for (const QRectF& r : layers) {
        if (r.isValid())
            keepOut.push_back(r.adjusted(-gap, -gap, gap, gap));
    }
    std::vector<std::optional<double>> out;
    out.reserve(bands.size());
    std::vector<double> candidates;
    for (const Band& band : bands) {
        out.emplace_back();
        // The negated comparisons refuse NaN sizes as well as zero and negative ones.
        if (!(band.textWidth > 0) || !(band.textHeight > 0) || inset + band.textWidth > band.width)
            continue;
        const double left = band.x + inset;
        const double right = left + band.textWidth;
        // The highest free place is the zone's top or right under a layer the text would meet.
        candidates.assign(1, top);
        for (const QRectF& r : keepOut) {
            // With top 10, gap 2 and a layer from 5 to 30, the candidates are 10 and 32: 10 is
            // blocked, while at 32 the text only touches the widened layer, which intersects()
            // does not count.
            if (r.left() < right && r.right() > left && r.bottom() > top)
                candidates.push_back(r.bottom());
        }
        std::sort(candidates.begin(), candidates.end());
        for (const double y : candidates) {
            // Candidates ascend, so all later ones would run past the bottom too.
            if (y + band.textHeight > bottom)
                break;
            const QRectF text(left, y, band.textWidth, band.textHeight);
            const bool free = std::none_of(keepOut.begin(), keepOut.end(),
                                           [&text](const QRectF& r) { return r.intersects(text); });
            if (free) {
                out.back() = y;
                break;
            }
        }
    }
    return out;
}
