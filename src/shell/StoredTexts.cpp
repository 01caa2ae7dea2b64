#include "StoredTexts.h"

QString storedTextRefusal(const QString &label, const TextFit &fit)
{
    if (fit.kind == TextFit::TooLong)
        return QStringLiteral("The %1 is too long to be stored. Please specify a shorter %1.").arg(label);
    QString character = QLatin1Char('"') + fit.character + QLatin1Char('"');
    if (fit.character == QLatin1String("\r") || fit.character == QLatin1String("\n"))
        character = QStringLiteral("a line break");
    else if (fit.character.size() == 1 && fit.character.at(0).category() == QChar::Other_Control)
        character = QStringLiteral("a control character");
    return QStringLiteral("The %1 holds %2, which cannot be stored. Please specify a different %1.")
        .arg(label, character);
}
