/// The fatal stop: for programming errors, a failing temporary disk and a missing error page, never for
/// input.
#pragma once

/// Each place that can stop the program has its code, whose low byte becomes the exit status.
enum class Fatal : int {
    HeapCheck = -1,
    NoConversion = -99,
    PutRecord = 11,
    StartRefused = 12,
    WriteReference = 13,
    AppendCharacter = 15,
    CopyInput = 16,
    PasteFile = 17,
    WriteLine = 21,
    NoMessageText = 22,
    ClearRadioButton = 23,
    ReadRecord = 24,
    BadControl = 30,
    UpdateControl = 31,
    Connect = 32,
    SocketRead = 33,
    SocketWrite = 34,
    SocketClose = 39,
    FrameTooLong = 48,
    NoRequestHost = 58,
    HeapDamaged = 73,
    TempName = 78,
    NoErrorPage = 83,
    StringMisuse = 88,
    ParserOverflow = 89,
    ChunkFull = 90,
    BlockTooLarge = 110,
    OutOfMemory = 111,
};

/// Names the place in the Messages window, leaves time to read it, and exits.
[[noreturn]] void breakout(const char* name, Fatal code);

[[noreturn]] void out_of_memory_stop(const char* file, const char* function);
