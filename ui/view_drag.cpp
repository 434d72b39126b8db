#include "ui/group.h"

#include <array>
#include <utility>

namespace {

TPoint stepOf(uint16_t keyCode)
{
    constexpr int longStep = 8;
    constexpr std::array<std::pair<KeyCode, TPoint>, 6> steps{{
        {kbLeft, {-1, 0}},
        {kbRight, {1, 0}},
        {kbUp, {0, -1}},
        {kbDown, {0, 1}},
        {kbCtrlLeft, {-longStep, 0}},
        {kbCtrlRight, {longStep, 0}},
    }};
    for (const auto& [key, step] : steps)
        if (key == keyCode)
            return step;
    return {};
}

struct Drag {
    TView& view;
    uint8_t mode;
    TRect limits;
    TPoint minSize;
    TPoint maxSize;

    /// A piece of the top row always stays within the limits, so that the view can be fetched back.
    void place(TPoint origin, TPoint size) const
    {
        size = {confine(size.x, minSize.x, maxSize.x), confine(size.y, minSize.y, maxSize.y)};
        origin = {confine(origin.x, limits.a.x - size.x + 1, limits.b.x - 1),
                  confine(origin.y, limits.a.y, limits.b.y - 1)};
        view.locate({origin, origin + size});
    }

    void followMouse(TEvent& event) const
    {
        const bool moving = mode & dmDragMove;
        const TPoint grip = (moving ? view.origin : view.size) - event.mouse.where;
        for (bool held = true; held;) {
            held = TView::mouseEvent(event, evMouseMove);
            const TPoint wanted = event.mouse.where + grip;
            place(moving ? wanted : view.origin, moving ? view.size : wanted);
        }
    }

    TPoint originAfter(uint16_t keyCode) const
    {
        switch (keyCode) {
        case kbHome:
            return {limits.a.x, view.origin.y};
        case kbEnd:
            return {limits.b.x - view.size.x, view.origin.y};
        case kbPgUp:
            return {view.origin.x, limits.a.y};
        case kbPgDn:
            return {view.origin.x, limits.b.y - view.size.y};
        default:
            return view.origin + stepOf(keyCode);
        }
    }

    void followKeys() const
    {
        const TRect before = view.getBounds();
        TEvent event;
        do {
            TView::awaitInput(event, evKeyDown | evMouseDown);
            const KeyDownEvent key = event.keyDown;
            if (key.shift && (mode & dmDragGrow))
                place(view.origin, view.size + stepOf(key.keyCode));
            else if (!key.shift && (mode & dmDragMove))
                place(originAfter(key.keyCode), view.size);
        } while (event.what == evKeyDown && !event.isKey(kbEnter) && !event.isKey(kbEsc));
        if (event.isKey(kbEsc))
            place(before.a, before.size());
    }
};

} // namespace

void TView::dragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize, TPoint maxSize)
{
    const Drag drag{*this, mode, limits, minSize, maxSize};
    setState(sfDragging, true);
    if (event.what == evMouseDown)
        drag.followMouse(event);
    else
        drag.followKeys();
    setState(sfDragging, false);
}
