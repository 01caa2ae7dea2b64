#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QString>

// The faults a simulated advertiser site can put on one of its routes, shared by every fake
// engine site: a status, an empty body, a marker gone missing, a delay, a drop or a hang,
// limited to requests whose query holds a text and to the n-th of them.
namespace fakesite {

struct Fault
{
    QString queryContains; // only requests whose raw query holds this text ("" : all)
    int skip = 0;          // matching requests answered normally before the fault starts
    int times = -1;        // how many matching requests get the fault; -1 : every one
    int status = 0;        // answer with this status instead of 200
    bool emptyBody = false;
    QByteArray removeText; // the page without this text: a marker gone missing
    int delayMs = 0;
    bool drop = false; // announce the whole body, send part of it, close the connection
    bool hang = false; // never answer
};

// One fault per route (the site numbers its routes), and a delay for every answer. Safe to use
// from the test's thread while the site answers from its own.
class Faults final
{
public:
    void set(int route, const Fault &fault);
    void clear();
    // Every answer of the site comes after this many milliseconds (0: at once).
    void setResponseDelay(int ms);
    // The response as the route's fault, if the request is one it applies to, changes it.
    FakeHttpResponse apply(int route, const FakeHttpRequest &request, FakeHttpResponse response);

private:
    QMutex m_mutex;
    QHash<int, Fault> m_faults;
    QHash<int, int> m_hits;
    int m_delayMs = 0;
};

} // namespace fakesite

// Suites of one program share these in their data tables.
Q_DECLARE_METATYPE(fakesite::Fault)
