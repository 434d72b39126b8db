#pragma once

#include <cstdint>
#include <string_view>

/// A character buffer that grows in steps. Overfilling it is a fatal stop, so callers keep far below 32 KB.
struct HTChunk {
    explicit HTChunk(int16_t step) : growby(step) {}
    ~HTChunk();
    HTChunk(const HTChunk&) = delete;
    HTChunk& operator=(const HTChunk&) = delete;

    std::string_view view() const { return {data, static_cast<size_t>(size)}; }

    int16_t size = 0;
    int16_t growby;
    int16_t allocated = 0;
    char* data = nullptr;
};

/// Empties the chunk and frees its data.
void HTChunkClear(HTChunk& chunk);
void HTChunkPutc(HTChunk& chunk, char c);
void HTChunkPuts(HTChunk& chunk, std::string_view text);
/// Appends a NUL, which counts in the size.
void HTChunkTerminate(HTChunk& chunk);
