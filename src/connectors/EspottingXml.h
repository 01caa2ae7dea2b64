#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The replies of the Espotting XML interface read into plain values: the account balance, the
// account's keyword terms and the results of the search feed. Pure functions over the reply text.
//
// A reply is read whole before anything of it is used, so a document broken at its end yields
// nothing. Not well-formed are: an empty reply, "0" (what the interface answers when it has
// nothing), any document with a DTD (no entity may be declared by the peer) and a reply above
// MaxReplyChars. Elements are found by their exact tag name anywhere in the document, their
// children by local name; an element's text is the text of all its descendants.
namespace espottingxml {

inline constexpr qsizetype MaxReplyChars = 16 * 1024 * 1024;

enum class Parse
{
    NotWellFormed,
    // Well-formed, but the root element holds nothing (blanks do not count): nothing is read.
    Empty,
    Read,
};

struct Balance
{
    Parse parse = Parse::NotWellFormed;
    bool found = false; // an accountBalance element was there
    QString text;       // its text as it stands
};

// One term of the keyword reply. Texts flattened to one line and trimmed of blanks.
struct Term
{
    QString value; // the keyword
    QString bid;   // the current bid as the interface writes it (".25", "0.25", "£0.25")
    QString url;   // the listing's address: siteHost or url, the later one when both occur
    // The keyword as the reply writes it, neither flattened nor trimmed: the interface lists
    // "shoes" and "shoes " as terms of their own, and a change request reaches the term of exactly
    // the text it names.
    QString listed;
};

struct Terms
{
    Parse parse = Parse::NotWellFormed;
    QList<Term> terms;
};

// One RESULT of the search feed. Texts flattened to one line and trimmed of blanks.
struct Result
{
    bool hasPos = false;
    QString pos; // the POS attribute as it stands
    QString title;
    QString url;
    QString cost;
};

struct Results
{
    Parse parse = Parse::NotWellFormed;
    QList<Result> results;
};

// The first accountBalance element anywhere.
Balance readBalance(const QString &reply);
// Every term element, in document order.
Terms readTerms(const QString &reply);
// Every RESULT element, in document order.
Results readResults(const QString &reply);

// A bid of the keyword reply as the records hold it: with the pound sign in front, ".25" and
// "0.25" both as "£0.25"; a bid that already carries a sign, or is no number, stays as it is.
QString bidTextForm(const QString &bid);

} // namespace espottingxml
