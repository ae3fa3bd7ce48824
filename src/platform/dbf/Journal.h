#pragma once

#include "dbf/JournalFormat.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <memory>

namespace kq::dbf {

// The journal of one transaction of a folder connection: a hidden file beside the tables holding, for
// every record the transaction changes, its bytes before the change, and every record it appends. Entries
// are gathered in memory and written and made durable together by sync(), which the tables call before
// they write the records the entries protect. The file is made at the first sync() and carries an OS lock
// while its owner lives; a journal whose lock can be had belongs to a program that ended in the middle of
// a transaction, and the next open of the folder rolls it back.
class Journal {
public:
    explicit Journal(QString folder);
    // Closes the file without deleting it: a transaction that did not end is rolled back by the next open.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void noteBefore(const QString& tableFile, quint32 record, const QByteArray& image);
    void noteAppend(const QString& tableFile, quint32 record, const QByteArray& image);
    // Writes the entries noted since the last call and waits until they are on disk; throws kq::Error.
    void sync();
    // The transaction ended with its tables on disk: the journal goes.
    void discard();

private:
    void note(journal::Kind kind, const QString& tableFile, quint32 record, const QByteArray& image);
    void create();

    QString folder_;
    std::unique_ptr<QFile> file_;
    QByteArray pending_;
    QHash<QString, quint16> tableIds_;
};

}  // namespace kq::dbf
