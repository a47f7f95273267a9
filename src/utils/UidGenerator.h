#pragma once

#include <QString>

// A process-wide counter that makes endpoint texts distinct.
class UidGenerator {
public:
    UidGenerator(); // refuses: class-level operations only
    // The current value as decimal text; then the counter moves on. The first call gives "0".
    static QString getUid();
};
