/// A modal box with a text and some buttons, which gives the command that ended it. Esc gives cmCancel.
#pragma once

#include "ui/geometry.h"

#include <cstdint>
#include <string_view>

// The options are one of these titles,
constexpr uint16_t mfWarning = 0x0000;
constexpr uint16_t mfError = 0x0001;
constexpr uint16_t mfInformation = 0x0002;
constexpr uint16_t mfConfirmation = 0x0003;

// and any of these buttons. The first is the default.
constexpr uint16_t mfYesButton = 0x0100;
constexpr uint16_t mfNoButton = 0x0200;
constexpr uint16_t mfOKButton = 0x0400;
constexpr uint16_t mfCancelButton = 0x0800;

/// In the middle of the desktop, as large as the text needs. See TStaticText for line ends and centring.
uint16_t messageBox(std::string_view text, uint16_t options);
uint16_t messageBoxRect(const TRect& bounds, std::string_view text, uint16_t options);
