#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>

// The files of the SPED copy operations.
namespace kq::taxpayroll::copyfiles {

// Opens the source for reading; throws kq::Error naming it.
QFile& openSource(QFile& file);

// The target, its folder created when missing; replaced whole at commit() or left as it was.
class Target {
public:
    explicit Target(const QString& path);
    // Writes the line and CR LF.
    void line(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail();
    QSaveFile file_;
};

}  // namespace kq::taxpayroll::copyfiles
