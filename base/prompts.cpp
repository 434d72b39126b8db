/*
 * Asks the user questions in modal dialogs and looks for key presses while a load runs. The text
 * prompt decides from the wording of its message whether the input is hidden, and the prompt for a
 * name and password relies on that. Polling takes one event from the application, and the stop
 * check turns it into messages and a yes or no.
 */
#include "base/prompts.h"

#include "base/dialogs.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "ui/static_text.h"

bool HTConfirm(std::string_view text)
{
    const BusyLock lock;
    return messageBox(text, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

std::string HTPrompt(std::string_view message, std::string_view preset)
{
    // Leaving out the first letter matches both "Password" and "password". The whole message is
    // searched before it is cut to the dialog's width, so the word still counts when it stands
    // further back.
    const bool secret = contains(message, "assword");
    const TRect lineBounds{6, 2, 44, 3};
    constexpr int width = 50;
    // The message may hold most of an address, and so be nearly as long as one allocation allows.
    message = message.substr(0, width);

    TDialog dialog(width, 7, secret ? "Password" : message);
    TInputLine* const line = secret ? dialog.emplace<TPasswordInputLine>(lineBounds, maxInputLength)
                                    : dialog.emplace<TInputLine>(lineBounds, maxInputLength);
    if (!secret)
        line->setText(preset);
    dialog.emplace<TLabel>({5, 1, 25, 2}, "~W~WW " + plainLabel(message), line);
    dialog.emplace<TButton>({19, 4, 31, 6}, "~O~K", cmOK, bfDefault);
    runModal(dialog);

    // A password goes back exactly as typed: leading blanks may belong to it, and an empty one
    // does not fall back on the preset.
    if (secret)
        return line->text();
    const std::string_view answer = withoutLeadingBlanks(line->text());
    return std::string(answer.empty() ? preset : answer);
}

void HTPromptUsernameAndPassword(std::string_view message, std::string& user, std::string& password)
{
    if (!message.empty())
        cap_fprintf(stderr, "WWW: %.80s\n", std::string(message).c_str());
    // The present name is the preset, so an empty answer keeps it.
    user = HTPrompt("Username: ", user);
    password = HTPrompt("Password: ", "");
}

UserInput pollUser()
{
    TEvent event;
    if (TProgram::application)
        TProgram::application->pollEvent(event);

    if (event.isKey(kbEsc))
        return UserInput::Escape;
    return event.what & ~(evMouseUp | evMouseMove) ? UserInput::Other : UserInput::Nothing;
}

bool poll_stop_key(std::string_view operation, std::string_view displayName)
{
    const UserInput input = pollUser();
    if (input == UserInput::Escape) {
        capfprtf(stdout, Message::Stopping, operation);
        capfprtf(stdout, Message::Stopped);
    } else if (input == UserInput::Other) {
        capfprtf(stdout, Message::EscReminder, displayName);
    }
    return input == UserInput::Escape;
}
