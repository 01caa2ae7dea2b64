#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>

class QProcess;

// A real SMTP server for end-to-end mail tests: aiosmtpd, run by smtp_sink.py in a process of
// its own on 127.0.0.1 and a free port. The process ends with the object.
class SmtpSink final
{
public:
    struct Message
    {
        QString mailFrom;
        QStringList rcptTos;
        QString helo;
        QByteArray content; // the data as the server took it, "." lines already undone
        // As Python's mail parser reads the message: the sender's mailboxes (name, address), the
        // subject decoded, the content type, the body decoded (line ends as the parser gives them),
        // what it found wrong in the From and Subject lines; why it could not, when it could not.
        QList<std::pair<QString, QString>> from;
        QString subject;
        QString contentType;
        QString body;
        QStringList defects;
        QString parseError;
    };

    SmtpSink();
    ~SmtpSink();
    Q_DISABLE_COPY_MOVE(SmtpSink)

    // Starts the server and waits for its port. "" on success, otherwise why it did not start
    // (aiosmtpd missing among others), worded for a test failure.
    QString start(int waitMs = 20000);
    quint16 port() const { return m_port; }

    int messageCount() const;
    // The n-th message taken (from 1).
    std::optional<Message> message(int n) const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
