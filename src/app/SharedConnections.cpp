/*
 * Holds the three shared connection slots and opens them through the factory, recording "OK" or
 * "ERRO" and the last open notice. The DBF and Firebird opens go through attempt; the temporary
 * slot is opened directly and lets its errors reach the caller.
 */
#include "app/SharedConnections.h"

#include "base/Error.h"

namespace kq::app {

SharedConnections::SharedConnections(ConnectionFactory factory) : factory_(std::move(factory)) {}

bool SharedConnections::attempt(ConnectionSlot& slot,
                                const std::function<std::unique_ptr<sql::Connection>()>& build, QString& status) {
    // Cleared first, so a failed attempt leaves no stale notice.
    openNotice_.clear();
    try {
        slot.close();
        // With no builder, as from reopenDbf, the slot keeps its engine and reopens on what it was
        // last given.
        if (build) slot.replace(build());
        slot.open();
        openNotice_ = slot.openNotice();
        status = kStatusOk;
        return true;
    } catch (const std::exception&) {
        // A failure closes the slot again, so it stays closed rather than half open.
        slot.close();
        status = kStatusError;
        return false;
    }
}

bool SharedConnections::openDbf(const QString& folder) {
    return attempt(dbf_, [&] { return factory_.dbf(folder); }, statusDBF_);
}

bool SharedConnections::openFdb(const QString& host, const QString& database) {
    return attempt(fdb_, [&] { return factory_.firebird(host, database); }, statusFDB_);
}

void SharedConnections::closeDbf() { dbf_.close(); }

bool SharedConnections::reopenDbf() { return attempt(dbf_, {}, statusDBF_); }

void SharedConnections::pointTemp(const QString& folder) {
    temp_.close();
    temp_.replace(factory_.dbf(folder));
    temp_.open();
}

}  // namespace kq::app
