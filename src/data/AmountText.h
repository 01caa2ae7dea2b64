#pragma once

#include <QString>
#include <QStringView>

#include <compare>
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

// An amount read once, carried with both its readings: its single value, on which the optimiser
// computes, and its exact decimal as written, which is what an engine is sent and what a limit is
// compared with. Two amounts are ordered by their decimals, digit by digit, never through a float:
// "0.500000001" is above "0.50", and "12345.68" above "12345.678".
class Amount
{
public:
    static std::optional<Amount> read(QStringView text);

    float value() const { return m_value; }
    bool negative() const { return m_negative; }
    // The decimal as written, with "." as the point, a "0" before a leading point and no point at
    // the end: "1,50" gives "1.50", "$.5" gives "0.5", "EUR 2" gives "2", "-$0.50" gives "-0.50".
    QString plainText() const;
    // The largest whole cent not above the amount, as a decimal of at most two places: "0.555" gives
    // "0.55", "12345.678" gives "12345.67", "0.2999999999" gives "0.29", "-0.555" gives "-0.56"; an
    // amount of whole cents is itself ("0.50" stays "0.50", "1" stays "1").
    Amount wholeCentsAtMost() const;

    friend std::strong_ordering operator<=>(const Amount &a, const Amount &b);
    friend bool operator==(const Amount &a, const Amount &b) { return (a <=> b) == 0; }

private:
    float m_value = 0;
    bool m_negative = false;
    QString m_whole;    // the digits before the point as written, at least one
    QString m_fraction; // the digits after it as written, maybe none
};

// The money value of an amount read once (CsngX): its single value, 0 when it is no amount.
float valueOf(const std::optional<Amount> &amount);

} // namespace amounttext

// The one reading of a time of day, "h:mm" or "h:mm:ss": hours 0 to 23, minutes 0 to 59, each in
// one or two digits; seconds (0 to 59) allowed and ignored; blanks around each part. No sign, no decimals, no exponent:
// "9.5:30", "+9:30", "009:30" and "9:030" are no times. Used by the strategy dialog's checks and by the optimiser's
// time window alike.
namespace timetext {

// Minutes since midnight; empty when the text is no time.
std::optional<int> minuteOfDay(QStringView text);

} // namespace timetext
