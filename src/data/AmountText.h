#pragma once

#include <QStringView>

#include <optional>

// The one reading of an amount of money that every part of the program uses: the grid's cells, the
// dialogs, the optimiser and its limits, the update's last gate, the settings loader and the
// connectors. It never asks the locale, so a stored or typed amount means the same on every desktop.
//
// An amount is, in this order:
// - blanks (space, tab, line breaks, no-break space) around the whole text;
// - an optional "-" in front, before or after a leading currency sign ("-$0.50", "$-0.50"); no other
//   dash or minus sign ("−5", "–5" are no amounts) and no "+";
// - an optional currency sign in front: "$", "£", "€" or "EUR"; or one behind: "€" or "EUR" (as
//   Overture(DE) writes prices, "0,50 EUR"); never both; "EUR" in any case; blanks between sign and
//   number allowed;
// - digits with at most one decimal mark, "." or ",", and at least one digit (".5", ",5" and "5."
//   read as 0.5, 0.5 and 5); no group separators, no exponent.
// So "0,50", "0.50", "$0.50", ",5" and "€1,5" read alike, and "1.2.3", "1.000,50", "$1,000.00",
// "1e30", "−5" and "" are no amounts. A text whose number does not fit a float is no amount either.
// What the program stores, shows and posts is always written with "." (money::plainText and
// money::twoDecimalText).
namespace amounttext {

// The amount's value; empty when the text is no amount or its number does not fit a float. "-0"
// reads as a negative zero, so a caller can still tell that a minus sign was typed.
std::optional<float> read(QStringView text);

// Whether the text is an amount: read(text) has a value.
bool isAmount(QStringView text);

// Whether the text is an amount without a minus sign: what a bid or a limit may be ("-0" is not).
bool isBidAmount(QStringView text);

} // namespace amounttext

// The one reading of a time of day, "h:mm" or "h:mm:ss": hours 0 to 23, minutes 0 to 59, each in
// one or two digits; seconds (0 to 59) allowed and ignored; blanks around each part. No sign, no decimals, no exponent:
// "9.5:30", "+9:30", "009:30" and "9:030" are no times. Used by the strategy dialog's checks and by the optimiser's
// time window alike.
namespace timetext {

// Minutes since midnight; empty when the text is no time.
std::optional<int> minuteOfDay(QStringView text);

} // namespace timetext
