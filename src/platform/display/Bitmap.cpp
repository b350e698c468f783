/*
 * Shows shared bitmap data and reports its hit area and bounds from that data, calling
 * contentChanged only when the data pointer or the smoothing flag really differs.
 */
#include "platform/display/Bitmap.hpp"

#include <cmath>

namespace platform::display {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == data_) return;
    data_ = std::move(data);
    contentChanged();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    contentChanged();
}

bool Bitmap::hitTestContent(double localX, double localY) const {
    // The negated comparisons also turn away NaN coordinates; a pixel hits only when its alpha,
    // the top eight bits, is not zero.
    if (!data_ || !(localX >= 0) || !(localY >= 0) || localX >= data_->width() || localY >= data_->height()) {
        return false;
    }
    int px = static_cast<int>(localX);
    int py = static_cast<int>(localY);
    return (data_->getPixel32(px, py) >> 24) != 0;
}

bool Bitmap::contentBounds(bool, geom::Rectangle& out) const {
    if (!data_) return false;
    out = data_->rect();
    return true;
}

}  // namespace platform::display
