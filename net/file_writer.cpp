/*
 * Lets a file take the place of a stream, so that what a load delivers ends up on disk.
 * Characters, strings and blocks all pass through store(). The first incomplete write marks the
 * writer as failed, stops the download and sets loadCutShort; what comes later is dropped without
 * another report. Freeing the stream closes the file and deletes the writer.
 */
#include "WWW/hooks.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "net/socket.h"

namespace {

struct FileWriter : HTStream {
    File file;
    bool failed = false;
};

void reportFailure(FileWriter* writer, const char* operation, int detail, long result)
{
    writer->failed = true;
    loadCutShort = true;
    stopDownload(StopStatus::WriteFailed);
    if (debugen)
        cap_fprintf(stdout, "debugen:  %s, inf = %d, err = %d.\n", operation, detail,
                    static_cast<int>(result));
    capfprtf(stderr, Message::FileWriteFailed);
}

void store(FileWriter* writer, std::string_view bytes, const char* operation, int detail)
{
    if (writer->failed || bytes.empty())
        return;
    if (const long written = writer->file.write(bytes); written != static_cast<long>(bytes.size()))
        reportFailure(writer, operation, detail, written);
}

void FileWriter_put_character(FileWriter* writer, char c)
{
    // Without the cast, a byte such as 0xE9 could be logged as -23 instead of 233.
    store(writer, {&c, 1}, "PUTC", static_cast<unsigned char>(c));
}

void FileWriter_put_string(FileWriter* writer, const char* text)
{
    const std::string_view bytes = text;
    store(writer, bytes, "PUTS", static_cast<int>(bytes.size()));
}

void FileWriter_write(FileWriter* writer, std::string_view bytes)
{
    store(writer, bytes, "WRITE", static_cast<int>(bytes.size()));
}

void FileWriter_free(FileWriter* writer)
{
    const int handle = writer->file.descriptor();
    // A failing close counts as a write failure, unless one was already reported.
    if (!writer->file.close() && !writer->failed)
        reportFailure(writer, "FREE", handle, -1);
    delete writer;
}

void FileWriter_abort(FileWriter* writer, int)
{
    // An aborted load keeps what was written so far.
    FileWriter_free(writer);
}

constexpr HTStreamClass fileWriterClass = {
    "FileWriter",
    slot<FileWriter_free>,
    slot<FileWriter_abort>,
    slot<FileWriter_put_character>,
    slot<FileWriter_put_string>,
    slot<FileWriter_write>,
};

} // namespace

StreamPtr FileWriter_new(File file)
{
    // Without an open file there is no stream, so callers must expect null.
    if (!file)
        return nullptr;
    return StreamPtr(new FileWriter{{&fileWriterClass}, std::move(file)});
}
