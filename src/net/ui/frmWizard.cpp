#include "frmWizard.h"

#include "data/DataText.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "data/ui/ListViewAdaptors.h"
#include "net/EngineDataDownload.h"
#include "net/ProxySettingsCheck.h"
#include "net/frmHTTP.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {
using datatext::kCrLf;
const QString kDownload = QStringLiteral("&Download");
const QString kStop = QStringLiteral("&Stop");
const QString kConnectStatus = QStringLiteral("Connecting to web server .....");
const QString kStep3Message =
    QStringLiteral("This will update the new Engine Data file from our web server. Please make sure you have "
                   "connected to the Internet and then press the 'Start' button. This will take a few minutes "
                   "depending on Internet connection.");
const QString kWaitMessage =
    QStringLiteral("Please wait while updating your Engine Data file. It will take a few minutes depending on your "
                   "Internet connection .......");
const QString kSuccessMessage =
    QStringLiteral("Engine Data file has been updated successfully. Please click the 'Next' button to continue ...");
const QString kDownloadError =
    QStringLiteral("Error occur when updating the Engine Data. If you are connected to the internet through a proxy "
                   "server, please click the 'Back' button. Then enter your correct 'Proxy Server' address and try "
                   "again. ");
const QString kCancelQuestion =
    QStringLiteral("The Engine Data has not been updated yet. Do you still want to exit the wizard? ");

QLabel *wrappedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}
} // namespace

const QString frmWizard::kTitle = QStringLiteral("Engine Data Update Wizard");

bool frmWizard::run(QWidget *parent)
{
    QPointer<frmWizard> wizard = new frmWizard(parent);
    wizard->exec();
    if (!wizard)
        return false;
    const bool downloaded = wizard->downloaded();
    wizard->deleteLater();
    return downloaded;
}

frmWizard::frmWizard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWizard"));
    buildControls();
    FormLoad();
}

frmWizard::~frmWizard()
{
    unloadWorker();
}

void frmWizard::setWorkerIntervals(int timeOutMs, int retryIntervalMs)
{
    m_workerIntervals = {timeOutMs, retryIntervalMs};
}

void frmWizard::buildControls()
{
    imgWizard = new QLabel(this);
    imgWizard->setObjectName(QStringLiteral("imgWizard"));
    imgWizard->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    imgWizard->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgFinish = new QLabel(this);
    imgFinish->setObjectName(QStringLiteral("imgFinish"));
    imgFinish->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(64, 64));
    imgFinish->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    steps = new QStackedWidget(this);
    for (int i = 0; i < 5; ++i) {
        fraStep[i] = new QGroupBox(steps);
        fraStep[i]->setObjectName(QStringLiteral("fraStep%1").arg(i + 1));
        fraStep[i]->setProperty("tag", QStringLiteral("Step %1").arg(i + 1));
        steps->addWidget(fraStep[i]);
    }

    // Step 1: introduction.
    lblIntro = wrappedLabel(QStringLiteral("lblIntro"),
                            QStringLiteral("The Engine Data Update Wizard will help you to download the engine data "
                                           "file from our server. Please click the 'Next' button to continue ...."),
                            fraStep[0]);
    auto *step1 = new QVBoxLayout(fraStep[0]);
    step1->addWidget(lblIntro);
    step1->addStretch();

    // Step 2: the Internet connection.
    fraStep[1]->setTitle(QStringLiteral("Internet Connection Setup"));
    auto *label1 =
        wrappedLabel(QStringLiteral("Label1"), QStringLiteral("Set up your Internet Connection:"), fraStep[1]);
    auto *frmHTTPServer = new QGroupBox(QStringLiteral("HTTP Server"), fraStep[1]);
    frmHTTPServer->setObjectName(QStringLiteral("frmHTTPServer"));
    optProxy = new QButtonGroup(this);
    auto *optDirect = new QRadioButton(QStringLiteral("Direct to internet"), frmHTTPServer);
    optDirect->setObjectName(QStringLiteral("optProxy1"));
    auto *optServer = new QRadioButton(QStringLiteral("Proxy Server"), frmHTTPServer);
    optServer->setObjectName(QStringLiteral("optProxy2"));
    optProxy->addButton(optDirect, 1);
    optProxy->addButton(optServer, 2);
    txtProxy = lineEdit(QStringLiteral("txtProxy"), frmHTTPServer);
    txtPort = lineEdit(QStringLiteral("txtPort"), frmHTTPServer);
    txtPort->setMaximumWidth(80);
    auto *lblHTTPInstr = wrappedLabel(
        QStringLiteral("lblHTTPInstr"),
        QStringLiteral("A network proxy is used to provide additional security between your computer and the "
                       "Internet and/or to increase performance between networks by reducing redundant traffic via "
                       "caching. "),
        frmHTTPServer);
    auto *proxyRow = new QHBoxLayout;
    proxyRow->addWidget(optServer);
    proxyRow->addWidget(txtProxy, 1);
    proxyRow->addWidget(new QLabel(QStringLiteral("Port:"), frmHTTPServer));
    proxyRow->addWidget(txtPort);
    auto *serverLayout = new QVBoxLayout(frmHTTPServer);
    serverLayout->addWidget(optDirect);
    serverLayout->addLayout(proxyRow);
    serverLayout->addWidget(lblHTTPInstr);

    auto *fraAuthentication = new QGroupBox(QStringLiteral("Authentication"), fraStep[1]);
    fraAuthentication->setObjectName(QStringLiteral("fraAuthentication"));
    auto *lblAuthenticationInstr =
        wrappedLabel(QStringLiteral("lblAuthenticationInstr"),
                     QStringLiteral("If your server or proxy requires authentication before allowing access to the "
                                    "Internet, please enter your Username and Password below:"),
                     fraAuthentication);
    txtHTTPUsername = lineEdit(QStringLiteral("txtHTTPUsername"), fraAuthentication);
    txtHTTPPassword = lineEdit(QStringLiteral("txtHTTPPassword"), fraAuthentication);
    txtHTTPPassword->setEchoMode(QLineEdit::Password);
    auto *login = new QFormLayout;
    login->addRow(QStringLiteral("Username:"), txtHTTPUsername);
    login->addRow(QStringLiteral("Password:"), txtHTTPPassword);
    auto *authLayout = new QVBoxLayout(fraAuthentication);
    authLayout->addWidget(lblAuthenticationInstr);
    authLayout->addLayout(login);

    auto *step2 = new QVBoxLayout(fraStep[1]);
    step2->addWidget(label1);
    step2->addWidget(frmHTTPServer);
    step2->addWidget(fraAuthentication);
    step2->addStretch();

    // Step 3: the download.
    lblMsg = wrappedLabel(QStringLiteral("lblMsg"), QString(), fraStep[2]);
    lblConnectStatus = new QLabel(kConnectStatus, fraStep[2]);
    lblConnectStatus->setObjectName(QStringLiteral("lblConnectStatus"));
    pbrEngineData = new QProgressBar(fraStep[2]);
    pbrEngineData->setObjectName(QStringLiteral("pbrEngineData"));
    pbrEngineData->setTextVisible(false);
    cmdStart = new QPushButton(kDownload, fraStep[2]);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setAutoDefault(false);
    auto *startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(cmdStart);
    auto *step3 = new QVBoxLayout(fraStep[2]);
    step3->addWidget(lblMsg);
    step3->addStretch();
    step3->addWidget(lblConnectStatus);
    step3->addWidget(pbrEngineData);
    step3->addLayout(startRow);

    // Step 4: the engines.
    auto *lblEngineTitle = wrappedLabel(QStringLiteral("lblEngineTitle"),
                                        QStringLiteral("Please select the engines you want to use:"), fraStep[3]);
    lvwEngine = new QListWidget(fraStep[3]);
    lvwEngine->setObjectName(QStringLiteral("lvwEngine"));
    auto *step4 = new QVBoxLayout(fraStep[3]);
    step4->addWidget(lblEngineTitle);
    step4->addWidget(lvwEngine, 1);

    // Step 5: the end.
    lblFinish = wrappedLabel(QStringLiteral("lblFinish"), QString(), fraStep[4]);
    auto *step5 = new QVBoxLayout(fraStep[4]);
    step5->addWidget(lblFinish);
    step5->addStretch();

    const QStringList navTexts = {QStringLiteral("Cancel"), QStringLiteral("< &Back"), QStringLiteral("&Next >"),
                                  QStringLiteral("&Finish")};
    auto *navRow = new QHBoxLayout;
    navRow->addStretch();
    for (int i = 0; i < 4; ++i) {
        cmdNav[i] = new QPushButton(navTexts[i], this);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i + 1));
        cmdNav[i]->setAutoDefault(false);
        const int index = i + 1;
        connect(cmdNav[i], &QPushButton::clicked, this, [this, index] { cmdNav_Click(index); });
        navRow->addWidget(cmdNav[i]);
    }

    auto *pictures = new QVBoxLayout;
    pictures->addWidget(imgWizard);
    pictures->addWidget(imgFinish);
    pictures->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(pictures);
    body->addWidget(steps, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(navRow);
    setMinimumSize(560, 400);

    connect(optProxy, &QButtonGroup::idClicked, this, &frmWizard::optProxy_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmWizard::cmdStart_Click);
}

void frmWizard::FormLoad()
{
    try {
        m_preferences = std::make_unique<clsPreference>();
        m_preferences->GetSettings();
        // Only the two options exist; any other stored value reads as a direct connection.
        if (m_preferences->AccessType() != 2)
            m_preferences->setAccessType(1);
        const int accessType = m_preferences->AccessType();
        optProxy->button(accessType)->setChecked(true);
        const bool viaProxy = accessType == 2;
        txtProxy->setText(viaProxy ? m_preferences->Proxy() : QString());
        txtPort->setText(viaProxy ? m_preferences->Port() : QString());
        txtProxy->setEnabled(viaProxy);
        txtPort->setEnabled(viaProxy);
        txtHTTPUsername->setText(m_preferences->HTTPUserName());
        txtHTTPPassword->setText(m_preferences->HTTPPassword());

        pbrEngineData->setMaximum(3);
        m_step = 1;
        m_finish = false;
        lblConnectStatus->setVisible(false);
        SetStep(1);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frm_wizard FormLoad event:  ") + errorDescription(e) + kCrLf +
                 QStringLiteral("AccessType= ") + QString::number(m_preferences ? m_preferences->AccessType() : 0) +
                 QStringLiteral("Proxy= ") + (m_preferences ? m_preferences->Proxy() : QString()) +
                 QStringLiteral("End"));
    }
}

void frmWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
}

void frmWizard::SetStep(int n)
{
    try {
        imgWizard->setVisible(n <= 4);
        imgFinish->setVisible(n == 5);
        if (n == 3 || n == 4)
            m_finish = false;
        if (n == 4 && m_downloaded)
            PopulateAllEngine(lvwEngine, true);
        if (n == 5) {
            lblFinish->setText(
                m_downloaded ? QStringLiteral("The Engine Data file has been updated successfully. ") +
                                   QStringLiteral("To start the program, please click the 'Finish' button.")
                             : QStringLiteral("An error occur while downloading the Engine Data file, ") +
                                   QStringLiteral("Press click the 'Back' button to try again. Press the 'Finish' "
                                                  "button to start Vantor Corvane ."));
            m_finish = true;
        }
        steps->setCurrentWidget(fraStep[n - 1]);
        SetNavBtns(n);
        SetCaption();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmWizard_SetStep error:  ") + errorDescription(e));
    }
}

void frmWizard::SetCaption()
{
    setWindowTitle(kTitle + QStringLiteral(" - ") + fraStep[m_step - 1]->property("tag").toString());
}

void frmWizard::SetNavBtns(int n)
{
    try {
        m_step = n;
        navButton(Back)->setEnabled(n != 1);
        navButton(Next)->setEnabled(n == 1 || n == 2 || n == 4);
        if (n == 3) {
            lblMsg->setText(kStep3Message);
            pbrEngineData->setValue(0);
            cmdStart->setEnabled(true);
        }
        navButton(Finish)->setEnabled(m_finish);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmWizard_SetNavBtns: ") + errorDescription(e));
    }
}

void frmWizard::cmdNav_Click(int index)
{
    try {
        switch (index) {
        case Cancel:
            DoCancel();
            break;
        case Back:
            if (m_step > 1)
                SetStep(m_step - 1);
            break;
        case Next:
            switch (m_step) {
            case 1:
                SetStep(2);
                break;
            case 2:
                if (SaveHTTPData())
                    SetStep(3);
                break;
            case 3:
                SetStep(m_downloaded ? 4 : 5);
                break;
            case 4:
                Savesetting(lvwEngine, true);
                SetStep(5);
                break;
            default:
                break;
            }
            break;
        case Finish:
            done(QDialog::Accepted);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmWizard_cmdNav click event:  ") + errorDescription(e));
    }
}

void frmWizard::optProxy_Click(int index)
{
    // Saved with the other connection values on leaving step 2.
    m_preferences->setAccessType(qint16(index));
    txtProxy->setEnabled(index == 2);
    txtPort->setEnabled(index == 2);
}

bool frmWizard::SaveHTTPData()
{
    try {
        if (optProxy->checkedId() == 2) {
            const std::optional<QString> proxy = proxycheck::proxyAddress(txtProxy->text());
            if (!proxy) {
                showMessage(kTitle, proxycheck::kInvalidAddress, MsgIcon::Critical);
                txtProxy->setFocus();
                return false;
            }
            const std::optional<QString> port = proxycheck::proxyPort(txtPort->text());
            if (!port) {
                showMessage(kTitle, proxycheck::kInvalidPort, MsgIcon::Critical);
                txtPort->setFocus();
                return false;
            }
            m_preferences->setProxy(*proxy);
            m_preferences->setPort(*port);
        }
        m_preferences->setAccessType(optProxy->checkedId() == 2 ? 2 : 1);
        m_preferences->setHTTPUserName(txtHTTPUsername->text());
        m_preferences->setHTTPPassword(txtHTTPPassword->text());
        // A failed save has shown its message; the download must not go on with older settings.
        if (!m_preferences->SaveSettings())
            throw std::runtime_error("the preferences could not be saved");
        return true;
    } catch (const std::exception &e) {
        // Never the password.
        WriteLog(QStringLiteral("frmWizard_SaveHTTPData: ") + errorDescription(e) + kCrLf + QStringLiteral("Proxy= ") +
                 m_preferences->Proxy() + QStringLiteral("  ") + QStringLiteral("HTTPUserName= ") +
                 m_preferences->HTTPUserName() + QStringLiteral("End"));
        return false;
    }
}

void frmWizard::cmdStart_Click()
{
    if (cmdStart->text() == kStop && m_busy)
        StopDownload();
    else if (cmdStart->text() == kDownload && !m_busy)
        DoDownload();
}

void frmWizard::DoDownload()
{
    try {
        m_busy = true;
        m_downloaded = false;
        cmdStart->setText(kStop);
        pbrEngineData->setValue(1);
        lblMsg->setText(kWaitMessage);
        lblConnectStatus->setText(kConnectStatus);
        lblConnectStatus->setVisible(true);
        navButton(Cancel)->setEnabled(false);
        navButton(Back)->setEnabled(false);
        navButton(Next)->setEnabled(false);

        unloadWorker();
        m_disconnected = false;
        m_worker = enginedata::startDownload(this, m_workerIntervals);
        if (!m_worker)
            ShowDownloadError();
    } catch (const std::exception &) {
        ShowDownloadError();
    }
}

void frmWizard::ProcessData(int status, const QString &body)
{
    try {
        if (!enginedata::acceptedByWizard(status, body) || !SaveEngineDataFile(body)) {
            ShowDownloadError();
            return;
        }
        pbrEngineData->setValue(3);
        lblMsg->setText(kSuccessMessage);
        m_downloaded = true;
        EndDownload(true);
        cmdStart->setEnabled(false);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmWizard_ProcessDate error:   ") + errorDescription(e));
    }
}

bool frmWizard::SaveEngineDataFile(const QString &text)
{
    pbrEngineData->setValue(2);
    return enginedata::SaveEngineDataFile(QStringLiteral("frmWizard"), text);
}

void frmWizard::setDisconnected(bool value)
{
    m_disconnected = value;
    if (value)
        EndDownload(false);
}

void frmWizard::EndDownload(bool success)
{
    m_busy = false;
    cmdStart->setText(kDownload);
    lblConnectStatus->setVisible(false);
    navButton(Cancel)->setEnabled(true);
    navButton(Back)->setEnabled(true);
    navButton(Next)->setEnabled(success);
}

void frmWizard::ShowDownloadError()
{
    EndDownload(false);
    const QString text = kDownloadError + QStringLiteral("\n\n");
    lblMsg->setText(text);
    showMessage(kTitle, text, MsgIcon::Critical);
}

void frmWizard::StopDownload()
{
    if (!m_worker) {
        EndDownload(false);
        return;
    }
    // The worker restores the pointer when its transfer has stopped.
    UiServices::current().busy->setBusy(true);
    m_worker->Disconnect();
}

void frmWizard::DoCancel()
{
    if (!m_downloaded &&
        showMessage(kTitle, kCancelQuestion, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes) != MsgAnswer::Yes)
        return;
    done(QDialog::Rejected);
}

void frmWizard::unloadWorker()
{
    if (m_worker)
        m_worker->Unload();
    m_worker = nullptr;
}

void frmWizard::done(int result)
{
    // However the wizard goes, a download still running stops and tells nobody.
    unloadWorker();
    m_busy = false;
    QDialog::done(result);
}

void frmWizard::closeEvent(QCloseEvent *event)
{
    // No guard: the close box ends the wizard at any time, a download included.
    event->accept();
    done(QDialog::Rejected);
}

void frmWizard::reject()
{
    // Escape acts as the Cancel button.
    if (navButton(Cancel)->isEnabled())
        DoCancel();
}
