#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

class Utility;

// The supplier order forms ("order" documents): the items due for ordering
// from each supplier, and the quantities put on order once a form went out.
// An item is due when its stock and what is on order are at or below its
// re-order level (Quantity + OnOrder <= ReOrder) and it is stock-controlled
// (ToQuantity > 0); its order quantity is ToQuantity.
class OrderForms
{
public:
    struct Item
    {
        QString code;
        QString description;
        QString uom;
        double quantity = 0;
        QString mfcode;
    };

    struct Supplier
    {
        QString company;
        QString contact;
        QString tel;
        QString fax;
        QString postalAddr;
        QString physicalAddr;
        QString email;
        QString cell;
        QList<Item> items; // by code
    };

    // Every supplier with due items, by company, in one statement; returns
    // it for the error display.
    static QSqlQuery read(QList<Supplier>* due);
    // The form of a supplier: `day` names the run, `now` when it was built.
    static QString markup(Utility& u, const Supplier& supplier, const QDate& day,
                          const QDateTime& now);
    // Raises the quantity on order of each item of an issued form by its
    // order quantity, all in one transaction; false after a failure, which
    // was rolled back and shown.
    static bool putOnOrder(Utility& u, const Supplier& supplier);
};
