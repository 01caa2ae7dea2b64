// The replies of the Espotting XML interface read into balance, terms and feed results.
#include "connectors/EspottingXml.h"

#include <QTest>

using namespace espottingxml;

// Registers Parse so that it can be a QTest data column.
Q_DECLARE_METATYPE(espottingxml::Parse)

namespace {

// A prolog with an internal DTD that declares an entity; rows use &kw; in the document, so a
// DOCTYPE must make the reply NotWellFormed rather than be expanded.
const QString kDtd = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE terms [<!ENTITY kw \"cheap flights\">]>\n");

// A well-formed document that is too large to be read.
QString oversized(const QString &document)
{
    // Inserts MaxReplyChars blanks before the last "<", inside the root element, so the document
    // stays well formed while growing by MaxReplyChars characters, past any limit of that size.
    const qsizetype at = document.lastIndexOf(QLatin1Char('<'));
    return document.left(at) + QString(MaxReplyChars, QLatin1Char(' ')) + document.mid(at);
}

QString termText(const Term &t)
{
    // Fields joined by "|"; an empty field leaves two bars together, as in "b&b hotels|0.30|".
    return t.value + QLatin1Char('|') + t.bid + QLatin1Char('|') + t.url;
}

QString resultText(const Result &r)
{
    // "(none)" stands for a result without POS, telling it apart from a POS that is present but
    // empty.
    return (r.hasPos ? r.pos : QStringLiteral("(none)")) + QLatin1Char('|') + r.title + QLatin1Char('|') + r.url +
           QLatin1Char('|') + r.cost;
}

} // namespace

class tst_espotting_xml : public QObject
{
    Q_OBJECT

private slots:
    void balance_data();
    void balance();
    void terms_data();
    void terms();
    void results_data();
    void results();
    void bidTextForm_data();
    void bidTextForm();
};

// Each row is a reply, the expected parse state, whether a balance was found and its text; found
// stays false and text empty in every row that is not Read.
void tst_espotting_xml::balance_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Parse>("parse");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    const QString doc = QStringLiteral("<?xml version=\"1.0\"?><account><accountBalance>123.45</accountBalance>"
                                       "<currency>GBP</currency></account>");
    QTest::addRow("balance") << doc << Parse::Read << true << "123.45";
    // The first accountBalance in document order wins.
    QTest::addRow("first of two") << "<a><accountBalance>1</accountBalance><accountBalance>2</accountBalance></a>"
                                  << Parse::Read << true << "1";
    QTest::addRow("deep in the document")
        << "<a><b><c><accountBalance>7.10</accountBalance></c></b></a>" << Parse::Read << true << "7.10";
    // The root element itself counts as the balance element.
    QTest::addRow("the root itself") << "<accountBalance>9.50</accountBalance>" << Parse::Read << true << "9.50";
    // The text of child elements is joined in: "12" and ".5" give "12.5".
    QTest::addRow("text of its children")
        << "<a><accountBalance>12<b>.5</b></accountBalance></a>" << Parse::Read << true << "12.5";
    QTest::addRow("no accountBalance") << "<account><currency>GBP</currency></account>" << Parse::Read << false << "";
    // Element names are matched case-sensitively.
    QTest::addRow("tag in another letter case")
        << "<a><AccountBalance>5</AccountBalance></a>" << Parse::Read << false << "";
    // A root with no child, or with blanks only, is Empty, which can be told apart from a reply
    // that is not XML at all.
    QTest::addRow("root without child") << "<account/>" << Parse::Empty << false << "";
    QTest::addRow("root with blanks only") << "<account>\r\n  \t</account>" << Parse::Empty << false << "";
    // Neither "0" nor an empty reply is XML.
    QTest::addRow("zero") << "0" << Parse::NotWellFormed << false << "";
    QTest::addRow("empty") << "" << Parse::NotWellFormed << false << "";
    QTest::addRow("broken at its end") << "<account><accountBalance>5</accountBalance>" << Parse::NotWellFormed << false
                                       << "";
    // Text after the root element breaks the document.
    QTest::addRow("text after the root") << doc + QStringLiteral("0") << Parse::NotWellFormed << false << "";
    QTest::addRow("DTD") << kDtd + QStringLiteral("<account><accountBalance>&kw;</accountBalance></account>")
                         << Parse::NotWellFormed << false << "";
    // A DOCTYPE anywhere, even inside the element, makes the reply NotWellFormed.
    QTest::addRow("DTD inside the balance") << "<account><accountBalance>5<!DOCTYPE x []></accountBalance></account>"
                                            << Parse::NotWellFormed << false << "";
    // The oversized copy of doc is refused although its XML is whole.
    QTest::addRow("oversized") << oversized(doc) << Parse::NotWellFormed << false << "";
}

void tst_espotting_xml::balance()
{
    QFETCH(QString, reply);
    const Balance read = readBalance(reply);
    QTEST(read.parse, "parse");
    QTEST(read.found, "found");
    QTEST(read.text, "text");
}

void tst_espotting_xml::terms_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Parse>("parse");
    QTest::addColumn<QStringList>("terms"); // value|bid|url

    // The first term's status child is ignored and its bid ".25" kept as written; "&amp;" reads as
    // "&"; the second term has no url, so that field is empty.
    const QString two = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<terms>\r\n"
                                       "<term><value>cheap flights</value><bid>.25</bid><url>http://a.example/</url>"
                                       "<status>active</status></term>\r\n"
                                       "<term><value>b&amp;b hotels</value><bid>0.30</bid></term>\r\n</terms>");
    QTest::addRow("two terms") << two << Parse::Read
                               << QStringList{"cheap flights|.25|http://a.example/", "b&b hotels|0.30|"};
    // url and siteHost fill the same field and the one later in the term wins, as the next row
    // shows from the other side.
    QTest::addRow("siteHost then url: url counts")
        << "<terms><term><value>a</value><siteHost>www.a.example</siteHost><url>http://a.example/x</url></term></terms>"
        << Parse::Read << QStringList{"a||http://a.example/x"};
    QTest::addRow("url then siteHost: siteHost counts")
        << "<terms><term><value>a</value><url>http://a.example/x</url><siteHost>www.a.example</siteHost></term></terms>"
        << Parse::Read << QStringList{"a||www.a.example"};
    QTest::addRow("texts over lines flattened and trimmed")
        << "<terms><term><value>\r\n  cheap\r\nflights </value><bid>\n0.25\n</bid><url>http://a\n.example</url></term>"
           "</terms>"
        << Parse::Read << QStringList{"cheap flights|0.25|http://a .example"};
    // Terms are found at any depth and listed in document order.
    QTest::addRow("terms anywhere, in document order")
        << "<r><x><term><value>a</value></term></x><term><value>b</value></term></r>" << Parse::Read
        << QStringList{"a||", "b||"};
    // A term element is matched by its whole tag name, so t:term is skipped, while its children
    // are matched by local name, so t:value and t:bid count.
    QTest::addRow("children by local name, terms by tag name")
        << "<t:terms xmlns:t=\"urn:t\"><term><t:value>a</t:value><t:bid>1</t:bid></term>"
           "<t:term><value>b</value></t:term></t:terms>"
        << Parse::Read << QStringList{"a|1|"};
    QTest::addRow("tag in another letter case")
        << "<terms><Term><value>a</value></Term></terms>" << Parse::Read << QStringList{};
    QTest::addRow("CDATA") << "<terms><term><value><![CDATA[a<b]]></value></term></terms>" << Parse::Read
                           << QStringList{"a<b||"};
    QTest::addRow("no terms") << "<terms/>" << Parse::Empty << QStringList{};
    QTest::addRow("no terms, blank lines") << "<terms>\r\n\r\n</terms>" << Parse::Empty << QStringList{};
    // A term that is the root and has no child makes the reply Empty, not a term with empty
    // fields.
    QTest::addRow("a term as root without child") << "<term/>" << Parse::Empty << QStringList{};
    QTest::addRow("broken at its end") << "<terms><term>" << Parse::NotWellFormed << QStringList{};
    // A break after a whole term still gives no terms: nothing is returned from a document that is
    // not whole.
    QTest::addRow("broken after a whole term")
        << "<terms><term><value>a</value></term><term><value>b</value>" << Parse::NotWellFormed << QStringList{};
    QTest::addRow("zero") << "0" << Parse::NotWellFormed << QStringList{};
    QTest::addRow("DTD") << kDtd + QStringLiteral("<terms><term><value>&kw;</value></term></terms>")
                         << Parse::NotWellFormed << QStringList{};
    // A DOCTYPE without entity declarations is refused too.
    QTest::addRow("DTD without entities")
        << "<!DOCTYPE terms><terms><term><value>a</value></term></terms>" << Parse::NotWellFormed << QStringList{};
    QTest::addRow("DTD inside a value") << "<terms><term><value>a<!DOCTYPE x []></value></term></terms>"
                                        << Parse::NotWellFormed << QStringList{};
    QTest::addRow("oversized") << oversized(two) << Parse::NotWellFormed << QStringList{};
}

void tst_espotting_xml::terms()
{
    QFETCH(QString, reply);
    const Terms read = readTerms(reply);
    QTEST(read.parse, "parse");
    QStringList texts;
    for (const Term &t : read.terms)
        texts.append(termText(t));
    QTEST(texts, "terms");
}

// Each row gives the reply, the parse state and each result as pos|title|url|cost.
void tst_espotting_xml::results_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Parse>("parse");
    QTest::addColumn<QStringList>("results"); // pos|title|url|cost

    // The TITLE's line break becomes a blank, the URL is trimmed, DESCRIPTION is ignored, and the
    // second result, without URL, gets an empty one.
    QTest::addRow("results")
        << "<SEARCHRESULTS><RESULTS><RESULT POS=\"1\"><TITLE>Cheap\r\nflights</TITLE><URL> http://a.example/ </URL>"
           "<COST>0.40</COST><DESCRIPTION>x</DESCRIPTION></RESULT><RESULT POS=\"2\"><TITLE>B</TITLE><COST>0.30</COST>"
           "</RESULT></RESULTS></SEARCHRESULTS>"
        << Parse::Read << QStringList{"1|Cheap flights|http://a.example/|0.40", "2|B||0.30"};
    // Without a POS attribute hasPos is false.
    QTest::addRow("no POS") << "<R><RESULT><TITLE>A</TITLE></RESULT></R>" << Parse::Read << QStringList{"(none)|A||"};
    // POS is kept as text, not read as a number.
    QTest::addRow("POS as it stands") << "<R><RESULT POS=\"x3\"/></R>" << Parse::Read << QStringList{"x3|||"};
    // The attribute name is matched case-sensitively: "pos" is no POS.
    QTest::addRow("attribute in another letter case")
        << "<R><RESULT pos=\"3\"/></R>" << Parse::Read << QStringList{"(none)|||"};
    // A root that has a child but no RESULT is Read with no results; only a root without any child
    // is Empty.
    QTest::addRow("no RESULT") << "<SEARCHRESULTS><RESULTS/></SEARCHRESULTS>" << Parse::Read << QStringList{};
    QTest::addRow("root without child") << "<SEARCHRESULTS/>" << Parse::Empty << QStringList{};
    QTest::addRow("empty") << "" << Parse::NotWellFormed << QStringList{};
    QTest::addRow("broken at its end") << "<R><RESULT POS=\"1\"><TITLE>A</TITLE></RESULT>" << Parse::NotWellFormed
                                       << QStringList{};
    QTest::addRow("DTD inside a title") << "<R><RESULT POS=\"1\"><TITLE>A<!DOCTYPE x []></TITLE></RESULT></R>"
                                        << Parse::NotWellFormed << QStringList{};
}

void tst_espotting_xml::results()
{
    QFETCH(QString, reply);
    const Results read = readResults(reply);
    QTEST(read.parse, "parse");
    QStringList texts;
    for (const Result &r : read.results)
        texts.append(resultText(r));
    QTEST(texts, "results");
}

// Each row gives a bid as read and the text stored for it.
void tst_espotting_xml::bidTextForm_data()
{
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("stored");

    const QString pound = QStringLiteral("\u00a3");
    // A leading dot gets a zero before it and the pound sign goes in front: ".25" becomes the
    // pound sign followed by "0.25".
    QTest::addRow(".25") << ".25" << pound + "0.25";
    QTest::addRow("0.25") << "0.25" << pound + "0.25";
    // A bid that already starts with the pound sign does not get a second one.
    QTest::addRow("pound 0.25") << pound + "0.25" << pound + "0.25";
    // Whole amounts get no decimals added.
    QTest::addRow("12") << "12" << pound + "12";
    // Empty stays empty, and text that is no amount is kept unchanged, without a pound sign.
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("text") << "n/a"
                          << "n/a";
}

void tst_espotting_xml::bidTextForm()
{
    QFETCH(QString, bid);
    QTEST(espottingxml::bidTextForm(bid), "stored");
}

QTEST_GUILESS_MAIN(tst_espotting_xml)
#include "tst_espotting_xml.moc"
