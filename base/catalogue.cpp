/*
 * Maps message numbers to printf formats and hands out copies of them. getMessage() searches the
 * table and fills the caller's buffer, and messageText() wraps it for callers that want a string.
 * Neither expands the format: that is left to the caller, whose arguments must match the list
 * beside the enumerator. Since the text is fetched at run time, the compiler cannot check them.
 * The lengths are checked once, when the table is compiled, so the copying itself needs no bounds
 * check.
 */
#include "base/catalogue.h"

#include <algorithm>
#include <string_view>

namespace {

// A row pairs a number with a view of a string literal, so nothing is allocated or freed, and the
// table can be checked at compile time.
struct Entry {
    // This is a key to search for, not an index: the numbering has gaps, such as 24 and 25, and
    // the rows may stand in any order. If a number had two rows, the first would win.
    Message number;
    // The view's size leaves out the literal's terminator. An octal escape such as \003 counts as
    // one character and ends after three digits, so the "F3" behind it in About remains text.
    std::string_view text;
};

using enum Message;

// Names and addresses have a greatest width wherever text follows them, so that a long one cannot push the
// rest out of the printer's buffer.
// clang-format off
constexpr Entry catalogue[] = {
    {StartRefused, "Cannot start: there is no temporary directory that can be written to and locked.\n"},
    {OutOfMemory, "Out of memory.\n"},
    {ShuttingDown, "Shutting down . . .\n"},
    {MissingSetting, "This needs a line that begins with %s in QUORVEL.CFG.\n"},
    // The product's name and its version are taken from fixed columns: see the header.
    {Product, "\003QRVL 1.0 (text mode)\n\n\003Quorvel, the web browser with windows for your terminal\n"},
    {About, "\003Web pages and forms, FTP, news and mail\n\n\003F3 opens an address, F10 the menus, and Alt-X leaves."},
    {ShellBanner, "DOS: Quorvel is waiting. Type exit to return to it."},
    {Usage, "Usage: quorvel [switch]... [address or file]...\n"},
    {UnknownSwitch, "%.300s is neither a switch nor a file. /? lists the switches.\n"},
    {FileNotOpened, "Cannot open the %sfile %.300s, or it is empty.\n"},

    {MailConnecting, "Connecting to the %s %.300s . . .\n"},
    {MailNoSocket, "The network is switched off or has no free socket.%s"},
    {MailHostUnknown, "Cannot find the %s.%s"},
    {MailConnectFailed, "Cannot connect to the %s.%s"},
    {MailUnexpectedReply, "%s: while %sing, the reply lacked \"%s\".%s"},
    {MailRefused, "The %s%s%.300s command.%s"},
    {MailNoRecipient, "No recipient was accepted.  No mail sent.\n"},
    {MailTextRefused, "The %s%smessage.  No mail sent.\n"},
    {MailSent, "The mail was sent.\n"},

    {Loading, "Loading %s%s%s\n"},
    {HistoryNotCopied, "There is not enough memory to copy the window's history.\n"},
    {NoDestination, "The selected item leads nowhere.\n"},
    {NoPriorDocument, "This window has no prior document.\n"},
    {NotSearchable, "%sot a searchable index.\n"},
    {ItemsLeftOut, "%d links and form fields were left out: %s.\n"},
    {FormattingCutShort, "The document is too long, or memory is short: only its beginning is shown.\n"},
    {Stopping, "Stopping the %s . . ."},
    {Stopped, " stopped.\n"},
    {EscReminder, "%s is in progress. Press Esc to stop it.\n"},
    {RecordReadFailed, "Cannot read the document back from its temporary file.\n"},
    {PostRedirected, "The form was redirected. The new request is a GET, without the form's data.\n"},
    {FileError, "Error while %s %s\n"},
    {Redirecting, "The document has moved . . .\n"},
    {LoadFailed, "Cannot load %s\n"},
    {NotFound, "\"%.300s\" was not found. Find Again starts at the top.\n"},
    {SearchReadFailed, "The search ended: the document's temporary file cannot be read.\n"},
    {AddedToHotlist, "Added to the hotlist.\n"},
    {MemoFull, "The text area %s.\n"},
    {DocumentFreed, "Dropped from the cache: %s\n"},
    {WriteFailed, "Write error (%s), perhaps a full disk: %s\n"},
    {HeapDamaged, "The heap is damaged.\n"},
    {NoTempName, "A temporary file has no name, and cannot be removed.\n"},
    {RemoveFailed, "Cannot remove the temporary file %s\n"},
    {SystemError, "The system says: %s\n"},
    {TempNameFailed, "Cannot name a temporary file: the temporary directory is gone.\n"},
    {StopTaken, "Stopping the connection . . .\n"},
    {StopRefused, "Cannot stop just now: no %s.\n"},
    {CreateFailed, "Cannot create the file %s\n"},
    {NestingTooDeep, "The document nests more than %d elements; its layout may be wrong.\n"},
    {NoConversion, "Cannot convert HTML to %s\n"},
    {NetworkError, "Network error: %s\n"},
    {HeaderEnded, "The server's reply ended inside its header.\n"},

    {FtpConnectFailed, "FTP:  Cannot connect to %s\n"},
    {FtpLoginFailed, "FTP:  The login failed: %.300s (reply class %d)\n"},
    {FtpPassiveRefused, "FTP:  The server refuses passive mode.\n"},
    {FtpPassiveUnreadable, "FTP:  The server's reply to PASV names no address and port.\n"},
    {FtpDataConnectFailed, "FTP:  Cannot open the data connection for %s\n"},
    {FtpTypeRefused, "FTP:  The server refuses %s\n"},
    {FtpVmsRefused, "FTP:  The VMS server refuses %s for %s\n"},
    {FtpNotListable, "FTP:  This is neither a file nor a directory that %s can list.\n"},
    {FtpNotConfirmed, "FTP:  The transfer was not confirmed, and may be incomplete.\n"},
    {TelnetRefused, "Quorvel opens no %s sessions. Use a program for that to reach %s\n"},
    {FileWriteFailed, "Cannot write to the file, which is incomplete. Is the disk full?\n"},
    {ChildFailed, "Cannot run %.300s (result %d).\n"},
    {SwapFailed, "The system has no room to run another program.\n"},
    {FormValuesLost, "Not all that was entered in the forms could be carried over.\n"},
    {BadControl, "A form field does not match its place in the document.\n"},
    {AnotherCopy, "Another copy of Quorvel is running; its temporary files are left alone.\n"},
    {FtpReplyBroken, "FTP:  The connection ended in the middle of a reply.\n"},
    {FtpDataAddress, "FTP:  Data connection to %s port %d\n"},
    {FtpRetryAsDirectory, "FTP:  Not a file; trying again as a directory.\n"},
    {MailAuthFailed, "%s failed.%s"},
    {MailAuthAdvice, "Check b64usrid= and b64passw= in QUORVEL.CFG: both are written in Base64.\n"},
    {PasteNoMemory, "There is not enough memory to paste a file.\n"},
    {PasteReadFailed, "Error while reading the file to paste.\n"},
    {Pasted, "%d bytes pasted from %s\n"},
    {CookieTransferFailed, "Cannot %s a whole record of the cookie file %s\n"},
    {CookieFileFailed, "Cannot %s the cookie file %s\n"},
    {CookieRefused, "A cookie was refused: it is too long, or not meant for this site.\n"},
    {Audit, "Audit: %s%s\n"},
    {ContentLength, "Receiving %.40s bytes . . .\n"},
};
// clang-format on

static_assert(std::all_of(std::begin(catalogue), std::end(catalogue),
                          [](const Entry& entry) { return entry.text.size() < messageBufferSize; }));

} // namespace

// The buffer must have room for messageBufferSize characters, because only a pointer arrives here
// and its size cannot be checked. The result is the length of the format, which can differ from
// that of the expanded message.
int getMessage(Message number, char* buffer)
{
    const auto found = std::find_if(std::begin(catalogue), std::end(catalogue),
                                    [&](const Entry& entry) { return entry.number == number; });
    // An unknown number is no error: it becomes an empty text, so the buffer receives only the
    // terminator and the result is 0.
    const std::string_view text = found == std::end(catalogue) ? "" : found->text;
    // copy() writes no terminator but returns how many characters it wrote, which is the index
    // where the terminator belongs. "Out of memory.\n" has 15 characters, so they fill 0 to 14 and
    // the '\0' goes to 15. The longest text allowed has 132, which puts it at 132, the last place
    // in a buffer of 133.
    if (buffer)
        buffer[text.copy(buffer, text.size())] = '\0';
    return static_cast<int>(text.size());
}

// The string is the caller's own copy, independent of the table and of the local buffer.
std::string messageText(Message number)
{
    // The array can stay uninitialized, since getMessage() terminates it even for a number that
    // has no text.
    char text[messageBufferSize];
    getMessage(number, text);
    return text;
}
