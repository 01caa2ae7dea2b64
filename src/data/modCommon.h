#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// The small procedures the whole program shares.

// Appends the text and CR LF to Error.log in the program folder, flushed at once.
void WriteLog(const QString &text);

// One key of an INI file: "" when the file, section or key is missing; at most 559 characters.
QString GetIniValue(const QString &filePath, const QString &section, const QString &key);
// "1" on success, "0" on failure.
QString SetIniValue(const QString &filePath, const QString &section, const QString &key, const QString &value);

// The machine-wide data folder, ending in "/".
QString GetWindowsDirectoryPath();

QString TrimNull(const QString &text);

// Money text to number by the one amount reading (amounttext::read): 0 when the text is no amount
// (a number beyond a float is none), never "-0". Raises nothing.
float CsngX(const QString &money);
// Whether the text is an amount (amounttext::isAmount); a negative amount is one too.
bool IsCurrency(const QString &money);
// The strategy dialog's number test of a limit: the same amount reading as IsCurrency.
bool IsNumeric(const QString &text);
// The leading decimal number of a text, blanks before and inside skipped and an exponent ("e" or
// "d") read, 0 when it has none; no currency clean-up ("2-4" gives 2, "1 000" 1000, "x" 0).
double LeadingNumberSkippingBlanks(const QString &text);

bool IsOnlineEngine(const QString &engineName);
bool IsEngineEnabled(const QString &engineName);
bool IsValidURL(const QString &text);
// A time of day as the optimiser reads it ("h:mm", seconds allowed; timetext::minuteOfDay).
bool IsValidTime(const QString &text);
QString GetHostFromURL(const QString &url);
QString FlattenText(const QString &text);

// Opens a web address (http or https; "www.x" gets "http://") or a file the program wrote or
// installed, in the default program. Anything else is refused with a log line. Nonzero on success.
qint16 OpenDocument(const QString &target, int showState = 1);

// The top-left corner that centres a window on a screen, as the program has always placed them.
QPoint CenterFormPosition(QSize screen, QSize window);

template <typename T> QList<T> &AppendCollection(QList<T> &target, const QList<T> &source)
{
    target.append(source);
    return target;
}
