/*
 * Exercises clsConnect's sign-in form handling. GetLoginFormFields finds the form between the
 * toolkit's start and end markers, reads its action with FindActionURL and reads each input's name
 * and value with FindName and FindValue, stopping at an input without a name and leaving out the
 * password-reminder button. CreatePostStringFromCollection then percent-encodes the fields in
 * order, putting the given login and password into the fields it is told to use.
 * loginPostArrivesExactly chains a GET, parsing, FormatURL and a POST against FakeHttpServer and
 * checks the values the server decoded.
 */
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"

#include <QTest>

#include <memory>

// Reading a sign-in form into fields and posting it back with the account's login.
class tst_login_form : public QObject
{
    Q_OBJECT
private slots:
    // A fresh environment per row keeps formMissing's error-log checks independent of one another.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void loginFields_data();
    void loginFields();
    void formMissing_data();
    void formMissing();
    void actionUrl_data();
    void actionUrl();
    void attributes_data();
    void attributes();
    void postString_data();
    void postString();
    void loginPostArrivesExactly();

private:
    static clsConnect toolkit();
    std::unique_ptr<TestEnvironment> m_env;
};

// Returns a fresh clsConnect each time, so a test that changes one marker (as actionUrl does with
// setActionStart) affects nothing else. Names and values have no end markers; they end where their
// quoting ends.
clsConnect tst_login_form::toolkit()
{
    clsConnect t{clsPreference()};
    t.setLoginFormStart(QStringLiteral("<form"));
    t.setLoginFormEnd(QStringLiteral("</form>"));
    t.setActionStart(QStringLiteral("action="));
    t.setActionEnd(QStringLiteral(">"));
    t.setFieldStart(QStringLiteral("<input"));
    t.setFieldEnd(QStringLiteral(">"));
    t.setNameStart(QStringLiteral("name="));
    t.setValueStart(QStringLiteral("value="));
    return t;
}

using Pairs = QList<QPair<QString, QString>>;

// Each row gives a page, the action expected and the name/value pairs in form order.
void tst_login_form::loginFields_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Pairs>("fields");
    // "<FORM" matches the "<form" marker, so the form start is found regardless of case.
    QTest::addRow("double quotes")
        << R"(<html><FORM method="post" action="/login.asp"><input type="text" name="user" value="">
<input type="password" name="pw" value=""><input type="hidden" name="token" value="a b"></form>)"
        << "/login.asp" << Pairs{{"user", ""}, {"pw", ""}, {"token", "a b"}};
    QTest::addRow("apostrophes")
        << R"(<form action="/in"><input name='user' value='x y'><input name=  'h' value= 'z'></form>)"
        << "/in" << Pairs{{"user", "x y"}, {"h", "z"}};
    QTest::addRow("unquoted")
        << R"(<form action=/in.asp method=post><input name=user value=joe><input type=hidden name=s value=1></form>)"
        << "/in.asp" << Pairs{{"user", "joe"}, {"s", "1"}};
    // The reminder submit button is left out, and the "pw" field after it is still read.
    QTest::addRow("password reminder skipped")
        << R"(<form action="/l"><input name="user"><input type="submit" name="remind" value="E-mail my password"><input name="pw" value=""></form>)"
        << "/l" << Pairs{{"user", ""}, {"pw", ""}};
    // With no action attribute, the action comes back empty.
    QTest::addRow("missing action") << R"(<form method="post"><input name="user" value="u"><input name="pw"></form>)"
                                    << "" << Pairs{{"user", "u"}, {"pw", ""}};
    // The unnamed submit input ends the list, so "b" after it is not read.
    QTest::addRow("field without name ends the list")
        << R"(<form action="/l"><input name="a" value="1"><input type="submit" value="Go"><input name="b"></form>)"
        << "/l" << Pairs{{"a", "1"}};
    QTest::addRow("no fields") << R"(<form action="/l"></form>)"
                               << "/l" << Pairs{};
    // Only fields between the form's start and end are read, so "outside" is ignored.
    QTest::addRow("fields after the form are not read")
        << R"(<form action="/l"><input name="a"></form><input name="outside">)"
        << "/l" << Pairs{{"a", ""}};
}

void tst_login_form::loginFields()
{
    QFETCH(QString, page);
    QFETCH(QString, action);
    QFETCH(Pairs, fields);
    // Starting from "untouched" shows the action is always written, even when it comes back empty.
    QString actionUrl = QStringLiteral("untouched");
    const FieldCollectionPtr col = toolkit().GetLoginFormFields(page, actionUrl);
    QVERIFY(col);
    QCOMPARE(actionUrl, action);
    Pairs got;
    // Each collection entry holds a record with the field's name and value, read here in
    // collection order.
    for (const auto &e : *col)
        got.append({e.record->sFieldName, e.record->sFieldValue});
    QCOMPARE(got, fields);
}

// logged tells whether the failure writes to the error log.
void tst_login_form::formMissing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("logged");
    // Only a page with no form start is logged; a missing end, or an end found only before the
    // start, returns null silently.
    QTest::addRow("no form") << "<html><input name=a></html>" << true;
    QTest::addRow("no end") << "<form action=/x><input name=a>" << false;
    QTest::addRow("end before start only") << "</form><form action=/x><input name=a>" << false;
}

void tst_login_form::formMissing()
{
    QFETCH(QString, page);
    QFETCH(bool, logged);
    QString action;
    QVERIFY(!toolkit().GetLoginFormFields(page, action));
    // Checks only the log prefix, so the wording after it may change.
    QCOMPARE(m_env->errorLog().contains(QStringLiteral("clsConnect_GetLoginFormFields: ")), logged);
}

void tst_login_form::actionUrl_data()
{
    QTest::addColumn<QString>("actionStart");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("rest");
    // A marker that names the attribute reads it as a browser does, from the first tag holding it;
    // the form text keeps what follows that tag.
    const QString attribute = QStringLiteral("action=");
    QTest::addRow("quoted") << attribute << R"(<form action="/a.asp" x><input>)"
                            << "/a.asp"
                            << "<input>";
    QTest::addRow("a blank inside the quotes") << attribute << R"(<form action=" /a b.asp " x>)"
                                               << "/a b.asp"
                                               << "";
    QTest::addRow("unquoted") << attribute << "<form action=/a.asp><input>"
                              << "/a.asp"
                              << "<input>";
    QTest::addRow("blanks around =") << attribute << "<form action = /a.asp method=post>"
                                     << "/a.asp"
                                     << "";
    QTest::addRow("single quotes") << attribute << "<form action='/a.asp'>"
                                   << "/a.asp"
                                   << "";
    QTest::addRow("entities decoded") << attribute << "<form action=\"/a.asp?x=1&amp;y=2\">"
                                      << "/a.asp?x=1&y=2"
                                      << "";
    // The "action='/x'" inside onsubmit is part of another attribute's value, so the real action
    // attribute is read.
    QTest::addRow("a handler naming another action first")
        << attribute << R"(<form name="f" onsubmit="this.action='/x'; return true" method=post action="/a.asp">)"
        << "/a.asp"
        << "";
    // A '>' inside a quoted title does not end the tag, and the form text keeps the "c" after the
    // tag.
    QTest::addRow("a quoted > before it") << attribute << R"(<form title="a>b" action="/a.asp">c)"
                                          << "/a.asp"
                                          << "c";
    // "data-action" is not the action attribute; the action is empty and the form text is left
    // unchanged.
    QTest::addRow("missing") << attribute << "<form method=post><p data-action=x>"
                             << ""
                             << "<form method=post><p data-action=x>";
    QTest::addRow("the tag never ends") << attribute << "<form action=\"/a.asp"
                                        << ""
                                        << "<form action=\"/a.asp";
    // Any other marker is sought as text, with the delimiter it names.
    const QString text = QStringLiteral("<FORM action=");
    // The text marker is found regardless of case, and the value runs to the first quote or blank;
    // the rest keeps that delimiter.
    QTest::addRow("text marker, ends at the quote") << text << R"(<form action="/a.asp" x>)"
                                                    << "/a.asp"
                                                    << R"(" x>)";
    // The value stops at the first blank, so "/a b.asp" gives "/a" and the rest begins with the
    // blank.
    QTest::addRow("text marker, ends at a blank") << text << R"(<form action="/a b.asp" x>)"
                                                  << "/a"
                                                  << R"( b.asp" x>)";
    // With no closing delimiter the action is empty, yet the text is still cut to what follows the
    // opening quote.
    QTest::addRow("text marker, delimiter missing") << text << "<form action=\"/a.asp"
                                                    << ""
                                                    << "/a.asp";
}

void tst_login_form::actionUrl()
{
    QFETCH(QString, actionStart);
    QFETCH(QString, form);
    QFETCH(QString, action);
    QFETCH(QString, rest);
    clsConnect t = toolkit();
    t.setActionStart(actionStart);
    QString text = form;
    // FindActionURL takes the text by reference and shortens it, so the action and the remaining
    // text are both checked.
    QCOMPARE(t.FindActionURL(text), action);
    QCOMPARE(text, rest);
}

// Each field is the text of an input tag without its closing '>', and the name and value are read
// as a browser reads those attributes.
void tst_login_form::attributes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addRow("double") << R"(<input name="n 1" value="v 1")"
                            << "n 1"
                            << "v 1";
    QTest::addRow("apostrophe") << "<input name='n' value='v\"x'"
                                << "n"
                                << "v\"x";
    QTest::addRow("unquoted") << "<input name=n value=v type=text"
                              << "n"
                              << "v";
    QTest::addRow("unquoted last runs to end") << "<input name=n value=v/x"
                                               << "n"
                                               << "v/x";
    QTest::addRow("blanks after prefix") << "<input name=   n value=  \"v\""
                                         << "n"
                                         << "v";
    // As in a browser: the open quote runs to the end, so there is no value attribute.
    QTest::addRow("closing quote missing") << "<input name=\"n value=v"
                                           << "n value=v"
                                           << "";
    QTest::addRow("capital prefix") << "<INPUT NAME=\"N\" VALUE=\"V\""
                                    << "N"
                                    << "V";
    QTest::addRow("no value") << "<input name=n"
                              << "n"
                              << "";
    // Blanks inside quotes belong to the value and are not trimmed.
    QTest::addRow("not trimmed") << "<input name=\" n \" value=\" v\""
                                 << " n "
                                 << " v";
    QTest::addRow("blanks around =") << "<input name = \"bid_5001\" value\t=\t'0.11'"
                                     << "bid_5001"
                                     << "0.11";
    // Blanks, tabs and line breaks around '=' are skipped, and an unquoted value ends at any of
    // them.
    QTest::addRow("line breaks around =") << "<input\r\nname\r\n=\r\nbid_5001\r\nvalue=\"0.11\""
                                          << "bid_5001"
                                          << "0.11";
    QTest::addRow("unquoted value before a tab") << "<input name=bid_5001 value=0.11\tsize=\"6\""
                                                 << "bid_5001"
                                                 << "0.11";
    QTest::addRow("unquoted value before a line break") << "<input name=bid_5001\r\nvalue=0.11\nsize=6"
                                                        << "bid_5001"
                                                        << "0.11";
    QTest::addRow("names without regard to case") << "<input Name=\"n\" vALUE=\"v\""
                                                  << "n"
                                                  << "v";
    // Attribute names are matched whole, so "data-name" and "oldvalue" are passed over.
    QTest::addRow("a longer name holding the prefix") << "<input data-name=\"x\" name=\"n\" oldvalue=\"0\" value=\"v\""
                                                      << "n"
                                                      << "v";
    // When an attribute appears twice, the first one wins.
    QTest::addRow("the first of two") << "<input name=\"n\" name=\"m\" value=\"v\" value=\"w\""
                                      << "n"
                                      << "v";
    // Entities are decoded, including "&nbsp" without a semicolon, which becomes U+00A0.
    QTest::addRow("entities decoded in values") << "<input name=\"kw\" value=\"b&amp;b &#233;&#x20AC; &nbsp\""
                                                << "kw"
                                                << "b&b \u00e9\u20ac \u00a0";
    QTest::addRow("an attribute without a value first") << "<input disabled name=n value=\"v\""
                                                        << "n"
                                                        << "v";
}

void tst_login_form::attributes()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const clsConnect t = toolkit();
    QCOMPARE(t.FindName(field), name);
    QCOMPARE(t.FindValue(field), value);
}

// Builds a field record for postString's collection.
static FieldPtr field(const QString &name, const QString &value)
{
    auto f = FieldPtr::create();
    f->sFieldName = name;
    f->sFieldValue = value;
    return f;
}

// userInput and passwordInput name the fields that take the login and password; when they are
// empty, every field keeps its own value.
void tst_login_form::postString_data()
{
    QTest::addColumn<QString>("userInput");
    QTest::addColumn<QString>("passwordInput");
    QTest::addColumn<QString>("expected");
    QTest::addRow("login put in place") << "UserID"
                                        << "Password"
                                        << "userid=jo%20doe&password=p%26ss%2Bw%25rd%3D%E9%20x&token=a%26b&empty=";
    QTest::addRow("no substitution") << ""
                                     << ""
                                     << "userid=old&password=&token=a%26b&empty=";
}

void tst_login_form::postString()
{
    QFETCH(QString, userInput);
    QFETCH(QString, passwordInput);
    QFETCH(QString, expected);
    FieldCollection col;
    col.add(field(QStringLiteral("userid"), QStringLiteral("old")));
    col.add(field(QStringLiteral("password"), QString()));
    col.add(field(QStringLiteral("token"), QStringLiteral("a&b")));
    col.add(field(QStringLiteral("empty"), QString()));
    QCOMPARE(toolkit().CreatePostStringFromCollection(col, userInput, QStringLiteral("jo doe"), passwordInput,
                                                      QStringLiteral("p&ss+w%rd=\u00e9 x")),
             expected);
}

void tst_login_form::loginPostArrivesExactly()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    // The hidden "ret" value holds a blank, '&' and '%', so the post must escape it for the server
    // to get it back intact; the submit button is the password reminder.
    server.route("GET", "/signin/form.asp", FakeHttpResponse::ok(R"(<form name=f action="check.asp" method=post>
<input type="hidden" name="ret" value="/a b?x=1&y=%">
<input type="text" name="login" value="">
<input type="password" name="passwd" value="">
<input type="submit" name="mail" value="E-mail my password">
</form>)"));
    server.route("POST", "/signin/check.asp", FakeHttpResponse::ok("signed in"));

    clsConnect prepared = toolkit();
    prepared.setTimeOut(5000);
    HttpControl http;
    prepared.SetHttpProperties(http, server.url(QStringLiteral("/signin/form.asp")));
    QVERIFY(http.get());
    QString action;
    const FieldCollectionPtr fields = prepared.GetLoginFormFields(http.body(), action);
    QVERIFY(fields);
    // The hidden, login and password fields remain, while the reminder button is left out.
    QCOMPARE(fields->count(), 3);
    const QString post =
        prepared.CreatePostStringFromCollection(*fields, QStringLiteral("login"), QStringLiteral("J\u00fcrgen M"),
                                                QStringLiteral("passwd"), QStringLiteral("p&ss+w%rd=\u00e9 x"));
    // FormatURL resolves the relative action "check.asp" against the form's URL, which is why the
    // POST arrives at /signin/check.asp.
    http.setUrl(prepared.FormatURL(action, http.url()));
    QVERIFY(http.post(post));
    QCOMPARE(http.body(), QStringLiteral("signed in"));

    const FakeHttpRequest r = *server.lastRequest();
    QCOMPARE(r.path, QByteArray("/signin/check.asp"));
    // The server's decoded form must equal the original values exactly, including the non-ASCII
    // login and the escaped password, as a full round trip.
    QCOMPARE(r.form, (Pairs{{"ret", "/a b?x=1&y=%"}, {"login", "J\u00fcrgen M"}, {"passwd", "p&ss+w%rd=\u00e9 x"}}));
}

QTEST_GUILESS_MAIN(tst_login_form)
#include "tst_login_form.moc"
