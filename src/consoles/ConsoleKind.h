#pragma once

#include <QString>

namespace kq::consoles {

// What sets the two consoles apart: their caption, the connection they run on and their history section.
struct ConsoleKind {
    QString caption;
    QString historySection;
    enum class Engine { Dbf, Firebird } engine;

    static ConsoleKind dbf() {
        return {QStringLiteral("ZEZUZURIVEDAZ [CONSOLE DBF]"), QStringLiteral("SQL_DBF"), Engine::Dbf};
    }
    static ConsoleKind firebird() {
        return {QStringLiteral("ZEZUZURIVEDAZ [CONSOLE FDB]"), QStringLiteral("SQL_FDB"), Engine::Firebird};
    }
};

}  // namespace kq::consoles
