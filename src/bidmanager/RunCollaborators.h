#pragma once

#include "data/KeywordCollection.h"

#include <QSharedPointer>
#include <QString>

#include <functional>

class BidOptimiser;
class BidSession;
class Clock;
class EngineConnector;
class KeywordGridModel;
class MainWindowPort;
class clsAccount;
class clsKeywords;
class clsRanking;

// The narrow views of a bid window that its run works through. The bid session implements them;
// the run sees nothing else of it.

// The account's keyword collection, its files and their save point.
class RunKeywords
{
public:
    virtual ~RunKeywords() = default;

    virtual KeywordCollectionPtr keywords() const = 0;
    virtual QSharedPointer<clsKeywords> keywordFiles() const = 0;
    // The account whose defaults fill empty limits and URLs: the one the keywords were loaded for,
    // else the one shown; null when neither is set.
    virtual const clsAccount *defaultsAccount() const = 0;
    // Writes each changed file; false when a save failed.
    virtual bool SavePending() = 0;
    virtual void setKeywordsChanged(bool changed) = 0;
    virtual void setSettingsChanged(bool changed) = 0;
};

// The grid rows of the keywords and the optimiser over them.
class RunGridRows
{
public:
    virtual ~RunGridRows() = default;

    virtual KeywordGridModel &grid() const = 0;
    virtual BidOptimiser &optimiser() const = 0;
    virtual bool PopulateKeywords() = 0;
    virtual bool ChangeNewBid(bool selectedOnly) = 0;
    virtual void RefreshSelectedKeywords() = 0;
};

// The account's connector and the position look-up, whose events reach the window's queue.
class RunConnection
{
public:
    virtual ~RunConnection() = default;

    // Null for an engine without a connector, or once it was released.
    virtual EngineConnector *connector() const = 0;
    virtual clsRanking *ranking() const = 0;
    // A new look-up of the account's keyword files for the window's engine; any earlier one is
    // released first. Not bound yet: bindRanking binds it once it is set up.
    virtual clsRanking *makeRanking() = 0;
    virtual void bindRanking(clsRanking *ranking) = 0;
    // Releases the look-up, which may be on the stack of its own call.
    virtual void releaseRanking() = 0;
};

// What the bid window answers about itself: the account it shows, its mode, title and clock, its
// menus, and the end of an unattended run.
class RunWindow
{
public:
    virtual ~RunWindow() = default;

    virtual QSharedPointer<clsAccount> Account() const = 0;
    virtual QString EngineName() const = 0;
    virtual QString AccountName() const = 0;
    virtual bool Schedle() const = 0;
    virtual QString Caption() const = 0;
    virtual const Clock &clock() const = 0;
    // The main window's menus, toolbar and status bar from the window's state.
    virtual void UpdateUI() = 0;
    // Raises the window's Completed.
    virtual void raiseCompleted() = 0;
    // The session the report mails are built from.
    virtual BidSession &reportSession() = 0;
};

// The main window a run writes its progress and texts into, looked up at each use (the shell may
// replace it while a session lives).
using MainWindowAccess = std::function<MainWindowPort &()>;

// Everything a run controller is handed when it is made.
struct RunCollaborators
{
    RunKeywords &keywords;
    RunGridRows &rows;
    RunConnection &connection;
    RunWindow &window;
    MainWindowAccess mainWindow;
};
