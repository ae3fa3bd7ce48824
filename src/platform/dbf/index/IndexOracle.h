#pragma once

#include "dbf/index/TagKeys.h"

#include <QStringList>

namespace kq::dbf::index {

// The entries a tag must hold for the table as it is: each record's key where the FOR condition holds, in
// the tag's order; for a unique or candidate tag only the lowest record number of each key.
IndexEntries expectedEntries(DbfTable& table, const TagKeys& keys);

// Walks every tag of the index file and compares it with the table: one line per mismatch, none when the
// index is right.
QStringList checkIndex(DbfTable& table, const QString& indexPath);

// A key as a person reads it in a report: text as it is, other bytes in hexadecimal.
QString printableKey(const QByteArray& key, KeyType type);

}  // namespace kq::dbf::index
