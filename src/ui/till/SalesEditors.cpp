#include "Sales.h"

#include "Db.h"
#include "Globals.h"
#include "Prompt.h"
#include "Utility.h"
#include "CompTable.h"
#include "DepTable.h"
#include "VendTable.h"

#include <QSqlQuery>

namespace {

// The right as the database holds it now, not as the menu last showed it.
bool granted(const QString& right)
{
    QSqlQuery q = Db::exec(
        QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(Db::safeIdentifier(right)),
        {utils->getLogin()});
    return q.next() && q.value(0).toString() == QLatin1String("Y");
}

} // namespace

void Sales::manageDepartments()
{
    if (!granted(QStringLiteral("Departments")))
        return;
    utils->logAction(QStringLiteral("Departments"), QStringLiteral("Manage"), QString(), '0');
    auto* editor = new DepTable(this);
    Prompt::run(*editor);
    delete editor;
    // Departments may have been renamed under the catalogue editor's filter.
    if (vendEdit)
        vendEdit->clear();
    touchRedraw();
}

void Sales::manageCompositions()
{
    utils->logAction(QStringLiteral("Compositions"), QStringLiteral("Manage"), QString(), '0');
    auto* editor = new CompTable(this);
    Prompt::run(*editor);
    delete editor;
    touchRedraw();
}
