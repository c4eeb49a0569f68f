#pragma once

#include <cmath>

namespace engine {

// Room pixels, y down.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Half-open rectangle: [left, right) by [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const Rect&) const = default;
};

// Fits a fixed-size room into a window of any size, keeping its aspect ratio
// and centring it (letterbox or pillarbox). Used by every backend, both to
// place the picture and to map pointer positions back into room pixels.
struct Viewport {
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    static Viewport fit(int roomW, int roomH, int outW, int outH) {
        Viewport v;
        if (roomW <= 0 || roomH <= 0 || outW <= 0 || outH <= 0) return v;
        const double sx = double(outW) / roomW;
        const double sy = double(outH) / roomH;
        v.scale = sx < sy ? sx : sy;
        v.offsetX = (outW - roomW * v.scale) / 2.0;
        v.offsetY = (outH - roomH * v.scale) / 2.0;
        return v;
    }

    // Window (or drawable) coordinates to room pixels, rounded down.
    Point toRoom(double wx, double wy) const {
        const double rx = (wx - offsetX) / scale;
        const double ry = (wy - offsetY) / scale;
        return {int(std::floor(rx)), int(std::floor(ry))};
    }
};

}  // namespace engine
