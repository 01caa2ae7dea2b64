#pragma once

#include <QString>

// The three texts of a connector's State event, as a receiver applies them to its status text
// and progress bar. Pure: the bid window and the test host share it.
//
// sMsg: a status text, or "NotChange" (any letter case) to keep the text shown.
// sMax, applied first: a whole number sets the maximum, "+n" adds n, "*n" multiplies by n.
// sProgress: a whole number sets the value, "+n" adds n; a value past the maximum is not applied.
// Any other text keeps what it would change. Numbers are decimal and 16-bit signed.
// A maximum "+x" or "*x" without a number after the sign is no failure either.
namespace connectorstate {

// The status text that keeps the text shown.
inline const QString kNotChange = QStringLiteral("NotChange");

struct ProgressRange
{
    int value = 0;
    int maximum = 100;

    friend bool operator==(const ProgressRange &, const ProgressRange &) = default;
};

struct Outcome
{
    bool showText = false; // false: keep the text shown
    QString text;
    ProgressRange progress;
    // A progress "+" whose rest is no 16-bit number: the text and maximum are applied, the value
    // is kept, and the receiver logs the failure with this description.
    bool failed = false;
    QString failure;
};

Outcome apply(const ProgressRange &current, const QString &sMsg, const QString &sProgress, const QString &sMax);

// One Progress event: the value advances by one while it is below the maximum.
ProgressRange step(const ProgressRange &current);

} // namespace connectorstate
