// The progress and balance events of the connector and of the look-up.
#include "RunProgress.h"
#include "BidWindowLog.h"
#include "frame/MainMenus.h"

#include "RunController.h"

#include "bidmanager/BidMoney.h"
#include "connectors/ConnectorStateProtocol.h"
#include "data/DataText.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <limits>

namespace {

using bidwindowlog::kSource;
using menus::kDescription;

// Applies a new progress range so that the bar never sees a value outside its range.
void applyProgress(MainWindowPort &port, const connectorstate::ProgressRange &from,
                   const connectorstate::ProgressRange &to)
{
    if (to == from)
        return;
    if (to.maximum >= from.value) {
        port.setProgressMaximum(to.maximum);
        port.setProgressValue(to.value);
    } else {
        port.setProgressValue(to.value);
        port.setProgressMaximum(to.maximum);
    }
}

} // namespace

namespace runrules {

QString balanceText(const QString &balance)
{
    const QString text = balance.trimmed();
    QString amount;
    if (money::plainNumber(text) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // A decimal text is rounded as written, so no binary fraction moves a cent.
        QString decimal = text;
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        if (decimal.startsWith(QLatin1Char('+')))
            decimal.remove(0, 1);
        amount = money::twoDecimalText(decimal);
    } else if (money::plainNumber(text) || datatext::isNumberText(text)) {
        const double value = money::plainNumber(text).value_or(datatext::numberValue(text));
        amount = QString::number(value, 'f', 2);
    } else {
        return QStringLiteral("Balance: ") + balance;
    }
    if (amount.startsWith(QLatin1Char('-')))
        return QStringLiteral("Balance: -$") + amount.mid(1);
    return QStringLiteral("Balance: $") + amount;
}

} // namespace runrules

RunProgress::RunProgress(RunWindow &window, MainWindowAccess mainWindow)
    : m_window(window), m_mainWindow(std::move(mainWindow))
{}

void RunProgress::State(const QString &message, const QString &progress, const QString &maximum)
{
    try {
        MainWindowPort &p = m_mainWindow();
        const connectorstate::ProgressRange current{p.progressValue(), p.progressMaximum()};
        const connectorstate::Outcome out = connectorstate::apply(current, message, progress, maximum);
        if (out.showText)
            p.setPanelText(kDescription, out.text);
        applyProgress(p, current, out.progress);
        if (out.failed)
            throw RuntimeError(13, kSource, out.failure);
    } catch (const std::exception &e) {
        // The connector goes on.
        WriteLog(QStringLiteral("frmAutoBid_State error: ") + errorDescription(e) + QStringLiteral("\r\n") +
                 QStringLiteral("Max: ") + maximum + QStringLiteral(", Progress: ") + progress);
    }
}

void RunProgress::Progress()
{
    if (m_window.Schedle())
        return;
    MainWindowPort &p = m_mainWindow();
    try {
        const connectorstate::ProgressRange current{p.progressValue(), p.progressMaximum()};
        applyProgress(p, current, connectorstate::step(current));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_Progress error: ") + errorDescription(e) + QStringLiteral("\r\n") +
                 QStringLiteral("frmMain.pbrSearch.value = ") + QString::number(p.progressValue()) +
                 QStringLiteral("frmMain.pbrSearch.Max = ") + QString::number(p.progressMaximum()));
    }
}

void RunProgress::m_oRanking_Progress()
{
    if (m_window.Schedle())
        return;
    MainWindowPort &p = m_mainWindow();
    if (p.progressMaximum() > p.progressValue()) {
        p.setPanelText(kDescription, RunController::LookupWaitText);
        p.setProgressValue(p.progressValue() + 1);
    }
}

void RunProgress::ShowBalance(const QString &balance)
{
    const QString text = runrules::balanceText(balance);
    if (const QSharedPointer<clsAccount> account = m_window.Account()) {
        account->setBalance(text);
        // Only the balance: the record may be older than an account dialog save made meanwhile.
        // Each run writes it again; a failure is logged once while it lasts.
        QString why;
        bool news = true;
        if (!account->SaveBalance(&why, &news) && news)
            WriteLog(QStringLiteral("frmAutoBid_ShowBalance error: Path/File access error: the balance could not be "
                                    "written: ") +
                     why);
    }
    m_mainWindow().setPanelText(QStringLiteral("Balance"), text);
}

void RunProgress::startProgress(qsizetype maximum)
{
    MainWindowPort &p = m_mainWindow();
    // The value first: a maximum below the value left by the last action would reset the bar.
    p.setProgressValue(0);
    p.setProgressMinimum(0);
    p.setProgressMaximum(int(qMin<qsizetype>(maximum, std::numeric_limits<int>::max())));
}
