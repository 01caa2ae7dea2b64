#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The money rules that the optimiser, the ranking list and the reports share.
//
// Bids are texts everywhere (records, grid cells, files) and become numbers only to be compared
// or computed. All bid arithmetic is single precision: sums and comparisons are done on `float`
// values, never widened to `double` in between, so two bids are equal exactly when their
// single-precision values are. Texts this module writes always use "." as the decimal point;
// the money value (CsngX) and the money-text test (IsCurrency) read "." and "," (data/AmountText.h).
namespace money {

// Rounded to cents: two decimals, a value exactly halfway going to the even cent, decided on
// the float's exact binary value (0.125f gives 0.12, 0.375f gives 0.38, 0.285f, which lies just
// below 0.285, gives 0.28). Used for bid gaps and for one capped bid.
float roundToCents(float value);

// The plain text of a number: its shortest decimal form with at most seven significant digits
// and no trailing zeros, never in exponent form ("0.4", "1.21", "0.285", "3").
QString plainText(float value);

// The two-decimal text ("#0.00"): at least one integer digit, exactly two decimals, no thousands
// separator. It is rounded half up (away from zero) from the plain text, so a sum such as
// 0.28f + 0.005f, whose plain text is "0.285", gives "0.29".
QString twoDecimalText(float value);
// The same rounding applied to a decimal text ("0.285" gives "0.29"); a text that is not a plain
// decimal is taken by its money value first.
QString twoDecimalText(const QString &numberText);

// A plain number: optional sign, digits with "." or "," as the decimal point, an optional
// exponent, blanks around. No currency sign and no thousands separator, so "0,01" is one cent
// and "1,000.5" is no number. Empty when the text is not such a number or not finite.
std::optional<double> plainNumber(QStringView text);

// A keyword's increment (PreserveBidValue) as a plain number in single precision; empty when it
// is not a number or does not fit a float.
std::optional<float> increment(const QString &preserveBidValue);

// A whole position number (BidTo, range bounds): a plain number rounded half to even, which must
// fit 16 bits ("2.5" gives 2, "1e5" and "x" give nothing).
std::optional<qint16> wholeNumber(QStringView text);

} // namespace money
