// The keyword reports of the bid window (Report menu): an HTML page, a text file and a
// spreadsheet of the grid as it stands, written under reports/<engine>/ and opened at once.
#include "BidSession.h"
#include "BidWindowLog.h"
#include "KeywordGridModel.h"
#include "KeywordReports.h"
#include "clsVantorExcel.h"
#include "frame/MainMenus.h"

#include "data/DocumentOpening.h"
#include "data/clsAccount.h"
#include "data/clsFileController.h"
#include "data/modCommon.h"
#include "frame/AppTitle.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QLocale>

namespace {

using bidwindowlog::kSource;
using menus::kDescription;
const QString kWaitText = QStringLiteral("Please wait while generating report ....");
constexpr int kOpenMaximised = 3;

enum class FileReport
{
    Html,
    Text,
};

// The busy pointer and the wait text while a report is made; the pointer only in a window the
// user works in.
void showBusy(const BidSession &session, bool busy)
{
    if (!session.Schedle())
        UiServices::current().busy->setBusy(busy);
}

void showWaitText(const QString &text)
{
    UiServices::current().mainWindow->setPanelText(kDescription, text);
}

// reports/<engine>/<account><extension>, its folders made; raises when a name cannot be a file
// name or a folder cannot be made.
QString prepareReportFile(const BidSession &session, const QString &extension)
{
    const QString path = keywordReportFile(session.EngineName(), session.AccountName(), extension);
    if (path.isEmpty())
        throw RuntimeError(52, kSource,
                           QStringLiteral("Bad file name or number: the engine \"") + session.EngineName() +
                               QStringLiteral("\" or the account \"") + session.AccountName() +
                               QStringLiteral("\" cannot name a report file"));
    QString error;
    if (!makeReportFolders(path, &error))
        throw RuntimeError(75, kSource, error);
    return path;
}

void writeFileReport(const BidSession &session, FileReport kind)
{
    showBusy(session, true);
    showWaitText(kWaitText);
    try {
        const ReportBranding branding = ReportBranding::load();
        const ReportSnapshot snapshot = ReportSnapshot::fromGrid(session.grid());
        QString text;
        if (kind == FileReport::Html) {
            if (!session.Account())
                throw RuntimeError(91, kSource,
                                   QStringLiteral("Object variable or With block variable not set: no account"));
            const QString date = QLocale().toString(session.clock().now().date(), QLocale::ShortFormat);
            text = buildHtmlReport(snapshot, branding, session.Account()->AccountName(), session.EngineName(), date);
        } else {
            text = buildTextReport(snapshot, branding, session.AccountName(), session.EngineName());
        }
        const QString path =
            prepareReportFile(session, kind == FileReport::Html ? QStringLiteral(".html") : QStringLiteral(".txt"));
        // A failed write has told the user already ("Save File"); the file then on disk is an
        // earlier report, which is not opened as if it were this one.
        if (clsFileController().saveTextFile(path, text))
            OpenDocument(path, kOpenMaximised, OpenFailure{AppTitle, noProgramForFile(path)});
        showWaitText(QString());
        showBusy(session, false);
    } catch (const std::exception &e) {
        showBusy(session, false);
        WriteLog((kind == FileReport::Html ? QStringLiteral("frmAutoBid_HTMLReport error:  ")
                                           : QStringLiteral("frmAuto_TextReport error:  ")) +
                 errorDescription(e));
    }
}

} // namespace

void BidSession::HTMLReport()
{
    writeFileReport(*this, FileReport::Html);
}

void BidSession::TextReport()
{
    writeFileReport(*this, FileReport::Text);
}

void BidSession::ExcelReport()
{
    showBusy(*this, true);
    showWaitText(kWaitText);
    try {
        const ReportBranding branding = ReportBranding::load();
        const QString path = prepareReportFile(*this, QStringLiteral(".xlsx"));
        clsVantorExcel book;
        addReportSheet(book);
        fillReportSheet(book, ReportSnapshot::fromGrid(grid()), branding, m_sAccountName, m_sEngineName,
                        QLocale().toString(clock().now().date(), QLocale::LongFormat));
        QString error;
        if (!book.save(path, &error))
            throw RuntimeError(75, kSource, error);
        if (!clsVantorExcel::ConnectExcel(path)) {
            showBusy(*this, false);
            return;
        }
        showWaitText(QString());
        showBusy(*this, false);
    } catch (const std::exception &e) {
        showBusy(*this, false);
        const QString text = QStringLiteral("ExcelReport_Error: ") + errorDescription(e);
        showMessage(AppTitle, text, MsgIcon::Critical);
        WriteLog(text);
    }
}
