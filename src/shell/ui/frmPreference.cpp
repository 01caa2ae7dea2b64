#include "frmPreference.h"

#include "frame/ui/DialogParts.h"

#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/DialogFinding.h"
#include "shell/PreferenceRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QRadioButton *option(QButtonGroup *group, const QString &name, const QString &text, int id, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    group->addButton(button, id);
    return button;
}
} // namespace

frmPreference::frmPreference(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreference"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);
    buildControls();
    Form_Load();
}

frmPreference::~frmPreference() = default;

void frmPreference::buildControls()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // Tab 0: the HTTP and SMTP servers.
    auto *server = new QWidget(SSTab1);
    auto *frmHTTP = new QGroupBox(QStringLiteral("HTTP Server"), server);
    optProxy = new QButtonGroup(this);
    QRadioButton *optDefault = option(optProxy, QStringLiteral("optProxy0"), QStringLiteral("Default"), 0, frmHTTP);
    QRadioButton *optDirect =
        option(optProxy, QStringLiteral("optProxy1"), QStringLiteral("Direct to internet"), 1, frmHTTP);
    QRadioButton *optServer = option(optProxy, QStringLiteral("optProxy2"), QStringLiteral("Proxy Server"), 2, frmHTTP);
    txtProxy = namedLineEdit(QStringLiteral("txtProxy"), frmHTTP);
    txtPort = namedLineEdit(QStringLiteral("txtPort"), frmHTTP);
    txtPort->setMaximumWidth(80);
    auto *proxyRow = new QHBoxLayout;
    proxyRow->addWidget(optServer);
    proxyRow->addWidget(txtProxy, 1);
    proxyRow->addWidget(new QLabel(QStringLiteral("Port"), frmHTTP));
    proxyRow->addWidget(txtPort);
    auto *http = new QVBoxLayout(frmHTTP);
    http->addWidget(wrapped(QStringLiteral("A network proxy is used to provide additional security between your "
                                           "computer and the Internet and/or to increase performance between networks "
                                           "by reducing redundant traffic via caching. "),
                            frmHTTP));
    http->addWidget(optDefault);
    http->addWidget(optDirect);
    http->addLayout(proxyRow);

    auto *frmSMTP = new QGroupBox(QStringLiteral("SMTP Mail Server"), server);
    txtMailServer = namedLineEdit(QStringLiteral("txtMailServer"), frmSMTP);
    txtSMTPPort = namedLineEdit(QStringLiteral("txtSMTPPort"), frmSMTP);
    txtSMTPPort->setMaximumWidth(80);
    auto *smtpRow = new QHBoxLayout;
    smtpRow->addWidget(txtMailServer, 1);
    smtpRow->addWidget(new QLabel(QStringLiteral("Port:"), frmSMTP));
    smtpRow->addWidget(txtSMTPPort);
    auto *smtp = new QVBoxLayout(frmSMTP);
    smtp->addWidget(wrapped(QStringLiteral("The information below is needed before you can send email. If you do not "
                                           "know the information requested, please contact your system administrator "
                                           "or Internet Service Provider."),
                            frmSMTP));
    smtp->addWidget(new QLabel(QStringLiteral("Outgoing Mail (SMTP) Server"), frmSMTP));
    smtp->addLayout(smtpRow);
    auto *serverLayout = new QVBoxLayout(server);
    serverLayout->addWidget(frmHTTP);
    serverLayout->addWidget(frmSMTP);
    serverLayout->addStretch();
    SSTab1->addTab(server, QStringLiteral("Server"));

    // Tab 1: the login, the confirm switch and the time-out.
    auto *connections = new QWidget(SSTab1);
    auto *frmAuth = new QGroupBox(QStringLiteral("Authentication"), connections);
    txtHTTPUsername = namedLineEdit(QStringLiteral("txtHTTPUsername"), frmAuth);
    txtHTTPPassword = namedLineEdit(QStringLiteral("txtHTTPPassword"), frmAuth);
    txtHTTPPassword->setEchoMode(QLineEdit::Password);
    auto *auth = new QVBoxLayout(frmAuth);
    auth->addWidget(wrapped(QStringLiteral("If your server or proxy requires authentication before allowing access to "
                                           "the Internet, please enter your Username and Password below:"),
                            frmAuth));
    auto *authForm = new QFormLayout;
    authForm->addRow(QStringLiteral("Username:"), txtHTTPUsername);
    authForm->addRow(QStringLiteral("Password:"), txtHTTPPassword);
    auth->addLayout(authForm);
    chkConfirmConnection = new QCheckBox(QStringLiteral("Confirm connection before searching"), connections);
    chkConfirmConnection->setObjectName(QStringLiteral("chkConfirmConnection"));
    auto *frmTimeOut = new QGroupBox(QStringLiteral("Time Out"), connections);
    txtTimeOut = namedLineEdit(QStringLiteral("txtTimeOut"), frmTimeOut);
    txtTimeOut->setMaximumWidth(80);
    auto *timeOut = new QHBoxLayout(frmTimeOut);
    timeOut->addWidget(new QLabel(QStringLiteral("Waiting time for a server to respond: "), frmTimeOut));
    timeOut->addWidget(txtTimeOut);
    timeOut->addWidget(new QLabel(QStringLiteral("Seconds"), frmTimeOut));
    timeOut->addStretch();
    auto *connectionsLayout = new QVBoxLayout(connections);
    connectionsLayout->addWidget(frmAuth);
    connectionsLayout->addWidget(chkConfirmConnection);
    connectionsLayout->addWidget(frmTimeOut);
    connectionsLayout->addStretch();
    SSTab1->addTab(connections, QStringLiteral("Connections"));

    // Tab 2: the branding of the keyword reports.
    auto *profile = new QWidget(SSTab1);
    auto *frmUser = new QGroupBox(QStringLiteral("User Details"), profile);
    txtReporterName = namedLineEdit(QStringLiteral("txtReporterName"), frmUser);
    txtCompanyName = namedLineEdit(QStringLiteral("txtCompanyName"), frmUser);
    txtReporterEmail = namedLineEdit(QStringLiteral("txtReporterEmail"), frmUser);
    txtReporterWeb = namedLineEdit(QStringLiteral("txtReporterWeb"), frmUser);
    auto *user = new QFormLayout(frmUser);
    user->addRow(QStringLiteral("Name:"), txtReporterName);
    user->addRow(QStringLiteral("Company name:"), txtCompanyName);
    user->addRow(QStringLiteral("Email:"), txtReporterEmail);
    user->addRow(QStringLiteral("Web site:"), txtReporterWeb);
    auto *frmLogo = new QGroupBox(QStringLiteral("Logo position"), profile);
    txtLogoURL = namedLineEdit(QStringLiteral("txtLogoURL"), frmLogo);
    // An exclusive pair may start with neither chosen, as for a position it does not know.
    optPosition = new QButtonGroup(this);
    QRadioButton *optTop = option(optPosition, QStringLiteral("optPosition1"), QStringLiteral("Top"), 1, frmLogo);
    QRadioButton *optBottom = option(optPosition, QStringLiteral("optPosition2"), QStringLiteral("Bottom"), 2, frmLogo);
    auto *positionRow = new QHBoxLayout;
    positionRow->addWidget(optTop);
    positionRow->addWidget(optBottom);
    positionRow->addStretch();
    auto *logo = new QFormLayout(frmLogo);
    logo->addRow(QStringLiteral("Logo URL:"), txtLogoURL);
    logo->addRow(QStringLiteral("Position:"), positionRow);
    auto *profileLayout = new QVBoxLayout(profile);
    profileLayout->addWidget(wrapped(
        QStringLiteral("The information you specified here will be used to customize your keyword reports."), profile));
    profileLayout->addWidget(frmUser);
    profileLayout->addWidget(frmLogo);
    profileLayout->addStretch();
    SSTab1->addTab(profile, QStringLiteral("Profile"));

    // Tab 3: options.
    auto *options = new QWidget(SSTab1);
    txtMaxListing = namedLineEdit(QStringLiteral("txtMaxListing"), options);
    txtMaxListing->setMaximumWidth(80);
    chkUpdateEngineData =
        new QCheckBox(QStringLiteral("Check for new Engine Data update every time you re-start the program"), options);
    chkUpdateEngineData->setObjectName(QStringLiteral("chkUpdateEngineData"));
    chkSchedulerEnable = new QCheckBox(QStringLiteral("Enable scheduler"), options);
    chkSchedulerEnable->setObjectName(QStringLiteral("chkSchedulerEnable"));
    auto *listingRow = new QHBoxLayout;
    listingRow->addWidget(new QLabel(QStringLiteral("Number of keywords per page while update bids:"), options));
    listingRow->addWidget(txtMaxListing);
    listingRow->addStretch();
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addLayout(listingRow);
    optionsLayout->addWidget(chkUpdateEngineData);
    optionsLayout->addWidget(chkSchedulerEnable);
    optionsLayout->addStretch();
    SSTab1->addTab(options, QStringLiteral("Option"));

    const OkCancelRow buttons = okCancelRow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons.layout);
    resize(500, 440);
    fitHeightToWrappedText(this);

    connect(optProxy, &QButtonGroup::idClicked, this, &frmPreference::optProxy_Click);
    connect(buttons.ok, &QPushButton::clicked, this, &frmPreference::cmdOK_Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &frmPreference::cmdCancel_Click);
}

void frmPreference::Form_Load()
{
    try {
        m_oPreference = std::make_unique<clsPreference>();
        m_oPreference->GetSettings();
        CenterForm(this);
        SSTab1->setCurrentIndex(0);
        m_oPreference->setAccessType(qint16(preferencedialog::shownAccessType(m_oPreference->AccessType())));
        if (QAbstractButton *chosen = optProxy->button(m_oPreference->AccessType()))
            chosen->setChecked(true);
        const bool proxy = m_oPreference->AccessType() == 2;
        txtProxy->setEnabled(proxy);
        txtPort->setEnabled(proxy);
        if (proxy) {
            txtProxy->setText(m_oPreference->Proxy());
            txtPort->setText(m_oPreference->Port());
        }
        txtMailServer->setText(m_oPreference->SMTPServer());
        txtSMTPPort->setText(m_oPreference->SMTPPort());
        txtHTTPUsername->setText(m_oPreference->HTTPUserName());
        txtHTTPPassword->setText(m_oPreference->HTTPPassword());
        chkConfirmConnection->setChecked(m_oPreference->ConfirmConnection() == QLatin1String("1"));
        txtTimeOut->setText(m_oPreference->TimeOut());
        txtReporterName->setText(m_oPreference->ReporterName());
        txtCompanyName->setText(m_oPreference->CompanyName());
        txtReporterEmail->setText(m_oPreference->Email());
        txtReporterWeb->setText(m_oPreference->WebSite());
        txtLogoURL->setText(m_oPreference->LogoURL());
        if (m_oPreference->LogoPosition() == QLatin1String("Top"))
            optPosition->button(1)->setChecked(true);
        else if (m_oPreference->LogoPosition() == QLatin1String("Bottom"))
            optPosition->button(2)->setChecked(true);
        txtMaxListing->setText(m_oPreference->MaxListing());
        chkUpdateEngineData->setChecked(m_oPreference->UpdateEngineData().toInt() == 1);
        chkSchedulerEnable->setChecked(m_oPreference->SchedulerEnable());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmPrefence_Form_Load error:  ") + failureWithoutEntry(e));
    }
}

void frmPreference::optProxy_Click(int index)
{
    m_oPreference->setAccessType(qint16(index));
    txtProxy->setEnabled(index == 2);
    txtPort->setEnabled(index == 2);
}

bool frmPreference::applyOK()
{
    preferencedialog::Entries entries;
    entries.accessType = m_oPreference->AccessType();
    entries.proxy = txtProxy->text();
    entries.port = txtPort->text();
    entries.smtpPort = txtSMTPPort->text();
    entries.timeOut = txtTimeOut->text();
    entries.email = txtReporterEmail->text();
    preferencedialog::Values values;
    if (const std::optional<DialogFinding> finding = preferencedialog::okCheck(entries, &values)) {
        showFinding(this, SSTab1, *finding);
        return false;
    }
    namespace pk = preferencekeys;
    QList<std::pair<pk::Key, QString>> typed;
    if (values.proxy)
        typed.append({pk::Proxy, *values.proxy});
    typed += {{pk::SMTPServer, txtMailServer->text()},      {pk::Auth_Username, txtHTTPUsername->text()},
              {pk::Auth_Password, txtHTTPPassword->text()}, {pk::ReporterName, txtReporterName->text()},
              {pk::CompanyName, txtCompanyName->text()},    {pk::Email, txtReporterEmail->text()},
              {pk::WebSite, txtReporterWeb->text()},        {pk::LogoURL, txtLogoURL->text()},
              {pk::MaxListing, txtMaxListing->text()}};
    if (const std::optional<DialogFinding> finding = preferencedialog::storedTextCheck(typed)) {
        showFinding(this, SSTab1, *finding);
        return false;
    }
    clsPreference &p = *m_oPreference;
    if (values.proxy)
        p.setProxy(*values.proxy);
    if (values.port)
        p.setPort(*values.port);
    p.setSMTPServer(txtMailServer->text());
    p.setSMTPPort(values.smtpPort);
    p.setTimeOut(values.timeOut);
    p.setHTTPUserName(txtHTTPUsername->text());
    p.setHTTPPassword(txtHTTPPassword->text());
    p.setConfirmConnection(chkConfirmConnection->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    p.setReporterName(txtReporterName->text());
    p.setCompanyName(txtCompanyName->text());
    p.setEmail(txtReporterEmail->text());
    p.setWebSite(txtReporterWeb->text());
    p.setLogoURL(txtLogoURL->text());
    if (optPosition->button(1)->isChecked())
        p.setLogoPosition(QStringLiteral("Top"));
    else if (optPosition->button(2)->isChecked())
        p.setLogoPosition(QStringLiteral("Bottom"));
    p.setMaxListing(txtMaxListing->text());
    p.setUpdateEngineData(chkUpdateEngineData->isChecked() ? 1 : 0);
    p.setSchedulerEnable(chkSchedulerEnable->isChecked());
    if (!p.SaveSettings()) {
        // The record has told the user why; the dialog stays open with the entries.
        WriteLog(QStringLiteral("frmPrefence_cmdOK_Click error:  the preferences could not be saved"));
        return false;
    }
    return true;
}

void frmPreference::cmdOK_Click()
{
    try {
        if (applyOK())
            accept();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmPrefence_cmdOK_Click error:  ") + failureWithoutEntry(e));
    }
}

void frmPreference::cmdCancel_Click()
{
    reject();
}
