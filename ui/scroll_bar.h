/// A scroll bar: vertical when it is one column wide. It shows while its window is active, and broadcasts
/// cmScrollBarChanged to that window when its value changes.
#pragma once

#include "ui/view.h"

enum ScrollBarPart { sbLeftArrow, sbRightArrow, sbPageLeft, sbPageRight, sbIndicator };

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);

    // Changed through the functions below, which keep the value within the range.
    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;

    void setParams(int newValue, int min, int max, int pageStep, int arrowStep);
    void setValue(int newValue) { setParams(newValue, minVal, maxVal, pgStep, arStep); }
    void setRange(int min, int max) { setParams(value, min, max, pgStep, arStep); }
    void setStep(int pageStep, int arrowStep) { setParams(value, minVal, maxVal, pageStep, arrowStep); }
    /// What a click on the part adds to the value. On a vertical bar, left is up.
    int scrollStep(ScrollBarPart part) const;

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;

private:
    int along(TPoint point) const { return vertical ? point.y : point.x; }
    int indicatorPlace() const;
    int valueAt(TPoint global) const;
    ScrollBarPart partAt(TPoint global) const;
    void trackMouse(TEvent& event);
    bool obeyKey(uint16_t keyCode);

    bool vertical;
};
