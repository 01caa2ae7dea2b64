#include "AccountDialogRules.h"

#include "data/DataText.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "platform/Cp1252.h"
#include "platform/SafeFileComponent.h"
#include "shell/StoredTexts.h"

#include <QLocale>

namespace accountdialog {

namespace {
const QString kTxtUserID = QStringLiteral("txtUserID");
const QString kTxtPassword = QStringLiteral("txtPassword");
const QString kTxtMaxBid = QStringLiteral("txtMaxBid");
const QString kTxtMinBid = QStringLiteral("txtMinBid");
const QString kCboHours = QStringLiteral("cboHours");
const QString kTxtURL = QStringLiteral("txtURL");
const QString kTxtAccountName = QStringLiteral("txtAccountName");
const QString kTxtAccountID = QStringLiteral("txtAccountID");

QString localeDecimals(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

DialogFinding finding(const QString &message, MsgIcon icon, const QString &title, int tab, const QString &focus)
{
    return DialogFinding{message, icon, title, tab, focus, false};
}
} // namespace

QString windowTitle(const QString &engine)
{
    return QStringLiteral("Account - ") + engine;
}

QStringList hourItems()
{
    QStringList items;
    for (int h = 1; h <= 24; ++h)
        items.append(QString::number(h));
    return items;
}

float boxNumber(const QString &text)
{
    return CsngX(text.trimmed());
}

bool isNumberBox(const QString &text)
{
    return IsCurrency(text.trimmed());
}

QString limitText(float value)
{
    return localeDecimals(QString::number(double(value), 'f', 2));
}

QString periodText(float value)
{
    return localeDecimals(datatext::floatText(value));
}

std::optional<float> raisedMinBid(const QString &engineMinBid, float minBid)
{
    if (!isNumberBox(engineMinBid))
        return std::nullopt;
    const float engineMinimum = boxNumber(engineMinBid);
    if (engineMinimum > minBid)
        return engineMinimum;
    return std::nullopt;
}

std::optional<DialogFinding> validForm(const Entries &e, bool periodConfirmed)
{
    const QString title = windowTitle(e.engine);
    const bool online = IsOnlineEngine(e.engine);
    if (online) {
        if (e.userName.isEmpty())
            return finding(QStringLiteral("Please enter your User name."), MsgIcon::Information, title, 0, kTxtUserID);
        if (e.password.isEmpty())
            return finding(QStringLiteral("Please enter your Password."), MsgIcon::Information, title, 0, kTxtPassword);
    }
    // Stored for every engine: a user name that came back as "????" would fail the engine's
    // sign-in, an account ID would change unseen.
    const struct
    {
        QString label;
        TextFit fit;
        const QString &focus;
    } login[] = {
        {QStringLiteral("User Name"), clsAccount::textFit(e.userName.trimmed()), kTxtUserID},
        {QStringLiteral("Password"), clsAccount::passwordFit(e.password.trimmed()), kTxtPassword},
        {QStringLiteral("Account ID"), clsAccount::textFit(e.accountID.trimmed()), kTxtAccountID},
    };
    for (const auto &box : login) {
        if (!box.fit.whole())
            return finding(storedTextRefusal(box.label, box.fit), MsgIcon::Information, title, 0, box.focus);
    }
    if (online) {
        if (!isNumberBox(e.maxBid))
            return finding(QStringLiteral("Please enter a valid value for the Upper Bid Limit. For example: 1.00."),
                           MsgIcon::Information, title, 1, kTxtMaxBid);
        if (!isNumberBox(e.minBid))
            return finding(QStringLiteral("Please enter a valid value for the Lower Bid Limit. For example: 0.05"),
                           MsgIcon::Information, title, 1, kTxtMinBid);
        if (CsngX(e.engineMinBid) > boxNumber(e.minBid))
            return finding(QStringLiteral("The Minimum Bid you have entered is smaller than engine server required.") +
                               QStringLiteral(" please enter a value bigger than ") + e.engineMinBid +
                               QStringLiteral("."),
                           MsgIcon::Information, title, 1, kTxtMinBid);
        if (boxNumber(e.maxBid) < boxNumber(e.minBid))
            return finding(QStringLiteral("The Maximum Bid is smaller then Minimum Bid, please specify a correct bid "
                                          "range and try again."),
                           MsgIcon::Information, title, 1, kTxtMaxBid);
    }
    if (e.schedulerEnabled) {
        if (!isNumberBox(e.hours))
            return finding(QStringLiteral("Invalid value. Please enter a valid time value."), MsgIcon::Critical, title,
                           1, kCboHours);
        const float period = boxNumber(e.hours);
        if (!(period > 0) || period > 24)
            return finding(QStringLiteral("The time duration must be between 0 - 24."), MsgIcon::Critical, title, 1,
                           kCboHours);
        if (e.engine == engines::Kanoodle && period < 0.5f && !periodConfirmed) {
            DialogFinding question = finding(
                QStringLiteral("WARNING: It may cause your account to be suspended by Kanoodle if you are bidding "
                               "too frequently.") +
                    QStringLiteral("Are you sure you want to set your scheduler time duration to ") + e.hours +
                    QStringLiteral("?"),
                MsgIcon::Exclamation, QStringLiteral("Account Setup"), 1, kCboHours);
            question.question = true;
            return question;
        }
    }
    // The URL is given to every new keyword: one the account file would give back as another
    // address (Windows-1252 turns "москва.рф" into "??????.??") is no valid URL here.
    const QString url = e.url.trimmed();
    const TextFit urlFit = clsAccount::textFit(url);
    if (!IsValidURL(url) || urlFit.kind == TextFit::Character)
        return finding(QStringLiteral("Please enter a valid URL."), MsgIcon::Information, title, 1, kTxtURL);
    if (!urlFit.whole())
        return finding(storedTextRefusal(QStringLiteral("Default URL"), urlFit), MsgIcon::Information, title, 1,
                       kTxtURL);
    return std::nullopt;
}

std::optional<DialogFinding> nameCheck(const QString &engine, const QString &name, bool newAccount, bool renamed,
                                       bool taken)
{
    const QString title = windowTitle(engine);
    if (name.isEmpty())
        return finding(QStringLiteral("Please enter an Account Name."), MsgIcon::Information, QStringLiteral("Account"),
                       0, kTxtAccountName);
    clsAccount record;
    record.setEngine(engine);
    record.setAccountName(name);
    // Account.vtx is Windows-1252: a character it has no byte for comes back as "?", another
    // account's name, and the account's folder is then out of reach.
    if (!safeFileComponent(name) || record.accountFilePath().isEmpty() || !cp1252::holds(name))
        return finding(QStringLiteral("The Account Name cannot be used as a folder name. Please specify a different "
                                      "Account name."),
                       MsgIcon::Information, title, 0, kTxtAccountName);
    if (!taken)
        return std::nullopt;
    if (newAccount)
        return finding(QStringLiteral("This Account Name is alreay exist in your Account list. Please specify a "
                                      "different Account name."),
                       MsgIcon::None, title, 0, kTxtAccountID);
    if (renamed)
        return finding(QStringLiteral("This Account id alreay exist in your Account list."), MsgIcon::None, title, -1,
                       kTxtAccountID);
    return std::nullopt;
}

} // namespace accountdialog
