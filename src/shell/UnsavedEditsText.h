#pragma once

#include <QString>

class clsAccount;

// What the user and the log are told about edits of the bid window that could not be saved.
namespace unsavededits {

// "The changes to the keywords of <engine> - <account>"; "... of the account shown" without one.
QString what(const clsAccount *account);
// "<what> could not be saved: <why>"
QString notSaved(const clsAccount *account, const QString &why);
// The log line of edits given up at exit: "<what> could not be saved (<why>) and are lost at exit".
QString lostAtExit(const clsAccount *account, const QString &why);

} // namespace unsavededits
