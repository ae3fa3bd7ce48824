#pragma once

#include "Arguments.h"
#include "Syntax.h"

#include "sql/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kq::cli {

// Which databases a command can work on.
enum class Databases { DbfOrFirebird, FirebirdOnly };

// The options that name a command's database: "--dbf FOLDER" (a folder of DBF tables) or "--fdb DATABASE"
// ("path" for the embedded engine or "host[/port]:path"), with the Firebird user, the environment variable
// that holds its password and the character set ("--user", "--password-env", "--charset").
QList<Option> databaseOptions(Databases databases);

// The database a command works on, as its arguments give it.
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

// Throws kq::Error when the database named is empty or the password variable is not set.
ConnectionArgs connectionArgs(const Arguments& args);

// An open connection to the database the arguments name.
std::unique_ptr<sql::Connection> openConnection(const ConnectionArgs& args);

// For a DBF folder: the tables written through the connection whose index files were left as they were
// (the suite must reorganise them). Empty for other connections.
QStringList tablesToReorganise(sql::Connection& connection);

}  // namespace kq::cli
