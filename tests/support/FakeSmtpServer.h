#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QList>

class FakeSmtpServerCore;

// One answer of the fake server, as it goes on the wire.
struct FakeSmtpReply
{
    QList<QByteArray> writes; // written one after the other, `pauseMs` apart
    int pauseMs = 0;
    bool close = false; // the server closes the connection after the writes

    static FakeSmtpReply line(const QByteArray &text); // the text and CR LF in one write
    static FakeSmtpReply raw(const QByteArray &bytes); // exactly these bytes, several lines or none
    // One reply cut in two writes with a pause between, so the client reads it in two pieces.
    static FakeSmtpReply split(const QByteArray &first, const QByteArray &second, int pauseMs = 50);
    static FakeSmtpReply silence(); // no answer; the connection stays open
    static FakeSmtpReply drop();    // the connection closes without an answer
    FakeSmtpReply &thenClose();
};

// An SMTP server on 127.0.0.1 and a free port, serving from a thread of its own. It answers
// with the usual replies unless a step is scripted. Steps are "GREETING", the verb of a
// command ("HELO", "MAIL", "RCPT", "DATA", "QUIT", ...) and "." for the end of the message
// data. It records every command line and the data bytes exactly as the client sent them.
class FakeSmtpServer final : public LoopbackServer
{
    Q_OBJECT
public:
    explicit FakeSmtpServer(QObject *parent = nullptr);
    ~FakeSmtpServer() override;
    Q_DISABLE_COPY_MOVE(FakeSmtpServer)

    bool start();

    // Replaces the answer to a step: at its n-th time in a connection (from 1), or every time
    // with 0. A reply to DATA that starts with "354" opens the data, any other does not.
    void script(const QByteArray &step, const FakeSmtpReply &reply, int occurrence = 0);

    // Every command line of every connection in order, without its CR LF.
    QList<QByteArray> commands() const;
    // Per message: the bytes after the 354 up to and including the closing ".\r\n".
    QList<QByteArray> messages() const;
    int connectionCount() const;

private:
    friend class FakeSmtpServerCore;
    FakeSmtpServerCore *const m_core;
};
