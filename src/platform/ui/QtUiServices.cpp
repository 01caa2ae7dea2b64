/*
 * Puts the user-interface service interfaces onto Qt widgets: message boxes mapped between the
 * program's enums and QMessageBox buttons and icons, file dialogs that take filters in the
 * "name|pattern|..." form, a desktop opener that reports failure through a callback, and a busy
 * pointer held at one override level. QtMessageBox keeps the boxes now open, so endAsking can
 * close them from an event loop nested inside exec(). Once asking has ended, every show answers as
 * Escape would. The dialogs are parented to the active window and return "" when cancelled.
 */
#include "QtUiServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace {
QMessageBox::StandardButton toStandard(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MsgAnswer fromStandard(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Ok, and any button not listed, map to Ok.
        return MsgAnswer::Ok;
    }
}

QMessageBox::StandardButtons toButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        // QMessageBox has no icon named Exclamation; its Warning icon is used instead.
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MsgAnswer QtMessageBox::show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                             MsgAnswer defaultButton)
{
    // After endAsking no box is shown; the answer is the one Escape would give.
    if (m_ended)
        return escapeAnswer(buttons);
    QMessageBox box(toIcon(icon), title, text, toButtons(buttons), m_parent);
    box.setDefaultButton(toStandard(defaultButton));
    // Registered for the length of exec(), so that endAsking, reached from an event handler inside
    // this loop, can reject it. It is removed before the box is destroyed on return.
    m_open.append(&box);
    const int button = box.exec();
    m_open.removeAll(&box);
    // A box closed by endAsking returns the reject code. The flag turns that into the Escape
    // answer for these buttons, whatever the reject code would map to.
    return m_ended ? escapeAnswer(buttons) : fromStandard(button);
}

void QtMessageBox::endAsking()
{
    m_ended = true;
    // Innermost first: each box's loop ends as the stack unwinds to it.
    for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
        if (QMessageBox *box = m_open.at(i))
            box->reject();
    }
}

QStringList QtFileDialog::toNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes name and pattern in pairs: "Text|*.txt;*.log|All|*" gives "Text (*.txt *.log)" and
    // "All (*)". Semicolons between patterns become spaces, and a trailing unpaired part is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return filters;
}

QString QtFileDialog::getOpenFileName(const QString &folder, const QString &filter, int *filterIndex)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = toNameFilters(filter);
    dialog.setNameFilters(filters);
    // An index outside 1 to the number of filters is ignored.
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
        dialog.selectNameFilter(filters[*filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialog::getSaveFileName(const QString &folder, const QString &defaultName, const QString &filter,
                                      int *filterIndex)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Callers ask before replacing a file themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = toNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
        dialog.selectNameFilter(filters[*filterIndex - 1]);
    dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (filterIndex)
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

bool QtDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtDesktop::open(const QUrl &url, std::function<void()> failed)
{
    // A web address goes to Qt's opener, which also finds a browser the desktop's opener does not
    // know of; a failure there is only logged.
    if (!url.isLocalFile()) {
        if (!QDesktopServices::openUrl(url) && failed)
            failed();
        return;
    }
    // Qt's own opener only reports whether the opener program was started: a file that no
    // program handles would vanish in silence.
    const QString opener = QStandardPaths::findExecutable(m_opener);
    if (opener.isEmpty()) {
        if (failed)
            failed();
        return;
    }
    // Owned by the application, so an opener still running when the program ends is not left
    // behind as a leak; the program it started is not its child and stays.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.toLocalFile()});
    process->setStandardInputFile(QProcess::nullDevice());
    // No pipes: a program that inherits them and writes much must never stall on a full one.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // done is shared by both handlers, so failed runs at most once and the process is deleted only
    // once, even if errorOccurred and finished both arrive.
    auto done = std::make_shared<bool>(false);
    auto end = [process, failed = std::move(failed), done](bool ok) {
        if (*done)
            return;
        *done = true;
        if (!ok && failed)
            failed();
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [end](int code, QProcess::ExitStatus status) {
        // Success means the opener exited normally with code 0; any other exit calls failed.
        end(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError error) {
        // Only a failed start ends it here, since no finished signal follows that error.
        if (error == QProcess::FailedToStart)
            end(false);
    });
    process->start();
}

void QtBusyPointer::setBusy(bool busy)
{
    // Every override level is removed first, so two calls of setBusy(true) still need only one
    // setBusy(false), and false always leaves the normal pointer.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
