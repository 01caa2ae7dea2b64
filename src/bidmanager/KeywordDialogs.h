#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class clsEngine;
class clsKeywords;

// `AddKeywordsAction`: how the add-keywords dialog ended.
namespace AddKeywordsAction {
inline constexpr qint32 None = 0;      // closed from its close box
inline constexpr qint32 Typed = 1;     // "Ok" with typed keywords
inline constexpr qint32 Cancelled = 2; // "Cancel" or Escape
inline constexpr qint32 Import = 3;    // an import file was chosen
} // namespace AddKeywordsAction

// What the add-keywords dialog returns to the command that opened it.
struct AddKeywordsResult
{
    qint32 ActionType = AddKeywordsAction::None;
    QString NewKeywords;    // with Typed: the text of the keyword box
    QString ImportFileName; // with Import: the chosen file
    QString Separetor;      // with Import: the separator list's text
};

// What the keyword strategy dialog is opened with.
struct KeywordStrategyRequest
{
    qint16 LastPos = 10;
    QString EngineMin;
    QSharedPointer<clsKeywords> KeywordObjects;
    QStringList settingKeywords; // the keywords of the selected rows, in row order
};

// The three modal dialogs of the keyword commands, as the bid session opens them. The bid
// window's widget installs the real ones; tests install fakes. Each call shows its dialog modally
// and returns when it is closed; the event loop runs meanwhile.
class KeywordDialogs
{
public:
    virtual ~KeywordDialogs() = default;

    // The add-keywords dialog, opened empty.
    virtual AddKeywordsResult addKeywords() = 0;
    // The keyword suggestion window on the account's collection: true (`AddToList`) when the user
    // added suggestions to it (as records with source 1).
    virtual bool buildKeywords(clsKeywords &keywords, const std::shared_ptr<const clsEngine> &engine) = 0;
    // The keyword strategy dialog for the listed keywords, which writes the chosen settings into
    // their records itself: true (`Cancelled`) when nothing was written.
    virtual bool keywordStrategy(const KeywordStrategyRequest &request) = 0;
};
