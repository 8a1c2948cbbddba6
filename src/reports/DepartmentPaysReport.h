#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QString>

#include <array>

// How the money received over a range of days was paid, by the department
// of the goods paid for: every receipt posted in the range is spread over
// the departments of the invoices and refunds posted in the range that it
// settles (all their lines), in the proportions of its six payment kinds
// (cash, card, cheque, EFT, coupon, bad debt), with the taxes and rounding
// the documents were printed with. Every figure is in whole cents; a
// receipt that pays its documents exactly comes to its amount in each kind.
class DepartmentPaysReport
{
    Q_DECLARE_TR_FUNCTIONS(DepartmentPaysReport)

public:
    static constexpr int kinds = 6;
    using Kinds = std::array<double, kinds>;

    // One department over the range, per payment kind.
    struct payTypes
    {
        Kinds amount{};
        Kinds tax1{};
        Kinds tax2{};
    };
    struct Result
    {
        // Every department of the range's invoices and refunds, in name order.
        QMap<QString, payTypes> departments;
        // The settled documents' rounding per payment kind.
        Kinds rounding{};
        // The taxes the departments' amounts hold per payment kind: those
        // of documents whose prices include tax.
        Kinds held{};
    };

    // Reads the range's departments, then its settled documents and their
    // lines in one statement, and spreads the receipts. Returns the last
    // executed statement for the error display.
    static QSqlQuery read(Result* result, const QDate& from, const QDate& until);
    static QString markup(const Result& result, const QDate& from, const QDate& until);
    // Departments whose first tax of cash is not a number.
    static int notNumbers(const Result& result);
};
