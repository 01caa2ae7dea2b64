#include "UnsavedEditsText.h"

#include "data/clsAccount.h"

namespace unsavededits {

QString what(const clsAccount *account)
{
    return QStringLiteral("The changes to the keywords of ") +
           (account ? account->Engine() + QStringLiteral(" - ") + account->AccountName()
                    : QStringLiteral("the account shown"));
}

QString notSaved(const clsAccount *account, const QString &why)
{
    return what(account) + QStringLiteral(" could not be saved: ") + why;
}

QString lostAtExit(const clsAccount *account, const QString &why)
{
    return what(account) + QStringLiteral(" could not be saved (") + why + QStringLiteral(") and are lost at exit");
}

} // namespace unsavededits
