#include "EngineDataDownload.h"

#include "data/RegistryAPI.h"
#include "data/WebAddress.h"
#include "data/modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QTemporaryFile>
#include <QUrl>

#ifndef CORVANE_ENGINE_DATA_SERVER
#define CORVANE_ENGINE_DATA_SERVER "https://enginedata.quennet.example"
#endif

namespace enginedata {

QString defaultServer()
{
    return QStringLiteral(CORVANE_ENGINE_DATA_SERVER);
}

QString server()
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, kServerSetting, REG_SZ, defaultServer()).trimmed();
}

QString downloadUrl(QString *error)
{
    const QString value = server();
    const QUrl url(value, QUrl::StrictMode);
    QString why;
    const webaddress::Check check = webaddress::check(url);
    if (check == webaddress::Check::NotWeb)
        why = QStringLiteral("the engine data server is no http or https address");
    else if (check == webaddress::Check::NoHost)
        why = QStringLiteral("the engine data server names no host");
    else if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
             url.hasQuery() || url.hasFragment())
        why = QStringLiteral("the engine data server is more than a scheme and a host");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return QString();
    }
    QUrl file;
    file.setScheme(url.scheme().toLower());
    file.setHost(url.host());
    file.setPort(url.port());
    file.setPath(kPath);
    return file.toString(QUrl::FullyEncoded);
}

frmHTTP *startDownload(HttpReplyTarget *owner, const frmHTTP::Intervals &intervals)
{
    const QString url = downloadUrl();
    if (url.isEmpty())
        return nullptr;
    auto *worker = new frmHTTP(dynamic_cast<QObject *>(owner));
    worker->setIntervals(intervals);
    worker->setObject(owner);
    worker->Connect1(url);
    return worker;
}

QString missingSection(const QString &body)
{
    // The body is read by the same INI rules as the file it would become.
    QTemporaryFile file;
    if (!file.open() || file.write(cp1252::encode(body)) < 0 || !file.flush())
        return QStringLiteral("Engines");
    const QString path = file.fileName();
    file.close();
    QString missing;
    const auto firstMissing = [&](const QString &list) {
        for (int n = 1; missing.isEmpty(); ++n) {
            const QString name = ini::read(path, list, QString::number(n)).trimmed();
            if (name.isEmpty())
                break;
            if (ini::readSection(path, name).isEmpty())
                missing = name;
        }
    };
    firstMissing(QStringLiteral("Engines"));
    firstMissing(QStringLiteral("KeywordBuilder"));
    // The parse of a file that is gone again is of no further use.
    ini::clearCache();
    return missing;
}

namespace {

bool complete(const QString &object, const QString &body)
{
    const QString missing = missingSection(body);
    if (missing.isEmpty())
        return true;
    WriteLog(object + QStringLiteral("_ProcessData error: the engine data file has no section [") + missing +
             QStringLiteral("]; the file in use is kept"));
    return false;
}

} // namespace

bool acceptedByUpdate(int status, const QString &body)
{
    return status > 0 && status < 400 && body.contains(kMarker, Qt::CaseSensitive) &&
           complete(QStringLiteral("frmUpdateEngines"), body);
}

bool acceptedByWizard(int status, const QString &body)
{
    return status == 200 && body.contains(kMarker, Qt::CaseSensitive) && complete(QStringLiteral("frmWizard"), body);
}

bool SaveEngineDataFile(const QString &object, const QString &body)
{
    QString error;
    if (writeBytesAtomic(AppPaths::current().engineDataPath(), cp1252::encode(body) + QByteArrayLiteral("\r\n"),
                         &error))
        return true;
    WriteLog(object + QStringLiteral("_SaveEngineDataFile error: ") + error);
    return false;
}

} // namespace enginedata
