/// Sending mail: one SMTP conversation with the server that the settings name.
#pragma once

#include "net/mail.h"

/// Whether the server took the mail, for one recipient at least. Progress and every failure are reported.
bool smtpSend(const Mail& mail);
