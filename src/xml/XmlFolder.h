#pragma once

#include <QString>

namespace kq::xml {

// The folder as typed, without its trailing "\" or "/" (a lone separator is kept).
QString withoutTrailingSeparators(QString typed);

// The local path of the folder typed as `typed`. Throws kq::Error "<missing>: <shown>" when it is empty or
// not a folder; `shown` is the text the user typed, `typed` when not given.
QString requireFolder(const QString& typed, const QString& missing, const QString& shown);
inline QString requireFolder(const QString& typed, const QString& missing) {
    return requireFolder(typed, missing, typed);
}

}  // namespace kq::xml
