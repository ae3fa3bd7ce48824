#pragma once

#include "taxpayroll/BemRow.h"

#include <QString>

namespace kq::sql {
class Connection;
}

// The import of a company's active employees from the payroll program's DBF tables into the working table.
namespace kq::taxpayroll::bem {

// The company's CNPJ or CEI: cgc, trimmed, of the first row of "fptabemp" whose codigo contains `code`;
// empty when none does. Throws kq::Error when the table cannot be read.
QString companyRegistration(sql::Connection& companyList, const QString& code);

// "1234-5" -> {"1234", "5"}; "1234" -> {"1234", ""}: the trimmed text before the first "-" and the one
// character after it.
struct AccountParts {
    QString number;
    QString digit;
};
AccountParts splitAccount(const QString& text);

// A pay amount with two decimals, decimal comma, no grouping ("1045" -> "1045,00"), so that the file's
// amounts in cents come out right once the separators are removed.
QString salaryText(const QString& amount);

// Reads the employees of "fpfuc001" ordered by name, skipping those without a code or with a dismissal date,
// with their "fpfuc002" documents and bank account and their last three "fpfucsal" pay amounts, and replaces
// the working table's rows with them, unselected, in one transaction: an employee whose admission or birth
// date is not a date, or a payroll table that cannot be read, stops the import with a kq::Error naming it and
// leaves the working table as it was. Answers how many rows were imported.
int importEmployees(sql::Connection& payroll, sql::Connection& working, const QString& registration);

}  // namespace kq::taxpayroll::bem
