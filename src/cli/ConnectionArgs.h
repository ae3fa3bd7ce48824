#pragma once

#include "sql/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kq::cli {

// The database a command works on, as given on the command line: "--dbf FOLDER" (a folder of DBF tables) or
// "--fdb DATABASE" ("path" for the embedded engine or "host[/port]:path"), with the Firebird user,
// password and character set ("--user", "--password", "--charset").
struct ConnectionArgs {
    enum class Engine { Dbf, Firebird };
    Engine engine = Engine::Firebird;
    QString target;
    // What is left out comes from the program settings file (user SYSDBA, the database's own character set
    // and the installation password when the file does not say).
    QString user;
    std::optional<QString> password;
    std::optional<QString> charset;  // "" is the database's own
};

// Takes the connection options out of `args`, leaving the others in order. Throws kq::Error when neither or
// both engines are named, or an option lacks its value.
ConnectionArgs takeConnectionArgs(QStringList& args);

// An open connection to the database the arguments name.
std::unique_ptr<sql::Connection> openConnection(const ConnectionArgs& args);

// For a DBF folder: the tables written through the connection whose index files were left as they were
// (the suite must reorganise them). Empty for other connections.
QStringList tablesToReorganise(sql::Connection& connection);

}  // namespace kq::cli
