#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// How the records write numbers and dates into their files, and how they read them back.
namespace datatext {

// The line end of the program's text files, mail bodies and multi-line messages.
inline const QString kCrLf = QStringLiteral("\r\n");

// The shortest decimal text that reads back to the same single-precision value, with "." as
// the decimal point: 0.5 as "0.5", 10 as "10".
QString floatText(float value);

// The value of the leading decimal part of a text ("." as the point; blanks before it skipped):
// "1.5abc" gives 1.5, "abc" and "" give 0. No exponent, no blanks inside.
double leadingDecimal(const QString &text);

// The leading whole number of a text, digits only ("12 pages" gives 12); false when the text does
// not begin with a digit or the number leaves the 16-bit signed range.
bool leadingInt16(const QString &text, int &number);

// Whether a text is a number as the files have held them: in "C" form or in the user's locale
// (its group separators and currency sign allowed).
bool isNumberText(const QString &text);
// The number of a text that isNumberText accepts; 0 otherwise.
double numberValue(const QString &text);

// A stored Boolean: "True" or "False" in any letter case, or a number as isNumberText reads it
// (0 is false, any other number true); blanks around are ignored. Nothing for any other text,
// the empty one included: each reader decides what such a value means to it.
std::optional<bool> booleanValue(const QString &text);

// Dates and times are written in fixed forms...
QString dateTimeText(const QDateTime &dateTime); // "yyyy-MM-dd HH:mm:ss"
QString dateText(const QDate &date);             // "yyyy-MM-dd"
// ...and read in those forms first, then in the user's locale forms, then in the form of older
// installations ("M/d/yyyy h:mm:ss AP", or its date alone). Invalid when the text is no date.
QDateTime readDateTime(const QString &text);
QDate readDate(const QString &text);

} // namespace datatext
