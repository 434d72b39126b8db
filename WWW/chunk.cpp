#include "WWW/chunk.h"

#include "base/fatal.h"
#include "base/memory.h"

#include <utility>

HTChunk::~HTChunk()
{
    xfree(data);
}

void HTChunkClear(HTChunk& chunk)
{
    xfree(std::exchange(chunk.data, nullptr));
    chunk.size = 0;
    chunk.allocated = 0;
}

void HTChunkPutc(HTChunk& chunk, char c)
{
    if (chunk.size >= chunk.allocated) {
        // A sum that overflows becomes a request that the allocator refuses.
        chunk.allocated = static_cast<int16_t>(chunk.allocated + chunk.growby);
        chunk.data = static_cast<char*>(xrealloc(chunk.data, static_cast<size_t>(chunk.allocated)));
        if (chunk.size >= chunk.allocated)
            breakout("HTChunkPutc", Fatal::ChunkFull);
    }
    chunk.data[chunk.size++] = c;
}

void HTChunkPuts(HTChunk& chunk, std::string_view text)
{
    for (char c : text)
        HTChunkPutc(chunk, c);
}

void HTChunkTerminate(HTChunk& chunk)
{
    HTChunkPutc(chunk, '\0');
}
