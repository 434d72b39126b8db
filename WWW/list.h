/// The library's lists. They are kept newest first: position 0 is the object that was added last.
#pragma once

#include <algorithm>
#include <forward_list>
#include <iterator>
#include <optional>
#include <type_traits>

template <class T>
using HTList = std::forward_list<T>;

template <class T>
T& HTList_addObject(HTList<T>& list, std::type_identity_t<T> object)
{
    return list.emplace_front(std::move(object));
}

template <class T>
int HTList_count(const HTList<T>& list)
{
    return static_cast<int>(std::distance(list.begin(), list.end()));
}

/// -1 when the object is absent.
template <class T>
int HTList_indexOf(const HTList<T>& list, const std::type_identity_t<T>& object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    return found == list.end() ? -1 : static_cast<int>(std::distance(list.begin(), found));
}

/// Null when there is no such position.
template <class T>
const T* HTList_objectAt(const HTList<T>& list, int position)
{
    return position < 0 || position >= HTList_count(list) ? nullptr : &*std::next(list.begin(), position);
}

/// Removes the newest of the equal objects.
template <class T>
bool HTList_removeObject(HTList<T>& list, const std::type_identity_t<T>& object)
{
    const int position = HTList_indexOf(list, object);
    if (position >= 0)
        list.erase_after(std::next(list.before_begin(), position));
    return position >= 0;
}

/// Takes out the object that was added last.
template <class T>
std::optional<T> HTList_removeLastObject(HTList<T>& list)
{
    if (list.empty())
        return std::nullopt;
    T object = std::move(list.front());
    list.pop_front();
    return object;
}
