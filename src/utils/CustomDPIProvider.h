#pragma once

// The application's density classification: every device is drawn in the 240 dpi class, which is also
// the application's declared density, so layouts keep their declared size on every screen.
class CustomDPIProvider {
public:
    static constexpr int DPI_240 = 240;
    static int runtimeDPI() { return DPI_240; }
};
