#pragma once

#include "frame/DialogFinding.h"

#include <QString>
#include <QStringList>

#include <optional>

// The checks and number forms of the account dialog, apart from its widgets.
namespace accountdialog {

// "Account - " and the engine.
QString windowTitle(const QString &engine);
// The period choices "1" to "24".
QStringList hourItems();

// A bid limit or period box read for the checks and the save: the text without blanks around it,
// cleaned as money texts are ("EUR" dropped, "," or "." as the decimal point, one leading sign
// such as "$" dropped), then its leading number. Raises RuntimeError when it overflows.
float boxNumber(const QString &text);
// Whether such a box holds a number at all.
bool isNumberBox(const QString &text);
// A limit as the box shows it: two decimals with the user's decimal separator.
QString limitText(float value);
// A period as the box shows it: the shortest text, with the user's decimal separator.
QString periodText(float value);
// The engine minimum ("MinBid" of the engine data file) when it is a number above the stored
// lower limit: the account then opens with it.
std::optional<float> raisedMinBid(const QString &engineMinBid, float minBid);

// The entries the checks read, as typed.
struct Entries
{
    QString engine;
    QString engineMinBid;
    QString userName;
    QString password;
    QString accountID;
    QString maxBid;
    QString minBid;
    QString url;
    QString hours;
    bool schedulerEnabled = false;
};

// The checks of the login, limits, period and URL in their order: the first that fails, none when
// all pass. The login and the URL are taken without blanks around them, as they are stored, and
// each must come back from the account file as typed. The Kanoodle period question comes back as a question; asked and
// answered Yes, the checks run again with `periodConfirmed`. Raises RuntimeError when a number overflows.
std::optional<DialogFinding> validForm(const Entries &entries, bool periodConfirmed = false);

// The checks of the account name (without blanks around it) before the others: empty, unusable as
// a folder or file name, and, for a new name, taken by another node of the tree.
std::optional<DialogFinding> nameCheck(const QString &engine, const QString &name, bool newAccount, bool renamed,
                                       bool taken);

} // namespace accountdialog
