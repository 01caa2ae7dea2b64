#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

// Replies as a server puts them on the wire, whole or cut short the ways a dropped connection or
// a broken server cuts them: with a length, without one, in chunks, compressed or not. Served
// with FakeHttpResponse::raw, each one the same body.
namespace wirereplies {

enum class Expect
{
    Whole,    // the reply is whole: the body arrives as sent
    CutShort, // the reply cannot be told whole: it is a failure
    TooLarge, // the body decodes past 16 MiB: a failure of its own
};

struct Case
{
    QString name;
    QByteArray wire;
    Expect expect = Expect::Whole;
};

// The body in gzip form, and in the zlib form HTTP calls "deflate".
QByteArray gzip(const QByteArray &bytes);
QByteArray deflate(const QByteArray &bytes);

// Every shape, whole and cut, for the body; and a gzip reply with a length whose body decodes to
// 64 MiB, starting with the body (a server's compressed "bomb").
QList<Case> cases(const QByteArray &body);
// The wire of the case of that name.
QByteArray wire(const QString &name, const QByteArray &body);

// An engine data file whose last section is long: a reply cut two thirds in still holds every
// section the file lists, so only the transfer can tell that it is not whole.
QByteArray longEngineFile();

// Runs the event loop until `done` holds, waking at every event, or until `timeoutMs` have passed
// (false). Many short downloads in a row would add up the polling steps of QTRY_VERIFY.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// The table's columns "wire" and "expect", and one row a case.
void addRows(const QList<Case> &cases);

} // namespace wirereplies

Q_DECLARE_METATYPE(wirereplies::Expect)
