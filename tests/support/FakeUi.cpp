/*
 * Fakes of the program's UI seams that record what the code under test asks for and answer from
 * fields a test sets. `FakeUi` installs all five into `UiServices` on construction and installs an
 * empty set on destruction, so its lifetime bounds the fakes'.
 */
#include "FakeUi.h"

MsgAnswer FakeMessageBox::show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                               MsgAnswer defaultButton)
{
    // Once `endAsking` has run, boxes go to `unseen`, consume no script entry and skip
    // `whileShown`.
    if (ended) {
        unseen.append({title, text, icon, buttons, defaultButton});
        return escapeAnswer(buttons);
    }
    shown.append({title, text, icon, buttons, defaultButton});
    // `whileShown` receives the record just appended, before any script entry is taken.
    if (whileShown)
        whileShown(shown.constLast());
    // Answers are taken from the front of the script; an empty script yields the box's default
    // button.
    return script.isEmpty() ? defaultButton : script.takeFirst();
}

QStringList FakeMessageBox::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out.append(s.text);
    return out;
}

QString FakeFileDialog::getOpenFileName(const QString &folder, const QString &, int *filterIndex)
{
    calls.append(QStringLiteral("open"));
    lastFolder = folder;
    // A cancel (empty answer) leaves the caller's filter index untouched.
    if (filterIndex && !answer.isEmpty())
        *filterIndex = answerFilterIndex;
    return answer;
}

QString FakeFileDialog::getSaveFileName(const QString &folder, const QString &defaultName, const QString &,
                                        int *filterIndex)
{
    calls.append(QStringLiteral("save:") + defaultName);
    lastFolder = folder;
    if (filterIndex && !answer.isEmpty())
        *filterIndex = answerFilterIndex;
    return answer;
}

void FakeMainWindow::setPanelText(const QString &key, const QString &text)
{
    panels[key] = text;
    // `panels` holds only the latest text, while the history keeps each call, repeats included.
    panelHistory[key].append(text);
}

QString FakeMainWindow::itemKey(const QString &menu, int index)
{
    return menu.toLower() + QLatin1Char(':') + QString::number(index);
}

QString FakeMainWindow::entryKey(const QString &buttonKey, int position)
{
    return buttonKey.toLower() + QLatin1Char(':') + QString::number(position);
}

void FakeMainWindow::setMenuItemEnabled(const QString &menu, int index, bool enabled)
{
    menuItems[itemKey(menu, index)] = enabled;
}

void FakeMainWindow::setMenuItemChecked(const QString &menu, int index, bool checked)
{
    menuChecked[itemKey(menu, index)] = checked;
}

void FakeMainWindow::setToolbarEntryEnabled(const QString &buttonKey, int position, bool enabled)
{
    toolbarEntries[entryKey(buttonKey, position)] = enabled;
}

bool FakeMainWindow::addTreeNode(const QString &parentKey, const QString &key, const QString &text, const QString &)
{
    // A duplicate key or an unknown parent is refused; "Root" is present from the start, so the
    // first nodes must hang under it.
    if (nodes.contains(key) || !nodes.contains(parentKey))
        return false;
    nodes.insert(key, parentKey);
    nodeTexts.insert(key, text);
    return true;
}

FakeUi::FakeUi()
{
    UiServices::install({&messageBox, &fileDialog, &desktop, &busy, &mainWindow});
}

FakeUi::~FakeUi()
{
    UiServices::install({});
}
