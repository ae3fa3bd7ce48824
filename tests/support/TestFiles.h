#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kq::test {

// Writes `bytes` to the file at `path`, replacing what it held, after making the folders above it; when
// `modified` is valid, the file's modification time is set to it. On any failure it warns with the file and
// the reason and answers false, for the caller to stop on: QVERIFY(writeFile(path, bytes)).
// Needs Qt Core alone (target kq_testfiles), so that programs without Qt Test can use it too.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {});

}  // namespace kq::test
