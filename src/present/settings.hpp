#pragma once

namespace present {

// The player's settings, kept with the records.
struct Settings {
    int volume = 100;        // the sounds' loudness, percent, 0 to 100 in tens
    bool vibration = true;   // a turned line buzzes (where the device can)
    enum class Motion { System, Less, Full } motion = Motion::System;  // as the system asks, or chosen
    bool banner = true;      // the stand-in advertising's test banner is drawn (its calls go on alike)
    bool operator==(const Settings&) const = default;
};
inline constexpr int kVolumeStep = 10;
inline constexpr const char* kMotionNames[] = {"system", "less", "full"};

}  // namespace present
