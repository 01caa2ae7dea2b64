#include "modCommon.h"
#include "DocumentOpening.h"

#include "AmountText.h"
#include "EngineNames.h"
#include "RegistryAPI.h"
#include "WebAddress.h"
#include "platform/AppPaths.h"
#include "platform/DocumentOpener.h"
#include "platform/ErrorLog.h"
#include "platform/IniFile.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

void WriteLog(const QString &text)
{
    errorlog::writeLine(text);
}

QString GetIniValue(const QString &filePath, const QString &section, const QString &key)
{
    QString value = TrimNull(ini::read(filePath, section, key));
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    return value;
}

QString SetIniValue(const QString &filePath, const QString &section, const QString &key, const QString &value)
{
    return ini::write(filePath, section, key, value) ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetWindowsDirectoryPath()
{
    return AppPaths::current().windowsFolder();
}

QString TrimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

double LeadingNumberSkippingBlanks(const QString &text)
{
    QVarLengthArray<char, 64> digits;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isAsciiDigit = [&](qsizetype k) { return text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    while (i < n && isBlank(text[i]))
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            digits.append('-');
        ++i;
    }
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (isAsciiDigit(i)) {
            digits.append(char(c.unicode()));
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            digits.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E') || text[i] == QLatin1Char('d') ||
                  text[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exponent;
        exponent.append('e');
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent.append(char(text[j++].unicode()));
        const qsizetype start = j;
        while (j < n && isAsciiDigit(j))
            exponent.append(char(text[j++].unicode()));
        if (j > start)
            digits.append(exponent.constData(), exponent.size());
    }
    double value = 0;
    const char *end = digits.constData() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, value);
    if (ec == std::errc() && ptr == end)
        return value;
    // Out of range: an overflow comes back as an infinity; an underflow reads as 0.
    bool ok = false;
    value = QString::fromLatin1(digits.constData(), digits.size()).toDouble(&ok);
    return ok || std::isinf(value) ? value : 0;
}

float CsngX(const QString &money)
{
    // A text beyond a float is no amount either: it reads 0 and never raises, so one unreadable
    // bid cannot stop the walk over an account's keywords.
    const float value = amounttext::read(money).value_or(0.0f);
    return value == 0.0f ? 0.0f : value; // never "-0"
}

bool IsCurrency(const QString &money)
{
    return amounttext::isAmount(money);
}

bool IsNumeric(const QString &text)
{
    return amounttext::isAmount(text);
}

bool IsOnlineEngine(const QString &engineName)
{
    return engines::bidManaged().join(QString()).contains(engineName, Qt::CaseInsensitive);
}

bool IsEngineEnabled(const QString &engineName)
{
    const QString value =
        GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engineName, REG_SZ, QStringLiteral("1")).trimmed();
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        // A damaged switch must not stop the engine table from loading: it counts as on.
        WriteLog(QStringLiteral("modCommon_IsEngineEnabled error: the switch of ") + engineName +
                 QStringLiteral(" is not a number"));
        return true;
    }
    return number != 0;
}

bool IsValidURL(const QString &text)
{
    if (!text.contains(QLatin1Char('.')) || text.contains(QStringLiteral("..")))
        return false;
    return text.size() - text.lastIndexOf(QLatin1Char('.')) >= 3;
}

bool IsValidTime(const QString &text)
{
    return timetext::minuteOfDay(text).has_value();
}

QString GetHostFromURL(const QString &url)
{
    QString rest = url;
    const qsizetype slashes = rest.indexOf(QStringLiteral("//"));
    if (slashes >= 0)
        rest = rest.mid(slashes + 2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

QString FlattenText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : out) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    out.remove(QChar(0xA0));
    return out;
}

namespace {

bool isUnder(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && path.startsWith(canonicalFolder + QLatin1Char('/'));
}

// A web address the program may hand to the browser, or an empty URL.
QUrl webAddress(const QString &target)
{
    QString text = target.trimmed();
    if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("http://"));
    // Tolerant, as a browser is: advertisers' addresses often carry blanks or braces unencoded.
    // Only the scheme and the host decide what may be opened.
    const QUrl url(text, QUrl::TolerantMode);
    return webaddress::fetchable(url) ? url : QUrl();
}

// A file the program wrote (program and machine-wide folders) or installed.
bool isProgramFile(const QString &target)
{
    const QFileInfo info(target);
    if (!info.isFile())
        return false;
    const QString path = info.canonicalFilePath();
    const AppPaths &paths = AppPaths::current();
    if (isUnder(path, paths.programFolder()) || isUnder(path, paths.windowsFolder()))
        return true;
    if (const QString shipped = installFolder(); !shipped.isEmpty() && isUnder(path, shipped))
        return true;
    const QStringList installed = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("Quennet/Corvane"), QStandardPaths::LocateDirectory);
    for (const QString &folder : installed) {
        if (isUnder(path, folder))
            return true;
    }
    return false;
}

} // namespace

QString noProgramForFile(const QString &path)
{
    return QStringLiteral("No program could open the file ") + path;
}

namespace {

qint16 openDocument(const QString &target, const std::optional<OpenFailure> &failure)
{
    QUrl url;
    if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        url = webAddress(target);
    else if (isProgramFile(target))
        url = QUrl::fromLocalFile(QFileInfo(target).canonicalFilePath());
    if (url.isEmpty()) {
        WriteLog(QStringLiteral("modCommon_OpenDocument error: refused to open a target that is neither a web address "
                                "nor a file of the program"));
        return 0;
    }
    BusyScope busy;
    // The file's full path, or the address without its query: what the log line and the user see.
    const QString shown =
        url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    auto failedNow = std::make_shared<bool>(false);
    auto failed = [shown, local = url.isLocalFile(), failure, failedNow] {
        *failedNow = true;
        WriteLog(QStringLiteral("modCommon_OpenDocument error: ") +
                 (local ? noProgramForFile(shown) : QStringLiteral("No program could open the address ") + shown));
        if (local && failure)
            showMessage(failure->title, failure->text, MsgIcon::Exclamation);
    };
    if (DocumentOpener *opener = DocumentOpener::current())
        opener->open(url, failed);
    else if (!UiServices::current().desktop->openUrl(url))
        failed();
    return *failedNow ? 0 : 1;
}

} // namespace

qint16 OpenDocument(const QString &target, int)
{
    return openDocument(target, std::nullopt);
}

qint16 OpenDocument(const QString &target, int, const OpenFailure &failure)
{
    return openDocument(target, failure);
}

QPoint CenterFormPosition(QSize screen, QSize window)
{
    // Rounded halves to even, then halved toward zero, as the program has always placed them.
    const double left = std::nearbyint(double(screen.width() - window.width()));
    const double top = std::nearbyint(0.9 * screen.height() - window.height());
    return {int(std::trunc(left / 2)), int(std::trunc(top / 2))};
}
