#include "app/gadgets.h"

#include "base/run_state.h"
#include "tests/support/desktop.h"

namespace {

using testing::StartsWith;

class WatchedDiskView : public TDiskView {
public:
    using TDiskView::TDiskView;

    /// A star for each pass that asked the disk.
    std::string passes(int count)
    {
        trace.clear();
        while (count-- > 0) {
            trace += '.';
            update();
        }
        return trace;
    }

    uint64_t space = 5;

private:
    uint64_t freeSpace() override
    {
        trace.back() = '*';
        return space;
    }

    std::string trace;
};

class DiskGadget : public DesktopTest {
protected:
    WatchedDiskView& gadget = *application.emplace<WatchedDiskView>({0, 0, 13, 1});
};

TEST_F(DiskGadget, AsksEverMoreRarelyUntilSomethingHappens)
{
    EXPECT_EQ(gadget.passes(16), "***..*......*...");
    diskActivity = true;
    EXPECT_EQ(gadget.passes(5), "**..*");
    gadget.space = 6;
    EXPECT_EQ(gadget.passes(10), "......***.");
}

TEST_F(DiskGadget, ShowsLargeDisksRight)
{
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "           0 "},
        {5'000'000'000, "  5000000000 "},
        {9'999'999'999'999, "9999999999999"},
        {uint64_t{1} << 44, "   16777216M "},
    };
    for (const auto& [space, shown] : cases) {
        gadget.space = space;
        diskActivity = true;
        gadget.passes(1);
        EXPECT_THAT(screenText(), StartsWith(shown));
    }
}

} // namespace
