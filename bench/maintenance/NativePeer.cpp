/*
 * Runs the maintenance commands' work directly on SQLite through a small owning wrapper around
 * prepared statements. Each command prepares its statements once and then loops over bind, step
 * and reset. balances and duplicates wrap their loop in one BEGIN and COMMIT through
 * inTransaction, while regeneration runs each statement in SQLite's autocommit. The connection is
 * opened with disk syncing off and closed when the object is destroyed.
 */
#include "NativePeer.h"

#include "base/Error.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace kq::bench {
namespace {

// One prepared statement, reset after each use.
class Statement {
public:
    // SQL that does not compile, for example because it names a table absent from the database,
    // throws Error with SQLite's message.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, const QByteArray& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray, such as one
        // answered by text(), can be bound.
        sqlite3_bind_text(s_, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, double number) {
        sqlite3_bind_double(s_, i, number);
        return *this;
    }
    bool row() {
        const int rc = sqlite3_step(s_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Error(QString::fromUtf8(sqlite3_errmsg(db_)));
        return rc == SQLITE_ROW;
    }
    // Runs to the end and resets; answers the rows changed.
    int run() {
        while (row()) {}
        sqlite3_reset(s_);
        // sqlite3_changes counts the rows of the connection's last INSERT, UPDATE or DELETE, so
        // the count means something only for those statements.
        return sqlite3_changes(db_);
    }
    QByteArray text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return p ? QByteArray(p) : QByteArray();
    }
    double number(int column) const { return sqlite3_column_double(s_, column); }
    bool isNull(int column) const { return sqlite3_column_type(s_, column) == SQLITE_NULL; }
    // The first column of the first row (null as 0), then reset.
    double first() {
        const double value = row() ? number(0) : 0;
        sqlite3_reset(s_);
        return value;
    }
    void reset() { sqlite3_reset(s_); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// Every code is collected into the vector before the caller's loop runs, so that loop's updates
// and deletes never disturb the walk.
std::vector<QByteArray> productCodes(sqlite3* db, const char* sql = "SELECT DISTINCT CODIG FROM ITENS ORDER BY CODIG") {
    Statement codes(db, sql);
    std::vector<QByteArray> result;
    while (codes.row()) result.push_back(codes.text(0));
    return result;
}

// Runs `work` between BEGIN and COMMIT; answers what it answers.
int inTransaction(sqlite3* db, const std::function<int()>& work) {
    // Without this explicit transaction, each UPDATE or DELETE would commit on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const int result = work();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

}  // namespace

NativePeer::NativePeer(const QString& databaseFile) {
    if (sqlite3_open(databaseFile.toUtf8().constData(), &db_) != SQLITE_OK) throw Error(QStringLiteral("cannot open ") + databaseFile);
    // With synchronous OFF, SQLite does not wait for the disk at each commit.
    sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

NativePeer::~NativePeer() { sqlite3_close(db_); }

int NativePeer::balances() {
    return inTransaction(db_, [this] { return balancesWork(); });
}

int NativePeer::balancesWork() {
    Statement entries(db_, "SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'E' AND CODIG = ?");
    Statement exits(db_, "SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'S' AND CODIG = ?");
    Statement update(db_, "UPDATE ITENS SET QUANT = ? WHERE CODIG = ?");
    int written = 0;
    for (const QByteArray& code : productCodes(db_)) {
        const double in = entries.bind(1, code).first();
        // Exits are summed only when entries are positive. Entries of 10 and exits of 3 give 7,
        // while no entries give 0 whatever the exits.
        const double balance = in > 0 ? in - exits.bind(1, code).first() : 0;
        // Rebinding is safe because first() and run() reset after use. The count adds every ITENS
        // row of the code.
        written += update.bind(1, balance).bind(2, code).run();
    }
    return written;
}

int NativePeer::duplicates() {
    return inTransaction(db_, [this] { return duplicatesWork(); });
}

int NativePeer::duplicatesWork() {
    Statement latest(db_, "SELECT DTCOM, CGC FROM ITENS WHERE CODIG = ? ORDER BY DTCOM DESC");
    Statement olderPurchases(db_, "DELETE FROM ITENS WHERE CODIG = ? AND (DTCOM IS NULL OR DTCOM <> ?)");
    Statement otherSuppliers(db_, "DELETE FROM ITENS WHERE CODIG = ? AND CGC <> ?");
    int deleted = 0;
    // Only codes with two or more rows are visited. In the generated data these are a 2023 row and
    // an older 2020 row from another supplier.
    for (const QByteArray& code : productCodes(db_, "SELECT CODIG FROM ITENS GROUP BY CODIG HAVING COUNT(*) > 1 ORDER BY CODIG")) {
        latest.bind(1, code);
        // SQLite sorts NULL below every value, so the first row of the descending order has a null
        // date only when every row of the code does, and then the date pass is skipped. The reset
        // comes before the delete so that the read is finished first.
        if (latest.row() && !latest.isNull(0)) {
            const QByteArray date = latest.text(0);
            latest.reset();
            deleted += olderPurchases.bind(1, code).bind(2, date).run();
        }
        latest.reset();
        // The latest row is read again because the first delete may have removed rows, and its
        // supplier then decides which rows stay. For the generated data, the 2020 row goes in the
        // date pass and this pass deletes none.
        latest.bind(1, code);
        if (latest.row()) {
            const QByteArray cgc = latest.text(1);
            latest.reset();
            deleted += otherSuppliers.bind(1, code).bind(2, cgc).run();
        }
        latest.reset();
    }
    return deleted;
}

int NativePeer::regeneration() {
    Statement items(db_, "SELECT nr_nf, codig, descr, qtd, unitario, total, UNI, CFOP, CST, DTEN FROM ARQ_ENT1 ORDER BY NR_NF");
    Statement present(db_, "SELECT COUNT(*) FROM FILANCA WHERE NRNF = ? AND CODIG = ? AND OPERA = 'E'");
    Statement header(db_, "SELECT codigo, firma, cgc1, DTENT FROM arq_ent WHERE nr_nf = ?");
    Statement lastKey(db_, "SELECT chav FROM FILANCA ORDER BY chav DESC LIMIT 1");
    Statement keyTaken(db_, "SELECT COUNT(*) FROM FILANCA WHERE CHAV = ?");
    Statement insert(db_, "INSERT INTO FILANCA (nrnf, serie, modelo, data, opera, codig, codigc, descr, quant, unita, uni, "
                          "total, chav, perce, codfor, nomfor, cgc, custo, custoa, venda, codven, venda2, cfop, codic, cst, "
                          "csts, emb, marcador) VALUES (?, '', '55', ?, 'E', ?, '', ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 0, ?, "
                          "'', 0, ?, '0', ?, '', '', '')");
    QSet<QByteArray> movements;
    // Each existing entry's number and code are joined by the 0x1F unit separator, so that "12"
    // with "345" cannot be mistaken for "123" with "45".
    for (Statement all(db_, "SELECT NRNF, CODIG FROM FILANCA WHERE OPERA = 'E'"); all.row();)
        movements.insert(all.text(0) + '\x1f' + all.text(1));
    long long last = static_cast<long long>(lastKey.first());
    int inserted = 0;
    while (items.row()) {
        const QByteArray number = items.text(0), code = items.text(1);
        if (movements.contains(number + '\x1f' + code) || present.bind(1, number).bind(2, code).first() > 0) continue;
        // Pairs inserted here join the set too, so an item repeated within one invoice is inserted
        // only once.
        movements.insert(number + '\x1f' + code);
        header.bind(1, number);
        const bool found = header.row();
        const QByteArray supplier = found ? header.text(0) : "", name = found ? header.text(1) : "",
                         cgc = found ? header.text(2) : "", entered = found ? header.text(3) : "";
        header.reset();
        // The next key is last + 1 padded to seven digits, so 41 gives "0000042". If that key is
        // taken, the highest chav is read again, and the key used is always one past the current
        // last.
        QByteArray key = QByteArray::number(last + 1).rightJustified(7, '0');
        if (keyTaken.bind(1, key).first() > 0) last = static_cast<long long>(lastKey.first());
        key = QByteArray::number(++last).rightJustified(7, '0');
        const QByteArray date = items.text(9).isEmpty() ? entered : items.text(9);
        // The description and supplier name are cut to 60 and 42 characters. The item's unit price
        // is bound twice, as unita and as venda.
        inserted += insert.bind(1, number).bind(2, date).bind(3, code).bind(4, items.text(2).left(60))
                        .bind(5, items.number(3)).bind(6, items.number(4)).bind(7, items.text(6)).bind(8, items.number(5))
                        .bind(9, key).bind(10, supplier).bind(11, name.left(42)).bind(12, cgc).bind(13, items.number(4))
                        .bind(14, items.text(7)).bind(15, items.text(8))
                        .run();
    }
    items.reset();
    return inserted;
}

}  // namespace kq::bench
