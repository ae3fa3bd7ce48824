#pragma once

#include <QString>

namespace kq::xml {
class NfeReader;
}

namespace kq::cli {

// A text as a JSON string, quotes included.
QString jsonString(const QString& text);

// What the reader made of `file` as one JSON object: the summary fields, for the import variant its items and
// payments, and with `withTree` the document tree as indented lines.
QString documentJson(const QString& file, xml::NfeReader& reader, bool withTree);

}  // namespace kq::cli
