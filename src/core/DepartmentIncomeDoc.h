#pragma once

#include <QString>

#include <optional>

class PeriodDoc;

// The second period document ("monthend2"): the interest charged on
// arrears in the range, then each department's income and cost of its stock
// lines and the deposits charged with them on sales invoices and refunds,
// with its share of the invoice income, then the lines without a
// department, then the totals. The taxes are the documents' own, shared
// over their departments. A fixed number of statements, whatever the number
// of departments.
class DepartmentIncomeDoc
{
public:
    // The markup; nothing after a failed statement that ends the run
    // (shown). interest: the range's interest total, for the third document.
    static std::optional<QString> build(PeriodDoc& period, double* interest);
};
