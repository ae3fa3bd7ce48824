#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kq::sheets {

// A compound file (the container of .xls workbooks and of password-protected Office files): its streams
// by name. Throws kq::Error for bytes that are no compound file or whose sector chains are broken.
class CompoundFile {
public:
    static bool hasSignature(const QByteArray& bytes);

    explicit CompoundFile(QByteArray bytes);
    QStringList streamNames() const;
    // The stream's bytes, the name compared without regard to case; nothing when there is no such stream.
    std::optional<QByteArray> stream(const QString& name) const;

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint32 size = 0;
    };

    quint32 u32(qint64 offset) const;
    QByteArray chain(quint32 start, quint32 size, const std::vector<quint32>& table, const QByteArray& source,
                     int sectorSize, qint64 base) const;
    void readFat();
    void readDirectory();

    QByteArray bytes_;
    int sectorSize_ = 512;
    int miniSectorSize_ = 64;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
};

}  // namespace kq::sheets
