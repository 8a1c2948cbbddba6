#pragma once

#include <QString>

// A client account's price tier and discount band, as a sale takes them.
struct ClientTerms
{
    int tier = 0;
    QString band; // the band's letter, empty for none

    // The account's terms: the base tier and no band when it has no row.
    // False after a database error (shown).
    static bool read(int account, ClientTerms* terms);
};
