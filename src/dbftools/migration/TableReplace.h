#pragma once

#include <QString>
#include <functional>

namespace kq::sql {
class Connection;
}

namespace kq::migration {

// "Nenhuma alteração foi gravada na tabela X.": how a failed replace ends its message.
QString tableUnchangedNote(const QString& table);

// Runs `work` on `table` inside one transaction of `connection`, committed when `work` returns. When anything
// fails the transaction is rolled back and kq::Error is thrown with the cause and tableUnchangedNote (a
// RunStopped goes on as it is).
void changeInOneTransaction(sql::Connection& connection, const QString& table, const std::function<void()>& work);

// Empties `table` and runs `fill` inside one transaction of `connection`, committed when `fill` returns. When
// anything fails the transaction is rolled back and kq::Error is thrown with the cause and tableUnchangedNote.
void replaceTable(sql::Connection& connection, const QString& table, const std::function<void()>& fill);

// Runs `write` as one record of a replace: a statement error that leaves the transaction open refuses the
// record with `refusal` (given the error's message) and answers false; an error that ended the transaction
// (a lock wait that ran out rolls the whole of it back) goes on to end the replace.
bool writeRecord(sql::Connection& connection, const std::function<void()>& write,
                 const std::function<void(const QString&)>& refusal);

}  // namespace kq::migration
