#include "WWW/atom.h"
#include "WWW/btree.h"
#include "WWW/chunk.h"
#include "WWW/list.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using testing::ElementsAre;

TEST(List, CountsPositionsFromTheNewestObject)
{
    HTList<int> list;
    for (int object : {7, 8, 7, 9})
        HTList_addObject(list, object);
    EXPECT_EQ(*HTList_objectAt(list, 0), 9);
    EXPECT_EQ(HTList_objectAt(list, 4), nullptr);
    EXPECT_EQ(HTList_indexOf(list, 7), 1);

    EXPECT_TRUE(HTList_removeObject(list, 7));
    EXPECT_FALSE(HTList_removeObject(list, 5));
    EXPECT_EQ(HTList_removeLastObject(list), 9);
    EXPECT_THAT(list, ElementsAre(8, 7));
}

TEST(HeapString, KeepsNoneApartFromEmpty)
{
    HeapString text;
    EXPECT_FALSE(HTSACat(text, ""));
    EXPECT_TRUE(HTSACopy(text, ""));
    HTSACat(text, "ab");
    EXPECT_EQ(HTSACat(text, text).view(), "abab");
    EXPECT_FALSE(HTSACopy(text, nullptr));
}

TEST(NextField, SplitsWordsAndQuotedTexts)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {R"(  one "two \" three" four)", {"one", R"(two \" three)", "four"}},
        {"caf\xE9\t\"\" \"open\\", {"caf\xE9", "", "open\\"}},
        {" \t ", {}},
    };
    for (auto [text, expected] : cases) {
        std::vector<std::string> fields;
        char* position = text.data();
        while (const char* field = HTNextField(&position))
            fields.emplace_back(field);
        EXPECT_EQ(fields, expected);
    }
}

TEST(Chunk, GrowsToItsLimitAndStartsAnewWhenCleared)
{
    HTChunk chunk(128);
    HTChunkPuts(chunk, std::string(32639, 'x'));
    HTChunkTerminate(chunk);
    EXPECT_EQ(chunk.view(), std::string(32639, 'x') + '\0');

    HTChunkClear(chunk);
    HTChunkPuts(chunk, "ab");
    EXPECT_EQ(chunk.view(), "ab");
    EXPECT_EQ(chunk.allocated, 128);
}

TEST(Atom, ForeignNamesRunOutButKnownOnesAreStillFound)
{
    const HTAtom* html = HTAtom_for("text/html");
    EXPECT_NE(HTAtom_for("TEXT/HTML"), html);
    EXPECT_EQ(HTAtom_forForeign(std::string(5000, 'x')), nullptr);
    for (int i = 0; i < 5000; ++i)
        HTAtom_forForeign("\xE9" + std::to_string(i));
    EXPECT_EQ(HTAtom_forForeign("one/more"), nullptr);
    EXPECT_EQ(HTAtom_forForeign("text/html"), html);
}

TEST(BalancedTree, SortsStablyAndStaysShallowInAnyOrderOfArrival)
{
    using Item = std::pair<int, int>;
    std::mt19937 random;
    const std::function<int(int)> orders[] = {
        [](int i) { return i; },
        [](int i) { return -i; },
        [](int i) { return i % 2 ? i : 9999 - i; },
        [&](int) { return static_cast<int>(random() % 50); },
    };
    for (const auto& keyAt : orders) {
        HTBTree<Item> tree{[](const Item& a, const Item& b) { return a.first - b.first; }};
        EXPECT_EQ(HTBTree_next(tree), nullptr);
        std::vector<Item> added;
        for (int i = 0; i < 4000; ++i)
            HTBTree_add(tree, added.emplace_back(keyAt(i), i));

        std::vector<Item> walked;
        for (auto* element = HTBTree_next(tree); element; element = HTBTree_next(tree, element))
            walked.push_back(element->object);
        std::sort(added.begin(), added.end());
        EXPECT_EQ(walked, added);
        EXPECT_LE(std::max(tree.top->depth[0], tree.top->depth[1]), 17);
    }
}

} // namespace
