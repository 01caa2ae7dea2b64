#pragma once

#include <QString>
#include <QStringView>

// Whether a text comes back from the file or store it is written to exactly as it was written,
// and, when it would not, why: a character the file cannot keep as it stands (one Windows-1252
// has no byte for, or one that would end the text's line or field), or more characters than
// the reader gives back.
struct TextFit
{
    enum Kind
    {
        Whole,
        Character,
        TooLong,
    };
    Kind kind = Whole;
    // For Character: the first such character (both halves of one outside the 16-bit range).
    QString character;

    bool whole() const { return kind == Whole; }
};

// The fit of a text in a Windows-1252 file whose writer cannot keep any of `breaks` (they would
// end the text's line or field) and whose reader gives back at most `maxLength` characters
// (-1: any number).
TextFit windows1252Fit(QStringView text, QStringView breaks, qsizetype maxLength = -1);
