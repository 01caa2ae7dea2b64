/*
 * Cuts an error description at " Convert: ", dropping that marker and everything after it; without
 * the marker the text is kept whole.
 */
#include "DialogFinding.h"

#include "platform/RuntimeError.h"

QString failureWithoutEntry(const std::exception &e)
{
    QString description = errorDescription(e);
    const qsizetype at = description.indexOf(QStringLiteral(" Convert: "));
    if (at >= 0)
        description.truncate(at);
    return description;
}
