/// Texts in a dialog.
#pragma once

#include "ui/view.h"

#include <string>

/// Wraps at blanks and breaks at '\n'. A paragraph that begins with '\003' is centred.
class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string_view initialText);

    void draw() override;

protected:
    std::string text;
};

/// A text that is replaced while it is shown.
class TVarText : public TStaticText {
public:
    using TStaticText::TStaticText;

    void setText(std::string_view newText);
};

/// Names a control: lights up with it, and gives it the focus on a click or on its "~H~ot" key.
class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string_view title, TView* control);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    TView* link;
};

/// A text from outside made fit for a label: a tilde in it would mark a hot key, so it becomes a dash.
std::string plainLabel(std::string_view text);
