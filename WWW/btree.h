/// A balanced tree that owns its objects and hands them back in order. Objects that compare equal keep the
/// order in which they were added.
#pragma once

#include <algorithm>
#include <array>
#include <memory>

template <class T>
struct HTBTElement {
    enum Side { Left, Right };
    using Subtree = std::unique_ptr<HTBTElement>;

    T object;
    HTBTElement* up = nullptr;
    std::array<Subtree, 2> child{};
    std::array<int, 2> depth{};

    void attach(int side, Subtree subtree)
    {
        depth[side] = subtree ? 1 + std::max(subtree->depth[Left], subtree->depth[Right]) : 0;
        if (subtree)
            subtree->up = this;
        child[side] = std::move(subtree);
    }

    /// The child on that side takes the place of `top`.
    static Subtree rotated(Subtree top, int side)
    {
        Subtree risen = std::move(top->child[side]);
        top->attach(side, std::move(risen->child[!side]));
        risen->attach(!side, std::move(top));
        return risen;
    }

    static Subtree withElement(Subtree top, Subtree element, int (*compare)(const T&, const T&))
    {
        if (!top)
            return element;
        const int side = compare(element->object, top->object) < 0 ? Left : Right;
        top->attach(side, withElement(std::move(top->child[side]), std::move(element), compare));
        if (top->depth[side] <= top->depth[!side] + 1)
            return top;

        // One rotation would only mirror a zig-zag, so that is straightened first.
        if (const HTBTElement& deeper = *top->child[side]; deeper.depth[!side] > deeper.depth[side])
            top->attach(side, rotated(std::move(top->child[side]), !side));
        return rotated(std::move(top), side);
    }
};

template <class T>
struct HTBTree {
    int (*compare)(const T& added, const T& existing);
    std::unique_ptr<HTBTElement<T>> top = nullptr;
};

template <class T>
void HTBTree_add(HTBTree<T>& tree, T object)
{
    auto element = std::make_unique<HTBTElement<T>>();
    element->object = std::move(object);
    tree.top = HTBTElement<T>::withElement(std::move(tree.top), std::move(element), tree.compare);
    tree.top->up = nullptr;
}

/// The element behind the given one, or the first when none is given; null at the end.
template <class T>
const HTBTElement<T>* HTBTree_next(const HTBTree<T>& tree, const HTBTElement<T>* element = nullptr)
{
    using Element = HTBTElement<T>;
    if (const Element* below = element ? element->child[Element::Right].get() : tree.top.get()) {
        while (below->child[Element::Left])
            below = below->child[Element::Left].get();
        return below;
    }
    while (element && element->up && element == element->up->child[Element::Right].get())
        element = element->up;
    return element ? element->up : nullptr;
}
