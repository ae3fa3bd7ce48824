#pragma once

#include <QString>
#include <QStringList>

namespace kq::settings {
class IniFile;
}

namespace kq::consoles {

// The numbered statement history of a console in its section of the settings file: "SEQ" holds the number
// of the last statement stored, "SQL00000001", "SQL00000002", ... the statements.
//
// A settings line holds one value, so a statement with line breaks is stored in an escaped form that starts
// with a marker; single-line statements are stored as typed, and values without the marker read as they
// stand (histories written before the escaped form existed).
class SqlHistory {
public:
    SqlHistory(kq::settings::IniFile& settings, QString section);

    // Appends a statement that ran: stores it under SEQ + 1 and writes SEQ + 1 back.
    void append(const QString& statement);
    // The statements from SQL00000001 up to the first empty or missing one, whatever "SEQ" says.
    QStringList entries() const;

    static QString keyFor(int number);
    static QString encode(const QString& statement);
    static QString decode(const QString& stored);

private:
    kq::settings::IniFile& settings_;
    QString section_;
};

}  // namespace kq::consoles
