/*
 * Lays out windows over a shaded background and moves the selection among them. tile() and
 * cascade() both collect the visible tileable views, compute one rectangle for each in the same
 * order, and leave the moving to arrange(). The background is an ordinary subview, so searches
 * through subViews() must pass over it.
 */
#include "ui/desktop.h"

#include "ui/window.h"

namespace {

class TBackground : public TView {
public:
    explicit TBackground(const TRect& bounds) : TView(bounds) { growMode = gfGrowHiX | gfGrowHiY; }

    void draw() override
    {
        constexpr char lightShade = '\xB0';
        TDrawBuffer row;
        row.moveChar(0, lightShade, getColor(ColorRole::Desktop), size.x);
        writeLine(0, 0, size.x, size.y, row);
    }
};

/// Where piece `index` of `count` equal pieces begins.
int divide(int low, int high, int index, int count)
{
    // Multiplying before dividing spreads the remainder: 0 to 80 in 3 pieces gives the edges 0,
    // 26, 53 and 80. One piece's end is the next one's beginning, so no gaps arise.
    return low + (high - low) * index / count;
}

/// Tiles fill columns, as few as will do, since text needs width more than height.
std::vector<TRect> tiles(const TRect& area, int count)
{
    // At least 1, because with 0 rows the second condition of the loop below would hold for any
    // positive count.
    const int mostRows = std::max(area.height() / smallestWindow.y, 1);
    int columns = 1;
    // Columns grow towards the square root of the count, and further where the rows would get
    // lower than the smallest window. With 5 windows and room for 3 rows, 2 columns are enough.
    while ((columns + 1) * (columns + 1) <= count || columns * mostRows < count)
        ++columns;
    std::vector<TRect> places;
    for (int column = 0; column < columns; ++column) {
        // Dividing the count itself gives each column its share: 5 windows in 2 columns make 2
        // rows, then 3.
        const int rows = divide(0, count, column + 1, columns) - divide(0, count, column, columns);
        for (int row = 0; row < rows; ++row)
            places.emplace_back(
                divide(area.a.x, area.b.x, column, columns), divide(area.a.y, area.b.y, row, rows),
                divide(area.a.x, area.b.x, column + 1, columns), divide(area.a.y, area.b.y, row + 1, rows));
    }
    return places;
}

void arrange(const std::vector<TView*>& views, const std::vector<TRect>& places)
{
    // Every size is checked before the first view moves, since returning halfway would leave a
    // mixed layout. `places` must hold a rectangle for each view.
    for (size_t index = 0; index < views.size(); ++index) {
        TPoint min, max;
        views[index]->sizeLimits(min, max);
        if (places[index].width() < min.x || places[index].height() < min.y)
            return;
    }
    for (size_t index = 0; index < views.size(); ++index)
        views[index]->locate(places[index]);
}

} // namespace

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds)
{
    growMode = gfGrowHiX | gfGrowHiY;
    emplace<TBackground>(getExtent());
}

std::vector<TView*> TDeskTop::tileableViews() const
{
    std::vector<TView*> tileable;
    for (TView* view : subViews())
        if ((view->options & ofTileable) && view->getState(sfVisible))
            tileable.push_back(view);
    return tileable;
}

void TDeskTop::tile(const TRect& area)
{
    const std::vector<TView*> windows = tileableViews();
    arrange(windows, tiles(area, static_cast<int>(windows.size())));
}

void TDeskTop::cascade(const TRect& area)
{
    const std::vector<TView*> windows = tileableViews();
    std::vector<TRect> places;
    // Only the upper left corner advances; the lower right one is shared. In an area of 80 by 23
    // the third window starts 2 in and 2 down and measures 78 by 21.
    for (int step = 0; step < std::ssize(windows); ++step)
        places.emplace_back(area.a + TPoint{step, step}, area.b);
    arrange(windows, places);
}

bool TDeskTop::selectWindow(int number)
{
    for (TView* view : subViews()) {
        const auto* window = dynamic_cast<TWindow*>(view);
        if (window && window->number == number && window->getState(sfVisible)) {
            view->select();
            return true;
        }
    }
    return false;
}

void TDeskTop::handleEvent(TEvent& event)
{
    // The subviews go first, so a cmNext that one of them clears does not change the selection
    // here.
    TGroup::handleEvent(event);
    if (!event.isCommand(cmNext))
        return;
    clearEvent(event);
    const auto hindmost = std::find_if(subViews().begin(), subViews().end(),
                                       [](const TView* view) { return view->canBeCurrent(); });
    if (hindmost != subViews().end())
        (*hindmost)->select();
}
