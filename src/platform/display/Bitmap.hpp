#pragma once

#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"

namespace platform::display {

// Shows shared bitmap data at (0, 0), one unit per pixel. Never an event
// target itself; its hit area is its non-transparent pixels.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = true);

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    bool hitTestContent(double localX, double localY) const override;
    bool isInteractive() const override { return false; }

protected:
    bool contentBounds(bool strokes, geom::Rectangle& out) const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_ = true;
};

}  // namespace platform::display
