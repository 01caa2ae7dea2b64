#include "MailAddress.h"

#include <QHostAddress>
#include <QStringView>

#include <algorithm>

namespace mailaddress {

namespace {

constexpr qsizetype kMaxLocalPart = 64;
constexpr qsizetype kMaxDomain = 255;
constexpr qsizetype kMaxLabel = 63;
// The path "<" mailbox ">" holds at most 256 characters.
constexpr qsizetype kMaxMailbox = 254;

bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Dot-string: atoms joined by single dots.
bool isDotString(QStringView text)
{
    if (text.isEmpty() || text.startsWith(u'.') || text.endsWith(u'.') || text.contains(u".."))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'.' || isAtomText(c); });
}

// A host name: labels of letters, digits and inner hyphens, joined by single dots.
bool isDomainName(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxDomain)
        return false;
    for (const QStringView label : text.split(u'.')) {
        if (label.isEmpty() || label.size() > kMaxLabel || !isLetterOrDigit(label.front()) ||
            !isLetterOrDigit(label.back()))
            return false;
        if (!std::all_of(label.begin(), label.end(), [](QChar c) { return c == u'-' || isLetterOrDigit(c); }))
            return false;
    }
    return true;
}

// Four numbers from 0 to 255 of one to three digits, joined by dots.
bool isIPv4Literal(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](QStringView part) {
               bool ok = false;
               return !part.isEmpty() && part.size() <= 3 &&
                      std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
                      part.toInt(&ok) <= 255 && ok;
           });
}

// "[" IPv4 "]" or "[IPv6:" IPv6 "]"; no other tag is registered.
bool isAddressLiteral(QStringView text)
{
    if (!text.startsWith(u'[') || !text.endsWith(u']'))
        return false;
    const QStringView inside = text.mid(1, text.size() - 2);
    if (isIPv4Literal(inside))
        return true;
    static constexpr QStringView kIPv6 = u"IPv6:";
    if (!inside.startsWith(kIPv6, Qt::CaseInsensitive))
        return false;
    const QStringView address = inside.mid(kIPv6.size());
    // Only hexadecimal groups, colons and an IPv4 tail: Qt would also take a scope ("%eth0").
    const bool plain = std::all_of(address.begin(), address.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F') || u == ':' || u == '.';
    });
    QHostAddress host;
    return plain && host.setAddress(address.toString()) && host.protocol() == QAbstractSocket::IPv6Protocol;
}

} // namespace

bool isAtomText(QChar c)
{
    static constexpr QStringView kSigns = u"!#$%&'*+-/=?^_`{|}~";
    return isLetterOrDigit(c) || kSigns.contains(c);
}

bool canSendFrom(const QString &address)
{
    if (address.size() > kMaxMailbox)
        return false;
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    return local.size() <= kMaxLocalPart && isDotString(local) && (isDomainName(domain) || isAddressLiteral(domain));
}

} // namespace mailaddress
