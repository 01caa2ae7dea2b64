#pragma once

#include <QString>

namespace mailaddress {

// Whether the mailer can send from this address: one mailbox as SMTP's MAIL FROM takes it (RFC 5321
// section 4.1.2), a local part of dot-separated atoms, "@", and a domain name or a bracketed IPv4 or
// IPv6 address, within the lengths every server must take (64 characters before the "@", 255 after
// it, 254 in all). Nothing else: no display name, no angle brackets, no blanks, no second address,
// no quoted local part, no character beyond ASCII (the mailer does not ask for SMTPUTF8). The
// configuration dialog asks this before it stores the report address, and the mailer before it
// sends from one.
bool canSendFrom(const QString &address);

// Whether an atom may hold the character as it stands (RFC 5322's atext): letters, digits and
// "!#$%&'*+-/=?^_`{|}~". A display name of such words needs no quotes.
bool isAtomText(QChar c);

} // namespace mailaddress
