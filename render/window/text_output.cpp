/*
 * Collects text in memory and writes it out before a piece that would take the batch past 8192
 * bytes; after a failed write, nothing more is written.
 */
#include "render/window/text_output.h"

#include "base/run_state.h"

TextOutput::TextOutput(File target) : file(std::move(target)), good(isOpen())
{
    diskActivity = true;
}

void TextOutput::put(std::string_view text)
{
    constexpr size_t batchSize = 8192;
    if (batch.size() + text.size() > batchSize)
        flush();
    batch += text;
    total += text.size();
}

bool TextOutput::flush()
{
    good = good && file.writeAll(batch);
    batch.clear();
    return good;
}
