#pragma once

#include "sheets/Grid.h"

#include <QByteArray>
#include <QChar>

namespace kq::sheets {

// A text file of separated values: UTF-8 (with or without its mark) or, when it is not valid UTF-8, Windows
// 1252. The separator is the first line's most frequent of ";", "," and tab outside quotes (";" when it has
// none); quoted fields may hold separators, doubled quotes and line breaks. Values are kept as written.
Grid readCsv(const QByteArray& bytes);

// The separator readCsv chooses for this text.
QChar csvSeparator(const QString& text);

}  // namespace kq::sheets
