#pragma once

#include "data/SettingKeys.h"
#include "frame/DialogFinding.h"

#include <QString>

#include <optional>

// The checks of the configuration dialog's OK, apart from its widgets.
namespace preferencedialog {

inline const QString kTitle = QStringLiteral("Preference");
inline const QString kInvalidEmail =
    QStringLiteral("Invalid Email address. Type one address such as name@example.com, without a name, brackets or "
                   "blanks.");

// The connection mode the dialog opens with: a stored 0 ("Default") shows and saves as 1.
int shownAccessType(int stored);

struct Entries
{
    int accessType = 1;
    QString proxy;
    QString port;
    QString smtpPort;
    QString timeOut;
    QString email;
};

// What OK stores of the checked boxes; the proxy and port only while "Proxy Server" is chosen.
struct Values
{
    std::optional<QString> proxy;
    std::optional<QString> port;
    QString smtpPort;
    QString timeOut;
};

// OK's checks in order: the proxy address and port (only for "Proxy Server"), the SMTP port (empty
// for 25, or a port from 1 to 65535 as the report mail reads it, stored as that number), the
// time-out (whole seconds as the requests read them, stored as that number) and the report address
// (empty, or one the mailer can send from). The first failure, or none with `values` filled.
std::optional<DialogFinding> okCheck(const Entries &entries, Values *values);

// The texts OK stores as they were typed, each with the preference it becomes, in the dialog's
// order: the first the settings store would not give back as typed, refused with the tab and box
// it was typed in; none when each fits.
std::optional<DialogFinding> storedTextCheck(const QList<std::pair<preferencekeys::Key, QString>> &texts);

} // namespace preferencedialog
