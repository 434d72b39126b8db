/// Keeps a repeated report from flooding the Messages window.
#pragma once

#include "base/messages.h"

#include <string_view>
#include <utility>

/// An alert that outside input could raise over and over, and that is shown the first time only.
class OnceAlert {
public:
    explicit OnceAlert(std::string_view message) : text(message) {}

    void raise()
    {
        if (!std::exchange(shown, true))
            HTAlert(text);
    }

private:
    std::string_view text;
    bool shown = false;
};
