#pragma once

#include "platform/TextFit.h"

#include <QString>

// The message of the dialogs that refuse a typed text its file or store would not give back as it
// was typed: "The User Name holds "и", which cannot be stored. Please specify a different User
// Name." or "The Name is too long to be stored. Please specify a shorter Name."
QString storedTextRefusal(const QString &label, const TextFit &fit);
