// kqcli nfe [--verify] [--tree] FILE...: what the XML reader makes of each file, as JSON.
#include "Command.h"

#include "base/Error.h"
#include "xml/NfeReader.h"

namespace {

using kq::xml::NfeReader;

QString jsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// One work-table row as an object with the table's field names, in their order.
template <typename Row>
QString rowObject(const Row& row) {
    QStringList members;
    const auto& fields = Row::fields();
    for (size_t i = 0; i < fields.size(); ++i)
        members << jsonString(QString::fromUtf16(fields[i].name.data(), qsizetype(fields[i].name.size()))) + u": " +
                       jsonString(row.value(i));
    return u'{' + members.join(u", ") + u'}';
}

template <typename Row>
QString rowArray(const std::vector<Row>& rows) {
    QStringList objects;
    for (const auto& row : rows) objects << rowObject(row);
    return u'[' + objects.join(u", ") + u']';
}

QString documentObject(const QString& file, NfeReader& reader, bool withTree) {
    QStringList members{u"\"file\": " + jsonString(file)};
    QStringList summary;
    reader.summary().forEachField([&](std::u16string_view name, const QString& value) {
        summary << jsonString(QString::fromUtf16(name.data(), qsizetype(name.size()))) + u": " + jsonString(value);
    });
    members << u"\"summary\": {" + summary.join(u", ") + u'}';
    if (reader.variant() == kq::xml::ReaderVariant::Import) {
        members << u"\"items\": " + rowArray(reader.cdsItens());
        members << u"\"payments\": " + rowArray(reader.cdsPag());
    }
    if (withTree) {
        QStringList lines;
        for (const QString& line : kq::xml::indentedLines(reader.tree())) lines << jsonString(line);
        members << u"\"tree\": [" + lines.join(u", ") + u']';
    }
    return u'{' + members.join(u", ") + u'}';
}

int run(const QStringList& args) {
    bool verify = false;
    bool withTree = false;
    QStringList files;
    for (const QString& arg : args) {
        if (arg == u"--verify")
            verify = true;
        else if (arg == u"--tree")
            withTree = true;
        else if (arg.startsWith(u"--"))
            throw kq::Error(QStringLiteral("unknown option %1").arg(arg));
        else
            files << arg;
    }
    if (files.isEmpty()) throw kq::Error(QStringLiteral("no file given"));

    NfeReader reader(verify ? kq::xml::ReaderVariant::Verification : kq::xml::ReaderVariant::Import);
    reader.setBuildsTree(withTree);
    auto& out = kq::cli::out();
    int failures = 0;
    out << "[\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        reader.cdsItens().clear();
        reader.cdsPag().clear();
        reader.tree().clear();
        if (reader.pLeituraXML(file)) {
            out << "  " << documentObject(file, reader, withTree);
        } else {
            ++failures;
            kq::cli::err() << NfeReader::invalidFileMessage() << ": " << reader.lastError() << "\n";
            out << "  {\"file\": " << jsonString(file) << ", \"error\": "
                << jsonString(NfeReader::invalidFileMessage() + u": " + reader.lastError()) << '}';
        }
        out << (i + 1 < files.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return failures ? 1 : 0;
}

const kq::cli::CommandRegistration registration({QStringLiteral("nfe"), QStringLiteral("nfe [--verify] [--tree] FILE..."), run});

}  // namespace
