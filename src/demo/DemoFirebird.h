#pragma once

#include <QString>

namespace kq::demo {

// The NFC-e database of a demo root: <driveRoot>/KQ/ESTOQUE/NFCE/BD/NFCE.FDB.
QString nfceDatabaseFile(const QString& driveRoot);

// Creates the NFC-e database on the embedded engine (character set WIN1252) with the tables the tools use
// (NFCE_CAPA, NFCE_ITENS, NFCE_PGTO, arqclic, ITENS, CEST) and a few documents, customers and products.
// The file appears only once it is complete. Throws kq::Error when it already exists.
void writeNfceDatabase(const QString& databaseFile);

}  // namespace kq::demo
