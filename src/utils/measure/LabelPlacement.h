#pragma once

#include <QRectF>
#include <optional>
#include <vector>

// Where the channel levels' texts stand over the plot: each channel band's text at the first height
// from the top of its zone down where it meets none of the layers over the plot (read-outs, banners,
// edge marks, captions) and lies wholly inside the zone; a text wider than its band (it would run into
// its neighbour's) or with no such place is left out: the Channels table still lists it. Utility class:
// a pure function of the rectangles, all in the plot's coordinates.
class LabelPlacement {
public:
    LabelPlacement() = delete;

    struct Band {
        double x = 0;          // the band's left edge
        double width = 0;      // the band's width
        double textWidth = 0;  // the widest of its texts
        double textHeight = 0; // its texts stacked
    };

    // The text's top for each band, or none; the text's left is the band's `x + inset`. Each layer
    // rectangle keeps `gap` clear around it.
    static std::vector<std::optional<double>> place(const std::vector<Band>& bands, double top, double bottom,
                                                    const std::vector<QRectF>& layers, double inset = 3,
                                                    double gap = 2);
};
