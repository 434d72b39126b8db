#include "WWW/atom.h"

#include "base/text.h"

#include <array>

namespace {

constexpr size_t maxForeignLength = 100;
constexpr int maxForeignAtoms = 1000;

std::array<HTAtom*, 101> HTAtomTable{};
int foreignAtoms = 0;

HTAtom*& bucketOf(std::string_view name)
{
    size_t hash = 0;
    for (unsigned char c : name)
        hash = (3 * hash + c) % HTAtomTable.size();
    return HTAtomTable[hash];
}

const HTAtom* find(std::string_view name)
{
    const HTAtom* atom = bucketOf(name);
    while (atom && atom->name.view() != name)
        atom = atom->next;
    return atom;
}

} // namespace

const HTAtom* HTAtom_for(std::string_view name)
{
    if (const HTAtom* known = find(name))
        return known;
    HTAtom*& bucket = bucketOf(name);
    return bucket = new HTAtom{bucket, HeapString(name)};
}

const HTAtom* HTAtom_forForeign(std::string_view name)
{
    name = beforeFirst(name, '\0');
    if (const HTAtom* known = find(name))
        return known;
    if (name.size() > maxForeignLength || foreignAtoms == maxForeignAtoms)
        return nullptr;
    ++foreignAtoms;
    return HTAtom_for(name);
}
