#pragma once

#include "Money.h"

#include <QString>

class QSqlQuery;
class QVariant;
class Utility;

// What a document's figures are made from, kept with it from its first
// recording (Invoice.Tax1, Tax2, TaxMode, RoundingUnit): its rates, whether
// its prices include tax and its cash rounding unit. Every later figure of
// the document is made from these, whatever the shop's settings are now.
struct DocumentTerms
{
    Money::Rates rates;
    bool inclusive = true;
    int unit = 0;

    // The Invoice columns of(q, at) reads, of the row aliased `invoice`.
    static QString columns(const QString& invoice);
    // From those columns of q, the first at `at`. A document without an
    // Invoice row has no rates; one whose row keeps no mode or unit (written
    // without them) is read in the shop's.
    static DocumentTerms of(const Utility& u, const QSqlQuery& q, int at);
    static DocumentTerms of(const Utility& u, const QVariant& rate1, const QVariant& rate2,
                            const QVariant& mode, const QVariant& unit);
    // The mode as TaxMode keeps it.
    static QString modeText(bool inclusive);

    // Lines' prices added up by their tax flags: three sums (P1, P2, P12),
    // over the lines whose columns are prefixed `lines` ("l." or none), of
    // those taxed by the first tax alone, the second alone and both ("Y"
    // taxes, any other flag does not). taxesOfSums() takes them from q at
    // `at`.
    static QString flagSums(const QString& lines);
    Money::Taxes taxesOfSums(const QSqlQuery& q, int at) const;
};
