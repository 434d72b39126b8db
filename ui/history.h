/// Lists of earlier inputs, told apart by number, and the button that offers one.
#pragma once

#include "ui/input_line.h"

/// Puts the text first in the list. An equal entry goes, and so do the oldest when the list is full. Empty
/// texts are not kept.
void historyAdd(int id, std::string_view text);
int historyCount(int id);
/// The newest entry has index 0. Empty when there is no such entry.
std::string historyStr(int id, int index);

/// Three columns beside an input line. A click, or Down in the line, drops the list; the line's text joins
/// the list when the dialog ends other than by Cancel.
class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* inputLine, int id);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    void offerList();

    TInputLine* link;
    int historyId;
};
