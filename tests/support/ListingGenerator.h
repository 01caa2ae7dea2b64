#pragma once

#include "FakeAdvertiserSite.h"

#include <QList>
#include <QString>
#include <QStringList>

// Keyword listings made from a seed: the keywords of an account and the spelling its engine's
// simulated site writes them in, the spellings (fakesite::Spelling) combined at random, so that a
// test reads pages no one listed by hand. The same engine and seed give the same listing.
namespace listinggenerator {

struct Generated
{
    fakesite::Spelling spelling;
    QList<fakesite::Keyword> keywords; // in the site's order
    int pageSize = 3;                  // the keyword rows of a listing page
    int webSites = 1;                  // the web sites that share the keywords (FindWhat)
    QStringList chosen;                // the name of every spelling chosen, for a failure's message
};

// The listing of `engine` (an engines:: name) for the seed.
Generated generate(const QString &engine, quint32 seed);

// The name of every spelling the generator may choose for `engine`: those that change the pages
// of that engine.
QStringList spellingsOf(const QString &engine);

} // namespace listinggenerator
