#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The suppliers of the shop (Supply), one row per company. Every value is
// stored upper-cased, notes and addresses with their line breaks (on SQLite
// as backslash and "n"). Other tables name a supplier by its company text;
// a rename or delete changes the Supply row only. Each change is logged
// before its statement, and a log entry stays when the statement then
// fails. Every function shows a database error through utils and then
// returns false.
namespace Suppliers {

struct Supplier
{
    QString company;
    QString contact;
    QString email;
    QString tel;
    QString fax;
    QString cell;
    QString notes;
    QString postalAddr;
    QString physicalAddr;
};

// Every supplier as stored, by company.
bool list(QList<Supplier>* rows);
// The companies, upper-cased, in the order the table gives them.
bool companies(QStringList* names);

// Logged "Added <company as typed>".
bool add(const Supplier& s);
// Writes every field over the row stored under `company` (the key as
// listed, compared unchanged); the company may be renamed. Logged
// "Updated <company>".
bool update(const QString& company, const Supplier& s);
// Logged "Deleted <company>".
bool remove(const QString& company);

} // namespace Suppliers
