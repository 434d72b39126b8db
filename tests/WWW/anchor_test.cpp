/*
 * Checks how addresses map to anchors, where links lead and when anchors go away. Two spellings
 * name the same anchor when their lookups give the same pointer. The refs that a test holds decide
 * what stays alive, and findListedParent() tells what is still listed after they are gone.
 */
#include "WWW/anchor.h"

#include "WWW/anchor_table.h"
#include "WWW/parse.h"

#include <gtest/gtest.h>

namespace {

ParentRef parentAt(std::string_view address)
{
    return ParentRef(HTAnchor_parent(HTAnchor_findAddress(address).get()));
}

ChildRef link(const ParentRef& page, std::string_view href, std::string_view tag = "")
{
    return HTAnchor_findChildAndLink(page.get(), tag, href, nullptr);
}

std::string targetOf(const ChildRef& child)
{
    return HTAnchor_address(HTAnchor_followMainLink(child.get()));
}

TEST(Anchor, CaseMattersOnlyWhereTheServerMayCare)
{
    // Scheme and host ignore case, but user names, paths and the part of a news address before "@"
    // keep it. A file path ignores case only behind a drive letter. The default port and the case
    // of a fragment make no difference, yet an empty fragment does.
    const struct {
        const char *first, *second;
        bool same;
    } cases[] = {
        {"http://Host/a", "HTTP://host/a", true},
        {"http://host/a", "http://host/A", false},
        {"ftp://Joe@host/", "ftp://joe@host/", false},
        {"ftp://joe@Host", "ftp://joe@host", true},
        {"news:Id@host", "news:id@host", false},
        {"news:id@Host", "news:id@host", true},
        {"file:///C|/DOCS/A.HTM", "file:///c|/docs/a.htm", true},
        {"file:///docs/A.htm", "file:///docs/a.htm", false},
        {"longscheme://h/A", "longscheme://h/a", true},
        {"http://h/a#Top", "http://h:80/a#top", true},
        {"http://h/a#", "http://h/a", false},
    };
    // Both refs live until the comparison is done, so the second anchor cannot land in the memory
    // of a freed first one.
    for (const auto& [first, second, same] : cases)
        EXPECT_EQ(HTAnchor_findAddress(first).get() == HTAnchor_findAddress(second).get(), same) << first;
}

TEST(Anchor, ANameLeadsWhereItsOwnElementSays)
{
    // This link is made before any element is called "place", and in another case, yet it must
    // find the first of the three below.
    const ParentRef page = parentAt("http://h/dir/page");
    const ChildRef toPlace = link(page, "#Place");
    const ChildRef first = link(page, "one#x", "place");
    const ChildRef second = link(page, "two", "place");
    const ChildRef bare = link(page, "", "place");

    EXPECT_EQ(targetOf(first), "http://h/dir/one#x");
    EXPECT_EQ(targetOf(second), "http://h/dir/two");
    EXPECT_EQ(targetOf(bare), "");
    EXPECT_EQ(targetOf(toPlace), HTAnchor_address(first.get()));
    // The name alone fills the limit, so it cannot be resolved against the page and leads nowhere.
    EXPECT_EQ(targetOf(link(page, std::string(maxAddressLength, 'x'))), "");
}

TEST(Anchor, AnchorsGoWithTheLastThingThatNeedsThem)
{
    ChildRef fromOutside = link(parentAt("http://h/outside"), "a#top");
    {
        const ParentRef a = parentAt("http://h/a");
        const ParentRef b = parentAt("http://h/b");
        // The two "top" elements lead to each other, and another link of a leads back into a
        // itself. None of these may keep the pages alive once the refs are gone.
        const ChildRef ring[] = {link(a, "b#top", "top"), link(b, "a#top", "top"), link(a, "#top"),
                                 link(a, "c")};
    }
    EXPECT_FALSE(findListedParent("http://h/b"));
    EXPECT_FALSE(findListedParent("http://h/c"));
    // The link from outside still needs a, though b and c, to which only a's links led, have gone.
    EXPECT_EQ(targetOf(fromOutside), "http://h/a#top");

    fromOutside = {};
    EXPECT_FALSE(findListedParent("http://h/a"));
    EXPECT_FALSE(findListedParent("http://h/outside"));
}

TEST(Anchor, DeletingBreaksARingOfAnyLength)
{
    HTParentAnchor* first = nullptr;
    {
        const ParentRef start = parentAt("http://h/0");
        AnchorRef<HTAnchor> last = HTAnchor_findAddress("http://h/0#child");
        // A link to itself and one to its own child are the shortest rings, and the delete must
        // cope with them as well.
        HTAnchor_link(start.get(), start.get(), nullptr);
        HTAnchor_link(start.get(), last.get(), nullptr);
        // With 100000 documents in a row, a release that called itself once for each link could
        // run out of stack.
        for (int i = 1; i <= 100000; ++i) {
            const AnchorRef<HTAnchor> next = HTAnchor_findAddress("http://h/" + std::to_string(i));
            HTAnchor_link(last.get(), next.get(), nullptr);
            last = next;
        }
        HTAnchor_link(last.get(), start.get(), nullptr);
        // The raw pointer outlives the refs because the closed ring keeps its own members alive,
        // as the assertion below confirms.
        first = start.get();
    }
    ASSERT_TRUE(findListedParent("http://h/100000"));
    EXPECT_TRUE(HTAnchor_delete(first));
    EXPECT_FALSE(findListedParent("http://h/100000"));
    EXPECT_FALSE(findListedParent("http://h/0"));
}

TEST(Anchor, ANewBaseChangesWhereLinksLeadAndOnlyReplacingChangesTheAddress)
{
    const ParentRef page = parentAt("http://h/page");
    // With false only the base for links changes, and the page is still found under its old
    // address.
    HTAnchor_setAddress(page.get(), "http://base/dir/", false);
    EXPECT_EQ(targetOf(link(page, "x")), "http://base/dir/x");
    EXPECT_EQ(parentAt("http://h/page").get(), page.get());

    HTAnchor_setAddress(page.get(), "http://h/page", true);
    EXPECT_EQ(targetOf(link(page, "x")), "http://h/x");
    EXPECT_EQ(parentAt("http://h/page").get(), page.get());

    // A page moved to another address is found neither under the old one nor under the new one:
    // both lookups give other anchors.
    HTAnchor_setAddress(page.get(), "http://moved/", true);
    EXPECT_EQ(targetOf(link(page, "#x")), "http://moved/#x");
    EXPECT_NE(parentAt("http://h/page").get(), page.get());
    EXPECT_NE(parentAt("http://moved/").get(), page.get());
}

} // namespace
