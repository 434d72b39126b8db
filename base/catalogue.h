/// The numbered messages. Each text is a printf format; the comments list its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class Message : uint16_t {
    StartRefused = 0,
    OutOfMemory = 1,
    ShuttingDown = 2,
    MissingSetting = 3, ///< key
    Product = 4,        ///< Holds the name in columns 1 to 4 and the version in columns 6 to 20.
    About = 5,
    ShellBanner = 6, ///< Its first five characters are not shown.
    Usage = 7,
    UnknownSwitch = 8,        ///< argument
    FileNotOpened = 9,        ///< kind of file with a blank behind it, name
    MailConnecting = 10,      ///< "SMTP host", its name
    MailNoSocket = 11,        ///< outcome
    MailHostUnknown = 12,     ///< "SMTP host", outcome
    MailConnectFailed = 13,   ///< "SMTP host", outcome
    MailUnexpectedReply = 14, ///< party, verb that takes "ing", what was expected, outcome
    MailRefused = 15,         ///< "SMTP host", " didn't accept our ", command, outcome
    MailNoRecipient = 16,
    MailTextRefused = 17, ///< "SMTP host", " didn't accept our "
    MailSent = 18,
    Loading = 19, ///< address, "?" or nothing, query
    HistoryNotCopied = 20,
    NoDestination = 21,
    NoPriorDocument = 22,
    NotSearchable = 23, ///< "N", which "ot" follows
    ItemsLeftOut = 26,  ///< count, reason
    FormattingCutShort = 27,
    Stopping = 28, ///< operation
    Stopped = 29,
    EscReminder = 30, ///< activity
    RecordReadFailed = 31,
    PostRedirected = 32,
    FileError = 33, ///< activity, file
    Redirecting = 34,
    LoadFailed = 35, ///< address
    NotFound = 38,   ///< search string
    SearchReadFailed = 39,
    AddedToHotlist = 40,
    MemoFull = 41,      ///< "is already full" or "filled"
    DocumentFreed = 42, ///< address
    WriteFailed = 43,   ///< writer's tag, file
    HeapDamaged = 45,
    NoTempName = 46,
    RemoveFailed = 47, ///< file
    SystemError = 48,  ///< the system's text
    TempNameFailed = 49,
    StopTaken = 50,
    StopRefused = 51,    ///< what is lacking
    CreateFailed = 53,   ///< file
    NestingTooDeep = 54, ///< limit
    NoConversion = 55,   ///< format
    NetworkError = 56,   ///< the stack's text
    HeaderEnded = 57,
    FtpConnectFailed = 59, ///< address
    FtpLoginFailed = 60,   ///< reply line, reply digit
    FtpPassiveRefused = 61,
    FtpPassiveUnreadable = 62,
    FtpDataConnectFailed = 63, ///< address
    FtpTypeRefused = 64,       ///< command
    FtpVmsRefused = 65,        ///< command, path
    FtpNotListable = 66,       ///< command
    FtpNotConfirmed = 67,
    TelnetRefused = 68, ///< scheme, host
    FileWriteFailed = 69,
    ChildFailed = 70, ///< program, result
    SwapFailed = 71,
    FormValuesLost = 72,
    BadControl = 73,
    AnotherCopy = 74,
    FtpReplyBroken = 75,
    FtpDataAddress = 76, ///< address, port
    FtpRetryAsDirectory = 77,
    MailAuthFailed = 78, ///< "AUTH LOGIN", outcome
    MailAuthAdvice = 79,
    PasteNoMemory = 80,
    PasteReadFailed = 81,
    Pasted = 82,               ///< bytes, file
    CookieTransferFailed = 83, ///< operation, file
    CookieFileFailed = 84,     ///< operation, file
    CookieRefused = 85,
    Audit = 86,         ///< label, text
    ContentLength = 87, ///< the header's value
};

/// Every text fits a buffer of this size.
constexpr size_t messageBufferSize = 133;

/// The length of a message's text, 0 when the number has none. The text goes to `buffer` unless that is null.
int getMessage(Message number, char* buffer);
std::string messageText(Message number);
